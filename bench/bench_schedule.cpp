/*
 * Times how the schedule paints a generated week, and how calendar items are built from
 * appointments and blocks. The set-up opens the real home page on a fake back-end that has no
 * appointments, switches to the week view and leaves it there for the painting tests. Those tests
 * share measureWeek, take their item counts from data rows and render the viewport into an image,
 * next to a plain drawing of the same items. Building the items needs no screen, only the pinned
 * clock and the same Monday.
 */
#include "app/helpers/schedule_items.h"
#include "app/views/appointments/schedule_screen.h"
#include "app/views/home/home_page.h"
#include "bench_main.h"
#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/local_store.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "platform/ui/schedule_view.h"
#include "round_timings.h"
#include "services/store_keys.h"
#include "support/time_zone.h"
#include "test_helpers.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTabBar>
#include <QtTest>

// The schedule's costs at the size its section has in a 1400 x 800 window: a week of 500 and of 5,000
// appointments painted (and set, then painted), each next to a plain-QPainter baseline that fills and labels
// the same boxes in the same image, and the items built from 500 appointments and 100 blocks.
class BenchSchedule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void paintWeek_data();
    void paintWeek();
    void resetAndPaintWeek_data();
    void resetAndPaintWeek();
    void buildItems();

private:
    std::vector<CalendarItem> weekItems(int count) const;
    void measureWeek(const char* what, bool setItems);

    std::unique_ptr<BackendFixture> m_fx;
    // Deleted in cleanupTestCase; m_screen lives in the home page this window shows and is never
    // deleted by itself.
    RootWindow* m_root = nullptr;
    ScheduleScreen* m_screen = nullptr;
    // The Monday of the week shown. The clock is set to the Wednesday of that week, and weekItems
    // and buildItems count their days from here.
    const QDate m_monday {2025, 3, 3};
};

void BenchSchedule::initTestCase()
{
    // Comes before any date is made, since the QDateTime values below are in local time.
    pinLocalTimeZone("America/Sao_Paulo");
    Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
    m_fx = std::make_unique<BackendFixture>();
    m_fx->signIn(QStringLiteral("tok"), 4);
    // Empty replies let the screen finish loading with no items of its own, so the view holds just
    // what the tests set.
    m_fx->backend.onJson("GET", QStringLiteral("/appointments"), 200, Json::parse(R"({"appointments":[]})"));
    m_fx->backend.onJson("GET", QStringLiteral("/appointments/appointment_blocks"), 200, Json::array());
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200, Json::parse(R"({"users":[]})"));
    Json accesses = Json::object();
    accesses["appointments"] = true;
    LocalStore::instance().set(QString(StoreKey::accesses), accesses);
    Connectivity::instance().setOverrideForTests(true);

    m_root = new RootWindow;
    m_root->resize(1400, 800);
    auto* home = new HomePage(3);
    Navigator::instance().replaceAll(home);
    m_root->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_root));
    // The home page maximises the window, which offscreen is the 800 x 800 screen.
    QTest::qWait(50);
    // The maximised state has to go before the resize can hold, and the window system may apply
    // both late, hence the retried comparison after it.
    m_root->setWindowState(Qt::WindowNoState);
    m_root->resize(1400, 800);
    QTRY_COMPARE(m_root->size(), QSize(1400, 800));
    m_screen = qobject_cast<ScheduleScreen*>(home->sectionView());
    QVERIFY(m_screen);
    // The load is waited out before setItems, so that no reply for the first load is still on its
    // way when the items are set.
    QTRY_VERIFY(!m_screen->controller()->isLoadingItems());
    m_screen->findChild<QTabBar*>(QStringLiteral("scheduleTabBar"))->setCurrentIndex(1);
    m_screen->weekView()->setDisplayDate(QDateTime(m_monday.addDays(2), QTime(8, 0)));
    m_screen->controller()->dataSource()->setItems(weekItems(500));
    QTRY_VERIFY(m_screen->weekView()->isVisible());
    // Painting costs depend on the area, so the sizes are printed along with the timings.
    qInfo("section %dx%d, week viewport %dx%d", m_screen->width(), m_screen->height(),
        m_screen->weekView()->viewport()->width(), m_screen->weekView()->viewport()->height());
}

void BenchSchedule::cleanupTestCase()
{
    delete m_root;
    Connectivity::instance().setOverrideForTests(std::nullopt);
    m_fx.reset();
}

// The fixed seed makes every call with the same count return the same items, so both painting
// tests and the baseline draw the same week.
std::vector<CalendarItem> BenchSchedule::weekItems(int count) const
{
    // Appointments over the working hours of the week, many overlapping.
    QRandomGenerator random(20250305);
    std::vector<CalendarItem> items;
    for (int i = 0; i < count; ++i) {
        CalendarItem item;
        // Days take turns, so 500 items put 71 or 72 on each. Starts fall between 07:00 and 18:55
        // in steps of five minutes, and lengths are 15 to 90 minutes, so nothing ends after 20:25.
        item.start = QDateTime(m_monday.addDays(i % 7), QTime(7 + random.bounded(12), 5 * random.bounded(12)));
        item.end = item.start.addSecs(60 * (15 + 15 * random.bounded(6)));
        item.kind = CalendarItem::Kind::Appointment;
        item.id = i + 1;
        item.notes = QString::number(item.id);
        item.label = QLatin1Char(' ') + item.start.toString(QStringLiteral("HH:mm")) + QStringLiteral(" - Cliente ")
            + QString::number(i);
        item.subject = item.label;
        item.color = i % 3 ? ScheduleItems::scheduledColor : ScheduleItems::confirmedColor;
        items.push_back(std::move(item));
    }
    return items;
}

namespace {
// The plain-Qt drawing of a week: each item a filled box with its label, in its day's column at its hours.
void benchPlainWeek(QImage& image, const std::vector<CalendarItem>& items, const QDate& monday)
{
    QPainter painter(&image);
    // Sizes are in logical units here, because the painter scales by the image's device pixel
    // ratio.
    painter.fillRect(QRect(QPoint(0, 0), image.deviceIndependentSize().toSize()), Qt::white);
    const QSizeF size = image.deviceIndependentSize();
    const double dayWidth = size.width() / 7.0;
    // Fourteen hours, 07:00 to 21:00, which holds every item weekItems can make.
    const double hourHeight = size.height() / 14.0;
    for (const CalendarItem& item : items) {
        const int day = int(monday.daysTo(item.start.date()));
        // There are 3.6e6 milliseconds in an hour. A start at 10:30 is 3.5 hours past seven, so
        // with 50 units an hour the box begins at 175.
        const double top = (item.start.time().msecsSinceStartOfDay() / 3.6e6 - 7.0) * hourHeight;
        const double height = double(item.start.secsTo(item.end)) / 3600.0 * hourHeight;
        // Two units less than the column leave a gap between days. Overlapping items are drawn
        // over one another, with no side-by-side placing.
        const QRectF box(day * dayWidth, top, dayWidth - 2, height);
        painter.fillRect(box, item.color);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, item.label);
    }
}
} // namespace

// Qt Test calls the test of the same name once for each row, and measureWeek fetches the count of
// the current one.
void BenchSchedule::paintWeek_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("500") << 500;
    QTest::newRow("5000") << 5000;
}

void BenchSchedule::paintWeek() { measureWeek("week painted", false); }

void BenchSchedule::resetAndPaintWeek_data() { paintWeek_data(); }

void BenchSchedule::resetAndPaintWeek() { measureWeek("week set and painted", true); }

void BenchSchedule::measureWeek(const char* what, bool setItems)
{
    QFETCH(int, count);
    QWidget* viewport = m_screen->weekView()->viewport();
    // The image has the viewport's size in physical pixels, and the ratio set below brings its
    // logical size back: at a ratio of 2, a 1000 x 600 viewport gets 2000 x 1200 pixels.
    QImage image(viewport->size() * viewport->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(viewport->devicePixelRatio());
    QImage plain = image;
    const std::vector<CalendarItem> items = weekItems(count);
    // Set and rendered once before the rounds, so work done only on the first paint is not timed.
    // This render also detaches the image from its copy, which leaves the baseline no pixels to
    // copy.
    m_screen->controller()->dataSource()->setItems(items);
    viewport->render(&image);
    const int rounds = RoundTimings::rounds(setItems ? 40 : 100);
    const auto [ours, baseline] = RoundTimings::measure(
        rounds,
        [&](int) {
            // Only this side sets the items. The baseline just draws in both tests, so the ratio
            // of the second one includes the cost of setting.
            if (setItems)
                m_screen->controller()->dataSource()->setItems(items);
            viewport->render(&image);
        },
        [&](int) { benchPlainWeek(plain, items, m_monday); });
    // For example "500 appointments: week painted".
    RoundTimings::print(
        qPrintable(QStringLiteral("%1 appointments: %2").arg(count).arg(QLatin1String(what))), rounds, ours, baseline);
}

void BenchSchedule::buildItems()
{
    QRandomGenerator random(7);
    std::vector<Appointment> appointments;
    for (int i = 0; i < 500; ++i) {
        const QDateTime start(m_monday.addDays(i % 7), QTime(7 + random.bounded(12), 5 * random.bounded(12)), Qt::UTC);
        // Times go in as ISO text, here in UTC, so what is timed starts from built appointments
        // and not from parsing. Professionals 1 to 10 take turns, and every fourth appointment is
        // confirmed, 125 of the 500.
        appointments.push_back(
            Appointment::build(i + 1, 1 + i % 10, std::nullopt, QString::fromLatin1(i % 4 ? "SCHEDULED" : "CONFIRMED"),
                start.toString(Qt::ISODateWithMs), start.addSecs(3600).toString(Qt::ISODateWithMs)));
        appointments.back().customerName = QStringLiteral("Cliente %1").arg(i);
    }
    std::vector<ScheduleBlock> blocks;
    for (int i = 0; i < 100; ++i) {
        ScheduleBlock block;
        block.id = i + 1;
        block.startedAt = QDateTime(m_monday.addDays(i % 7), QTime(12, 0));
        block.endedAt = block.startedAt.addSecs(3600);
        // Runs from 0 to 10, one value more than the ten numbered professionals below.
        block.professionalId = i % 11;
        block.reason = QStringLiteral("[BLOCK] Almoço");
        blocks.push_back(block);
    }
    std::vector<Professional> professionals(1);
    professionals.front().name = QStringLiteral("Todos os Profissionais");
    for (int i = 1; i <= 10; ++i) {
        Professional p;
        p.id = i;
        p.name = QStringLiteral("Profissional %1").arg(i);
        p.profile = QStringLiteral("PROFESSIONAL");
        p.avatarUrl = QStringLiteral("https://img.example/%1.png").arg(i);
        professionals.push_back(p);
    }
    // Read once outside the timed block, so every pass builds against the same moment.
    const QDateTime now = Clock::now();
    size_t count = 0;
    QBENCHMARK { count = ScheduleItems::build(appointments, blocks, professionals, std::nullopt, now).size(); }
    // Each of the 500 appointments and 100 blocks must give one item, with none dropped or merged.
    QCOMPARE(count, size_t(600));
}

BRISANEL_BENCH_MAIN(BenchSchedule)
#include "bench_schedule.moc"
