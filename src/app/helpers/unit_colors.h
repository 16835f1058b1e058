#pragma once

#include <QColor>
#include <QString>

#include <optional>

// The colours a unit's "primary_color" gives, and the icon colour over them.
//
// The app bar and the unit cards read the field by two rules, on purpose: the app bar takes any number
// ("#" becomes "0xff", the low 32 bits are ARGB) and falls back to RGB 66, 118, 160; the cards take only
// "#RRGGBB" and fall back to the brand colour, so a card is never transparent or garbled. Both give the
// same colour for a well-formed "#RRGGBB", which is what the back-end sends.
namespace UnitColors {
// The app bar: absent, empty or unreadable gives RGB 66, 118, 160.
QColor appBar(const QString& primaryColor);
// A unit card: "#RRGGBB" gives that opaque colour; anything else the brand colour.
QColor card(const std::optional<QString>& primaryColor);
// Black over a background whose relative luminance is above 0.179, white otherwise.
QColor iconColorOn(const QColor& background);
} // namespace UnitColors
