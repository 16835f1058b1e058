/*
 * Holds calendar items for a list of cards and hands the drawing of an item to a callback given at
 * construction. setItems() takes its vector by value, so a caller can move a list in, and
 * itemTapped reports a chosen item.
 */
#pragma once

#include "platform/ui/calendar_item.h"

#include <QWidget>

#include <functional>
#include <vector>

// The day chosen in the month view: its weekday and day over its items as cards.
class DayAgendaList : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardHeight = 48;
    static constexpr int cardGap = 3;
    static constexpr int margin = 8;

    using Painter = std::function<void(QPainter&, const QRectF&, const CalendarItem&)>;
    DayAgendaList(Painter painter, QWidget* parent = nullptr);

    void setItems(std::vector<CalendarItem> items);
    const std::vector<CalendarItem>& items() const { return m_items; }
    QRect cardRect(int index) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void itemTapped(const CalendarItem& item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int indexAt(const QPoint& point) const;

    Painter m_painter;
    std::vector<CalendarItem> m_items;
    // Starts at -1, which is no index into m_items.
    int m_pressed = -1;
};
