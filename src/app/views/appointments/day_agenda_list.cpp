/*
 * Paints calendar items as a column of equal-height cards and reports taps on them. Painting and
 * hit-testing share cardRect, so a tap lands on what is drawn, while the injected painter fills
 * each card's inside.
 */
#include "app/views/appointments/day_agenda_list.h"

#include "platform/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

DayAgendaList::DayAgendaList(Painter painter, QWidget* parent)
    : QWidget(parent)
    , m_painter(std::move(painter))
{
    setObjectName(QStringLiteral("dayAgendaList"));
}

void DayAgendaList::setItems(std::vector<CalendarItem> items)
{
    m_items = std::move(items);
    updateGeometry();
    // Must follow the move, as sizeHint counts m_items. The minimum keeps a layout or scroll area
    // from squeezing the cards.
    setMinimumHeight(sizeHint().height());
    update();
}

QRect DayAgendaList::cardRect(int index) const
{
    return QRect(margin, margin + index * (cardHeight + cardGap), width() - 2 * margin, cardHeight);
}

QSize DayAgendaList::sizeHint() const
{
    const int n = int(m_items.size());
    // Three items need three cards but two gaps; max stops an empty list from subtracting one.
    return QSize(200, 2 * margin + n * cardHeight + std::max(0, n - 1) * cardGap);
}

int DayAgendaList::indexAt(const QPoint& point) const
{
    const int i = (point.y() - margin) / (cardHeight + cardGap);
    // Division truncates towards zero, so a point just above the first card also gives 0 and needs
    // its own test. cardRect rejects the gaps and side margins.
    if (point.y() < margin || i >= int(m_items.size()) || !cardRect(i).contains(point))
        return -1;
    return i;
}

void DayAgendaList::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the cards in the exposed part: the list sits in a scroll area and may hold a whole busy day.
    const int step = cardHeight + cardGap;
    const int first = std::max(0, (event->rect().top() - margin) / step);
    // With no items this is at most -1, so the loop does not run.
    const int last = std::min(int(m_items.size()) - 1, (event->rect().bottom() - margin) / step);
    for (int i = first; i <= last; ++i) {
        const QRectF card = QRectF(cardRect(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(Theme::border, 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(card, 8, 8);
        m_painter(p, card.adjusted(4, 4, -4, -4), m_items[size_t(i)]);
    }
}

void DayAgendaList::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : -1;
}

void DayAgendaList::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = indexAt(event->position().toPoint());
    // A tap counts only when press and release hit the same card; dragging off cancels it.
    if (event->button() == Qt::LeftButton && index >= 0 && index == m_pressed)
        Q_EMIT itemTapped(m_items[size_t(index)]);
    m_pressed = -1;
}
