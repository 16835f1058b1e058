/*
 * Draws the cells of the sale table and turns taps on them into calls of a handler. The static
 * rect functions are the one source of geometry: paint places the icons with them, partAt finds
 * what a point falls on with them, and the table's partRect asks them too, so what is drawn and
 * what can be tapped stay together. editorEvent remembers the part and row of a press and reports
 * them on the matching release. What a row offers comes from the model's roles, so no sale data is
 * held here, just the pending press and the laid-out texts.
 */
#include "app/views/sales/sale_rows_delegate.h"

#include "app/views/sales/sale_rows_model.h"
#include "app/views/sales/sale_rows_table.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/dialog_icons.h"
#include "app/widgets/painted_pixmaps.h"
#include "platform/ui/theme.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {
constexpr int rowsCellPadding = 10; // half the 20 between columns
constexpr int rowsActionGap = 8;
constexpr int rowsStepperBox = 30;

QRect rowsContent(const QRect& cell) { return cell.adjusted(rowsCellPadding, 0, -rowsCellPadding, 0); }
} // namespace

// Centres the whole stepper in the cell's content: 23 for each icon, 30 for the number and 4 on
// either side of it make 84. In a 110 wide cell starting at 0 the content is 90 wide from 10, so
// the minus icon starts at 13.
QRect SaleRowsDelegate::minusRect(const QRect& cell)
{
    const QRect c = rowsContent(cell);
    const int total = iconSize * 2 + rowsStepperBox + 8;
    const int left = c.left() + (c.width() - total) / 2;
    return QRect(left, cell.center().y() - iconSize / 2, iconSize, iconSize);
}

QRect SaleRowsDelegate::plusRect(const QRect& cell)
{
    const QRect minus = minusRect(cell);
    // right() is the last pixel inside the rect, hence the + 1. With the minus icon on 13 to 35,
    // the number's box covers 40 to 69 and the plus icon starts at 74.
    return QRect(minus.right() + 1 + 4 + rowsStepperBox + 4, minus.top(), iconSize, iconSize);
}

QRect SaleRowsDelegate::comboRect(const QRect& cell, const QString& shownName, const QFont& font)
{
    const QRect c = rowsContent(cell);
    // The icon follows the name but is held inside the content. With 300 of room a 200 wide name
    // puts it at 206, while a 400 wide one counts as 271 and puts it at 277, ending on the
    // content's last pixel. The font must be the one the name is painted with, or the icon drifts
    // from its text.
    const int text = std::min(QFontMetrics(font).horizontalAdvance(shownName), c.width() - iconSize - 6);
    return QRect(c.left() + text + 6, cell.center().y() - iconSize / 2, iconSize, iconSize);
}

std::vector<std::pair<SaleRowsDelegate::Part, QRect>> SaleRowsDelegate::actionRects(const QRect& cell, int mask)
{
    // The order of these tests is the order of the buttons from left to right. Permitted adds no
    // button; it affects the colour, the tip and the tap.
    std::vector<Part> parts;
    if (mask & SaleRowsModel::Courtesy)
        parts.push_back(Part::Courtesy);
    if (mask & SaleRowsModel::DiscountAction)
        parts.push_back(Part::DiscountAction);
    if (mask & SaleRowsModel::Points)
        parts.push_back(Part::Points);
    if (mask & SaleRowsModel::Remove)
        parts.push_back(Part::Remove);
    const QRect c = rowsContent(cell);
    int right = c.right();
    std::vector<std::pair<Part, QRect>> rects(parts.size());
    // Laid from the right edge backwards, so the last button keeps its place whichever others are
    // missing. Four buttons take 4 x 23 + 3 x 8 = 116 of the 130 that a 150 wide column leaves.
    for (size_t i = parts.size(); i-- > 0;) {
        rects[i] = {parts[i], QRect(right - iconSize + 1, cell.center().y() - iconSize / 2, iconSize, iconSize)};
        right -= iconSize + rowsActionGap;
    }
    return rects;
}

QString SaleRowsDelegate::tipFor(Part part, bool permitted)
{
    switch (part) {
    case Part::Courtesy:
        return permitted ? QStringLiteral("Aplicar cortesia") : QStringLiteral("Sem permissão para cortesia");
    case Part::DiscountAction:
        return permitted ? QStringLiteral("Aplicar desconto") : QStringLiteral("Sem permissão para desconto");
    case Part::Points:
        return QStringLiteral("Aplicar pontos");
    case Part::Remove:
        return QStringLiteral("Remover");
    case Part::Combo:
        return QStringLiteral("Ver itens do combo");
    default:
        return QString();
    }
}

SaleRowsDelegate::SaleRowsDelegate(Handler handler, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_handler(std::move(handler))
{
}

QSize SaleRowsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(80, SaleRowsTable::rowHeight);
}

void SaleRowsDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect cell = option.rect;
    // The cell's rule, blitted rather than stroked.
    PaintedPixmaps::drawHorizontalRule(*p, cell.left(), cell.right(), cell.bottom(), Theme::grey200);
    QFont font = option.font;
    font.setPixelSize(14);
    p->setFont(font);
    p->setPen(Theme::grey900);
    // The message row is one spanned cell starting at column 0, while data() gives the text under
    // Quantity, so the text is taken from the model's static function. This branch returns early
    // and must restore the painter itself.
    if (index.data(SaleRowsModel::EmptyRole).toBool()) {
        QFont bold = font;
        bold.setBold(true);
        bold.setPixelSize(20);
        p->setFont(bold);
        m_texts.draw(*p, cell, Qt::AlignCenter, SaleRowsModel::emptyText());
        p->restore();
        return;
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect c = rowsContent(cell);
    switch (index.column()) {
    case SaleRowsModel::Name: {
        // Cut, never elided: the first characters are what the operator knows the item by.
        m_texts.draw(*p, c.adjusted(0, 0, index.data(SaleRowsModel::ComboRole).toBool() ? -(iconSize + 6) : 0, 0),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        // comboRect gets the 14 pixel font and the full text, as in partAt and
        // SaleRowsTable::partRect; a change here without them would part the icon from its tap
        // area.
        if (index.data(SaleRowsModel::ComboRole).toBool())
            PaintedPixmaps::drawIcon(*p, comboRect(cell, text, font), AppIcons::Icon::List, Theme::primary);
        break;
    }
    case SaleRowsModel::Quantity: {
        if (text.isEmpty())
            break;
        PaintedPixmaps::drawIcon(*p, minusRect(cell), DialogIcons::Icon::Minus, Theme::grey900);
        PaintedPixmaps::drawIcon(*p, plusRect(cell), DialogIcons::Icon::Plus, Theme::grey900);
        const QRect box(minusRect(cell).right() + 5, cell.top(), rowsStepperBox, cell.height());
        m_texts.draw(*p, box, Qt::AlignCenter, text);
        break;
    }
    case SaleRowsModel::Discount: {
        const qint64 points = index.data(SaleRowsModel::PointsRole).toLongLong();
        if (points == 0) {
            m_texts.draw(*p, c, Qt::AlignLeft | Qt::AlignVCenter, text);
            break;
        }
        // With points the cell is split: in a 48 high row the discount sits at the bottom of
        // pixels 4 to 25 and the tag takes 17 pixels from 26. The tag is 10 wider than its text, 5
        // at each side.
        m_texts.draw(*p, QRect(c.left(), cell.top() + 4, c.width(), cell.height() / 2 - 2),
            Qt::AlignLeft | Qt::AlignBottom, text);
        QFont small = font;
        small.setPixelSize(12);
        p->setFont(small);
        const QString tag = QString::number(points) + QStringLiteral(" pontos");
        const QRect tagRect(c.left(), cell.center().y() + 3, QFontMetrics(small).horizontalAdvance(tag) + 10, 17);
        p->setPen(Qt::NoPen);
        p->setBrush(Theme::grey200);
        p->drawRoundedRect(tagRect, 4, 4);
        p->setPen(Theme::grey500.darker(130));
        m_texts.draw(*p, tagRect, Qt::AlignCenter, tag);
        break;
    }
    case SaleRowsModel::Actions: {
        const int mask = index.data(SaleRowsModel::ActionsRole).toInt();
        const bool permitted = mask & SaleRowsModel::Permitted;
        for (const auto& [part, rect] : actionRects(cell, mask)) {
            switch (part) {
            case Part::Courtesy:
                PaintedPixmaps::drawIcon(*p, rect, AppIcons::Icon::Coin, permitted ? Theme::yellow800 : Theme::grey500);
                break;
            case Part::DiscountAction:
                PaintedPixmaps::drawIcon(
                    *p, rect, AppIcons::Icon::Dollar, permitted ? Theme::green800 : Theme::grey500);
                break;
            case Part::Points:
                PaintedPixmaps::drawIcon(*p, rect, AppIcons::Icon::Money, Theme::green800);
                break;
            case Part::Remove:
                PaintedPixmaps::drawIcon(*p, rect, AppIcons::Icon::Bin, Theme::red700);
                break;
            default:
                break;
            }
        }
        break;
    }
    default:
        m_texts.draw(*p, c, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        break;
    }
    p->restore();
}

// Finds the part under a point; None for a blank row, whose ActionsRole is invalid. The right is
// not looked at: a greyed button is still a part, so helpEvent can explain it and editorEvent can
// swallow the tap.
SaleRowsDelegate::Part SaleRowsDelegate::partAt(
    const QModelIndex& index, const QRect& cell, const QPoint& point, const QFont& font)
{
    if (index.data(SaleRowsModel::EmptyRole).toBool() || !index.data(SaleRowsModel::ActionsRole).isValid())
        return Part::None;
    switch (index.column()) {
    case SaleRowsModel::Name: {
        if (!index.data(SaleRowsModel::ComboRole).toBool())
            return Part::None;
        QFont f = font;
        f.setPixelSize(14);
        return comboRect(cell, index.data().toString(), f).contains(point) ? Part::Combo : Part::None;
    }
    case SaleRowsModel::Quantity:
        if (minusRect(cell).contains(point))
            return Part::Minus;
        if (plusRect(cell).contains(point))
            return Part::Plus;
        return Part::None;
    case SaleRowsModel::Actions: {
        const QVariant mask = index.data(SaleRowsModel::ActionsRole);
        if (!mask.isValid())
            return Part::None;
        for (const auto& [part, rect] : actionRects(cell, mask.toInt())) {
            if (rect.contains(point))
                return part;
        }
        return Part::None;
    }
    default:
        return Part::None;
    }
}

// A tap is a press and a release on the same part of the same row. The press stores both in
// m_pressed and m_pressedRow, and a release elsewhere drops them. True means the event was used
// here, false leaves it to the view.
bool SaleRowsDelegate::editorEvent(
    QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const Part part = partAt(index, option.rect, mouse->position().toPoint(), option.font);
    if (part == Part::None) {
        m_pressed = Part::None;
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        m_pressed = part;
        m_pressedRow = index.row();
        return true;
    }
    // A double tap brings no second release: it counts as a tap of its own.
    const bool act = type == QEvent::MouseButtonDblClick || (m_pressed == part && m_pressedRow == index.row());
    // Cleared before anything acts, so a release that arrives after a double click matches nothing
    // and the tap counts once.
    m_pressed = Part::None;
    if (!act)
        return true;
    const int mask = index.data(SaleRowsModel::ActionsRole).toInt();
    const bool permitted = mask & SaleRowsModel::Permitted;
    // Without the right the courtesy and discount buttons only show why.
    if ((part == Part::Courtesy || part == Part::DiscountAction) && !permitted)
        return true;
    // Called last, with just the row's number: the handler may change the sale and so the model's
    // rows, after which index must not be read.
    if (m_handler)
        m_handler(part, index.row());
    return true;
}

bool SaleRowsDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Part part = partAt(index, option.rect, event->pos(), option.font);
    if (part == Part::None || part == Part::Minus || part == Part::Plus) {
        QToolTip::hideText();
        return true;
    }
    const bool permitted = index.data(SaleRowsModel::ActionsRole).toInt() & SaleRowsModel::Permitted;
    // The icon's rect is worked out again because it sets both where the tip stands and the area
    // that the pointer must leave for the tip to hide.
    QRect icon;
    if (part == Part::Combo) {
        QFont f = option.font;
        f.setPixelSize(14);
        icon = comboRect(option.rect, index.data().toString(), f);
    } else {
        for (const auto& [p, rect] : actionRects(option.rect, index.data(SaleRowsModel::ActionsRole).toInt())) {
            if (p == part)
                icon = rect;
        }
    }
    // Below the icon, not at the pointer.
    QToolTip::showText(view->viewport()->mapToGlobal(QPoint(icon.left(), icon.bottom() + 4)), tipFor(part, permitted),
        view->viewport(), icon);
    return true;
}
