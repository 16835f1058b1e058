#pragma once

#include <QColor>
#include <QString>

// The shapes the screens share, so that a look changes in one place: a scale of corner radii, and the style
// sheets of a field, a filled and an outlined button, a chip and a card, made from Theme's colours.
namespace Theme {

// Corner radii in pixels, from a tag's to a round-ended button's.
namespace Radius {
inline constexpr int tiny = 4;
inline constexpr int small = 6;
inline constexpr int medium = 8;
inline constexpr int field = 10; // fields, and the buttons beside them
inline constexpr int card = 12;
inline constexpr int dialog = 14;
inline constexpr int sheet = 16;
inline constexpr int pill = 18; // a button 36 px high, round at both ends
} // namespace Radius

// What a shape's rule says; a part left empty is not said.
struct Shape {
    QColor background {};
    QColor text {};
    QColor border {}; // a 1 px solid line
    bool borderless = false; // "border: none"
    int radius = -1;
    QString padding {};
    QString weight {}; // "bold", "600"
    QString more {}; // further declarations, as written
};

// "selector { declarations }", or the declarations alone without a selector. They come in one order:
// background, color, border, border-radius, padding, font-weight, then the rest.
QString rule(const QString& selector, const Shape& shape);

// A button filled with a colour, white text, no border.
QString filledButton(const QString& selector, const QColor& fill, int radius, const QString& padding,
    const QString& weight = QStringLiteral("bold"), const QString& more = {});
// A button drawn by a line of its colour, its text in that colour, over white.
QString outlinedButton(const QString& selector, const QColor& colour, int radius, const QString& padding,
    const QString& weight = {}, const QString& more = {});
// A quiet white button, its dark grey text in a 1 px line: a dialog's "Cancelar" or "Fechar".
QString quietButton(const QString& selector, const QColor& border, int radius, const QString& padding);
// A white field with a 1 px line around it.
QString field(
    const QString& selector, const QColor& border, int radius, const QString& padding, const QString& more = {});
// A small filled tag: the declarations alone, for a label's own style sheet.
QString chip(const QColor& background, const QColor& text, int radius, const QString& padding);
// A panel with a 1 px line around it.
QString card(const QString& selector, const QColor& background, const QColor& border, int radius);

} // namespace Theme
