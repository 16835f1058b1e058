#pragma once

#include "platform/ui/calendar_item.h"

#include <QDate>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

// Where the schedule view puts things: pure geometry, so it is tested without pixels.
namespace ScheduleLayout {

constexpr int minutesPerDay = 24 * 60;

// The time grid of the day and week modes: `area` is the columns' part (no time labels), its top is the
// first slot's top, one column per day.
struct TimeGrid {
    QRectF area;
    int days = 1;
    int slotMinutes = 60;
    qreal slotHeight = 40;

    qreal dayWidth() const { return days > 0 ? area.width() / days : 0; }
    int slotCount() const { return minutesPerDay / slotMinutes; }
    qreal height() const { return slotCount() * slotHeight; }
    qreal yOf(int minuteOfDay) const { return area.top() + minuteOfDay * slotHeight / slotMinutes; }
};

QRectF slotRect(const TimeGrid& grid, int day, int slot);
// The day and slot under a point of the grid, none outside it.
struct SlotHit {
    int day = 0;
    int slot = 0;
};
std::optional<SlotHit> slotAt(const TimeGrid& grid, const QPointF& point);

// Minutes within one day; the end is exclusive.
struct Interval {
    int start = 0;
    int end = 0;
};

// Side by side: an item takes the lowest column its overlaps leave free, and all the items of one group of
// overlaps share that group's column count. Same order as the input.
struct Placement {
    int column = 0;
    int columns = 1;
};
std::vector<Placement> packColumns(const std::vector<Interval>& intervals);
QRectF itemRect(const TimeGrid& grid, int day, const Interval& span, const Placement& placement);

// The timed items cut into the days shown (day 0 is firstDay), each piece at least minMinutes tall and kept
// inside its day. All-day items are left to the all-day strip.
struct DayPiece {
    int item = 0;
    int day = 0;
    Interval span;
};
std::vector<DayPiece> dayPieces(
    const std::vector<CalendarItem>& items, const QDate& firstDay, int days, int minMinutes = 30);

// The days an item covers: from its start's day to its end's, an end at midnight not counting.
std::pair<QDate, QDate> daysCovered(const CalendarItem& item);

// Month mode: `area` holds weeks x 7 cells, the first cell is gridStart.
struct MonthGrid {
    QRectF area;
    int weeks = 6;

    qreal cellWidth() const { return area.width() / 7; }
    qreal cellHeight() const { return weeks > 0 ? area.height() / weeks : 0; }
};

// The first day shown for the month of `day`: the week day `firstDayOfWeek` on or before its first.
QDate monthGridStart(const QDate& day, Qt::DayOfWeek firstDayOfWeek);
QRectF monthCellRect(const MonthGrid& grid, int cell);
std::optional<int> monthCellAt(const MonthGrid& grid, const QPointF& point);
// Inside a cell: the bars under the day's number, the indicator of more below them.
QRectF monthBarRect(const QRectF& cell, int row, int maxBars);
QRectF monthMoreRect(const QRectF& cell, int maxBars);

// What each cell draws: the item on each of its bar rows (-1 for a free row) and how many items it leaves out.
// Longest items first, each on the lowest row free on all its days of the week, so a bar keeps its row.
struct MonthCell {
    std::vector<int> bars;
    int more = 0;
};
std::vector<MonthCell> monthCells(
    const std::vector<CalendarItem>& items, const QDate& gridStart, int weeks, int maxBars = 3);

} // namespace ScheduleLayout
