/*
 * Drives the schedule screen through real mouse clicks against a fake HTTP backend and checks what
 * it opens, reloads, shows and stores. Each test gets a new backend fixture and root window from
 * init, puts a screen on the navigator and waits for its first load before it acts. Details and
 * new-appointment pages are not built: a recording opener notes which one was asked for and keeps
 * the callback, which a test calls to report a change. The clock and time zone are pinned once, so
 * expected dates are constants. Process-wide state such as timings, the API address and the local
 * store has to be set before the screen that reads it is created.
 */
#include "app/helpers/access_rights.h"
#include "app/views/appointments/day_agenda_list.h"
#include "app/views/appointments/professional_row.h"
#include "app/views/appointments/schedule_screen.h"
#include "app/views/home/home_page.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/local_store.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "platform/ui/schedule_view.h"
#include "services/store_keys.h"
#include "support/gui_helpers.h"
#include "support/time_zone.h"
#include "test_helpers.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// QTest carries data columns in QVariant, so Json must be a known metatype before addColumn<Json>
// and QFETCH can use it. The macro has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(Json)

namespace {

// Where the light ink lies across a white-on-dark button (the band's white text and icon), in its middle rows
// and inside its border: the end of the first run (the icon) and the start of the next one after a gap of three
// columns or more (the text). -1 for what is not found.
std::pair<int, int> iconEndAndTextStart(const QImage& picture)
{
    // One fixed pixel format, whatever the platform's grab returns.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // The scan reads 15 rows, from middle - 7 to middle + 7, so the picture has to be at least
    // that tall.
    const int middle = image.height() / 2;
    QList<bool> ink;
    // Four columns are skipped on either side, so ink[i] describes column i + 4; the returned
    // values add the 4 back.
    for (int x = 4; x < image.width() - 4; ++x) {
        bool lit = false;
        for (int y = middle - 7; y <= middle + 7 && !lit; ++y)
            lit = QColor(image.pixel(x, y)).lightness() > 125;
        ink.append(lit);
    }
    int iconEnd = -1;
    int gap = 0;
    // Gaps of one or two columns count as part of the icon, because iconEnd moves on with the next
    // lit column. With ink in columns 10 to 25 and again from 34 the result is {25, 34}; with the
    // second run from 28 the gap is only two, and both runs pass for the icon.
    for (int i = 0; i < ink.size(); ++i) {
        if (ink[i] && iconEnd >= 0 && gap >= 3)
            return {iconEnd + 4, i + 4};
        if (ink[i]) {
            iconEnd = i;
            gap = 0;
        } else if (iconEnd >= 0) {
            ++gap;
        }
    }
    // No second run was found: the icon's end is still reported if there was any ink, so a caller
    // can tell an empty picture {-1, -1} from an icon without text.
    return {iconEnd < 0 ? -1 : iconEnd + 4, -1};
}

// Wednesday 5 March 2025, São Paulo.
const QDateTime now(QDate(2025, 3, 5), QTime(14, 37, 22));

// The two appointments differ in professional (7 and 8) and in timestamp form, one without a zone
// and one with milliseconds and Z, so both forms go through the parser. Both lie on the pinned
// day.
const char* appointmentsReply = R"({"appointments":[
    {"id":1,"status":"SCHEDULED","professional_id":7,"customer_name":"Ana","started_at":"2025-03-05T10:00:00",
     "ended_at":"2025-03-05T11:00:00","created_at":"2025-03-01T10:00:00.000"},
    {"id":2,"status":"CONFIRMED","professional_id":8,"customer_name":"Bruno","started_at":"2025-03-05T16:00:00.000Z",
     "ended_at":"2025-03-05T17:00:00.000Z","created_at":"2025-03-01T10:00:00.000"}]})";
// The block names no professional, which is why it stays in the list whichever professional is
// selected.
const char* blocksReply = R"([{"id":56,"started_at":"2025-03-05T16:00:00","ended_at":"2025-03-05T17:00:00",
    "reason":"[BLOCK] Almoço","all_day":false}])";
// Professional 10 has an empty name to exercise the fallback initial, and the operator must not
// appear in the panel. The panel's rows are therefore 0 for everybody, 1 for Bia, 2 for Caio and 3
// for the nameless one.
const char* employeesReply = R"({"users":[{"id":7,"name":"Bia","profile":"PROFESSIONAL"},
    {"id":8,"name":"Caio","profile":"PROFESSIONAL"},{"id":10,"name":"","profile":"PROFESSIONAL"},
    {"id":9,"name":"Dani","profile":"OPERATOR"}]})";

// Turns each request to open a page into one line of text, so that a test compares the kind of
// page, the id or start time and the number of calls in a single QCOMPARE. Nothing is shown, and
// the callback runs only when a test calls it.
class RecordingOpener : public ScheduleOpener {
public:
    void openAppointmentDetails(qint64 id, Changed onChanged) override
    {
        record(QStringLiteral("detalhes %1").arg(id), std::move(onChanged));
    }
    void openBlockDetails(qint64 id, Changed onChanged) override
    {
        record(QStringLiteral("bloqueio %1").arg(id), std::move(onChanged));
    }
    void openAppointmentNew(const QDateTime& initial, Changed onSaved) override
    {
        // Seconds are in the text so that a start time not cut to whole minutes would show up in
        // the comparison.
        record(QStringLiteral("novo ") + initial.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), std::move(onSaved));
    }

    QStringList calls;
    // Belongs to the latest call only. It is empty until something has been opened, so a test
    // checks calls before it invokes this.
    Changed lastCallback;

private:
    void record(const QString& call, Changed callback)
    {
        calls << call;
        lastCallback = std::move(callback);
    }
};

// Finds an item by its notes, which hold the appointment's id or BLOCK_ and the block's id. The
// index is a position in the controller's list, as itemRect of the views expects; the agenda list
// has its own order and needs its own search. Returns -1 if no item matches.
int itemIndex(const ScheduleScreen* screen, const QString& notes)
{
    const auto& items = screen->controller()->items();
    for (int i = 0; i < int(items.size()); ++i) {
        if (items[size_t(i)].notes == notes)
            return i;
    }
    return -1;
}

// The order is the controller's, so comparisons with this list check the order of the items as
// well as their presence.
QStringList shownNotes(const ScheduleScreen* screen)
{
    QStringList notes;
    for (const CalendarItem& item : screen->controller()->items())
        notes << item.notes;
    return notes;
}

// The rectangle is in the coordinates of the widget that is clicked, which for the schedule views
// is the viewport. A failed check here marks the test as failed but returns only from this helper;
// the calling test goes on to its next check.
void tap(QWidget* widget, const QRectF& rect)
{
    QVERIFY2(!rect.isEmpty(), "nothing to tap");
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, rect.center().toPoint());
}

} // namespace

// QtTest runs init and cleanup around each test function and around each of its data rows, so rows
// share no backend, window or recorded calls. A slot ending in _data supplies the rows of the slot
// it is named after.
class TestScheduleScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void tapsRouteAsTheTableSays_data();
    void tapsRouteAsTheTableSays();
    void newAppointmentAtTheSelectedDateCutToFiveMinutes();
    void monthDayTapsToggleTheDayAgenda();
    void reloadKeepsTheViewsAndAFailureKeepsTheItems();
    void professionalsPanel();
    void refreshInterval_data();
    void refreshInterval();
    void leavingTheSectionStopsTheReloads();
    void refreshSpinnerTakesTheIconsPlace();
    void screenshots();

private:
    ScheduleScreen* openScreen();
    void serve();

    std::unique_ptr<BackendFixture> m_fx;
    // Guarded, so that cleanup deletes nothing if the window has already been destroyed.
    QPointer<RootWindow> m_root;
    // A member of the test object, because initTestCase registers its address once and that
    // address has to stay valid through all the tests.
    RecordingOpener m_opener;
};

void TestScheduleScreen::initTestCase()
{
    pinLocalTimeZone("America/Sao_Paulo");
    Clock::setNow(now);
    ScheduleOpener::setCurrent(&m_opener);
}

// The order matters: the replies are registered before the root window appears, and scheduleSecond
// is set after shortenTimings, which would otherwise overwrite it.
void TestScheduleScreen::init()
{
    m_fx = std::make_unique<BackendFixture>();
    m_fx->signIn(QStringLiteral("tok"), 4);
    serve();
    m_opener.calls.clear();
    // Drops the callback of the previous test, whose screen no longer exists.
    m_opener.lastCallback = nullptr;
    shortenTimings();
    // No reload of the screen's own in the middle of a test: its shortest interval is a minute again.
    timings().scheduleSecond = std::chrono::milliseconds(1000);
    m_root = GuiHelpers::showRoot();
    // The login page on "/" sets the address from the settings.
    ApiCore::api = m_fx->backend.apiUrl();
}

// The window and the screens in it go first, while the backend they talk to still exists.
void TestScheduleScreen::cleanup()
{
    delete m_root;
    m_fx.reset();
}

// Fixed replies by method and path, the same for each request. The narrowing to one professional
// that the tests see therefore happens in the app and not in the answers. A test that needs
// another answer registers it again for the same method and path.
void TestScheduleScreen::serve()
{
    m_fx->backend.on("GET", QStringLiteral("/appointments"), FakeBackend::Reply(200, appointmentsReply));
    m_fx->backend.on("GET", QStringLiteral("/appointments/appointment_blocks"), FakeBackend::Reply(200, blocksReply));
    m_fx->backend.on("GET", QStringLiteral("/users/employees"), FakeBackend::Reply(200, employeesReply));
}

// Returns a screen whose first load has ended, already placed on the navigator. A timeout only
// warns, because QVERIFY returns without a value and cannot be used in a function that returns
// one; the caller's own checks then fail.
ScheduleScreen* TestScheduleScreen::openScreen()
{
    auto* screen = new ScheduleScreen;
    Navigator::instance().replaceAll(screen);
    if (!QTest::qWaitFor([screen] { return !screen->controller()->isLoadingItems(); }, TestWaits::limitMs))
        qWarning("the schedule is still loading");
    return screen;
}

void TestScheduleScreen::tapsRouteAsTheTableSays_data()
{
    // 0 to 2 are the tabs for day, week and month. 3 is no tab of its own: it means the month tab
    // with the day agenda opened first.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("target"); // an item's notes, "slot" or "day"
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QStringList>("afterChange"); // the items of the reload that follows

    // What a reload shows for everybody and for Caio alone. In the week and month views a changed
    // appointment reloads everybody's items, although Caio stays selected; blocks, new
    // appointments and anything opened from the agenda reload with his filter.
    const QStringList all {"1", "2", "BLOCK_56"};
    const QStringList ofCaio {"2", "BLOCK_56"};
    QTest::newRow("week: appointment") << 1 << QStringLiteral("2") << QStringLiteral("detalhes 2") << all;
    QTest::newRow("day: block") << 0 << QStringLiteral("BLOCK_56") << QStringLiteral("bloqueio 56") << ofCaio;
    QTest::newRow("week: empty slot") << 1 << QStringLiteral("slot") << QStringLiteral("novo 05/03/2025 15:00:00")
                                      << ofCaio;
    QTest::newRow("month: appointment") << 2 << QStringLiteral("2") << QStringLiteral("detalhes 2") << all;
    QTest::newRow("month: block") << 2 << QStringLiteral("BLOCK_56") << QStringLiteral("bloqueio 56") << ofCaio;
    QTest::newRow("month: day cell") << 2 << QStringLiteral("day") << QString() << QStringList();
    QTest::newRow("agenda: appointment") << 3 << QStringLiteral("2") << QStringLiteral("detalhes 2") << ofCaio;
    QTest::newRow("agenda: block") << 3 << QStringLiteral("BLOCK_56") << QStringLiteral("bloqueio 56") << ofCaio;
}

void TestScheduleScreen::tapsRouteAsTheTableSays()
{
    QFETCH(int, tab);
    QFETCH(QString, target);
    QFETCH(QString, opened);
    QFETCH(QStringList, afterChange);
    ScheduleScreen* screen = openScreen();
    // Caio (row 2) selected: the reload "with the selected professional" shows his items only.
    auto* row = screen->findChild<QAbstractButton*>(QStringLiteral("professionalRow_2"));
    QVERIFY(row);
    QTest::mouseClick(row, Qt::LeftButton);
    QTRY_VERIFY(!screen->controller()->isLoadingItems());
    QCOMPARE(shownNotes(screen), QStringList({"2", "BLOCK_56"}));

    auto* tabs = screen->findChild<QTabBar*>(QStringLiteral("scheduleTabBar"));
    // Tab 3 becomes 2 here, since the agenda sits in the month view.
    tabs->setCurrentIndex(std::min(tab, 2));
    ScheduleView* view = tab == 0 ? screen->dayView() : tab == 1 ? screen->weekView() : screen->monthView();
    QTRY_VERIFY(view->isVisible());

    // The tap goes to a 2 by 2 spot near the cell's bottom right corner, clear of the items drawn
    // in the cell, which would open their details instead. With the corner at (100, 80) the click
    // lands on (89, 75).
    if (tab == 3) {
        tap(view->viewport(),
            QRectF(view->dayCellRect(QDate(2025, 3, 5)).bottomRight() - QPointF(12, 6), QSizeF(2, 2)));
        QVERIFY(screen->controller()->isDayAgendaShown());
        DayAgendaList* agenda = screen->agendaList();
        QTRY_VERIFY(agenda->isVisible());
        // cardRect takes a position in the agenda's own list, so the target is looked up there and
        // not with itemIndex. The check on end() has to come before the subtraction, which would
        // otherwise give an index past the last card.
        const auto& items = agenda->items();
        const auto it
            = std::find_if(items.begin(), items.end(), [&](const CalendarItem& i) { return i.notes == target; });
        QVERIFY(it != items.end());
        tap(agenda, agenda->cardRect(int(it - items.begin())));
    } else if (target == QLatin1String("slot")) {
        tap(view->viewport(), view->slotRect(QDateTime(QDate(2025, 3, 5), QTime(15, 0))));
        QCOMPARE(screen->controller()->selectedDate(), QDateTime(QDate(2025, 3, 5), QTime(15, 0)));
    } else if (target == QLatin1String("day")) {
        tap(view->viewport(),
            QRectF(view->dayCellRect(QDate(2025, 3, 6)).bottomRight() - QPointF(12, 6), QSizeF(2, 2)));
        // A day cell selects midnight of its day, where a slot in the week view selects the slot's
        // own time.
        QCOMPARE(screen->controller()->selectedDate(), QDateTime(QDate(2025, 3, 6), QTime(0, 0)));
        QVERIFY(screen->controller()->isDayAgendaShown());
    } else {
        tap(view->viewport(), view->itemRect(itemIndex(screen, target)));
    }

    // Tapping a day only selects it. The row ends here because no page was opened and lastCallback
    // is empty.
    if (opened.isEmpty()) {
        QVERIFY(m_opener.calls.isEmpty());
        return;
    }
    QCOMPARE(m_opener.calls, QStringList {opened});
    // Counted after the page was opened, so the loads of the screen and of the professional's
    // selection are not included.
    const int before = int(m_fx->backend.requestsTo("GET", QStringLiteral("/appointments")).size());
    // Plays the part of the opened page reporting a change.
    m_opener.lastCallback();
    QVERIFY(screen->controller()->isLoadingItems()); // the reload starts at once
    QTRY_VERIFY(!screen->controller()->isLoadingItems());
    QCOMPARE(int(m_fx->backend.requestsTo("GET", QStringLiteral("/appointments")).size()), before + 1);
    QCOMPARE(shownNotes(screen), afterChange);
    // A reload never changes the selected professional.
    QCOMPARE(screen->controller()->selectedProfessionalRow(), 2);
}

// No tap has chosen a date here, so the start comes from the pinned clock: 14:37:22 is cut down to
// 14:35:00, not rounded to the nearest five minutes with the seconds kept.
void TestScheduleScreen::newAppointmentAtTheSelectedDateCutToFiveMinutes()
{
    ScheduleScreen* screen = openScreen();
    auto* button = screen->findChild<QPushButton*>(QStringLiteral("newAppointmentButton"));
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(m_opener.calls, QStringList {QStringLiteral("novo 05/03/2025 14:35:00")});
}

void TestScheduleScreen::monthDayTapsToggleTheDayAgenda()
{
    ScheduleScreen* screen = openScreen();
    screen->findChild<QTabBar*>(QStringLiteral("scheduleTabBar"))->setCurrentIndex(2);
    ScheduleView* month = screen->monthView();
    QTRY_VERIFY(month->isVisible());
    auto* agenda = screen->findChild<QWidget*>(QStringLiteral("dayAgenda"));
    auto* weekday = screen->findChild<QLabel*>(QStringLiteral("agendaWeekdayLabel"));
    auto* day = screen->findChild<QLabel*>(QStringLiteral("agendaDayLabel"));
    auto* empty = screen->findChild<QLabel*>(QStringLiteral("agendaEmptyLabel"));
    // Taps near the bottom right corner of the cell, so that the items of the 5th do not catch the
    // click.
    const auto tapDay = [&](int d) {
        tap(month->viewport(),
            QRectF(month->dayCellRect(QDate(2025, 3, d)).bottomRight() - QPointF(12, 6), QSizeF(2, 2)));
    };
    QVERIFY(!agenda->isVisible());

    // 5 March 2025 is a Wednesday, and all three items of the replies fall on it.
    tapDay(5);
    QTRY_VERIFY(agenda->isVisible());
    QCOMPARE(weekday->text(), QStringLiteral("QUA."));
    QCOMPARE(day->text(), QStringLiteral("5"));
    QCOMPARE(screen->agendaList()->items().size(), size_t(3));
    QVERIFY(!empty->isVisible());

    // The same day again closes the agenda. Another day while it is open must keep it open and
    // only change its content, which the tap on the 6th checks.
    tapDay(5);
    QTRY_VERIFY(!agenda->isVisible());
    tapDay(5);
    QTRY_VERIFY(agenda->isVisible());
    tapDay(6);
    QVERIFY(agenda->isVisible());
    QCOMPARE(weekday->text(), QStringLiteral("QUI."));
    QCOMPARE(day->text(), QStringLiteral("6"));
    QTRY_VERIFY(empty->isVisible());
    QCOMPARE(empty->text(), QStringLiteral("Nenhum compromisso neste dia"));

    // The chosen day at 00:00 is where a new appointment starts.
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("newAppointmentButton")), Qt::LeftButton);
    QCOMPARE(m_opener.calls, QStringList {QStringLiteral("novo 06/03/2025 00:00:00")});
}

void TestScheduleScreen::reloadKeepsTheViewsAndAFailureKeepsTheItems()
{
    ScheduleScreen* screen = openScreen();
    auto* tabs = screen->findChild<QTabBar*>(QStringLiteral("scheduleTabBar"));
    tabs->setCurrentIndex(1);
    ScheduleView* week = screen->weekView();
    QTRY_VERIFY(week->isVisible());
    // Moves away from the current week, from the 5th to the 12th, so that a reload which reset the
    // view to today would be noticed.
    tap(week->viewport(), week->nextButtonRect());
    const QDate shown = week->displayDate();
    QCOMPARE(shown, QDate(2025, 3, 12));

    FakeBackend::Reply failing(500, R"({"messages":"Serviço indisponível"})");
    failing.hang = true; // held while the loading state is looked at
    m_fx->backend.on("GET", QStringLiteral("/appointments"), failing);
    auto* refresh = screen->findChild<QPushButton*>(QStringLiteral("scheduleRefreshButton"));
    const qsizetype asked = m_fx->backend.requestsTo("GET", QStringLiteral("/appointments")).size();
    QTest::mouseClick(refresh, Qt::LeftButton);
    auto* loading = screen->findChild<QLabel*>(QStringLiteral("scheduleLoadingLabel"));
    // The views stay under the loading text, on the week the user moved to.
    QTRY_VERIFY(loading->isVisible());
    QVERIFY(week->isVisible());
    QVERIFY(!refresh->isEnabled());
    // The request has to reach the backend before releaseHeld is called: one that arrived later
    // would be held with nobody left to release it.
    QTRY_COMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/appointments")).size(), asked + 1);
    m_fx->backend.releaseHeld();
    QTRY_VERIFY(!screen->controller()->isLoadingItems());
    QVERIFY(!loading->isVisible());
    QCOMPARE(week->displayDate(), shown);
    QCOMPARE(tabs->currentIndex(), 1);
    // The items of the first load survive the failed one; the error appears only in the snackbar,
    // with the text from the reply's messages field.
    QCOMPARE(shownNotes(screen), QStringList({"1", "2", "BLOCK_56"}));

    const QList<OverlayLayer*> bars = GuiHelpers::layersWith(QStringLiteral("snackbar"));
    QCOMPARE(bars.size(), 1);
    QCOMPARE(bars.first()->findChild<QLabel*>(QStringLiteral("snackbarTitleLabel"))->text(), QStringLiteral("Erro"));
    QCOMPARE(bars.first()->findChild<QLabel*>(QStringLiteral("snackbarMessageLabel"))->text(),
        QStringLiteral("Serviço indisponível"));
}

// Compares pixel columns of the button when idle, loading and idle again, so a shift of the text
// by a single column fails the test.
void TestScheduleScreen::refreshSpinnerTakesTheIconsPlace()
{
    ScheduleScreen* screen = openScreen();
    auto* band = GuiHelpers::child<QWidget>(screen, "professionalsHeader");
    auto* refresh = GuiHelpers::child<QPushButton>(screen, "scheduleRefreshButton");
    QTRY_VERIFY(refresh->isEnabled());
    // Grabbed through the band, so that the dark ground the column scan relies on is behind the
    // button. geometry() is relative to the parent, which fits only while the button is a direct
    // child of the band.
    const auto [iconEnd, textStart] = iconEndAndTextStart(band->grab(refresh->geometry()).toImage());
    QVERIFY2(iconEnd > 0 && textStart > iconEnd, "the idle button shows its icon, then its text");

    FakeBackend::Reply held(200, appointmentsReply);
    held.hang = true; // held while the loading look is looked at
    m_fx->backend.on("GET", QStringLiteral("/appointments"), held);
    QTest::mouseClick(refresh, Qt::LeftButton);
    QTRY_VERIFY(!refresh->isEnabled());
    const QImage loading = band->grab(refresh->geometry()).toImage();
    GuiHelpers::saveScreenshotIfAsked(band, QStringLiteral("schedule_refresh_loading"));
    const auto [spinnerEnd, loadingTextStart] = iconEndAndTextStart(loading);
    // The text stays where it was, the spinner in the icon's place left of it, clear of the text.
    QCOMPARE(loadingTextStart, textStart);
    // If the spinner came within two columns of the text, the scan would take both for one run,
    // and the comparison of the text's start above would fail first.
    QVERIFY2(spinnerEnd > 0 && spinnerEnd + 3 <= textStart, qPrintable(QString::number(spinnerEnd)));
    // Answered now, whether the request is held already or still on its way.
    m_fx->backend.on("GET", QStringLiteral("/appointments"), FakeBackend::Reply(200, appointmentsReply));
    m_fx->backend.releaseHeld();
    QTRY_VERIFY(refresh->isEnabled());
    QCOMPARE(iconEndAndTextStart(band->grab(refresh->geometry()).toImage()), std::make_pair(iconEnd, textStart));
}

void TestScheduleScreen::professionalsPanel()
{
    ScheduleScreen* screen = openScreen();
    QList<ProfessionalRow*> rows;
    // Row names are numbered without gaps from 0, so the first name that is not found ends the
    // loop.
    for (int i = 0; auto* row = screen->findChild<ProfessionalRow*>(QStringLiteral("professionalRow_%1").arg(i)); ++i)
        rows << row;
    QCOMPARE(rows.size(), 4); // "Todos os Profissionais" and the three professionals; the operator is left out
    QCOMPARE(rows[0]->toolTip(), QStringLiteral("Todos os Profissionais"));
    // The professional with the empty name gets P.
    QCOMPARE(rows[3]->initial(), QStringLiteral("P"));
    QCOMPARE(rows[1]->initial(), QStringLiteral("B"));
    // Before the first click nothing is selected, not even the row for everybody.
    QVERIFY(std::none_of(rows.begin(), rows.end(), [](ProfessionalRow* r) { return r->isSelectedRow(); }));

    QTest::mouseClick(rows[1], Qt::LeftButton);
    QTRY_VERIFY(!screen->controller()->isLoadingItems());
    QCOMPARE(shownNotes(screen), QStringList({"1", "BLOCK_56"}));
    // Looked up again after the reload, as are the rows further down, so the check does not depend
    // on the panel keeping its old widgets.
    auto* bia = screen->findChild<ProfessionalRow*>(QStringLiteral("professionalRow_1"));
    QVERIFY(bia->isSelectedRow());

    // The refresh button drops the selection and shows everybody's items, unlike the reload after
    // a change, which keeps the selected row.
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("scheduleRefreshButton")), Qt::LeftButton);
    QTRY_VERIFY(!screen->controller()->isLoadingItems());
    QCOMPARE(shownNotes(screen), QStringList({"1", "2", "BLOCK_56"}));
    QVERIFY(!screen->findChild<ProfessionalRow*>(QStringLiteral("professionalRow_1"))->isSelectedRow());
    // Neither the selection nor the refresh asks for the employees again; only the first load did.
    QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/users/employees")).size(), 1);
}

void TestScheduleScreen::refreshInterval_data()
{
    QTest::addColumn<Json>("stored"); // null: nothing stored
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("pick"); // an option's index, -1 for none
    QTest::addColumn<Json>("storedAfter");
    QTest::addColumn<int>("seconds");

    // Values are stored in seconds. 120 matches no option: the screen falls back to 1 min and 60
    // seconds but leaves the stored 120 alone. Option 1 is 5 min and option 3 is 30 min, stored as
    // 1800.
    QTest::newRow("stored 300") << Json(300) << QStringLiteral("5 min") << -1 << Json(300) << 300;
    QTest::newRow("stored 120") << Json(120) << QStringLiteral("1 min") << -1 << Json(120) << 60;
    QTest::newRow("nothing stored") << Json(nullptr) << QStringLiteral("1 min") << -1 << Json(nullptr) << 60;
    QTest::newRow("the current pick writes nothing") << Json(300) << QStringLiteral("5 min") << 1 << Json(300) << 300;
    QTest::newRow("30 min") << Json(nullptr) << QStringLiteral("30 min") << 3 << Json(1800) << 1800;
}

void TestScheduleScreen::refreshInterval()
{
    QFETCH(Json, stored);
    QFETCH(QString, label);
    QFETCH(int, pick);
    QFETCH(Json, storedAfter);
    QFETCH(int, seconds);
    const QString key(StoreKey::scheduleRefreshSeconds);
    // Stored before the screen is created, since the screen takes its interval from here.
    if (!stored.is_null())
        LocalStore::instance().set(key, stored);
    // Seconds last a second while the screen loads and the choice is made, so that no reload of the timer's own
    // comes meanwhile (a one-minute interval of a few milliseconds reloads faster than a reload ends).
    const int second = int(timings().scheduleSecond.count());
    ScheduleScreen* screen = openScreen();
    // The spies start after the screen has opened, so writes made while setting up are not counted
    // and only those of the choice remain.
    QSignalSpy writes(&LocalStore::instance(), &LocalStore::changed);
    QSignalSpy optionChanges(screen->controller(), &ScheduleController::refreshOptionChanged);
    const QTimer* timer = screen->controller()->refreshTimer();

    if (pick >= 0) {
        // The first load must be over, or the flag checked after the choice could still belong to
        // it.
        QTRY_VERIFY(!screen->controller()->isLoadingItems());
        screen->findChild<QMenu*>(QStringLiteral("refreshIntervalMenu"))->actions().at(pick)->trigger();
        // No reload at the moment of the choice: one would have raised the flag at once.
        QVERIFY(!screen->controller()->isLoadingItems());
    }
    QCOMPARE(screen->findChild<QToolButton*>(QStringLiteral("refreshIntervalButton"))->text(), label);
    // With 300 stored and a second of 1000 ms the interval is 300000 ms.
    QCOMPARE(timer->interval(), seconds * second);
    QVERIFY(timer->isActive());
    QCOMPARE(LocalStore::instance().get(key).value_or(Json(nullptr)), storedAfter);
    QCOMPARE(writes.count(), storedAfter == stored ? 0 : 1);
    // The current option is no change: the timer keeps running as it was.
    QCOMPARE(optionChanges.count(), pick >= 0 && storedAfter != stored ? 1 : 0);

    // The timer reloads on its interval; from here one second of it lasts a millisecond.
    timings().scheduleSecond = std::chrono::milliseconds(1);
    // Changing the timing does not touch a timer that is already running, so it is started again
    // to take the new length. The interval in milliseconds then equals the number of seconds.
    screen->controller()->startRefreshTimer();
    QCOMPARE(timer->interval(), seconds);
    m_fx->backend.clearRequests();
    // Two requests show that the timer repeats. The longest row needs two intervals of 1800 ms,
    // 3.6 seconds, well within the limit of ten.
    QTRY_VERIFY_WITH_TIMEOUT(m_fx->backend.requestsTo("GET", QStringLiteral("/appointments")).size() >= 2, 10000);
}

void TestScheduleScreen::leavingTheSectionStopsTheReloads()
{
    AccessRights::resetForTests();
    Connectivity::instance().setOverrideForTests(true);
    Json accesses = Json::object();
    accesses["appointments"] = true;
    LocalStore::instance().set(QString(StoreKey::accesses), accesses);
    // The default interval of one minute now lasts 60 ms, so the 300 ms window further down spans
    // five of them.
    timings().scheduleSecond = std::chrono::milliseconds(1);
    auto* home = new HomePage(3);
    Navigator::instance().replaceAll(home);
    // Both pointers are guarded because leaving the section destroys the screen, and the timer may
    // go with it.
    QPointer<QWidget> section = home->sectionView();
    QCOMPARE(section->objectName(), QStringLiteral("section_ScheduleScreen"));
    auto* schedule = qobject_cast<ScheduleScreen*>(section.data());
    QVERIFY(schedule);
    QPointer<const QTimer> timer = schedule->controller()->refreshTimer();
    // Proves that the timer was really reloading before the section is left; without that the
    // silence checked below would mean nothing.
    QTRY_VERIFY(m_fx->backend.requestsTo("GET", QStringLiteral("/appointments")).size() >= 3);

    home->onItemTapped(0);
    QTRY_VERIFY(!section);
    QTRY_VERIFY(!timer || !timer->isActive()); // gone with the screen, or at least stopped
    // A request sent before the section went may still land, late on a busy machine; after that nothing more
    // comes. A timer left running would send within every window of five of its intervals.
    bool quiet = false;
    // The first window without a request ends the loop. A late request spoils only the window it
    // falls in, while a running timer spoils all five.
    for (int window = 0; window < 5 && !quiet; ++window) {
        m_fx->backend.clearRequests();
        QTest::qWait(300); // a stopped timer shows only as requests that no longer come: five of its intervals
        quiet = m_fx->backend.requestsTo("GET", QStringLiteral("/appointments")).isEmpty();
    }
    QVERIFY(quiet);
    // The singleton outlives this test, so its override is taken off again for the tests that
    // follow.
    Connectivity::instance().setOverrideForTests(std::nullopt);
}

// Writes pictures for people to look at and compares nothing. It is skipped unless the environment
// variable names a directory, which has to exist, since save creates none and its failure fails
// the test.
void TestScheduleScreen::screenshots()
{
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    m_root->resize(1400, 800);
    ScheduleScreen* screen = openScreen();
    auto* tabs = screen->findChild<QTabBar*>(QStringLiteral("scheduleTabBar"));
    const char* names[] = {"schedule_day.png", "schedule_week.png", "schedule_month.png"};
    for (int tab = 0; tab < 3; ++tab) {
        tabs->setCurrentIndex(tab);
        QTest::qWait(100); // screenshots only, never run in CI: the view is laid out and painted
        QVERIFY(m_root->grab().save(QDir(dir).filePath(QString::fromLatin1(names[tab]))));
    }
    ScheduleView* month = screen->monthView();
    tap(month->viewport(), QRectF(month->dayCellRect(QDate(2025, 3, 5)).bottomRight() - QPointF(12, 6), QSizeF(2, 2)));
    QTRY_VERIFY(screen->agendaList()->isVisible());
    QTest::qWait(100); // screenshots only: the agenda is painted
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("schedule_month_agenda.png"))));

    // Without the professionals: the blocks alone, the panel's empty text and the snackbar.
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 500, Json {{"messages", "Serviço indisponível"}});
    // A new screen is needed, because a refresh of the open one does not ask for the employees
    // again and would never meet the failing reply.
    screen = openScreen();
    QTest::qWait(100); // screenshots only: the screen is painted
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("schedule_professionals_failed.png"))));
}

// Creates the application object the widgets need and runs the slots. The moc include below is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestScheduleScreen)
#include "tst_schedule_screen.moc"
