/*
 * Shows order cards in a paged, filterable grid and lets the user open, detail or pay them.
 * OrdersPage asks the controller to fetch by status, day and professional, then rebuildList()
 * takes the filtered orders, cuts out one page and hands it to OrdersCardModel. OrdersCardGrid
 * places the cards and scrolls them, and OrdersCardDelegate paints each one and turns clicks into
 * signals that the page handles. Painting, hit testing and wheel scrolling share layoutFor(), so
 * what is drawn and what reacts stay in the same place. Replacing the orders resets the model,
 * which also drops the scroll offsets kept per card.
 */
#include "app/views/orders/orders_page.h"

#include "app/controllers/orders_controller.h"
#include "app/controllers/sales_controller.h"
#include "app/views/orders/new_tab_dialog.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/date_picker_card.h"
#include "app/widgets/dialog_icons.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The status colours are used by both statusDisplay() and statusColor(), so the pill and the left
// border of a card agree. The blue grey serves statuses that neither of them knows.
const QColor ordersGreen = QColor::fromRgba(0xFF4CAF50);
const QColor ordersGrey = QColor::fromRgba(0xFF9E9E9E);
const QColor ordersRed = QColor::fromRgba(0xFFF44336);
const QColor ordersBlueGrey = QColor::fromRgba(0xFF607D8B);
const QColor ordersPayGreen = QColor::fromRgba(0xFF2E7D32);
const QColor ordersPageBackground = QColor(0xF5, 0xF5, 0xF5);
const QColor ordersOutline = QColor(0xE0, 0xE0, 0xE0);
const QColor ordersText = QColor(0x1F, 0x29, 0x37);
const QColor ordersMuted = QColor(0x6B, 0x72, 0x80);
const QColor ordersStripe = QColor(0xE5, 0xE7, 0xEB, 102); // a light surface at 40 %
// Pixel metrics shared by layoutFor() and paint(). The two compute positions separately from these
// values, so a size changed in only one of them would shift the drawing away from the clickable
// areas.
constexpr int ordersBorder = 5;
constexpr int ordersPadding = 14;
constexpr int ordersHeaderHeight = 42;
constexpr int ordersButtonHeight = 30;
constexpr int ordersPillHeight = 22;

// Starts from the application font so that the cards keep its family, and sets the size in pixels
// because the card layout is in fixed pixels too. The size must be above zero, as Qt rejects other
// pixel sizes.
QFont ordersFont(int pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont ordersButtonFont() { return ordersFont(12, QFont::DemiBold); }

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
        break;
    }
    return {};
}

// Adds up left padding 10, icon 16, gap 6, the measured text and right padding 12, so a label 50
// wide gives a button of 94. paint() starts the text at the same 10 + 16 + 6, so these numbers
// have to change together.
int ordersButtonWidth(OrdersCardDelegate::Part part)
{
    return 10 + 16 + 6 + QFontMetrics(ordersButtonFont()).horizontalAdvance(ordersButtonText(part)) + 12;
}

// Gives null when the index belongs to another kind of model, for example a proxy placed in
// between; paint() then draws nothing.
const OrdersCardModel* ordersModelOf(const QModelIndex& index)
{
    return qobject_cast<const OrdersCardModel*>(index.model());
}

// Draws the mark inside a square box, with sizes taken from the box. In the 14 pixel box of the
// pill the dot gets a radius of about 4.5, and the question mark a ring of radius 5.6 around an 8
// pixel glyph.
void paintStatusMark(QPainter& p, const QRectF& box, StatusDisplay::Mark mark, const QColor& color)
{
    switch (mark) {
    case StatusDisplay::Mark::Dot:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(box.center(), box.width() * 0.32, box.width() * 0.32);
        break;
    case StatusDisplay::Mark::Check:
        AppIcons::paint(p, box, AppIcons::Icon::CheckCircleOutline, color);
        break;
    case StatusDisplay::Mark::Cross:
        AppIcons::paint(p, box, AppIcons::Icon::Cancel, color);
        break;
    case StatusDisplay::Mark::Question: {
        p.setPen(QPen(color, 1.3));
        p.setBrush(Qt::NoBrush);
        const double r = box.width() * 0.4;
        p.drawEllipse(box.center(), r, r);
        QFont font = ordersFont(int(box.height() * 0.6), QFont::Bold);
        p.setFont(font);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    }
}

} // namespace

// Empty when nothing was left out, so a caller can use the text without testing the count first.
QString ItemsSummary::more() const
{
    return leftOut > 0 ? QStringLiteral("... e mais ") + QString::number(leftOut) + QStringLiteral(" item(ns)")
                       : QString();
}

// ---- model

void OrdersCardModel::setOrders(std::vector<Order> orders)
{
    // A full reset rather than row changes: the new page may share no order with the old one. The
    // attached view answers with its own reset(), which forgets the card scroll offsets.
    beginResetModel();
    m_orders = std::move(orders);
    endResetModel();
}

// The list is flat, so a valid parent has no children.
int OrdersCardModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_orders.size()); }

QVariant OrdersCardModel::data(const QModelIndex& index, int role) const
{
    // A valid index can still be out of date after a shorter page was set, hence the check against
    // the current size.
    if (!index.isValid() || index.row() >= int(m_orders.size()))
        return {};
    const Order& tab = m_orders[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        // The explicit QString matters where string concatenation yields a builder object, which
        // QVariant could not hold.
        return QString(QStringLiteral("Comanda ") + tab.dailyNumber);
    case CustomerRole:
        // A missing name and an empty one both give an empty string, which paint() takes as the
        // sign to leave that person out.
        return tab.customerName && !tab.customerName->isEmpty() ? QStringLiteral("Cliente: ") + *tab.customerName
                                                                : QString();
    case ProfessionalRole:
        return tab.professionalName && !tab.professionalName->isEmpty()
            ? QStringLiteral("Profissional: ") + *tab.professionalName
            : QString();
    case StatusLabelRole:
        return OrdersPage::statusDisplay(tab.status).label;
    case StatusColorRole:
        return OrdersPage::statusDisplay(tab.status).color;
    case BorderColorRole:
        // Differs from StatusColorRole for an unknown status: this one is transparent, so paint()
        // leaves the border out, while the pill still gets blue grey.
        return OrdersPage::statusColor(tab.status);
    case TotalRole:
        return QString(QStringLiteral("Total: ") + Format::moneyPoint(tab.total));
    case UpdatedRole:
        return QString(QStringLiteral("Atualizado: ") + OrdersPage::formatCreatedAt(tab.updatedAt)
            + QStringLiteral(" (") + OrdersPage::relativeTime(tab.updatedAt) + QLatin1Char(')'));
    case ItemsTitleRole:
        return QString(QStringLiteral("Itens (") + QString::number(tab.items.size()) + QLatin1Char(')'));
    case HasSaleRole:
        // This role and CanPayRole decide in layoutFor() which buttons a card has, and with that
        // which clicks are possible.
        return tab.saleId.has_value();
    case CanPayRole:
        return tab.isOpen();
    default:
        return {};
    }
}

// ---- delegate

int OrdersCardDelegate::summaryHeight(const ItemsSummary& summary)
{
    // The full height of the lines before any clipping. With five items, itemsSummary() gives
    // three lines and two left out, so this is three row heights plus the height of the closing
    // line.
    return int(summary.lines.size()) * summaryRowHeight + (summary.leftOut > 0 ? summaryMoreHeight : 0);
}

// Places the summary area and the buttons from the card rectangle and two model roles alone. It
// keeps no state, so painting, clicks, wheel and cursor can each call it and get the same
// rectangles, in the coordinates of the card passed in.
OrdersCardDelegate::Layout OrdersCardDelegate::layoutFor(const QRect& card, const QModelIndex& index)
{
    Layout layout;
    layout.card = card;
    const QRect inner = card.adjusted(ordersBorder + ordersPadding - 2, ordersPadding, -ordersPadding, -ordersPadding);
    const int summaryTop = inner.top() + ordersHeaderHeight + 6 + 20 + 16 + 8 + 9 + 20;
    // QRect::bottom() is top + height - 1, so the 1 is added to get the true lower edge.
    const int buttonsTop = inner.bottom() + 1 - ordersButtonHeight;
    // The summary takes what is left above the buttons, less a gap of 8. A card 300 high has 272
    // inside the padding, the buttons start at 242, and the area is 242 - 8 - 121 = 113 high. A
    // card too low for it gets a height of 0 instead of a negative one.
    layout.summary = QRect(inner.left(), summaryTop, inner.width(), qMax(0, buttonsTop - 8 - summaryTop));
    int x = inner.left();
    if (index.data(OrdersCardModel::HasSaleRole).toBool()) {
        const int w = ordersButtonWidth(Part::Sale);
        layout.buttons.emplace_back(Part::Sale, QRect(x, buttonsTop, w, ordersButtonHeight));
        x += w + 6;
    }
    // The details button is there for each order. It moves right when a sale button comes first
    // and takes the left edge otherwise.
    layout.buttons.emplace_back(
        Part::Details, QRect(x, buttonsTop, ordersButtonWidth(Part::Details), ordersButtonHeight));
    if (index.data(OrdersCardModel::CanPayRole).toBool()) {
        const int w = ordersButtonWidth(Part::Pay);
        // The pay button is set against the right edge, independent of the buttons on the left.
        layout.buttons.emplace_back(Part::Pay, QRect(inner.right() + 1 - w, buttonsTop, w, ordersButtonHeight));
    }
    return layout;
}

// Draws the card from back to front: background, border, pill, texts, item lines, buttons. The
// outer save and restore keep pens, fonts and clipping from leaking into the next card, since the
// grid paints its cards with one painter.
void OrdersCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const OrdersCardModel* model = ordersModelOf(index);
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
        p.save();
        // Clipping lets a plain rectangle follow the rounded corners. The inner save and restore
        // lift the clip again, as the outline and texts drawn afterwards must not be bound by it.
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
    const StatusDisplay status = OrdersPage::statusDisplay(tab.status);
    const QFont pillFont = ordersFont(12, QFont::DemiBold);
    // Left padding 8, mark 14, gap 4, the text and right padding 10. The text is drawn from 26 on,
    // which is 8 + 14 + 4.
    const int pillWidth = 8 + 14 + 4 + QFontMetrics(pillFont).horizontalAdvance(status.label) + 10;
    // The pill is measured before the title because it is fixed to the right edge, and the title
    // gets only the width that remains.
    const QRect pill(inner.right() + 1 - pillWidth, inner.top(), pillWidth, ordersPillHeight);
    QColor pillFill = status.color;
    pillFill.setAlphaF(0.12f);
    QColor pillEdge = status.color;
    pillEdge.setAlphaF(0.30f);
    p.setPen(QPen(pillEdge, 1));
    p.setBrush(pillFill);
    p.drawRoundedRect(QRectF(pill).adjusted(0.5, 0.5, -0.5, -0.5), ordersPillHeight / 2.0, ordersPillHeight / 2.0);
    paintStatusMark(p, QRectF(pill.left() + 8, pill.center().y() - 6.5, 14, 14), status.mark, status.color);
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
        // With both names present each gets half of the width less a gap of 12: an inner width of
        // 300 gives 144 for each. A single name may use the whole line.
        const int half = (people.width() - 12) / 2;
        p.drawText(QRect(people.left(), people.top(), half, people.height()), Qt::AlignVCenter | Qt::AlignLeft,
            p.fontMetrics().elidedText(customer, Qt::ElideRight, half));
        p.drawText(QRect(people.left() + half + 12, people.top(), half, people.height()),
            Qt::AlignVCenter | Qt::AlignLeft, p.fontMetrics().elidedText(professional, Qt::ElideRight, half));
    } else if (!customer.isEmpty() || !professional.isEmpty()) {
        // At most one of the two is filled here, so joining them yields whichever exists.
        p.drawText(people, Qt::AlignVCenter | Qt::AlignLeft,
            p.fontMetrics().elidedText(customer + professional, Qt::ElideRight, people.width()));
    }

    // From here y moves down by the steps that layoutFor() sums up for the top of the summary
    // area.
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
    p.setPen(QPen(QColor(0xEE, 0xEE, 0xEE), 1));
    p.drawLine(inner.left(), y, inner.right(), y);
    y += 9;
    p.setFont(ordersFont(12, QFont::DemiBold));
    p.setPen(ordersText);
    p.drawText(QRect(inner.left(), y, inner.width(), 16), Qt::AlignVCenter | Qt::AlignLeft,
        index.data(OrdersCardModel::ItemsTitleRole).toString());

    // The item lines, scrolled inside their area when they do not fit.
    const ItemsSummary summary = OrdersPage::itemsSummary(tab);
    const QRect area = layout.summary;
    const int needed = summaryHeight(summary);
    // The scroll offset lives in the grid, reached through the widget of the style option. In
    // another widget the cast gives null and the lines are drawn from the top.
    const auto* grid = qobject_cast<const OrdersCardGrid*>(option.widget);
    // The stored offset is capped again because the area may have grown since the last wheel turn.
    // With 150 needed and 90 available, at most 60 is used; when everything fits, the offset is
    // ignored.
    const int offset
        = grid && needed > area.height() ? qMin(grid->summaryOffset(index.row()), needed - area.height()) : 0;
    p.save();
    // Scrolled lines begin above the area and may end below it. The clip keeps them off the items
    // title and the buttons.
    p.setClipRect(area);
    QFont lineFont = ordersFont(12);
    p.setFont(lineFont);
    int rowTop = area.top() - offset;
    for (size_t i = 0; i < summary.lines.size(); ++i, rowTop += summaryRowHeight) {
        const QRect row(area.left(), rowTop, area.width(), summaryRowHeight);
        // Shades the second, fourth and further even lines. The index counts from the list start,
        // so the stripes move with the text when scrolling.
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
        // The name stops 16 pixels before the quantity: 6 are the quantity's own right margin and
        // 10 stay free between the two.
        const QRect nameRect(row.left() + 18, row.top(), qMax(0, row.width() - 18 - quantityWidth - 16), row.height());
        p.setPen(ordersText);
        p.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
            p.fontMetrics().elidedText(summary.lines[i].first, Qt::ElideRight, nameRect.width()));
        p.setPen(ordersMuted);
        p.drawText(row.adjusted(0, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight, quantity);
    }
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
        // Both fractions refer to the full height of the lines. For an area of 90, 150 needed and
        // an offset of 60, the bar is 0.6 * 90 = 54 long and starts at 0.4 * 90 = 36, so it ends
        // at the lower edge exactly when the last line is reached.
        const double at = double(offset) / needed;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 60));
        // The bar is drawn after the clip is lifted, and is at least 8 long so that it stays
        // visible with a long list.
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
    // A nominal size, the widest card at the fixed proportion. The grid places its cards by
    // cardSize(), which depends on the viewport.
    return QSize(OrdersCardGrid::maxCardWidth, int(OrdersCardGrid::maxCardWidth / OrdersCardGrid::widthToHeight));
}

// Turns mouse events on a card into button signals. A press is remembered, and the release acts
// only on the same button of the same card, so a press can be taken back by moving away. Returning
// false leaves events outside the buttons to the view.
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
    // The rectangles are worked out again from the same card position as in painting, so the event
    // position can be compared directly.
    for (const auto& [part, rect] : layoutFor(option.rect, index).buttons) {
        if (rect.contains(at))
            hit = part;
    }
    if (hit == Part::None)
        return false;
    if (type == QEvent::MouseButtonPress) {
        // Kept as a persistent index, which becomes invalid when the model is reset between press
        // and release; the release then matches nothing.
        m_pressed = index;
        m_pressedPart = hit;
        return true;
    }
    // A double tap leaves no release: it acts on the second press alone.
    const bool act = type == QEvent::MouseButtonDblClick || (m_pressed == index && m_pressedPart == hit);
    // Cleared before the signals go out, so no member is touched once a slot has run. It also
    // makes the release that follows a double click find no press, so that the click does not act
    // one more time.
    m_pressed = QPersistentModelIndex();
    m_pressedPart = Part::None;
    if (act) {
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

// ---- grid

OrdersCardGrid::OrdersCardGrid(QWidget* parent)
    : QAbstractItemView(parent)
{
    setObjectName(QStringLiteral("ordersCardGrid"));
    // A bar that is always shown keeps the viewport width independent of the number of cards.
    // Otherwise a bar appearing could change the column count, and with it the height that made
    // the bar appear.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(NoSelection);
    // Qt offers mouse events to the delegate's editorEvent() before it looks at the edit triggers,
    // so the buttons work although editing is off.
    setEditTriggers(NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // Needed for mouseMoveEvent() to run without a pressed button, as the hand cursor depends on
    // it.
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
}

// Rounds up, so that cards get narrower rather than much wider than maxCardWidth. If card and gap
// came to 400, a viewport of 1000 would give 2.5, hence 3 columns; at least one column remains at
// any width.
int OrdersCardGrid::columns() const
{
    const int width = viewport()->width();
    return qMax(1, int(std::ceil(double(width) / double(maxCardWidth + gap))));
}

QSize OrdersCardGrid::cardSize() const
{
    const int count = columns();
    // Shares the width left after the gaps between the columns: 1000 wide with 3 columns and a gap
    // of 20 would give 960 / 3 = 320. The height follows from the fixed proportion, and neither
    // falls below 1, which keeps the divisions elsewhere valid.
    const int width = qMax(1, (viewport()->width() - gap * (count - 1)) / count);
    return QSize(width, qMax(1, int(width / widthToHeight)));
}

QRect OrdersCardGrid::contentRect(int row) const
{
    const int count = columns();
    const QSize size = cardSize();
    return QRect(
        (row % count) * (size.width() + gap), (row / count) * (size.height() + gap), size.width(), size.height());
}

int OrdersCardGrid::contentHeight() const
{
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0)
        return 0;
    // Division rounded up, so that a partly filled last line counts in full: 7 cards in 3 columns
    // take 3 lines, with 2 gaps between them and none below.
    const int lines = (rows + columns() - 1) / columns();
    return lines * cardSize().height() + (lines - 1) * gap;
}

int OrdersCardGrid::verticalOffset() const { return verticalScrollBar()->value(); }

QRect OrdersCardGrid::visualRect(const QModelIndex& index) const
{
    // An index of another model would give a rectangle that has nothing to do with these cards.
    if (!index.isValid() || index.model() != model())
        return {};
    return contentRect(index.row()).translated(0, -verticalOffset());
}

// Finds where a button is on screen at the current scroll position. The result is empty for a row
// that does not exist and for a button that this card does not have, such as pay on an order that
// is not open.
QRect OrdersCardGrid::partRect(int row, OrdersCardDelegate::Part part) const
{
    const QModelIndex index = model() ? model()->index(row, 0) : QModelIndex();
    if (!index.isValid())
        return {};
    for (const auto& [shown, rect] : OrdersCardDelegate::layoutFor(visualRect(index), index).buttons) {
        if (shown == part)
            return rect;
    }
    return {};
}

void OrdersCardGrid::scrollTo(const QModelIndex& index, ScrollHint)
{
    const QRect rect = visualRect(index);
    if (rect.isEmpty())
        return;
    // A card that is cut off at the top has a negative top, so adding it scrolls back by just that
    // amount. A card that is already in view causes no scrolling.
    if (rect.top() < 0)
        verticalScrollBar()->setValue(verticalOffset() + rect.top());
    else if (rect.bottom() > viewport()->height())
        verticalScrollBar()->setValue(verticalOffset() + rect.bottom() - viewport()->height());
}

QModelIndex OrdersCardGrid::indexAt(const QPoint& point) const
{
    if (!model())
        return {};
    const QSize size = cardSize();
    // The point is in the viewport, while cards are placed in content coordinates, so the scroll
    // offset is added first.
    const int y = point.y() + verticalOffset();
    if (point.x() < 0 || y < 0)
        return {};
    const int column = point.x() / (size.width() + gap);
    const int line = y / (size.height() + gap);
    // Pixels lost by the division in cardSize() may remain at the right edge. Without this check a
    // point there could count as the first card of the next line.
    if (column >= columns())
        return {};
    const int row = line * columns() + column;
    // The steps above include the gap after each card, so a point in a gap still yields a row.
    // Only the test against the card itself rejects it, as it does for places behind the last
    // card.
    if (row >= model()->rowCount() || !contentRect(row).contains(QPoint(point.x(), y)))
        return {};
    return model()->index(row, 0);
}

// Leaves the current index as it is, so the arrow keys do not move between cards.
QModelIndex OrdersCardGrid::moveCursor(CursorAction, Qt::KeyboardModifiers) { return currentIndex(); }

void OrdersCardGrid::updateGeometries()
{
    verticalScrollBar()->setPageStep(viewport()->height());
    // The greatest value is where the end of the content meets the lower edge of the viewport.
    // When the cards fit, the range is 0 to 0.
    verticalScrollBar()->setRange(0, qMax(0, contentHeight() - viewport()->height()));
    QAbstractItemView::updateGeometries();
}

void OrdersCardGrid::reset()
{
    // The offsets are stored by row number, and after a reset the same row holds another order,
    // which would start out scrolled.
    m_summaryOffsets.clear();
    QAbstractItemView::reset();
}

void OrdersCardGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    // A new width can change the columns, the card height and so the total height, which makes the
    // old scroll range wrong.
    updateGeometries();
}

void OrdersCardGrid::paintEvent(QPaintEvent* event)
{
    if (!model() || !itemDelegate())
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QSize size = cardSize();
    const int stride = size.height() + gap;
    const int firstLine = verticalOffset() / stride;
    const int lastLine = (verticalOffset() + viewport()->height()) / stride;
    const int rows = model()->rowCount();
    for (int row = firstLine * columns(); row < qMin(rows, (lastLine + 1) * columns()); ++row) {
        const QModelIndex index = model()->index(row, 0);
        option.rect = visualRect(index);
        // Skips cards outside the area to be redrawn, for instance when one scrolled summary asked
        // for its own card alone.
        if (!option.rect.intersects(event->rect()))
            continue;
        itemDelegate()->paint(&painter, option, index);
    }
}

// Scrolls the item lines of the card under the pointer while they can still move, and the grid
// otherwise. At the end of the lines the offset no longer changes, so the event falls through and
// the grid goes on scrolling.
void OrdersCardGrid::wheelEvent(QWheelEvent* event)
{
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    const auto* cards = qobject_cast<const OrdersCardModel*>(model());
    if (index.isValid() && cards) {
        const QRect area = OrdersCardDelegate::layoutFor(visualRect(index), index).summary;
        const int needed = OrdersCardDelegate::summaryHeight(OrdersPage::itemsSummary(cards->order(index.row())));
        if (area.contains(at) && needed > area.height()) {
            const int before = summaryOffset(index.row());
            // One usual wheel notch is 120 units and moves one item line. Turning towards the user
            // gives a negative delta, so the sign is flipped to increase the offset.
            const int step = -event->angleDelta().y() * OrdersCardDelegate::summaryRowHeight / 120;
            const int after = qBound(0, before + step, needed - area.height());
            if (after != before) {
                m_summaryOffsets.insert(index.row(), after);
                // Redraws this one card; paint() fetches the new offset from the grid.
                viewport()->update(visualRect(index));
                event->accept();
                return;
            }
        }
    }
    QAbstractItemView::wheelEvent(event);
}

void OrdersCardGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    bool onButton = false;
    if (index.isValid()) {
        for (const auto& [part, rect] : OrdersCardDelegate::layoutFor(visualRect(index), index).buttons)
            onButton = onButton || rect.contains(event->position().toPoint());
    }
    // The cursor is set on each move, so it also returns to the arrow when the pointer leaves a
    // button or a card.
    viewport()->setCursor(onButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractItemView::mouseMoveEvent(event);
}

// ---- page

const std::vector<int>& OrdersPage::pageSizes()
{
    static const std::vector<int> sizes {5, 10, 15, 20, 30, 50};
    return sizes;
}

// Maps a status code to its label, colour and mark. An unknown code is shown as it came with a
// question mark, so a new status stays readable instead of disappearing.
StatusDisplay OrdersPage::statusDisplay(const QString& status)
{
    if (status == QLatin1String("OPEN"))
        return {QStringLiteral("Aberta"), ordersGreen, StatusDisplay::Mark::Dot};
    if (status == QLatin1String("DONE"))
        return {QStringLiteral("Fechada"), ordersGrey, StatusDisplay::Mark::Check};
    if (status == QLatin1String("CANCELED"))
        return {QStringLiteral("Cancelada"), ordersRed, StatusDisplay::Mark::Cross};
    return {status, ordersBlueGrey, StatusDisplay::Mark::Question};
}

QColor OrdersPage::statusColor(const QString& status)
{
    if (status == QLatin1String("OPEN"))
        return ordersGreen;
    if (status == QLatin1String("DONE"))
        return ordersGrey;
    if (status == QLatin1String("CANCELED"))
        return ordersRed;
    // Fully transparent tells paint() to leave out the coloured border.
    return Qt::transparent;
}

QString OrdersPage::relativeTime(const QDateTime& time) { return Format::relativeTime(time); }

QString OrdersPage::formatCreatedAt(const QDateTime& time) { return Format::dateTime(time); }

ItemsSummary OrdersPage::itemsSummary(const Order& order)
{
    ItemsSummary summary;
    // Up to four items are all shown, from five on only three. The closing line takes the place of
    // the fourth and so stands for at least two items: 5 items give 3 lines and 2 left out.
    const size_t shown = order.items.size() <= 4 ? order.items.size() : 3;
    for (size_t i = 0; i < shown; ++i)
        summary.lines.emplace_back(order.items[i].name, order.items[i].quantity);
    summary.leftOut = int(order.items.size() - shown);
    return summary;
}

// Builds the widgets first, because the slots connected afterwards use the labels, the stack and
// the grid. Then the day is set, the controls are brought in line with it and the first fetch is
// started.
OrdersPage::OrdersPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(&OrdersController::instance())
{
    setObjectName(QStringLiteral("section_OrdersPage"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ordersPageBackground);
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(buildToolbar());
    layout->addWidget(buildListArea(), 1);

    connect(m_controller, &OrdersController::ordersChanged, this, &OrdersPage::rebuildList);
    connect(m_controller, &OrdersController::loadingChanged, this, &OrdersPage::rebuildList);
    connect(m_controller, &OrdersController::filterChanged, this, &OrdersPage::rebuildList);
    connect(m_controller, &OrdersController::controlsReset, this, &OrdersPage::takeControllerFilters);

    // Whatever the controller searched last, this page starts from its own empty field.
    m_controller->setFilter(m_search->text());
    spawn(fetchProfessionals());
    // Must come before syncControls(), which writes the chosen day on the date button, and before
    // the request that carries it.
    setTodayDate();
    syncControls();
    TabsFilter filter;
    filter.status = m_status;
    filter.startDate = m_dayStart;
    filter.endDate = m_dayEnd;
    spawn(m_controller->fetchTabs(filter));
    // Shows a defined state right away, without waiting for the next signal of the controller.
    rebuildList();
}

QWidget* OrdersPage::buildToolbar()
{
    auto* bar = new QWidget(this);
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    rows->addLayout(row);
    // Stands by for narrow widths: placeFilters() moves the filter block here when one row is too
    // short. The stretch pushes it to the right.
    m_secondRow = new QHBoxLayout;
    m_secondRow->addStretch();
    rows->addLayout(m_secondRow);
    m_filters = new QWidget(bar);
    auto* filterRow = new QHBoxLayout(m_filters);
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->setSpacing(12);

    auto* create = new QPushButton(AppIcons::icon(AppIcons::Icon::Add, Qt::white, 18), QStringLiteral("Nova"), bar);
    create->setObjectName(QStringLiteral("ordersNewButton"));
    create->setFixedSize(120, 40);
    create->setCursor(Qt::PointingHandCursor);
    create->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                         " font-weight: 600; font-size: 14px; }")
                              .arg(Theme::primary.name()));
    connect(create, &QPushButton::clicked, this, &OrdersPage::openNewTabDialog);
    row->addWidget(create, 0, Qt::AlignBottom);

    m_count = new QLabel(bar);
    m_count->setObjectName(QStringLiteral("ordersCountLabel"));
    m_count->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600; color: #374151;"));
    row->addWidget(m_count, 0, Qt::AlignBottom);
    row->addStretch();

    // Puts a small caption above a control and appends both to the filter row. The control is
    // created without a parent and becomes a child of the box, which then owns it.
    auto captioned = [this, filterRow](const QString& caption, QWidget* control, int width) {
        auto* box = new QWidget(m_filters);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto* label = new QLabel(caption, box);
        label->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 11px;"));
        column->addWidget(label);
        control->setParent(box);
        control->setFixedSize(width, 38);
        column->addWidget(control);
        filterRow->addWidget(box, 0, Qt::AlignBottom);
    };

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("ordersSearchLineEdit"));
    m_search->setPlaceholderText(QStringLiteral("Número, cliente..."));
    m_search->addAction(DialogIcons::icon(DialogIcons::Icon::Search, ordersMuted, 18), QLineEdit::LeadingPosition);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid #D1D5DB;"
                                           " border-radius: 8px; padding: 0 8px; }"));
    m_search->setFixedSize(340, 38);
    row->addWidget(m_search, 0, Qt::AlignBottom);
    // Passes on the text at each keystroke. No new fetch is started here; the page is rebuilt when
    // the controller reports the changed filter.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_controller)
            m_controller->setFilter(text);
    });

    m_statusBox = new QComboBox;
    m_statusBox->setObjectName(QStringLiteral("ordersStatusComboBox"));
    m_statusBox->addItem(QStringLiteral("Aberta"), QStringLiteral("OPEN"));
    m_statusBox->addItem(QStringLiteral("Fechada"), QStringLiteral("DONE"));
    m_statusBox->addItem(QStringLiteral("Cancelada"), QStringLiteral("CANCELED"));
    // Carries no data, which the handler below reads as no status filter. syncControls() expects
    // this entry to be the last one.
    m_statusBox->addItem(QStringLiteral("Todos"));
    captioned(QStringLiteral("Status"), m_statusBox, 120);
    // The activated signal comes from a choice by the user and not from setCurrentIndex(), so
    // setting the box in code does not start a fetch.
    connect(m_statusBox, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_statusBox->itemData(index);
        m_status = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
        load();
    });

    m_professionalBox = new QComboBox;
    m_professionalBox->setObjectName(QStringLiteral("ordersProfessionalComboBox"));
    m_professionalBox->view()->setTextElideMode(Qt::ElideRight);
    captioned(QStringLiteral("Profissional"), m_professionalBox, 180);
    // Puts in the entry for everyone at once, as the professionals are still to be read.
    // fetchProfessionals() fills the box again when they arrive.
    fillProfessionals();
    connect(m_professionalBox, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_professionalBox->itemData(index);
        m_professionalId = value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
        load();
    });

    auto* day = new QPushButton;
    day->setObjectName(QStringLiteral("ordersDateButton"));
    day->setCursor(Qt::PointingHandCursor);
    day->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #D1D5DB; border-radius: 8px; background: white;"
                                      " }"));
    auto* dayRow = new QHBoxLayout(day);
    dayRow->setContentsMargins(10, 2, 10, 2);
    m_dayLabel = new QLabel(day);
    m_dayLabel->setObjectName(QStringLiteral("ordersDateLabel"));
    // The labels lie on top of the button, so they have to let clicks through to it.
    m_dayLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* dayIcon = new QLabel(day);
    dayIcon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Calendar, Theme::primary, 18));
    dayIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    dayRow->addWidget(m_dayLabel, 1);
    dayRow->addWidget(dayIcon);
    captioned(QStringLiteral("Data"), day, 170);
    connect(day, &QPushButton::clicked, this, &OrdersPage::pickDay);
    row->addWidget(m_filters, 0, Qt::AlignBottom);
    // Kept for placeFilters(), which measures this row and moves the filters in and out of it.
    m_toolbarRow = row;
    return bar;
}

QWidget* OrdersPage::buildListArea()
{
    // rebuildList() picks the states by number: 0 is loading, 1 is empty, 2 is the list. The order
    // of the addWidget() calls below therefore has to stay.
    m_listStack = new QStackedWidget(this);

    auto* loading = new QWidget;
    loading->setObjectName(QStringLiteral("ordersLoadingState"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new BusySpinner(Theme::primary, 36, loading), 0, Qt::AlignHCenter);
    auto* loadingText = new QLabel(QStringLiteral("Carregando comandas..."), loading);
    loadingText->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 14px;"));
    loadingLayout->addWidget(loadingText, 0, Qt::AlignHCenter);
    loadingLayout->addStretch();
    m_listStack->addWidget(loading);

    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("ordersEmptyState"));
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch();
    auto* icon = new QLabel(empty);
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Receipt, QColor(0x9C, 0xA3, 0xAF), 56));
    emptyLayout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("Nenhuma comanda encontrada"), empty);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; color: #374151;"));
    emptyLayout->addWidget(title, 0, Qt::AlignHCenter);
    auto* hint = new QLabel(QStringLiteral("Tente ajustar os filtros ou crie uma nova comanda"), empty);
    hint->setStyleSheet(QStringLiteral("color: #6B7280;"));
    emptyLayout->addWidget(hint, 0, Qt::AlignHCenter);
    emptyLayout->addStretch();
    m_listStack->addWidget(empty);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("ordersListState"));
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Por página: "), list));
    m_pageSizeBox = new QComboBox(list);
    m_pageSizeBox->setObjectName(QStringLiteral("ordersPageSizeComboBox"));
    for (int size : pageSizes())
        m_pageSizeBox->addItem(QString::number(size), size);
    // The start value of m_pageSize must be one of pageSizes(), since findData() gives -1 for
    // others and the box would then show no choice.
    m_pageSizeBox->setCurrentIndex(m_pageSizeBox->findData(m_pageSize));
    header->addWidget(m_pageSizeBox);
    header->addStretch();
    m_showing = new QLabel(list);
    m_showing->setObjectName(QStringLiteral("ordersShowingLabel"));
    m_showing->setStyleSheet(QStringLiteral("color: #374151;"));
    header->addWidget(m_showing);
    listLayout->addLayout(header);
    connect(m_pageSizeBox, &QComboBox::activated, this, [this](int index) {
        const int size = m_pageSizeBox->itemData(index).toInt();
        // The signal also comes when the current entry is chosen again; the user then keeps the
        // page and the scroll position.
        if (size == m_pageSize)
            return;
        m_pageSize = size;
        // Page numbers mean something else with another size, so counting starts over at the first
        // page.
        m_page = 1;
        rebuildList();
        m_grid->verticalScrollBar()->setValue(0);
    });

    m_grid = new OrdersCardGrid(list);
    // Model and delegate get the grid as their parent because setModel() and setItemDelegate() do
    // not take ownership.
    m_cards = new OrdersCardModel(m_grid);
    m_grid->setModel(m_cards);
    auto* delegate = new OrdersCardDelegate(m_grid);
    m_grid->setItemDelegate(delegate);
    listLayout->addWidget(m_grid, 1);
    // The rows in these signals count within the shown page, and m_cards holds just that page, so
    // they can be used without adding an offset.
    connect(delegate, &OrdersCardDelegate::saleClicked, this, [this](int row) {
        if (const std::optional<qint64> sale = m_cards->order(row).saleId)
            spawn(openSale(*sale));
    });
    connect(delegate, &OrdersCardDelegate::detailsClicked, this, [this](int row) {
        if (m_controller)
            spawn(m_controller->openTabDetails(m_cards->order(row)));
    });
    connect(delegate, &OrdersCardDelegate::payClicked, this, [this](int row) { pay(m_cards->order(row)); });

    auto* footer = new QHBoxLayout;
    footer->addStretch();
    auto pager = [list, footer](AppIcons::Icon icon, const QString& name, const QString& tip) {
        auto* button = new QToolButton(list);
        button->setObjectName(name);
        button->setToolTip(tip);
        button->setIcon(AppIcons::icon(icon, Theme::primary, 20));
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        footer->addWidget(button);
        return button;
    };
    m_previous = pager(
        AppIcons::Icon::ChevronLeft, QStringLiteral("ordersPreviousPageButton"), QStringLiteral("Página anterior"));
    m_pageLabel = new QLabel(list);
    m_pageLabel->setObjectName(QStringLiteral("ordersPageLabel"));
    footer->addWidget(m_pageLabel);
    m_next
        = pager(AppIcons::Icon::ChevronRight, QStringLiteral("ordersNextPageButton"), QStringLiteral("Próxima página"));
    footer->addStretch();
    listLayout->addLayout(footer);
    auto turn = [this](int by) {
        // Counts from the page on screen, not from m_page, which can be out of range for a moment
        // until the timer in rebuildList() has corrected it. The upper limit is applied in
        // rebuildList().
        m_page = qMax(1, m_shownPage + by);
        rebuildList();
        // A model reset does not bring the view back to the top, so a new page would otherwise
        // open in the middle.
        m_grid->verticalScrollBar()->setValue(0);
    };
    connect(m_previous, &QToolButton::clicked, this, [turn] { turn(-1); });
    connect(m_next, &QToolButton::clicked, this, [turn] { turn(1); });
    m_listStack->addWidget(list);
    return m_listStack;
}

void OrdersPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFilters();
}

void OrdersPage::placeFilters()
{
    // In the side panel the toolbar does not fit one row: the filters go under the search.
    const int spacing = m_toolbarRow->spacing();
    // The width that everything takes in one row: the new button at 120, count, search field and
    // filters, four gaps and the margins. It is measured anew each time because the count label
    // grows with its number.
    const int oneRow = 120 + m_count->sizeHint().width() + m_search->width() + m_filters->sizeHint().width()
        + 4 * spacing + contentsMargins().left() + layout()->contentsMargins().left()
        + layout()->contentsMargins().right();
    const bool wide = width() >= oneRow;
    QBoxLayout* target = wide ? m_toolbarRow : m_secondRow;
    // Already in the right row, so the layouts are left alone. This is the usual case while a
    // window is being resized.
    if (target->indexOf(m_filters) >= 0)
        return;
    (wide ? static_cast<QBoxLayout*>(m_secondRow) : m_toolbarRow)->removeWidget(m_filters);
    // Added only after it was taken out of the other row, since a widget should belong to one
    // layout at a time.
    target->addWidget(m_filters, 0, Qt::AlignBottom);
}

void OrdersPage::setTodayDate()
{
    // Taken once, so that both ends belong to the same day even at midnight.
    const QDate today = Clock::now().date();
    m_dayStart = QDateTime(today, QTime(0, 0));
    m_dayEnd = QDateTime(today, QTime(23, 59, 59));
}

// Starts a fetch with the current choices. The result is not awaited here: it comes through the
// signals of the controller, which lead to rebuildList().
void OrdersPage::load()
{
    if (!m_controller)
        return;
    TabsFilter filter;
    filter.status = m_status;
    filter.startDate = m_dayStart;
    filter.professionalId = m_professionalId;
    spawn(m_controller->fetchTabs(filter));
}

// Brings the whole list area in line with the controller: the count, the visible state, one page
// of cards and the paging controls. It may be called at any time and asks for no data itself.
void OrdersPage::rebuildList()
{
    const std::vector<Order> filtered = m_controller ? m_controller->filteredOrders() : std::vector<Order>();
    const int n = int(filtered.size());
    m_count->setText(QString::number(n) + QStringLiteral(" Comanda(s)"));
    // Returns before the model is touched, so the previous cards stay in it behind the loading
    // state.
    if (m_controller && m_controller->isLoading()) {
        m_listStack->setCurrentIndex(0);
        return;
    }
    if (n == 0) {
        // Empties the model as well, so that no old cards remain in the hidden grid.
        m_cards->setOrders({});
        m_listStack->setCurrentIndex(1);
        return;
    }
    // Division rounded up: 23 orders at 10 a page give (23 + 9) / 10 = 3 pages.
    const int pages = (n + m_pageSize - 1) / m_pageSize;
    // A search or a smaller result can leave m_page beyond the end; with 8 orders at 10 a page,
    // page 3 becomes page 1. Here n is at least 1, so there is at least one page and the bounds
    // are valid.
    const int shown = qBound(1, m_page, pages);
    m_shownPage = shown;
    if (shown != m_page) {
        // Stored once this frame is drawn; a page closed meanwhile takes the timer with it.
        QTimer::singleShot(0, this, [this, shown] { m_page = shown; });
    }
    const int first = (shown - 1) * m_pageSize;
    // The last page may be short: page 3 of 23 orders covers 20 up to but not including 23, and
    // the label reports 3 of 23.
    const int end = qMin(shown * m_pageSize, n);
    m_cards->setOrders(std::vector<Order>(filtered.begin() + first, filtered.begin() + end));
    m_showing->setText(
        QStringLiteral("Mostrando %1 de %2 (página %3 de %4)").arg(end - first).arg(n).arg(shown).arg(pages));
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(shown).arg(pages));
    m_previous->setEnabled(shown >= 2);
    m_next->setEnabled(shown < pages);
    m_pageSizeBox->setCurrentIndex(m_pageSizeBox->findData(m_pageSize));
    m_listStack->setCurrentIndex(2);
}

// Copies the filter fields into the controls, with their signals blocked so that no handler takes
// this for a choice by the user.
void OrdersPage::syncControls()
{
    const QSignalBlocker blockStatus(m_statusBox);
    const int status = m_status ? m_statusBox->findData(*m_status) : m_statusBox->count() - 1;
    // A status that is not in the list gives -1 and is shown as the first entry.
    m_statusBox->setCurrentIndex(qMax(0, status));
    const QSignalBlocker blockProfessional(m_professionalBox);
    const int professional
        = m_professionalId ? m_professionalBox->findData(QVariant::fromValue<qint64>(*m_professionalId)) : 0;
    // An id that is not in the box, as before the professionals have been read, shows the entry
    // for everyone. The id itself is kept, and fillProfessionals() selects it once it is there.
    m_professionalBox->setCurrentIndex(qMax(0, professional));
    m_dayLabel->setText(Format::date(m_dayStart.date()));
}

// Builds the list anew from m_employees and puts the selection back, because clear() loses it.
void OrdersPage::fillProfessionals()
{
    const QSignalBlocker block(m_professionalBox);
    m_professionalBox->clear();
    m_professionalBox->addItem(QStringLiteral("Todos"));
    for (const Professional& employee : m_employees) {
        // An entry without an id could not be used as a filter, and staff with another profile are
        // left out.
        if (!employee.id || employee.profile != QStringLiteral("PROFESSIONAL"))
            continue;
        const QString name
            = employee.name && !employee.name->trimmed().isEmpty() ? *employee.name : QStringLiteral("Sem nome");
        // Stored as qint64, the same type that the findData() calls look for.
        m_professionalBox->addItem(name, QVariant::fromValue<qint64>(*employee.id));
    }
    const int at = m_professionalId ? m_professionalBox->findData(QVariant::fromValue<qint64>(*m_professionalId)) : 0;
    m_professionalBox->setCurrentIndex(qMax(0, at));
}

QCoro::Task<void> OrdersPage::fetchProfessionals()
{
    QPointer self {this};
    try {
        std::vector<Professional> employees = co_await ApiService::getProfessionals();
        // The page may have been closed while the request was running. Members may be used only
        // after this test.
        if (!self)
            co_return;
        m_employees = std::move(employees);
        fillProfessionals();
    } catch (...) {
        // "Todos" stays the only choice.
        Log::caught("Leitura dos profissionais do filtro de comandas");
    }
}

void OrdersPage::pickDay()
{
    // The values are passed as parameters and not captured: parameters are kept in the coroutine
    // frame, whereas the lambda object is gone once this statement ends, long before a day is
    // picked.
    spawn([](QPointer<OrdersPage> self, QDate initial) -> QCoro::Task<void> {
        const std::optional<QDate> picked = co_await DatePickerCard::pick(initial, Clock::now().date());
        // A closed page and a dialog left without a choice both end here with the day unchanged.
        if (!self || !picked)
            co_return;
        self->m_dayStart = QDateTime(*picked, QTime(0, 0));
        self->m_dayEnd = self->m_dayStart;
        self->syncControls();
        self->load();
    }(QPointer<OrdersPage>(this), m_dayStart.date()));
}

// Takes over the filters last used by the controller when it resets the controls. It starts no
// fetch of its own and changes only what this page shows and will send next.
void OrdersPage::takeControllerFilters()
{
    if (!m_controller)
        return;
    const TabsFilter& last = m_controller->lastFilters();
    m_status = last.status;
    m_professionalId = last.professionalId;
    // Without a start date the page keeps its day, since the date button has to show one. A
    // missing end falls back to the start.
    if (last.startDate) {
        m_dayStart = *last.startDate;
        m_dayEnd = last.endDate.value_or(*last.startDate);
    }
    if (m_search->text() != m_controller->filter()) {
        // Blocked so that the text is not sent straight back to the controller as a new search.
        const QSignalBlocker block(m_search);
        m_search->setText(m_controller->filter());
    }
    syncControls();
}

void OrdersPage::openNewTabDialog() { NewTabDialog::show(); }

// Reads the sale first and opens its details only if the page still exists by then. A failure is
// logged in either case, but the message is shown only while the page is there.
QCoro::Task<void> OrdersPage::openSale(qint64 saleId)
{
    QPointer self {this};
    bool failed = false;
    try {
        Sale sale = co_await ApiService::getSale(saleId);
        if (!self)
            co_return;
        SalesController::showSaleDetails(std::move(sale));
    } catch (...) {
        Log::caught("Leitura da venda de uma comanda");
        failed = true;
    }
    if (failed && self)
        Navigator::instance().showSnackbar(
            QStringLiteral("Erro"), QStringLiteral("Não foi possível abrir a venda #") + QString::number(saleId));
}

// An order can go to the counter only with both a customer and a professional. If one is missing,
// a dialog says so and the page stays open.
void OrdersPage::pay(const Order& order)
{
    if (!order.customerId || !order.professionalId) {
        DialogCard::MessageNames names;
        names.card = QStringLiteral("ordersRequiredDataCard");
        names.text = QStringLiteral("ordersRequiredDataText");
        names.button = QStringLiteral("ordersRequiredDataCloseButton");
        Navigator::instance().showDialog(DialogCard::message(QStringLiteral("Dados obrigatórios"),
            QStringLiteral("Selecione cliente e profissional antes de pagar."), QStringLiteral("Fechar"), names));
        return;
    }
    // In the side panel this closes the panel (and this page with it) before the hand-over.
    if (OverlayLayer* layer = OverlayLayer::containing(this))
        layer->close();
    OrdersController* controller = m_controller;
    if (!controller)
        return;
    // The controller is the context of the timer, so closing the page does not cancel the call.
    // The lambda holds its own copy of the order, as the model that held it may be gone by then.
    QTimer::singleShot(0, controller, [controller, order] { spawn(controller->sendToCounter(order)); });
}
