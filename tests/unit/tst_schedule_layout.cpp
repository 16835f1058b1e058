/*
 * Checks the calculations behind the calendar views: slot rectangles and hits, side-by-side
 * columns, pieces per day, month cells, the look of a day and the text of a block. Items are built
 * by hand and passed straight to the functions, with no controller or back-end between. Day
 * positions count from 0 at the first day shown, and times within a day are minutes from midnight.
 * The clock is fixed because the look of a day depends on whether it is today.
 */
#include "app/helpers/schedule_items.h"
#include "app/views/appointments/schedule_screen.h"
#include "platform/clock.h"
#include "platform/ui/schedule_layout.h"
#include "support/time_zone.h"

#include <QtTest>

// Lets an item be a cell of the test tables.
Q_DECLARE_METATYPE(CalendarItem)

using namespace ScheduleLayout;

namespace {

using Spans = QList<std::pair<int, int>>; // minutes of the day
using Placed = QList<std::pair<int, int>>; // column, columns

// at(9, 30) is 570. at(24) gives 1440, the exclusive end of a day, which QTime could not express.
int at(int hour, int minute = 0) { return hour * 60 + minute; }

// The all-day mark is set apart from the span, so a case can give a whole-day span without the
// mark.
CalendarItem itemAt(const QDateTime& start, const QDateTime& end, bool block = false, bool allDay = false)
{
    CalendarItem item;
    item.start = start;
    item.end = end;
    item.allDay = allDay;
    item.kind = block ? CalendarItem::Kind::Block : CalendarItem::Kind::Appointment;
    item.notes = block ? QStringLiteral("BLOCK_1") : QStringLiteral("1");
    return item;
}

QDateTime on(int day, int hour, int minute = 0) { return QDateTime(QDate(2025, 3, day), QTime(hour, minute)); }

} // namespace

class TestScheduleLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void slotRectsAndHits_data();
    void slotRectsAndHits();
    void packing_data();
    void packing();
    void piecesPerDay_data();
    void piecesPerDay();
    void monthGridStartsOnTheLocaleWeekday();
    void monthCellsShowThreeBarsAndTheRest();
    void dayCellLook_data();
    void dayCellLook();
    void blockTextDropsTheTag_data();
    void blockTextDropsTheTag();
};

void TestScheduleLayout::initTestCase()
{
    pinLocalTimeZone("America/Sao_Paulo");
    // Well away from midnight, so a check for today has to compare dates rather than instants.
    Clock::setNow(on(5, 14, 37));
}

void TestScheduleLayout::slotRectsAndHits_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("first day, midnight") << 0 << 0 << QRectF(56, 100, 100, 40);
    // x is 56 + 3 * 100 and y is 100 + 9 * 40.
    QTest::newRow("Wednesday, 09:00") << 3 << 9 << QRectF(356, 460, 100, 40);
    QTest::newRow("last day, 23:00") << 6 << 23 << QRectF(656, 1020, 100, 40);
}

void TestScheduleLayout::slotRectsAndHits()
{
    QFETCH(int, day);
    QFETCH(int, slot);
    QFETCH(QRectF, rect);
    TimeGrid grid;
    // 700 over seven days gives 100 a day, and 24 * 40 gives 40 an hour. The offset leaves room
    // for the labels on the left and the headers above.
    grid.area = QRectF(56, 100, 700, 24 * 40);
    grid.days = 7;
    QCOMPARE(slotRect(grid, day, slot), rect);
    // The centre is hit rather than a corner, since neighbouring slots share their edges.
    const auto hit = slotAt(grid, rect.center());
    QVERIFY(hit);
    QCOMPARE(hit->day, day);
    QCOMPARE(hit->slot, slot);
    // The time labels and the headers are no slot.
    QVERIFY(!slotAt(grid, QPointF(20, rect.center().y())));
    // 90 lies just above the top of the area at 100.
    QVERIFY(!slotAt(grid, QPointF(rect.center().x(), 90)));
}

void TestScheduleLayout::packing_data()
{
    QTest::addColumn<Spans>("spans");
    QTest::addColumn<Placed>("placed");
    QTest::newRow("three overlapping side by side")
        << Spans {{at(9), at(10)}, {at(9, 30), at(10, 30)}, {at(9, 45), at(11)}} << Placed {{0, 3}, {1, 3}, {2, 3}};
    // The first item ends at 10:00 as the third begins, so column 0 is free again. The second runs
    // until 11:00 and ties all three into one group of two columns.
    QTest::newRow("a freed column is taken again, the group keeps its width")
        << Spans {{at(9), at(10)}, {at(9, 30), at(11)}, {at(10), at(10, 30)}} << Placed {{0, 2}, {1, 2}, {0, 2}};
    // The end is exclusive, so each item forms its own group and takes the full width.
    QTest::newRow("touching items do not overlap")
        << Spans {{at(9), at(10)}, {at(10), at(11)}} << Placed {{0, 1}, {0, 1}};
    // Of the three starting at 09:00 the longest is placed first: until 11:00 in column 0, until
    // 10:00 in 1, until 09:30 in 2. At 10:30 columns 1 and 2 are free and 1 is taken; at 11:00
    // columns 0 and 2 are free and 0 is taken.
    QTest::newRow("the lowest column freed is taken, not the last freed") << Spans {{at(9), at(10)}, {at(9), at(11)},
        {at(9), at(9, 30)}, {at(10, 30), at(12)}, {at(11), at(12)}} << Placed {{1, 3}, {0, 3}, {2, 3}, {1, 3}, {0, 3}};
    // The item starting at 08:00 is placed first and gets column 0, yet each result stays at the
    // index of its input.
    QTest::newRow("input order kept") << Spans {{at(11), at(12)}, {at(8), at(12)}} << Placed {{1, 2}, {0, 2}};
}

void TestScheduleLayout::packing()
{
    QFETCH(Spans, spans);
    QFETCH(Placed, placed);
    std::vector<Interval> intervals;
    for (const auto& [a, b] : spans)
        intervals.push_back(Interval {a, b});
    Placed got;
    for (const Placement& p : packColumns(intervals))
        got.append({p.column, p.columns});
    QCOMPARE(got, placed);

    // Width is the day's divided by the group's columns.
    TimeGrid grid;
    // The number of days keeps its default, and the expected width treats all 300 as one day. The
    // height of 960 gives 40 an hour, so a start at 09:00 has its top at 360.
    grid.area = QRectF(0, 0, 300, 960);
    const auto placements = packColumns(intervals);
    const QRectF r = itemRect(grid, 0, intervals[0], placements[0]);
    QCOMPARE(r.width(), 300.0 / placements[0].columns);
    QCOMPARE(r.top(), intervals[0].start * 40.0 / 60);
}

void TestScheduleLayout::piecesPerDay_data()
{
    QTest::addColumn<CalendarItem>("item");
    QTest::addColumn<Spans>("pieces"); // per day shown from 3 March, as day * 10000 + minutes
    // A day has 1440 minutes at most, so the factor 10000 keeps days apart: 10:00 on day 2 is
    // 20600.
    const auto piece
        = [](int day, int from, int to) { return std::pair<int, int>(day * 10000 + from, day * 10000 + to); };
    // 5 March is day 2 counted from the 3rd. The end moves from 10:10 to 10:30.
    QTest::newRow("ten minutes drawn thirty")
        << itemAt(on(5, 10), on(5, 10, 10)) << Spans {piece(2, at(10), at(10, 30))};
    // Thirty minutes from 23:50 would pass midnight, so the start moves back to 23:30 instead.
    QTest::newRow("short at the end of the day stays inside it")
        << itemAt(on(5, 23, 50), on(5, 23, 55)) << Spans {piece(2, at(23, 30), at(24))};
    QTest::newRow("over midnight, cut per day")
        << itemAt(on(4, 22), on(5, 2)) << Spans {piece(1, at(22), at(24)), piece(2, 0, at(2))};
    // An end at 00:00 must not leave an empty piece on the following day.
    QTest::newRow("ending at midnight stays on its day")
        << itemAt(on(4, 22), on(5, 0)) << Spans {piece(1, at(22), at(24))};
    QTest::newRow("all day goes to the strip") << itemAt(on(5, 0), on(5, 23, 55), true, true) << Spans {};
    // 12 March would be day 9, past the seven shown.
    QTest::newRow("outside the week") << itemAt(on(12, 9), on(12, 10)) << Spans {};
}

void TestScheduleLayout::piecesPerDay()
{
    QFETCH(CalendarItem, item);
    QFETCH(Spans, pieces);
    Spans got;
    // Seven days from 3 March, with 30 as the least number of minutes a piece is drawn.
    for (const DayPiece& p : dayPieces({item}, QDate(2025, 3, 3), 7, 30))
        got.append({p.day * 10000 + p.span.start, p.day * 10000 + p.span.end});
    QCOMPARE(got, pieces);
}

void TestScheduleLayout::monthGridStartsOnTheLocaleWeekday()
{
    // The locale is named explicitly, so the result does not depend on the machine's settings.
    const Qt::DayOfWeek first = QLocale(QLocale::Portuguese, QLocale::Brazil).firstDayOfWeek();
    QCOMPARE(first, Qt::Sunday);
    // 1 March 2025 is a Saturday, so the grid reaches back to the Sunday before it. 1 June is
    // itself a Sunday and needs no days of May.
    QCOMPARE(monthGridStart(QDate(2025, 3, 20), first), QDate(2025, 2, 23));
    QCOMPARE(monthGridStart(QDate(2025, 6, 10), first), QDate(2025, 6, 1));
}

void TestScheduleLayout::monthCellsShowThreeBarsAndTheRest()
{
    std::vector<CalendarItem> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(itemAt(on(5, 9 + i), on(5, 10 + i)));
    // Three days long: placed first and on the same row of each of its days.
    items.push_back(itemAt(on(4, 8), on(6, 9)));
    const QDate start(2025, 2, 23);
    // Six weeks of seven days with three bar rows each, hence 42 cells.
    const auto cells = monthCells(items, start, 6, 3);
    QCOMPARE(cells.size(), size_t(42));
    const auto& fifth = cells[size_t(start.daysTo(QDate(2025, 3, 5)))];
    // Bars hold indices into the items. The long item was added last, as 5, but leads; items 0 and
    // 1 fill the other rows, and the remaining three of six are counted in "more".
    QCOMPARE(fifth.bars, (std::vector<int> {5, 0, 1}));
    QCOMPARE(fifth.more, 3);
    // -1 marks an empty row, so the list keeps its length of three.
    QCOMPARE(cells[size_t(start.daysTo(QDate(2025, 3, 4)))].bars, (std::vector<int> {5, -1, -1}));
    QCOMPARE(cells[size_t(start.daysTo(QDate(2025, 3, 6)))].bars, (std::vector<int> {5, -1, -1}));
    QCOMPARE(cells[size_t(start.daysTo(QDate(2025, 3, 7)))].more, 0);

    // The indicator sits under the bars, inside the cell.
    const QRectF cell(0, 0, 140, 90);
    QVERIFY(monthMoreRect(cell, 3).top() >= monthBarRect(cell, 2, 3).bottom());
    QVERIFY(cell.contains(monthMoreRect(cell, 3)));
}

void TestScheduleLayout::dayCellLook_data()
{
    QTest::addColumn<CalendarItem>("item");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("shaded");
    // The all-day mark stays false in these rows, so the shading must come from the kind and the
    // local span.
    QTest::newRow("block 00:00-23:55 shades its day")
        << itemAt(on(7, 0), on(7, 23, 55), true) << QDate(2025, 3, 7) << true;
    // Only an end at 23:55 counts as a whole day here, although 23:59 is later.
    QTest::newRow("block 00:00-23:59 does not") << itemAt(on(7, 0), on(7, 23, 59), true) << QDate(2025, 3, 7) << false;
    QTest::newRow("nor another day's") << itemAt(on(7, 0), on(7, 23, 55), true) << QDate(2025, 3, 8) << false;
    QTest::newRow("nor an appointment") << itemAt(on(7, 0), on(7, 23, 55)) << QDate(2025, 3, 7) << false;
    // Held as its UTC instant: shading reads the local clock.
    QTest::newRow("whole day held in UTC") << itemAt(
        QDateTime(QDate(2025, 3, 7), QTime(3, 0), Qt::UTC), QDateTime(QDate(2025, 3, 8), QTime(2, 55), Qt::UTC), true)
                                           << QDate(2025, 3, 7) << true;
}

void TestScheduleLayout::dayCellLook()
{
    QFETCH(CalendarItem, item);
    QFETCH(QDate, day);
    QFETCH(bool, shaded);
    // The leading :: is required: inside the class the plain name means the test method.
    QCOMPARE(::dayCellLook(day, {item}).shaded, shaded);

    const DayCellLook today = ::dayCellLook(QDate(2025, 3, 5), {});
    QCOMPARE(today.border, QColor::fromRgba(0xFF448AFF));
    QCOMPARE(today.borderWidth, 2);
    QCOMPARE(today.dayWeight, QFont::ExtraBold);
    const DayCellLook other = ::dayCellLook(QDate(2025, 3, 6), {});
    QCOMPARE(other.border, QColor::fromRgba(0xFFEEEEEE));
    QCOMPARE(other.borderWidth, 1);
    // The last minute of the day is still today, and midnight already belongs to the next.
    QVERIFY(isToday(on(5, 23, 59)));
    QVERIFY(!isToday(on(6, 0)));
}

void TestScheduleLayout::blockTextDropsTheTag_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("text");
    QTest::newRow("tagged") << QStringLiteral("[BLOCK] Almoço") << QStringLiteral("BLOQUEADO: Almoço");
    // Nothing is left once the tag is gone, so it reads the same as an empty reason.
    QTest::newRow("the tag alone") << QStringLiteral("[BLOCK] ") << QStringLiteral("BLOQUEADO: Sem motivo");
    QTest::newRow("empty") << QString() << QStringLiteral("BLOQUEADO: Sem motivo");
    QTest::newRow("only the first tag") << QStringLiteral("[BLOCK] a [BLOCK]")
                                        << QStringLiteral("BLOQUEADO: a [BLOCK]");
}

void TestScheduleLayout::blockTextDropsTheTag()
{
    QFETCH(QString, reason);
    QFETCH(QString, text);
    QCOMPARE(ScheduleItems::blockText(reason), text);
}

// Starts a GUI application, so unlike a core-only test this one needs a Qt platform plugin to run.
QTEST_MAIN(TestScheduleLayout)
#include "tst_schedule_layout.moc"
