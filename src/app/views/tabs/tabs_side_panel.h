#pragma once

#include <qcoro/qcorotask.h>

// The tabs screen as a side panel over the current screen, 60 % of the window wide; a tap beside it closes
// it.
namespace TabsSidePanel {
// Completes when the panel closes.
QCoro::Task<void> show();
// Makes the sales counter's tabs button open this panel.
void installPresenter();
} // namespace TabsSidePanel
