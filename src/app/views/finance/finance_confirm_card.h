#pragma once

#include "platform/ui/dialog_card.h"

#include <QColor>

class QPushButton;

// The white confirmation card of the finance pages, 30 % of the window wide: an optional icon, texts and a
// centred row of filled buttons with light text.
namespace FinanceConfirmCard {
DialogCardSetup setup(const QString& objectName);
QPushButton* button(const QString& text, const QString& objectName, const QColor& fill);
} // namespace FinanceConfirmCard
