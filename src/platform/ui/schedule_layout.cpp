/*
 * Turns calendar items into rectangles, and points back into days, slots and cells, without
 * keeping any state. For the time grid, dayPieces() cuts items into minute spans per day,
 * packColumns() gives the spans of one day their columns, and itemRect() makes a rectangle of
 * both. For the month, monthCells() gives items their bar rows week by week, and monthBarRect()
 * and monthMoreRect() place those rows inside a cell. Both packings are greedy over a sorted
 * order, so the sort decides the result.
 */
#include "platform/ui/schedule_layout.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <queue>

namespace ScheduleLayout {

QRectF slotRect(const TimeGrid& grid, int day, int slot)
{
    const qreal width = grid.dayWidth();
    return QRectF(grid.area.left() + day * width, grid.area.top() + slot * grid.slotHeight, width, grid.slotHeight);
}

std::optional<SlotHit> slotAt(const TimeGrid& grid, const QPointF& point)
{
    const qreal width = grid.dayWidth();
    // Points left of or above the grid are refused before the division, as int() rounds towards
    // zero: -0.5 columns would pass as day 0.
    if (width <= 0 || point.x() < grid.area.left() || point.y() < grid.area.top())
        return std::nullopt;
    const int day = int((point.x() - grid.area.left()) / width);
    const int slot = int((point.y() - grid.area.top()) / grid.slotHeight);
    if (day >= grid.days || slot >= grid.slotCount())
        return std::nullopt;
    return SlotHit {day, slot};
}

std::vector<Placement> packColumns(const std::vector<Interval>& intervals)
{
    std::vector<Placement> placements(intervals.size());
    std::vector<size_t> order(intervals.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Of equal starts the longer item goes first and so gets the lower column; exact ties keep the
    // input order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (intervals[a].start != intervals[b].start)
            return intervals[a].start < intervals[b].start;
        return intervals[a].end > intervals[b].end;
    });

    // The columns in use by when they end, and those free again by number: the lowest free one is taken, and a
    // slot of many overlaps costs log n an item, not n.
    using Busy = std::pair<int, int>; // end, column
    std::priority_queue<Busy, std::vector<Busy>, std::greater<>> busy;
    std::priority_queue<int, std::vector<int>, std::greater<>> freed;
    int columnCount = 0;
    std::vector<size_t> group;
    int groupEnd = 0;
    // The column count is known only when the group ends, so it is written back to its members
    // here.
    const auto closeGroup = [&] {
        for (size_t i : group)
            placements[i].columns = columnCount;
        group.clear();
        busy = {};
        freed = {};
        columnCount = 0;
    };
    for (size_t i : order) {
        const Interval& span = intervals[i];
        // Ends are exclusive, so touching items do not overlap. With 540-600, 570-630 and 600-660
        // the third reuses column 0 but stays in the group, as groupEnd is 630; all three get 2
        // columns. A start at 660 opens a new group.
        if (!group.empty() && span.start >= groupEnd)
            closeGroup();
        while (!busy.empty() && busy.top().first <= span.start) {
            freed.push(busy.top().second);
            busy.pop();
        }
        int column = columnCount;
        if (freed.empty()) {
            ++columnCount;
        } else {
            column = freed.top();
            freed.pop();
        }
        placements[i].column = column;
        busy.emplace(span.end, column);
        groupEnd = group.empty() ? span.end : std::max(groupEnd, span.end);
        group.push_back(i);
    }
    closeGroup();
    return placements;
}

QRectF itemRect(const TimeGrid& grid, int day, const Interval& span, const Placement& placement)
{
    const qreal dayWidth = grid.dayWidth();
    const qreal width = dayWidth / std::max(1, placement.columns);
    const qreal top = grid.yOf(span.start);
    return QRectF(grid.area.left() + day * dayWidth + placement.column * width, top, width, grid.yOf(span.end) - top);
}

std::pair<QDate, QDate> daysCovered(const CalendarItem& item)
{
    const QDate first = item.start.date();
    QDate last = item.end.date();
    // An end at 00:00 belongs to the day before: Monday 22:00 to Tuesday 00:00 covers Monday
    // alone. An item of no length at midnight keeps its day.
    if (item.end > item.start && item.end.time() == QTime(0, 0) && last > first)
        last = last.addDays(-1);
    return {first, std::max(first, last)};
}

std::vector<DayPiece> dayPieces(const std::vector<CalendarItem>& items, const QDate& firstDay, int days, int minMinutes)
{
    std::vector<DayPiece> pieces;
    const QDate lastDay = firstDay.addDays(days - 1);
    for (int i = 0; i < int(items.size()); ++i) {
        const CalendarItem& item = items[size_t(i)];
        if (item.allDay || !item.start.isValid() || !item.end.isValid())
            continue;
        const auto [from, to] = daysCovered(item);
        if (to < firstDay || from > lastDay)
            continue;
        for (QDate d = std::max(from, firstDay); d <= std::min(to, lastDay); d = d.addDays(1)) {
            // Days between the first and the last run from 0 to 1440. An end at midnight also
            // gives 1440, since the last day covered is then not the end's date.
            const int startMinute = d == item.start.date() ? item.start.time().msecsSinceStartOfDay() / 60000 : 0;
            int endMinute = d == item.end.date() ? item.end.time().msecsSinceStartOfDay() / 60000 : minutesPerDay;
            endMinute = std::max(endMinute, startMinute);
            Interval span {startMinute, endMinute};
            if (span.end - span.start < minMinutes) {
                // A short piece grows downwards, and near midnight upwards: 23:50 to 23:55 with
                // minMinutes 30 is 1430-1435, the end stops at 1440 and the start moves back to
                // 1410.
                span.end = std::min(minutesPerDay, span.start + minMinutes);
                span.start = std::min(span.start, span.end - minMinutes);
            }
            pieces.push_back(DayPiece {i, int(firstDay.daysTo(d)), span});
        }
    }
    return pieces;
}

QDate monthGridStart(const QDate& day, Qt::DayOfWeek firstDayOfWeek)
{
    const QDate first(day.year(), day.month(), 1);
    // Adding 7 keeps the remainder from going negative: a month starting on Wednesday (3) in weeks
    // starting on Sunday (7) goes 3 days back.
    const int back = (first.dayOfWeek() - int(firstDayOfWeek) + 7) % 7;
    return first.addDays(-back);
}

QRectF monthCellRect(const MonthGrid& grid, int cell)
{
    const qreal w = grid.cellWidth();
    const qreal h = grid.cellHeight();
    return QRectF(grid.area.left() + (cell % 7) * w, grid.area.top() + (cell / 7) * h, w, h);
}

std::optional<int> monthCellAt(const MonthGrid& grid, const QPointF& point)
{
    if (!grid.area.contains(point) || grid.cellWidth() <= 0 || grid.cellHeight() <= 0)
        return std::nullopt;
    // QRectF::contains() accepts the right and bottom edges, where the division gives 7 or weeks;
    // the clamp keeps such a point in the last column or row.
    const int column = std::min(6, int((point.x() - grid.area.left()) / grid.cellWidth()));
    const int row = std::min(grid.weeks - 1, int((point.y() - grid.area.top()) / grid.cellHeight()));
    return row * 7 + column;
}

namespace {
constexpr qreal numberBand = 19; // the day's number above the bars
constexpr qreal moreHeight = 11;

qreal barHeight(const QRectF& cell, int maxBars)
{
    // The bars share what the number, the indicator and a margin leave, less a gap of 1 each: with
    // 3 bars, a cell 80 high gives 48 / 3 - 1 = 15.
    return std::clamp((cell.height() - numberBand - moreHeight - 2) / std::max(1, maxBars) - 1, 12.0, 18.0);
}
} // namespace

QRectF monthBarRect(const QRectF& cell, int row, int maxBars)
{
    const qreal h = barHeight(cell, maxBars);
    return QRectF(cell.left() + 2, cell.top() + numberBand + row * (h + 1), cell.width() - 4, h);
}

QRectF monthMoreRect(const QRectF& cell, int maxBars)
{
    const qreal h = barHeight(cell, maxBars);
    return QRectF(cell.left() + 2, cell.top() + numberBand + maxBars * (h + 1), cell.width() - 4, moreHeight);
}

std::vector<MonthCell> monthCells(
    const std::vector<CalendarItem>& items, const QDate& gridStart, int weeks, int maxBars)
{
    std::vector<MonthCell> cells(size_t(weeks * 7));
    for (MonthCell& cell : cells)
        cell.bars.assign(size_t(maxBars), -1);

    struct Span {
        int item;
        int first; // day columns within the week
        int last;
        qint64 length;
    };
    for (int week = 0; week < weeks; ++week) {
        const QDate weekStart = gridStart.addDays(7 * week);
        const QDate weekEnd = weekStart.addDays(6);
        std::vector<Span> spans;
        for (int i = 0; i < int(items.size()); ++i) {
            const auto [from, to] = daysCovered(items[size_t(i)]);
            if (!from.isValid() || to < weekStart || from > weekEnd)
                continue;
            spans.push_back(Span {i, int(weekStart.daysTo(std::max(from, weekStart))),
                int(weekStart.daysTo(std::min(to, weekEnd))), from.daysTo(to)});
        }
        // The length is that of the whole item, not of its days in this week, so a long item is
        // ranked by the same length in each week it crosses.
        std::stable_sort(spans.begin(), spans.end(), [&](const Span& a, const Span& b) {
            if (a.length != b.length)
                return a.length > b.length;
            return items[size_t(a.item)].start < items[size_t(b.item)].start;
        });
        // Rows past maxBars are tracked as well: with maxBars 3, an item that lands on row 3 adds
        // 1 to `more` on each of its days in the week.
        std::vector<std::array<bool, 7>> taken;
        for (const Span& span : spans) {
            size_t row = 0;
            for (; row < taken.size(); ++row) {
                bool free = true;
                for (int d = span.first; d <= span.last && free; ++d)
                    free = !taken[row][size_t(d)];
                if (free)
                    break;
            }
            if (row == taken.size())
                taken.push_back({});
            for (int d = span.first; d <= span.last; ++d) {
                taken[row][size_t(d)] = true;
                MonthCell& cell = cells[size_t(week * 7 + d)];
                if (int(row) < maxBars)
                    cell.bars[row] = span.item;
                else
                    ++cell.more;
            }
        }
    }
    return cells;
}

} // namespace ScheduleLayout
