/*
 * Arranges cards in a scrolled grid by arithmetic alone, with no stored positions. The viewport
 * width gives the column count and card size, and the row number then gives a rect in content
 * coordinates; subtracting the scroll bar's value turns that into viewport coordinates. Painting,
 * hit-testing and the scroll range start from these same functions, so a change to one formula
 * must suit them together. Buttons and the item-line area inside a card come from the delegate's
 * layoutFor, given the card's rect in the viewport.
 */
#include "app/views/tabs/tabs_card_grid.h"

#include "app/views/tabs/tab_card_look.h"
#include "app/views/tabs/tabs_card_model.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

TabsCardGrid::TabsCardGrid(QWidget* parent)
    : QAbstractItemView(parent)
{
    setObjectName(QStringLiteral("ordersCardGrid"));
    // Keeps the viewport width independent of the number of cards. A bar that came and went would
    // change the width, and with it the columns, the card size and the content height.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
}

// Rounds up, so cards shrink to make room for another column: a 1000 px viewport gives 1000 / 372
// = 2.69, hence 3 columns. A width of zero still gives 1, which keeps the divisions by the count
// valid.
int TabsCardGrid::columns() const
{
    const int width = viewport()->width();
    return qMax(1, int(std::ceil(double(width) / double(maxCardWidth + gap))));
}

// At 1000 px and 3 columns a card is (1000 - 24) / 3 = 325 wide and 325 / 1.05 = 309 high. Both
// sides stay at least 1.
QSize TabsCardGrid::cardSize() const
{
    const int count = columns();
    const int width = qMax(1, (viewport()->width() - gap * (count - 1)) / count);
    return QSize(width, qMax(1, int(width / widthToHeight)));
}

QRect TabsCardGrid::contentRect(int row) const
{
    const int count = columns();
    const QSize size = cardSize();
    return QRect(
        (row % count) * (size.width() + gap), (row / count) * (size.height() + gap), size.width(), size.height());
}

int TabsCardGrid::contentHeight() const
{
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0)
        return 0;
    // Rounds up so a partly filled last line counts: 7 cards in 3 columns make 3 lines. There is
    // one gap fewer than lines, which is why zero rows return earlier.
    const int lines = (rows + columns() - 1) / columns();
    return lines * cardSize().height() + (lines - 1) * gap;
}

int TabsCardGrid::verticalOffset() const { return verticalScrollBar()->value(); }

QRect TabsCardGrid::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model())
        return {};
    return contentRect(index.row()).translated(0, -verticalOffset());
}

QRect TabsCardGrid::partRect(int row, TabsCardDelegate::Part part) const
{
    const QModelIndex index = model() ? model()->index(row, 0) : QModelIndex();
    if (!index.isValid())
        return {};
    for (const auto& [shown, rect] : TabsCardDelegate::layoutFor(visualRect(index), index).buttons) {
        if (shown == part)
            return rect;
    }
    return {};
}

// Ignores the hint and moves by just the overshoot; a card already in view leaves the bar alone.
void TabsCardGrid::scrollTo(const QModelIndex& index, ScrollHint)
{
    const QRect rect = visualRect(index);
    if (rect.isEmpty())
        return;
    if (rect.top() < 0)
        verticalScrollBar()->setValue(verticalOffset() + rect.top());
    else if (rect.bottom() > viewport()->height())
        verticalScrollBar()->setValue(verticalOffset() + rect.bottom() - viewport()->height());
}

QModelIndex TabsCardGrid::indexAt(const QPoint& point) const
{
    if (!model())
        return {};
    const QSize size = cardSize();
    const int y = point.y() + verticalOffset();
    if (point.x() < 0 || y < 0)
        return {};
    // Dividing by card plus gap also assigns the gap to the card before it, so the contains check
    // below has to reject points that fall between cards.
    const int column = point.x() / (size.width() + gap);
    const int line = y / (size.height() + gap);
    // Right of the last column, the sum below would name the first card of the next line.
    if (column >= columns())
        return {};
    const int row = line * columns() + column;
    if (row >= model()->rowCount() || !contentRect(row).contains(QPoint(point.x(), y)))
        return {};
    return model()->index(row, 0);
}

// Staying on the current index means cursor keys move nothing.
QModelIndex TabsCardGrid::moveCursor(CursorAction, Qt::KeyboardModifiers) { return currentIndex(); }

// The range ends where the last line meets the viewport's bottom, and is zero when the cards fit.
// Narrowing the range also pulls the bar's value back inside it.
void TabsCardGrid::updateGeometries()
{
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, qMax(0, contentHeight() - viewport()->height()));
    QAbstractItemView::updateGeometries();
}

void TabsCardGrid::reset()
{
    // Offsets are keyed by row, and after a model reset the same row can hold another tab, which
    // would otherwise open with its lines already scrolled.
    m_summaryOffsets.clear();
    QAbstractItemView::reset();
}

void TabsCardGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void TabsCardGrid::paintEvent(QPaintEvent* event)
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
        if (!option.rect.intersects(event->rect()))
            continue;
        itemDelegate()->paint(&painter, option, index);
    }
}

// Scrolls a card's item lines when the pointer is over them and they overflow; otherwise the event
// goes to the base class and scrolls the grid.
void TabsCardGrid::wheelEvent(QWheelEvent* event)
{
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    const auto* cards = qobject_cast<const TabsCardModel*>(model());
    if (index.isValid() && cards) {
        const QRect area = TabsCardDelegate::layoutFor(visualRect(index), index).summary;
        const int needed = TabsCardDelegate::summaryHeight(TabCardLook::itemsSummary(cards->order(index.row())));
        if (area.contains(at) && needed > area.height()) {
            const int before = summaryOffset(index.row());
            // A notch of 120 moves one 22 px row, and turning up gives a negative step.
            // Multiplying before dividing keeps finer deltas: 60 still moves 11 px.
            const int step = -event->angleDelta().y() * TabsCardDelegate::summaryRowHeight / 120;
            const int after = qBound(0, before + step, needed - area.height());
            // At either end nothing changes, so the wheel passes on to the grid. With 54 px of
            // overflow the offsets run 22, 44, 54, and the fourth notch scrolls the page.
            if (after != before) {
                m_summaryOffsets.insert(index.row(), after);
                viewport()->update(visualRect(index));
                event->accept();
                return;
            }
        }
    }
    QAbstractItemView::wheelEvent(event);
}

// Relies on the mouse tracking set in the constructor; without it moves arrive only while a button
// is held.
void TabsCardGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    bool onButton = false;
    if (index.isValid()) {
        for (const auto& [part, rect] : TabsCardDelegate::layoutFor(visualRect(index), index).buttons)
            onButton = onButton || rect.contains(event->position().toPoint());
    }
    viewport()->setCursor(onButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractItemView::mouseMoveEvent(event);
}
