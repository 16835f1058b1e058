/*
 * Works out where a painted action sits inside a table cell and draws it there, so a cell needs no
 * child widget. The caller narrows the cell with cellContents, gets a rectangle from buttonRect or
 * linkRect, and hands that rectangle to the paint call; using it for the mouse too keeps the
 * drawing and the click area the same. The one thing kept between calls is the button size.
 */
#include "app/views/finance/action_look.h"

#include "app/widgets/painted_pixmaps.h"
#include "platform/ui/theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStyleOptionViewItem>

namespace {

constexpr int linkPadding = 4;
constexpr int linkMargin = 4;

} // namespace

QRect ActionLook::cellContents(const QRect& cell, const QWidget* view)
{
    // Where the view's style sheet puts an item's text (its padding and border taken off).
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = cell;
    option.showDecorationSelected = true;
    option.features = QStyleOptionViewItem::HasDisplay;
    return view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
}

QSize ActionLook::buttonSize()
{
    // Measured on the first call and kept from then on, so a QApplication must exist by that time
    // and a later change of style does not alter the size.
    static const QSize size = [] {
        QStyleOptionToolButton option;
        option.iconSize = QSize(iconSize, iconSize);
        option.toolButtonStyle = Qt::ToolButtonIconOnly;
        option.subControls = QStyle::SC_ToolButton;
        option.state = QStyle::State_Enabled | QStyle::State_AutoRaise;
        option.rect = QRect(QPoint(), option.iconSize);
        return QApplication::style()->sizeFromContents(QStyle::CT_ToolButton, &option, option.iconSize, nullptr);
    }();
    return size;
}

QRect ActionLook::buttonRect(const QRect& contents, int margin, bool atRight)
{
    const QSize size = buttonSize();
    // QRect::right() is left + width - 1, hence the + 1: contents from 0 to 99, a margin of 6 and
    // a button 30 wide give 64, so the button covers 64 to 93 and 6 px stay free.
    const int left = atRight ? contents.right() - margin - size.width() + 1 : contents.left() + margin;
    return QRect(QPoint(left, contents.top() + (contents.height() - size.height()) / 2), size);
}

QRect ActionLook::linkRect(const QRect& contents, const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    const int height = metrics.height();
    const QRect link(contents.left() + linkMargin, contents.top() + (contents.height() - height) / 2,
        metrics.horizontalAdvance(text) + 2 * linkPadding, height);
    // A text wider than the cell gives a link cut at the cell's edge, so it can't be hit from the
    // next cell.
    return link.intersected(contents);
}

void ActionLook::paintButton(
    QPainter* painter, const QRect& rect, AppIcons::Icon icon, const QColor& colour, bool hovered)
{
    if (hovered) {
        QStyleOptionToolButton option;
        option.rect = rect;
        option.iconSize = QSize(iconSize, iconSize);
        option.toolButtonStyle = Qt::ToolButtonIconOnly;
        option.subControls = QStyle::SC_ToolButton;
        option.activeSubControls = QStyle::SC_ToolButton;
        option.state = QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_MouseOver | QStyle::State_Raised;
        QApplication::style()->drawComplexControl(QStyle::CC_ToolButton, &option, painter, nullptr);
    }
    const QRect box(
        rect.left() + (rect.width() - iconSize) / 2, rect.top() + (rect.height() - iconSize) / 2, iconSize, iconSize);
    PaintedPixmaps::drawIcon(*painter, box, icon, colour);
}

void ActionLook::paintLink(QPainter* painter, const QRect& rect, const QString& text, const QFont& font, bool hovered)
{
    // The painter is shared with the rest of the view, so the font, pen and clip set here must be
    // undone.
    painter->save();
    QFont linkFont = font;
    linkFont.setUnderline(hovered);
    painter->setFont(linkFont);
    painter->setPen(Theme::primary);
    // Intersecting keeps the clip already set on the painter; replacing it could draw outside the
    // area being repainted.
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->drawText(rect.adjusted(linkPadding, 0, -linkPadding, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}
