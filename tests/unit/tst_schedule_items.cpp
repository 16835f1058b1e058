/*
 * Runs ScheduleController against an in-process back-end and checks which calendar items come out,
 * in what order, and what happens to them when a request fails or two reloads overlap. Each test
 * registers its replies with serve(), builds a controller, awaits its tasks and compares the items
 * as text. The time zone and the clock are fixed once for the whole run, because colours depend on
 * the current time and the expected spans are local. The sample employees decide which
 * appointments may appear at all, so the ids 7, 8 and 9 have a meaning shared by the cases.
 */
#include "app/controllers/schedule_controller.h"
#include "platform/clock.h"
#include "support/time_zone.h"
#include "test_helpers.h"

#include <QSignalSpy>

// Needed to carry Json values in the test table, which stores its cells as QVariant.
Q_DECLARE_METATYPE(Json)

namespace {

// Wednesday 5 March 2025, noon in São Paulo (UTC-3).
const QDateTime now(QDate(2025, 3, 5), QTime(12, 0));

// The times go in exactly as written, so a case chooses the reading: no suffix for local time, a
// trailing Z for UTC.
Json appointment(qint64 id, const char* status, std::optional<qint64> professional, const char* start, const char* end,
    const char* customer = "Ana")
{
    Json a = Json::object();
    a["id"] = id;
    a["status"] = status;
    // An absent professional is sent as an explicit null here, while block() leaves the key out.
    a["professional_id"] = professional ? Json(*professional) : Json(nullptr);
    a["customer_name"] = customer;
    a["started_at"] = start;
    a["ended_at"] = end;
    a["created_at"] = "2025-03-01T10:00:00.000";
    return a;
}

Json block(qint64 id, std::optional<qint64> professional, const char* start, const char* end, const char* reason = "")
{
    Json b = Json::object();
    b["id"] = id;
    b["started_at"] = start;
    b["ended_at"] = end;
    // Tests for presence, not for a value: block(20, 0, ...) writes professional_id 0, and
    // std::nullopt writes no key. The filter case needs both forms.
    if (professional)
        b["professional_id"] = *professional;
    b["reason"] = reason;
    // Stays false even for whole days, so a "dia inteiro" in the expected text must come from the
    // span.
    b["all_day"] = false;
    return b;
}

// Bia has an avatar, Caio has none and Dani is no professional. The cases about avatars, operators
// and the number of professionals rest on these differences.
const Json employees = Json::parse(R"({"users":[
    {"id":7,"name":"Bia","profile":"PROFESSIONAL","avatar_url":"https://img.example/bia.png"},
    {"id":8,"name":"Caio","profile":"PROFESSIONAL"},
    {"id":9,"name":"Dani","profile":"OPERATOR"}]})");

// One line per item: notes, colour, local span, all-day mark and, for an appointment, its subject.
QString describe(const CalendarItem& item)
{
    // The times print in whatever zone the item holds, so an item left in UTC would show 14:59
    // instead of 11:59 and fail the comparison.
    QString text = item.notes + QLatin1Char(' ') + item.color.name().toUpper() + QLatin1Char(' ')
        + item.start.toString(QStringLiteral("dd/MM HH:mm")) + QLatin1Char('-')
        + item.end.toString(QStringLiteral("dd/MM HH:mm"));
    if (item.allDay)
        text += QStringLiteral(" dia inteiro");
    // The quotes make the leading space of a subject without an avatar visible in the expected
    // text.
    if (item.kind == CalendarItem::Kind::Appointment)
        text += QStringLiteral(" '") + item.subject + QLatin1Char('\'');
    return text;
}

} // namespace

// Qt Test calls init() and cleanup() around every data row, not only around every test function,
// so no row sees the replies or requests of another.
class TestScheduleItems : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void itemsFromTheBackend_data();
    void itemsFromTheBackend();
    void failedReloadKeepsTheItems_data();
    void failedReloadKeepsTheItems();
    void failedProfessionalsStillShowTheBlocks();
    void onlyTheNewestReloadReplacesTheItems();
    void employeesAreAskedOnce();

private:
    void serve(const Json& appointments, const Json& blocks);
    std::unique_ptr<BackendFixture> m_fx;
};

void TestScheduleItems::initTestCase()
{
    // Times without a zone are read as local, so the expected texts hold only in this zone.
    pinLocalTimeZone("America/Sao_Paulo");
    Clock::setNow(now);
}

void TestScheduleItems::init()
{
    m_fx = std::make_unique<BackendFixture>();
    m_fx->signIn(QStringLiteral("tok"), 4);
}

// The controllers are locals of the tests, so they are already gone when the fixture is dropped
// here.
void TestScheduleItems::cleanup() { m_fx.reset(); }

// A test that wants another answer registers the same path again afterwards, so this call has to
// come first.
void TestScheduleItems::serve(const Json& appointments, const Json& blocks)
{
    // Appointments travel inside an object under "appointments", blocks as a bare array.
    Json list = Json::object();
    list["appointments"] = appointments;
    m_fx->backend.onJson("GET", QStringLiteral("/appointments"), 200, list);
    m_fx->backend.onJson("GET", QStringLiteral("/appointments/appointment_blocks"), 200, blocks);
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200, employees);
}

void TestScheduleItems::itemsFromTheBackend_data()
{
    QTest::addColumn<Json>("appointments");
    QTest::addColumn<Json>("blocks");
    QTest::addColumn<int>("professional"); // -1: none selected
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("console");

    const Json none = Json::array();
    // Both end at 12:30, after the fixed noon, so only the start can make the first one red.
    QTest::newRow("scheduled a minute ago is red, in a minute blue")
        << Json::array({appointment(1, "SCHEDULED", 8, "2025-03-05T11:59:00", "2025-03-05T12:30:00"),
               appointment(2, "SCHEDULED", 8, "2025-03-05T12:01:00", "2025-03-05T12:30:00")})
        << none << -1
        << QStringList {"1 #F44336 05/03 11:59-05/03 12:30 ' 11:59 - Ana'",
               "2 #448AFF 05/03 12:01-05/03 12:30 ' 12:01 - Ana'"}
        << QStringList();
    // 14:59Z is 11:59 here, a minute before now. Comparing the written hours instead would place
    // 14:59 after 12:00 and turn item 3 blue.
    QTest::newRow("times sent in UTC are compared as instants and shown in local time")
        << Json::array({appointment(3, "SCHEDULED", 8, "2025-03-05T14:59:00.000Z", "2025-03-05T15:30:00.000Z"),
               appointment(4, "SCHEDULED", 8, "2025-03-05T15:01:00.000Z", "2025-03-05T15:30:00.000Z")})
        << none << -1
        << QStringList {"3 #F44336 05/03 11:59-05/03 12:30 ' 11:59 - Ana'",
               "4 #448AFF 05/03 12:01-05/03 12:30 ' 12:01 - Ana'"}
        << QStringList();
    // Item 6 began yesterday too and stays blue, so a past start alone does not give red. Item 7
    // has a known professional and a future date, which leaves its status as the only reason for
    // its absence.
    QTest::newRow("confirmed yesterday is green, another status blue, canceled absent")
        << Json::array({appointment(5, "CONFIRMED", 8, "2025-03-04T09:00:00", "2025-03-04T10:00:00"),
               appointment(6, "DONE", 8, "2025-03-04T09:00:00", "2025-03-04T10:00:00"),
               appointment(7, "CANCELED", 8, "2025-03-06T09:00:00", "2025-03-06T10:00:00")})
        << none << -1
        << QStringList {"5 #4CAF50 04/03 09:00-04/03 10:00 ' 09:00 - Ana'",
               "6 #448AFF 04/03 09:00-04/03 10:00 ' 09:00 - Ana'"}
        << QStringList();
    // Employee 9 is in the list with another profile and 42 is not in it; both lead to the same
    // silent omission.
    QTest::newRow("an operator's or an unknown employee's appointment is absent")
        << Json::array({appointment(8, "SCHEDULED", 9, "2025-03-06T09:00:00", "2025-03-06T10:00:00"),
               appointment(9, "SCHEDULED", 42, "2025-03-06T09:00:00", "2025-03-06T10:00:00")})
        << none << -1 << QStringList() << QStringList();
    QTest::newRow("the avatar leads the subject; without one it begins with a space")
        << Json::array({appointment(10, "SCHEDULED", 7, "2025-03-06T09:00:00", "2025-03-06T10:00:00", "Eva"),
               appointment(11, "SCHEDULED", 8, "2025-03-06T09:00:00", "2025-03-06T10:00:00", "Eva")})
        << none << -1
        << QStringList {"10 #448AFF 06/03 09:00-06/03 10:00 'https://img.example/bia.png 09:00 - Eva'",
               "11 #448AFF 06/03 09:00-06/03 10:00 ' 09:00 - Eva'"}
        << QStringList();
    // The replies hold every row whatever is asked, so 13 and 23 are dropped on the client. A
    // block with professional 0 or with none passes the filter for 7.
    QTest::newRow("professional 7: its appointments; blocks of 0, none and 7")
        << Json::array({appointment(12, "SCHEDULED", 7, "2025-03-06T09:00:00", "2025-03-06T10:00:00"),
               appointment(13, "SCHEDULED", 8, "2025-03-06T09:00:00", "2025-03-06T10:00:00")})
        << Json::array({block(20, 0, "2025-03-06T09:00:00", "2025-03-06T10:00:00"),
               block(21, std::nullopt, "2025-03-06T09:00:00", "2025-03-06T10:00:00"),
               block(22, 7, "2025-03-06T09:00:00", "2025-03-06T10:00:00"),
               block(23, 8, "2025-03-06T09:00:00", "2025-03-06T10:00:00")})
        << 7
        << QStringList {"12 #448AFF 06/03 09:00-06/03 10:00 'https://img.example/bia.png 09:00 - Ana'",
               "BLOCK_20 #616161 06/03 09:00-06/03 10:00", "BLOCK_21 #616161 06/03 09:00-06/03 10:00",
               "BLOCK_22 #616161 06/03 09:00-06/03 10:00"}
        << QStringList();
    // The end at 09:00 is replaced by start plus 15 minutes, 10:15, and the block stays visible;
    // the console line names its id.
    QTest::newRow("a block ending before it starts lasts 15 minutes")
        << none << Json::array({block(30, std::nullopt, "2025-03-06T10:00:00", "2025-03-06T09:00:00")}) << -1
        << QStringList {"BLOCK_30 #616161 06/03 10:00-06/03 10:15"}
        << QStringList {"BLOCK INVALIDO (END < START) ID: 30"};
    // From the 6th at 10:00 to the 12th at 10:00 is exactly six days, which is already too long;
    // one minute less passes unchanged.
    QTest::newRow("six days is left out, 5 days 23 h 59 min shown")
        << none
        << Json::array({block(31, std::nullopt, "2025-03-06T10:00:00", "2025-03-12T10:00:00"),
               block(32, std::nullopt, "2025-03-06T10:00:00", "2025-03-12T09:59:00")})
        << -1 << QStringList {"BLOCK_32 #616161 06/03 10:00-12/03 09:59"}
        << QStringList {"BLOCK IGNORADO (DURAÇÃO ABSURDA) ID: 31"};
    // The form sends a whole day as its local span in UTC: 00:00 to 23:55 here is 03:00Z to 02:55Z.
    QTest::newRow("whole day without a zone and sent in UTC")
        << none
        << Json::array({block(33, std::nullopt, "2025-03-07T00:00:00", "2025-03-07T23:55:00"),
               block(34, std::nullopt, "2025-03-08T03:00:00.000Z", "2025-03-09T02:55:00.000Z"),
               block(35, std::nullopt, "2025-03-10T00:00:00", "2025-03-10T23:59:00")})
        << -1
        << QStringList {"BLOCK_33 #616161 07/03 00:00-07/03 23:55 dia inteiro",
               "BLOCK_34 #616161 08/03 00:00-08/03 23:55 dia inteiro", "BLOCK_35 #616161 10/03 00:00-10/03 23:59"}
        << QStringList();
    // The block starts three hours before the appointment and still comes second: the order goes
    // by kind, not by start.
    QTest::newRow("appointments come before blocks")
        << Json::array({appointment(14, "CONFIRMED", 8, "2025-03-06T11:00:00", "2025-03-06T12:00:00")})
        << Json::array({block(36, std::nullopt, "2025-03-06T08:00:00", "2025-03-06T09:00:00", "[BLOCK] Almoço")}) << -1
        << QStringList {"14 #4CAF50 06/03 11:00-06/03 12:00 ' 11:00 - Ana'", "BLOCK_36 #616161 06/03 08:00-06/03 09:00"}
        << QStringList();
}

void TestScheduleItems::itemsFromTheBackend()
{
    QFETCH(Json, appointments);
    QFETCH(Json, blocks);
    QFETCH(int, professional);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, console);
    serve(appointments, blocks);

    ScheduleController controller;
    // Opened before the request so that lines written while the items are built are caught.
    ConsoleCapture capture;
    // The int column cannot hold "none", so -1 becomes an empty optional here. A value of 0 would
    // count as a selection.
    const auto items = await(
        controller.getCalendarAppointments(professional < 0 ? std::nullopt : std::optional<qint64>(professional)));
    QStringList described;
    for (const CalendarItem& item : items) {
        described << describe(item);
        if (item.kind == CalendarItem::Kind::Appointment) {
            // The subject is the avatar address followed directly by the label. The notes carry
            // the bare id for an appointment and a BLOCK_ prefix for a block, so equal ids of the
            // two kinds stay distinct.
            QCOMPARE(item.subject, item.avatarUrl + item.label);
            QCOMPARE(item.notes, QString::number(item.id));
        } else {
            QCOMPARE(item.notes, QStringLiteral("BLOCK_") + QString::number(item.id));
        }
    }
    QCOMPARE(described, expected);
    // Only presence is checked: further console lines do not fail a row, and an empty list checks
    // nothing.
    for (const QString& line : console)
        QVERIFY2(capture.lines().contains(line), qPrintable(capture.all()));
}

void TestScheduleItems::failedReloadKeepsTheItems_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    // Both rows get the same 500 body, but a failure of the appointments shows the server's
    // message, while one of the blocks shows a text of its own with the status.
    QTest::newRow("appointments") << QStringLiteral("/appointments") << QStringLiteral("fora do ar");
    QTest::newRow("blocks") << QStringLiteral("/appointments/appointment_blocks")
                            << QStringLiteral("Erro ao buscar bloqueios (500)");
}

void TestScheduleItems::failedReloadKeepsTheItems()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    serve(Json::array(), Json::array());
    // Replaces one of the routes set by serve(), so one request fails while the others still
    // succeed.
    m_fx->backend.onJson("GET", path, 500, Json::parse(R"({"messages":"fora do ar"})"));
    ScheduleController controller;
    CalendarItem shown;
    shown.notes = QStringLiteral("1");
    // Planted directly as a marker. The successful replies are empty, so a reload that replaced
    // the items would leave none.
    controller.dataSource()->setItems({shown});
    QSignalSpy failed(&controller, &ScheduleController::reloadFailed);
    ConsoleCapture capture;

    // The task is expected to finish normally; the failure shows up as a signal and a console
    // line.
    await(controller.loadCalendarAppointments());
    // It used to empty the calendar, so a failing back-end looked like a free day.
    QCOMPARE(controller.items().size(), size_t(1));
    QVERIFY(!controller.isLoadingItems());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), message);
    QVERIFY2(capture.lines().contains(QStringLiteral("Error fetching calendar data: ") + message),
        qPrintable(capture.all()));
}

// With no professionals, the appointment of 7 cannot be matched and stays out, while the block
// needs no match. The failure is still reported once, with its own message.
void TestScheduleItems::failedProfessionalsStillShowTheBlocks()
{
    serve(Json::array({appointment(1, "SCHEDULED", 7, "2025-03-06T09:00:00", "2025-03-06T10:00:00")}),
        Json::array({block(56, std::nullopt, "2025-03-06T12:00:00", "2025-03-06T13:00:00", "[BLOCK] Almoço")}));
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 500, Json::parse(R"({"messages":"fora do ar"})"));
    ScheduleController controller;
    const auto notes = [&] {
        QStringList out;
        for (const CalendarItem& item : controller.items())
            out << item.notes;
        return out;
    };
    QSignalSpy failed(&controller, &ScheduleController::reloadFailed);
    ConsoleCapture capture;

    // It used to fail the whole build, so the blocks went with the professionals.
    await(controller.loadCalendarAppointments());
    QCOMPARE(notes(), QStringList({"BLOCK_56"}));
    QVERIFY(!controller.isLoadingItems());
    QVERIFY(!controller.isLoadingProfessionals());
    // Stays null after a failure, which tells "not loaded" from an empty list.
    QVERIFY(!controller.professionals());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(
        failed.first().first().toString(), QStringLiteral("Não foi possível carregar os profissionais: fora do ar"));
    QVERIFY2(capture.lines().contains(QStringLiteral("Falha ao buscar os profissionais: fora do ar")),
        qPrintable(capture.all()));
    // The general message belongs to a reload that failed as a whole; this one finished with part
    // of its items.
    QVERIFY2(!capture.all().contains(QStringLiteral("Error fetching calendar data")), qPrintable(capture.all()));

    // Nothing was kept: the next reload asks again, and the appointments come back.
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200, employees);
    await(controller.loadCalendarAppointments());
    // One failed request and one repeated: a failure is not remembered as an answer.
    QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/users/employees")).size(), 2);
    QCOMPARE(notes(), QStringList({"1", "BLOCK_56"}));
    QVERIFY(controller.professionals());
}

namespace {
// The appointments with these ids; a held reply waits for releaseHeld().
FakeBackend::Reply appointmentsReply(bool held, const std::vector<qint64>& ids)
{
    // The appointments differ only in their ids, so the notes tell which reply the items came
    // from.
    Json list = Json::array();
    for (qint64 id : ids)
        list.push_back(appointment(id, "SCHEDULED", 8, "2025-03-06T09:00:00", "2025-03-06T10:00:00"));
    Json body = Json::object();
    body["appointments"] = list;
    FakeBackend::Reply reply(200, QByteArray::fromStdString(body.dump()));
    reply.hang = held;
    return reply;
}
} // namespace

// Plays both orders in which two overlapping reloads can finish. In each, only the reload started
// last may set the items and clear the loading flag.
void TestScheduleItems::onlyTheNewestReloadReplacesTheItems()
{
    serve(Json::array(), Json::array());
    ScheduleController controller;
    // Loading the professionals first keeps their request out of the race.
    await(controller.fetchProfessionals());
    const QString path = QStringLiteral("/appointments");
    const auto notes = [&] {
        QStringList out;
        for (const CalendarItem& item : controller.items())
            out << item.notes;
        return out;
    };

    // The older reply comes last: it must not bring back what the newer one replaced.
    m_fx->backend.on("GET", path, appointmentsReply(true, {1}));
    auto older = controller.loadCalendarAppointments();
    // Lets events run until the back-end has the older request. Changing the route sooner could
    // give that request the newer reply.
    QTRY_COMPARE(m_fx->backend.requestsTo("GET", path).size(), 1);
    m_fx->backend.on("GET", path, appointmentsReply(false, {2, 3}));
    await(controller.loadCalendarAppointments());
    QCOMPARE(notes(), QStringList({"2", "3"}));
    // Already false although the older request still hangs: the flag follows the newest reload.
    QVERIFY(!controller.isLoadingItems());
    m_fx->backend.releaseHeld();
    // The older task has to run to its end before the items are compared, or its late reply would
    // not be tested.
    await(std::move(older));
    QCOMPARE(notes(), QStringList({"2", "3"}));
    QVERIFY(!controller.isLoadingItems());

    // The newer reply comes last: the older one changes nothing and the flag waits for the newer.
    m_fx->backend.on("GET", path, appointmentsReply(true, {4}));
    auto first = controller.loadCalendarAppointments();
    // The count includes the two requests of the first half.
    QTRY_COMPARE(m_fx->backend.requestsTo("GET", path).size(), 3);
    m_fx->backend.on("GET", path, appointmentsReply(true, {5}));
    auto second = controller.loadCalendarAppointments();
    // The back-end runs on this thread: it reads the newer request only once events run, so this answers the older.
    m_fx->backend.releaseHeld();
    await(std::move(first));
    QVERIFY(controller.isLoadingItems());
    QCOMPARE(notes(), QStringList({"2", "3"}));
    // Without this wait the newer request might not have arrived yet, and releaseHeld() would have
    // no reply of its own to let go.
    QTRY_COMPARE(m_fx->backend.requestsTo("GET", path).size(), 4);
    m_fx->backend.releaseHeld();
    await(std::move(second));
    QVERIFY(!controller.isLoadingItems());
    QCOMPARE(notes(), QStringList({"5"}));
}

void TestScheduleItems::employeesAreAskedOnce()
{
    serve(Json::array(), Json::array());
    ScheduleController controller;
    // The first two reloads overlap and the third starts after both. A single employees request
    // therefore shows that a pending one is shared and a finished one is kept.
    auto first = controller.loadCalendarAppointments();
    auto second = controller.loadCalendarAppointments();
    await(std::move(first));
    await(std::move(second));
    await(controller.loadCalendarAppointments());
    QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/users/employees")).size(), 1);
    // The reloads themselves are not merged: each asks for its appointments again.
    QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/appointments")).size(), 3);
    QVERIFY(controller.professionals());
    // Dani is left out as an operator. The size equals that of the raw employee list, so the name
    // checked next is what proves the extra first entry.
    QCOMPARE(controller.professionals()->size(), size_t(3)); // the pseudo entry and two professionals
    QCOMPARE(controller.professionals()->front().name, QStringLiteral("Todos os Profissionais"));
}

// Runs with a core application only, which supplies the event loop the tasks need without a
// display.
QTEST_GUILESS_MAIN(TestScheduleItems)
#include "tst_schedule_items.moc"
