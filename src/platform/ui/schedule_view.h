#pragma once

#include "platform/ui/calendar_item.h"
#include "platform/ui/schedule_layout.h"

#include <QAbstractScrollArea>
#include <QDate>
#include <QDateTime>
#include <QPointer>

#include <functional>
#include <vector>

// A painted day, week or month schedule over a ScheduleModel. Items are boxes from a list, hit-tested on
// release; how an item and a month day look is up to the painters the owner hands over.
class ScheduleView : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class Mode { Day, Week, Month };
    using ItemPainter = std::function<void(QPainter&, const QRectF&, const CalendarItem&)>;
    using DayCellPainter = std::function<void(QPainter&, const QRectF&, const QDate&, bool inShownMonth)>;

    static constexpr int slotHeight = 40;
    static constexpr int minItemMinutes = 30;
    static constexpr int maxMonthBars = 3;
    static constexpr int monthHeaderHeight = 50;
    static constexpr int headerHeight = 44;
    static constexpr int dayHeaderHeight = 54;
    static constexpr int allDayRowHeight = 22;
    static constexpr int timeGutter = 56;
    static constexpr int weekdayRowHeight = 24;

    explicit ScheduleView(Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    // Not owned; a reset of the model lays the view out again on the date it shows.
    void setModel(ScheduleModel* model);
    ScheduleModel* model() const { return m_model; }

    // The day shown (or the month of it); the time picks the hour the day and week modes scroll to.
    void setDisplayDate(const QDateTime& dateTime);
    QDate displayDate() const { return m_displayDate; }
    void showPrevious();
    void showNext();
    // The first day on screen and how many: the day, the week from the locale's first weekday, or 6 weeks.
    QDate firstShownDay() const;
    int daysShown() const;

    void setItemPainter(ItemPainter painter);
    void setDayCellPainter(DayCellPainter painter);

    // Where things are, in viewport coordinates (for the tests and the tap routing); empty when not shown.
    QRectF itemRect(int itemIndex) const;
    QRectF slotRect(const QDateTime& start) const;
    QRectF dayCellRect(const QDate& day) const;
    QRectF moreRect(const QDate& day) const;
    int moreCount(const QDate& day) const;
    QRectF previousButtonRect() const;
    QRectF nextButtonRect() const;
    QString titleText() const;

Q_SIGNALS:
    // The first item under the pointer.
    void itemTapped(const CalendarItem& item);
    // An empty time slot, by its start.
    void slotTapped(const QDateTime& start);
    void dayTapped(const QDate& day);
    void displayDateChanged(const QDate& day);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Box {
        QRectF rect; // day and week: grid coordinates before scrolling; elsewhere viewport coordinates
        int item = -1;
    };

    const std::vector<CalendarItem>& items() const;
    void invalidate();
    void ensureLayout() const;
    void layOutTimed() const;
    void layOutMonth() const;
    ScheduleLayout::TimeGrid grid() const; // scrolled into viewport coordinates
    qreal gridTop() const;
    void updateScrollRange();
    void paintHeader(QPainter& p) const;
    void paintTimed(QPainter& p, const QRect& exposed) const;
    void paintMonth(QPainter& p) const;
    void tapAt(const QPointF& point);

    Mode m_mode;
    QPointer<ScheduleModel> m_model;
    QDate m_displayDate;
    int m_scrollHour = 0;
    bool m_scrollPending = true;
    ItemPainter m_itemPainter;
    DayCellPainter m_dayCellPainter;
    QPoint m_pressPos;
    bool m_pressed = false;

    mutable bool m_dirty = true;
    mutable int m_allDayRows = 0;
    mutable std::vector<Box> m_timedBoxes;
    mutable std::vector<Box> m_allDayBoxes;
    mutable std::vector<ScheduleLayout::MonthCell> m_monthCells;
};
