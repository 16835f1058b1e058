#pragma once

#include "app/widgets/app_icons.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

class QFont;
class QPainter;
class QStyleOptionViewItem;
class QWidget;

// The painted actions of the finance tables, placed and drawn as the flat link and the raised-on-hover icon
// buttons that once sat in their cells.
namespace ActionLook {

constexpr int iconSize = 22;

// The part of a cell inside the table's item padding and separator, where the cell's contents go.
QRect cellContents(const QRect& cell, const QWidget* view);
// An icon button's size for the style.
QSize buttonSize();
// The button in a cell's contents, `margin` from its left or right, centred vertically.
QRect buttonRect(const QRect& contents, int margin, bool atRight);
// The link in a cell's contents, its text 4 px in, for the font.
QRect linkRect(const QRect& contents, const QString& text, const QFont& font);

void paintButton(QPainter* painter, const QRect& rect, AppIcons::Icon icon, const QColor& colour, bool hovered);
void paintLink(QPainter* painter, const QRect& rect, const QString& text, const QFont& font, bool hovered);

} // namespace ActionLook
