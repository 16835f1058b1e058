/*
 * Clicks through the one-date and two-date filters and their calendar card, then checks button
 * texts, stored dates and what the filters report. Apart from one that builds the card alone, a
 * test places a filter on the screen, presses its button, polls picker() until the card is open
 * and answers with choose(), cancel() or a press on the barrier. The filters' callbacks append to
 * m_reports, so an empty list proves that nothing was reported. init() clears that list and shows
 * a fresh root window before every test and data row; cleanup() deletes the window.
 */
#include "app/widgets/date_picker_card.h"
#include "app/widgets/date_range_filter.h"
#include "app/widgets/day_filter.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using GuiHelpers::layersWith;

namespace {
// Midnight local time, the form in which the filters report a date, so whole QDateTime values can
// be compared: day(2025, 3, 2) is 2 March 2025, 00:00.
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

struct Report {
    QDateTime start;
    QDateTime end;
};
} // namespace

class TestFilterDate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void startPickOpensTheEndPickerAndReportsOnlyAfterIt();
    void endBeforeStartIsReportedAsChosen();
    void tapOutsideThePickerChangesNothing();
    void pickerLimitsAndLocale();
    void unpickableDaysLookUnpickable();
    void singleDateReportsTheDateTwice();
    void onePickerAtATimeAndTheFilterMayGoMeanwhile_data();
    void onePickerAtATimeAndTheFilterMayGoMeanwhile();

private:
    // The one open picker; nullptr when there is none.
    static DatePickerCard* picker()
    {
        const QList<OverlayLayer*> layers = layersWith(QStringLiteral("datePicker"));
        // Two open pickers give nullptr too, so a test polling for picker() fails on a second one
        // instead of driving either.
        return layers.size() == 1 ? qobject_cast<DatePickerCard*>(layers.first()->content()) : nullptr;
    }
    // Each closes the picker and waits until it is gone, so the filter has taken the answer.
    static void choose(const QDate& date)
    {
        QPointer<DatePickerCard> card = picker();
        QVERIFY(card);
        // Setting the date only marks it in the calendar; the OK press is the answer the filter
        // gets. That press may open the next picker, hence the wait on this card, whose QPointer
        // turns null, and not on picker().
        card->calendar()->setSelectedDate(date);
        QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("datePickerOkButton")), Qt::LeftButton);
        QTRY_VERIFY(!card);
    }
    static void cancel()
    {
        QPointer<DatePickerCard> card = picker();
        QVERIFY(card);
        QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("datePickerCancelButton")), Qt::LeftButton);
        QTRY_VERIFY(!card);
    }
    template <class Filter> Filter* place(Filter* filter)
    {
        Navigator::instance().replaceAll(filter);
        return filter;
    }

    QPointer<RootWindow> m_root;
    QList<Report> m_reports;
};

void TestFilterDate::init()
{
    // Qt Test runs all tests and rows on one object, so reports of the previous one would be
    // counted here.
    m_reports.clear();
    m_root = GuiHelpers::showRoot();
}

void TestFilterDate::cleanup() { delete m_root; }

// Start and end go from 1 and 5 March to 2 and 20 March: the start pick is kept but held back,
// cancelling the end picker does not undo it, and the later end pick reports both in one call.
void TestFilterDate::startPickOpensTheEndPickerAndReportsOnlyAfterIt()
{
    auto* filter = place(new DateRangeFilter(QStringLiteral("Data de Venda"), day(2025, 3, 1), day(2025, 3, 5),
        [this](const QDateTime& s, const QDateTime& e) {
            m_reports.append({s, e});
        }));
    auto* startButton = filter->findChild<QPushButton*>(QStringLiteral("filterStartDateButton"));
    auto* endButton = filter->findChild<QPushButton*>(QStringLiteral("filterEndDateButton"));
    QCOMPARE(startButton->text(), QStringLiteral("01/03/2025"));
    QCOMPARE(endButton->text(), QStringLiteral("05/03/2025"));

    QTest::mouseClick(startButton, Qt::LeftButton);
    QTRY_VERIFY(picker());
    QCOMPARE(picker()->calendar()->selectedDate(), QDate(2025, 3, 1));
    choose(QDate(2025, 3, 2));
    // The end picker follows at once, on the end date.
    QTRY_VERIFY(picker());
    QCOMPARE(picker()->calendar()->selectedDate(), QDate(2025, 3, 5));
    QCOMPARE(startButton->text(), QStringLiteral("02/03/2025"));
    QVERIFY(m_reports.isEmpty());

    cancel();
    QTRY_VERIFY(!picker());
    QCOMPARE(startButton->text(), QStringLiteral("02/03/2025"));
    QCOMPARE(filter->selectedStartDate(), day(2025, 3, 2));
    QVERIFY(m_reports.isEmpty());

    // A later end pick reports the new start with the new end, both at local midnight.
    QTest::mouseClick(endButton, Qt::LeftButton);
    QTRY_VERIFY(picker());
    choose(QDate(2025, 3, 20));
    QTRY_COMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports.first().start, day(2025, 3, 2));
    QCOMPARE(m_reports.first().end, day(2025, 3, 20));
    QCOMPARE(m_reports.first().end.time(), QTime(0, 0));
    QCOMPARE(endButton->text(), QStringLiteral("20/03/2025"));
    QTRY_VERIFY(!picker());
}

// A start of 10 March with an end of 1 March comes out unchanged: the filter neither swaps the two
// nor moves one to the other.
void TestFilterDate::endBeforeStartIsReportedAsChosen()
{
    auto* filter = place(new DateRangeFilter(QStringLiteral("Data de Venda:"), day(2025, 2, 20), day(2025, 3, 1),
        [this](const QDateTime& s, const QDateTime& e) {
            m_reports.append({s, e});
        }));
    QTest::mouseClick(filter->findChild<QPushButton*>(QStringLiteral("filterStartDateButton")), Qt::LeftButton);
    QTRY_VERIFY(picker());
    choose(QDate(2025, 3, 10));
    QTRY_VERIFY(picker());
    choose(QDate(2025, 3, 1));
    QTRY_COMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports.first().start, day(2025, 3, 10));
    QCOMPARE(m_reports.first().end, day(2025, 3, 1));
}

void TestFilterDate::tapOutsideThePickerChangesNothing()
{
    auto* filter = place(new DayFilter(
        QStringLiteral("Data do Lançamento"), day(2024, 12, 24), [this](const QDateTime& s, const QDateTime& e) {
            m_reports.append({s, e});
        }));
    QTest::mouseClick(filter->findChild<QPushButton*>(QStringLiteral("filterDateButton")), Qt::LeftButton);
    QTRY_VERIFY(picker());
    // Marks 1 December without pressing OK, so a filter that took over the calendar's selection on
    // closing would lose 24 December or report.
    picker()->calendar()->setSelectedDate(QDate(2024, 12, 1));
    QPointer<DatePickerCard> card = picker();
    GuiHelpers::clickBarrier(layersWith(QStringLiteral("datePicker")).first());
    QTRY_VERIFY(!card);
    QCOMPARE(filter->selectedStartDate(), day(2024, 12, 24));
    QVERIFY(m_reports.isEmpty());
}

void TestFilterDate::pickerLimitsAndLocale()
{
    auto* filter = place(new DayFilter(
        QStringLiteral("Data do Lançamento"), day(2099, 12, 30), [this](const QDateTime& s, const QDateTime& e) {
            m_reports.append({s, e});
        }));
    QTest::mouseClick(filter->findChild<QPushButton*>(QStringLiteral("filterDateButton")), Qt::LeftButton);
    QTRY_VERIFY(picker());
    QCalendarWidget* calendar = picker()->calendar();
    QCOMPARE(calendar->minimumDate(), QDate(2000, 1, 1));
    QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
    QCOMPARE(calendar->locale(), QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
    // 31 December 1999 cannot be chosen; 1 January 2100 can.
    calendar->setSelectedDate(QDate(1999, 12, 31));
    // QCalendarWidget pulls a date outside its range to the nearest limit: 31 December 1999
    // becomes 1 January 2000, and 2 January 2100 becomes 1 January 2100.
    QCOMPARE(calendar->selectedDate(), QDate(2000, 1, 1));
    calendar->setSelectedDate(QDate(2100, 1, 2));
    QCOMPARE(calendar->selectedDate(), QDate(2100, 1, 1));
    // The selection has moved the calendar to January 2100, so its month button, found by
    // QCalendarWidget's own internal name, shows that month in Portuguese.
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    QVERIFY(month);
    QCOMPARE(month->text().toLower(), QStringLiteral("janeiro"));
    choose(QDate(2100, 1, 1));
    QTRY_COMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports.first().start, day(2100, 1, 1));
}

void TestFilterDate::unpickableDaysLookUnpickable()
{
    // Up to 5 March 2025: later days of the month cannot be picked.
    DatePickerCard card(QDate(2025, 3, 5), nullptr, QDate(2025, 3, 5));
    QCalendarWidget* calendar = card.calendar();
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(days);
    // The text colour of a day of the shown month, as the calendar paints it.
    const auto inkOf = [days](int day) {
        const QAbstractItemModel* model = days->model();
        int month = -1; // -1 the month before, 0 the shown one, 1 the next
        int previous = 0;
        // Row 0 holds the weekday names. The month is told by the numbers alone: one smaller than
        // its predecessor starts the next month. A first row of 23 to 28 and then 1 leaves month
        // at -1 until 1 < 28 makes it 0; after 31 the next 1 makes it 1, so an early day of April
        // is not taken for March.
        for (int row = 1; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(row, column);
                const int shown = model->data(cell).toInt();
                // A grid that opens on the 1st has no drop to see, since previous starts at 0, so
                // that cell counts as the start of the shown month.
                if (shown < previous || (row == 1 && column == 0 && shown == 1))
                    ++month;
                previous = shown;
                if (month == 0 && shown == day)
                    return model->data(cell, Qt::ForegroundRole).value<QColor>();
            }
        }
        // An invalid colour means the day was not found or has no colour, which the isValid()
        // checks turn into a failure.
        return QColor();
    };
    // Both weekdays, so that weekend colours play no part.
    const QColor pickable = inkOf(4);
    QVERIFY(pickable.isValid());
    QVERIFY(inkOf(10).isValid());
    QVERIFY2(inkOf(10) != pickable, "10 March cannot be picked but looks like 4 March");
    // The last allowed day itself still has to look pickable.
    QCOMPARE(inkOf(5), pickable);
    // Another month shown: its days are marked afresh.
    calendar->setCurrentPage(2025, 2);
    // All of February 2025 lies before the limit, so the 10th looks like 4 March; April lies
    // wholly after it, so the 7th and the 10th, both weekdays, share the other colour.
    QCOMPARE(inkOf(10), pickable);
    calendar->setCurrentPage(2025, 4);
    QCOMPARE(inkOf(10), inkOf(7));
    QVERIFY(inkOf(7) != pickable);
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        calendar->setCurrentPage(2025, 3);
        QVERIFY(card.grab().save(dir + QStringLiteral("/date_picker_last_day.png")));
    }
}

// A filter with one date still fills both callback arguments, so 9 May comes as start and as end.
void TestFilterDate::singleDateReportsTheDateTwice()
{
    auto* filter = place(new DayFilter(
        QStringLiteral("Data do Lançamento"), day(2025, 5, 5), [this](const QDateTime& s, const QDateTime& e) {
            m_reports.append({s, e});
        }));
    auto* button = filter->findChild<QPushButton*>(QStringLiteral("filterDateButton"));
    QCOMPARE(button->text(), QStringLiteral("05/05/2025"));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(picker());
    QCOMPARE(picker()->calendar()->selectedDate(), QDate(2025, 5, 5));
    choose(QDate(2025, 5, 9));
    QTRY_COMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports.first().start, day(2025, 5, 9));
    QCOMPARE(m_reports.first().end, day(2025, 5, 9));
    QCOMPARE(button->text(), QStringLiteral("09/05/2025"));
}

// range picks the filter class and buttonName a button in it, so the two have to match: a name the
// filter lacks leaves the test with a null button.
void TestFilterDate::onePickerAtATimeAndTheFilterMayGoMeanwhile_data()
{
    QTest::addColumn<bool>("range");
    QTest::addColumn<QString>("buttonName");
    QTest::newRow("range start") << true << QStringLiteral("filterStartDateButton");
    QTest::newRow("range end") << true << QStringLiteral("filterEndDateButton");
    QTest::newRow("single date") << false << QStringLiteral("filterDateButton");
}

void TestFilterDate::onePickerAtATimeAndTheFilterMayGoMeanwhile()
{
    QFETCH(bool, range);
    QFETCH(QString, buttonName);
    auto report = [this](const QDateTime& s, const QDateTime& e) { m_reports.append({s, e}); };
    QPointer<QFrame> filter;
    if (range)
        filter = place(new DateRangeFilter(QStringLiteral("Data de Venda"), day(2025, 3, 1), day(2025, 3, 31), report));
    else
        filter = place(new DayFilter(QStringLiteral("Data do Lançamento"), day(2025, 5, 5), report));
    auto* button = filter->findChild<QPushButton*>(buttonName);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(picker());
    // The picker covers the window; a second press reaching the button opens no second picker.
    button->click();
    QCoreApplication::processEvents();
    QCOMPARE(layersWith(QStringLiteral("datePicker")).size(), 1);

    // The screen goes while the picker is open: the pick that follows touches nothing of it.
    delete filter.data();
    QVERIFY(!filter);
    // The card has to live on without the filter for this to work; its answer then reaches no
    // callback and m_reports stays empty.
    choose(QDate(2025, 3, 10));
    QCoreApplication::processEvents();
    QVERIFY(!picker());
    QVERIFY(m_reports.isEmpty());
}

// The generated .moc is included below because the class with Q_OBJECT is defined in this .cpp and
// not in a header.
QTEST_MAIN(TestFilterDate)
#include "tst_filter_date.moc"
