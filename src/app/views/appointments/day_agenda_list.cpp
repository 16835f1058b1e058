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
    return QSize(200, 2 * margin + n * cardHeight + std::max(0, n - 1) * cardGap);
}

int DayAgendaList::indexAt(const QPoint& point) const
{
    for (int i = 0; i < int(m_items.size()); ++i) {
        if (cardRect(i).contains(point))
            return i;
    }
    return -1;
}

void DayAgendaList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < int(m_items.size()); ++i) {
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
    if (event->button() == Qt::LeftButton && index >= 0 && index == m_pressed)
        Q_EMIT itemTapped(m_items[size_t(index)]);
    m_pressed = -1;
}
