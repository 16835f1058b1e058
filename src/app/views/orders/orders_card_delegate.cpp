/*
 * Draws one order card per index and turns clicks on its buttons into signals that carry a row.
 * layoutFor places the item area and the buttons from the card rect and two model flags; paint and
 * editorEvent both call it, so what is drawn and what answers a click stay aligned. paint takes
 * most texts through model roles but needs the Order itself for the status and item lines, and
 * asks the grid how far those lines are scrolled. A click spans two events: the press is
 * remembered in m_pressed and m_pressedPart, and the release is compared with it.
 */
#include "app/views/orders/orders_card_delegate.h"

#include "app/views/orders/orders_card_grid.h"
#include "app/views/orders/orders_card_model.h"
#include "app/widgets/app_icons.h"
#include "platform/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int ordersBorder = 5;
constexpr int ordersPadding = 14;
constexpr int ordersHeaderHeight = 42;
constexpr int ordersButtonHeight = 30;
constexpr int ordersPillHeight = 22;

QString ordersButtonText(OrdersCardDelegate::Part part)
{
    switch (part) {
    case OrdersCardDelegate::Part::Sale:
        return QStringLiteral("Venda");
    case OrdersCardDelegate::Part::Details:
        return QStringLiteral("Ver mais");
    case OrdersCardDelegate::Part::Pay:
        return QStringLiteral("Pagar");
    case OrdersCardDelegate::Part::None:
        // None has no caption and ends up at the empty string below. Without a default label,
        // compilers that check enum switches can flag a Part added later.
        break;
    }
    return {};
}

int ordersButtonWidth(OrdersCardDelegate::Part part)
{
    // Left padding 10, icon 16, gap 6, the caption, right padding 12: a caption 40 wide gives a
    // button of 84. paint puts the icon at 10 and the caption at 32, so these numbers have to
    // change together.
    return 10 + 16 + 6 + QFontMetrics(ordersButtonFont()).horizontalAdvance(ordersButtonText(part)) + 12;
}

} // namespace

int OrdersCardDelegate::summaryHeight(const ItemsSummary& summary)
{
    // Five lines with some left out need 5 * 22 + 20 = 130; with nothing left out, 110. paint
    // advances by the same two heights.
    return int(summary.lines.size()) * summaryRowHeight + (summary.leftOut > 0 ? summaryMoreHeight : 0);
}

OrdersCardDelegate::Layout OrdersCardDelegate::layoutFor(const QRect& card, const QModelIndex& index)
{
    Layout layout;
    layout.card = card;
    // Content starts 5 + 14 - 2 = 17 from the card's left edge, clear of the status border, and
    // stops 14 short of the other edges. paint builds the same rect again and must keep the same
    // insets.
    const QRect inner = card.adjusted(ordersBorder + ordersPadding - 2, ordersPadding, -ordersPadding, -ordersPadding);
    // The sum mirrors paint's vertical steps and comes to 121 below inner.top(). Moving a row in
    // paint without changing it makes the item lines overlap their title or drift away from it.
    const int summaryTop = inner.top() + ordersHeaderHeight + 6 + 20 + 16 + 8 + 9 + 20;
    // QRect::bottom() is the last pixel row inside the rect, hence the + 1 that lets the buttons
    // end exactly on the inner edge.
    const int buttonsTop = inner.bottom() + 1 - ordersButtonHeight;
    // A card 300 high with its top at 0 has summaryTop 135 and buttonsTop 256, leaving 256 - 8 -
    // 135 = 113, enough for five rows of 22. On a card too short for that, qMax gives an empty
    // area instead of a negative height.
    layout.summary = QRect(inner.left(), summaryTop, inner.width(), qMax(0, buttonsTop - 8 - summaryTop));
    int x = inner.left();
    if (index.data(OrdersCardModel::HasSaleRole).toBool()) {
        const int w = ordersButtonWidth(Part::Sale);
        layout.buttons.emplace_back(Part::Sale, QRect(x, buttonsTop, w, ordersButtonHeight));
        x += w + 6;
    }
    // x is already past the sale button and its gap of 6 if there is one; otherwise this button
    // takes the left edge.
    layout.buttons.emplace_back(
        Part::Details, QRect(x, buttonsTop, ordersButtonWidth(Part::Details), ordersButtonHeight));
    if (index.data(OrdersCardModel::CanPayRole).toBool()) {
        const int w = ordersButtonWidth(Part::Pay);
        layout.buttons.emplace_back(Part::Pay, QRect(inner.right() + 1 - w, buttonsTop, w, ordersButtonHeight));
    }
    return layout;
}

void OrdersCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const OrdersCardModel* model = ordersModelOf(index);
    // An index of another model, a proxy included, has no Order to read, so its card is left
    // unpainted.
    if (!model)
        return;
    const Order& tab = model->order(index.row());
    const Layout layout = layoutFor(option.rect, index);
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // The card, with its status border clipped to the rounded outline.
    const QRectF cardRect = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(cardRect, 12, 12);
    p.fillPath(outline, Qt::white);
    const QColor border = index.data(OrdersCardModel::BorderColorRole).value<QColor>();
    if (border.alpha() > 0) {
        // This inner save and restore drops the clip before the outline is stroked; left in place,
        // it would cut off the outer half of that line.
        p.save();
        p.setClipPath(outline);
        p.fillRect(QRectF(cardRect.left(), cardRect.top(), ordersBorder, cardRect.height()), border);
        p.restore();
    }
    p.setPen(QPen(ordersOutline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);

    const QRect inner
        = option.rect.adjusted(ordersBorder + ordersPadding - 2, ordersPadding, -ordersPadding, -ordersPadding);

    // Status pill at the right of the header.
    const StatusDisplay status = OrderCardLook::statusDisplay(tab.status);
    const QFont pillFont = ordersFont(12, QFont::DemiBold);
    // 8 before the mark, 14 for it, a gap of 4, the label, and 10 at the end; the label is
    // therefore drawn from 26. The right edge is fixed, so a longer label moves the left edge.
    const int pillWidth = 8 + 14 + 4 + QFontMetrics(pillFont).horizontalAdvance(status.label) + 10;
    const QRect pill(inner.right() + 1 - pillWidth, inner.top(), pillWidth, ordersPillHeight);
    QColor pillFill = status.color;
    pillFill.setAlphaF(0.12f);
    QColor pillEdge = status.color;
    pillEdge.setAlphaF(0.30f);
    p.setPen(QPen(pillEdge, 1));
    p.setBrush(pillFill);
    p.drawRoundedRect(QRectF(pill).adjusted(0.5, 0.5, -0.5, -0.5), ordersPillHeight / 2.0, ordersPillHeight / 2.0);
    OrderCardLook::paintStatusMark(
        p, QRectF(pill.left() + 8, pill.center().y() - 6.5, 14, 14), status.mark, status.color);
    p.setFont(pillFont);
    p.setPen(status.color);
    p.drawText(QRect(pill.left() + 26, pill.top(), pillWidth - 26 - 8, pill.height()), Qt::AlignVCenter | Qt::AlignLeft,
        status.label);

    // Title and the people.
    const int titleWidth = qMax(0, pill.left() - 8 - inner.left());
    p.setFont(ordersFont(15, QFont::Bold));
    p.setPen(ordersText);
    const QString title = index.data(OrdersCardModel::TitleRole).toString();
    p.drawText(QRect(inner.left(), inner.top(), titleWidth, 22), Qt::AlignVCenter | Qt::AlignLeft,
        p.fontMetrics().elidedText(title, Qt::ElideRight, titleWidth));
    const QString customer = index.data(OrdersCardModel::CustomerRole).toString();
    const QString professional = index.data(OrdersCardModel::ProfessionalRole).toString();
    p.setFont(ordersFont(12));
    p.setPen(ordersMuted);
    const QRect people(inner.left(), inner.top() + 24, inner.width(), 16);
    if (!customer.isEmpty() && !professional.isEmpty()) {
        // In a row 300 wide each name gets (300 - 12) / 2 = 144, and the second starts at 156.
        const int half = (people.width() - 12) / 2;
        p.drawText(QRect(people.left(), people.top(), half, people.height()), Qt::AlignVCenter | Qt::AlignLeft,
            p.fontMetrics().elidedText(customer, Qt::ElideRight, half));
        p.drawText(QRect(people.left() + half + 12, people.top(), half, people.height()),
            Qt::AlignVCenter | Qt::AlignLeft, p.fontMetrics().elidedText(professional, Qt::ElideRight, half));
    } else if (!customer.isEmpty() || !professional.isEmpty()) {
        // One of the two is empty here, so joining them yields the other, which may use the full
        // width.
        p.drawText(people, Qt::AlignVCenter | Qt::AlignLeft,
            p.fontMetrics().elidedText(customer + professional, Qt::ElideRight, people.width()));
    }

    // y goes through 48, 68, 92 and 101 below inner.top(); the items title's slot of 20 then ends
    // at 121, where layoutFor starts the item area.
    int y = inner.top() + ordersHeaderHeight + 6;
    p.setFont(ordersFont(14, QFont::DemiBold));
    p.setPen(ordersText);
    p.drawText(QRect(inner.left(), y, inner.width(), 18), Qt::AlignVCenter | Qt::AlignLeft,
        p.fontMetrics().elidedText(index.data(OrdersCardModel::TotalRole).toString(), Qt::ElideRight, inner.width()));
    y += 20;
    p.setFont(ordersFont(12));
    p.setPen(ordersMuted);
    p.drawText(QRect(inner.left(), y, inner.width(), 16), Qt::AlignVCenter | Qt::AlignLeft,
        p.fontMetrics().elidedText(index.data(OrdersCardModel::UpdatedRole).toString(), Qt::ElideRight, inner.width()));
    y += 16 + 8;
    p.setPen(QPen(Theme::grey200, 1));
    p.drawLine(inner.left(), y, inner.right(), y);
    y += 9;
    p.setFont(ordersFont(12, QFont::DemiBold));
    p.setPen(ordersText);
    p.drawText(QRect(inner.left(), y, inner.width(), 16), Qt::AlignVCenter | Qt::AlignLeft,
        index.data(OrdersCardModel::ItemsTitleRole).toString());

    // The item lines, scrolled inside their area when they do not fit.
    const ItemsSummary summary = OrderCardLook::itemsSummary(tab);
    const QRect area = layout.summary;
    const int needed = summaryHeight(summary);
    const auto* grid = qobject_cast<const OrdersCardGrid*>(option.widget);
    // The grid holds the scroll offset by row; in another kind of widget the lines stay at the
    // top. The cap stops scrolling once the end is in view: with 130 needed and 100 available, an
    // offset of 50 becomes 30.
    const int offset
        = grid && needed > area.height() ? qMin(grid->summaryOffset(index.row()), needed - area.height()) : 0;
    p.save();
    p.setClipRect(area);
    QFont lineFont = ordersFont(12);
    p.setFont(lineFont);
    int rowTop = area.top() - offset;
    for (size_t i = 0; i < summary.lines.size(); ++i, rowTop += summaryRowHeight) {
        const QRect row(area.left(), rowTop, area.width(), summaryRowHeight);
        if (i % 2 == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(ordersStripe);
            p.drawRoundedRect(row, 4, 4);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(ordersMuted);
        p.drawEllipse(QPointF(row.left() + 8, row.center().y() + 0.5), 2.5, 2.5);
        const QString quantity = QStringLiteral("x") + QString::number(summary.lines[i].second);
        const int quantityWidth = p.fontMetrics().horizontalAdvance(quantity);
        // The bullet takes 18 on the left; the 16 on the right is the quantity's inset of 6 plus a
        // gap of 10. In a row 300 wide with a quantity 20 wide, the name gets 246.
        const QRect nameRect(row.left() + 18, row.top(), qMax(0, row.width() - 18 - quantityWidth - 16), row.height());
        p.setPen(ordersText);
        p.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
            p.fontMetrics().elidedText(summary.lines[i].first, Qt::ElideRight, nameRect.width()));
        p.setPen(ordersMuted);
        p.drawText(row.adjusted(0, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight, quantity);
    }
    // After the loop rowTop is just below the last line, so this note scrolls along with the
    // lines.
    if (summary.leftOut > 0) {
        QFont more = lineFont;
        more.setItalic(true);
        p.setFont(more);
        p.setPen(ordersMuted);
        p.drawText(QRect(area.left() + 6, rowTop, area.width() - 6, summaryMoreHeight),
            Qt::AlignVCenter | Qt::AlignLeft, summary.more());
    }
    p.restore();
    if (needed > area.height() && area.height() > 0) {
        // A thin bar tells there is more to scroll.
        const double shown = double(area.height()) / needed;
        // With 130 needed, 100 visible and an offset of 30, the bar is about 77 high and starts
        // about 23 down, so it ends at the area's bottom.
        const double at = double(offset) / needed;
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::blackAlpha60);
        p.drawRoundedRect(
            QRectF(area.right() - 2, area.top() + at * area.height(), 3, qMax(8.0, shown * area.height())), 1.5, 1.5);
    }

    // The buttons.
    p.setFont(ordersButtonFont());
    for (const auto& [part, rect] : layout.buttons) {
        const bool pay = part == Part::Pay;
        const QColor ink = pay ? QColor(Qt::white) : Theme::primary;
        if (pay) {
            p.setPen(Qt::NoPen);
            p.setBrush(ordersPayGreen);
        } else {
            p.setPen(QPen(ordersOutline, 1));
            p.setBrush(Qt::white);
        }
        p.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const AppIcons::Icon icon = part == Part::Sale ? AppIcons::Icon::Receipt
            : part == Part::Details                    ? AppIcons::Icon::Eye
                                                       : AppIcons::Icon::Cart;
        AppIcons::paint(p, QRectF(rect.left() + 10, rect.center().y() - 7.5, 16, 16), icon, ink);
        p.setPen(ink);
        p.drawText(rect.adjusted(10 + 16 + 6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, ordersButtonText(part));
    }
    p.restore();
}

QSize OrdersCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The hint ignores the card's content: it is the widest card, with the height derived from the
    // ratio and its fraction dropped.
    return QSize(OrdersCardGrid::maxCardWidth, int(OrdersCardGrid::maxCardWidth / OrdersCardGrid::widthToHeight));
}

bool OrdersCardDelegate::editorEvent(
    QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint at = mouse->position().toPoint();
    Part hit = Part::None;
    // The rects are computed afresh from the current card rect and model flags, so a button that
    // is not offered cannot be hit.
    for (const auto& [part, rect] : layoutFor(option.rect, index).buttons) {
        if (rect.contains(at))
            hit = part;
    }
    if (hit == Part::None)
        return false;
    if (type == QEvent::MouseButtonPress) {
        // A persistent index follows its row if the model moves it and turns invalid on a model
        // reset, so a release after a reset does not match this press.
        m_pressed = index;
        m_pressedPart = hit;
        return true;
    }
    // A double tap leaves no release: it acts on the second press alone.
    const bool act = type == QEvent::MouseButtonDblClick || (m_pressed == index && m_pressedPart == hit);
    // Once cleared, a further release matches nothing until a new press is stored.
    m_pressed = QPersistentModelIndex();
    m_pressedPart = Part::None;
    if (act) {
        // The row is copied before a signal goes out, and index is not used afterwards, so a slot
        // may replace the model's orders.
        const int row = index.row();
        if (hit == Part::Sale)
            Q_EMIT saleClicked(row);
        else if (hit == Part::Details)
            Q_EMIT detailsClicked(row);
        else
            Q_EMIT payClicked(row);
    }
    return true;
}
