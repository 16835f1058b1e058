#pragma once

#include <QString>

class OverlayLayer;

// The card of a finished operation: a green check and one line, centred; neither a barrier tap nor Esc
// closes it, whoever opened it closes it (or replaces the routes under it).
namespace SuccessCard {
OverlayLayer* show(const QString& text);
}
