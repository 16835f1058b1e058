/*
 * Checks that a back-end reply read on a worker thread gives the same records and the same errors
 * as one read on the GUI thread, that exceptions thrown on a worker reach the awaiting coroutine,
 * and that a result arriving too late is dropped. The tests steer the reading through
 * ApiCore::offThreadFrom, a static threshold shared by the whole process, which init() saves and
 * cleanup() puts back. Replies come from the fixture's fake back end. markHandled() has to be
 * called before the loads whose replies are to be counted, since handled() counts from the last
 * mark.
 */
#include "app/controllers/tabs_controller.h"
#include "platform/async.h"
#include "platform/off_thread.h"
#include "pool_gate.h"
#include "services/api_service.h"
#include "test_helpers.h"

#include <functional>
#include <stdexcept>

namespace {

// An empty vector gives [] and not null, so an empty list can be told from the null records of a
// failed call.
template <typename T> Json listJson(const std::vector<T>& records)
{
    Json out = Json::array();
    for (const T& record : records)
        out.push_back(record.toJson());
    return out;
}

// Runs one list operation; what it read, as JSON, to compare one reading with another.
using ListCall = std::function<Json()>;

// The table is static and built on the first call, so the lambdas that need the date capture it by
// value; a reference to the local would dangle once this function returns.
const QHash<QString, ListCall>& listCalls()
{
    const QDateTime day(QDate(2025, 3, 5), QTime(12, 0));
    static const QHash<QString, ListCall> calls {
        {QStringLiteral("items"), [] { return listJson(await(ApiService::getItems())); }},
        {QStringLiteral("supplies"), [] { return listJson(await(ApiService::getSupplies())); }},
        {QStringLiteral("products"), [] { return listJson(await(ApiService::getProducts())); }},
        {QStringLiteral("cashiers"), [] { return listJson(await(ApiService::getCashiers())); }},
        {QStringLiteral("entries"), [day] { return listJson(await(ApiService::getEntriesIndex(day))); }},
        {QStringLiteral("report"), [day] { return listJson(await(ApiService::getSalesPerProfessional(day, day))); }},
        {QStringLiteral("cards"), [] { return listJson(await(ApiService::getCredit())); }},
        {QStringLiteral("sales"),
            [day] {
                // The length is put beside the records so that a difference in either shows in the
                // comparison.
                const PageOfSales page = await(ApiService::getPageOfSales(day, std::nullopt, std::nullopt, 1, 10));
                return Json {{"sales", listJson(page.sales)}, {"length", page.salesLength}};
            }},
        {QStringLiteral("tabs"), [] { return await(ApiService::getTabs()); }},
        {QStringLiteral("customers"), [] { return listJson(await(ApiService::getCustomers(QStringLiteral("a")))); }},
    };
    return calls;
}

// Builds the body as text: manyItems(2) gives {"items":[{"id":1,"name":"Item
// 1",...},{"id":2,"name":"Item 2",...}]}. The row with one bad record replaces a piece of this
// exact text, so a change of spelling or spacing here has to be made there too.
QByteArray manyItems(int count)
{
    QByteArray body = R"({"items":[)";
    for (int i = 1; i <= count; ++i) {
        body += (i > 1 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"name":"Item )"
            + QByteArray::number(i) + R"(","item_type":"Service","available":3})";
    }
    return body + "]}";
}

QByteArray manyTabs(int count)
{
    QByteArray body = R"({"tabs":[)";
    for (int i = 1; i <= count; ++i) {
        body += (i > 1 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i)
            + R"(,"status":"open","customer_id":5,"tab_items":[{"id":1,"item_id":9}]})";
    }
    return body + "]}";
}

// What a call gave: its records as JSON, or the failure's kind, status and text.
struct Outcome {
    // Stays null when the call fails, just as kind stays unset when it succeeds.
    Json records;
    std::optional<ApiError::Kind> kind;
    int status = 0;
    QString text;
};

// Catches ApiError alone. A name missing from the table yields an empty std::function, whose call
// throws std::bad_function_call out of here, so a mistyped row is not recorded as an outcome.
Outcome run(const QString& call)
{
    Outcome out;
    try {
        out.records = listCalls().value(call)();
    } catch (const ApiError& e) {
        out.kind = e.kind();
        out.status = e.status();
        out.text = e.displayText();
    }
    return out;
}

// Not a coroutine, so no coroutine frame holds the lambda: GCC 12 destroys a lambda temporary of a co_await twice,
// which here freed the test's own text under its data table.
QCoro::Task<int> throwOnWorker(const QString& thrown)
{
    // The text is captured by value because the lambda runs on another thread. The return type
    // must be written out: with no return statement it would be deduced as void, not the int the
    // task promises.
    return OffThread::run([thrown]() -> int {
        if (thrown == QLatin1String("api"))
            throw ApiError(ApiError::Kind::Type, QStringLiteral("esperada uma lista"));
        if (thrown == QLatin1String("type"))
            throw JsonTypeError("campo \"id\": esperado um inteiro");
        if (thrown == QLatin1String("alloc"))
            throw std::bad_alloc();
        // Reached for any other text, "int" included; it covers a thrown value that has no what().
        throw 42;
    });
}

} // namespace

class TestOffThreadReading : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void workerReadsAsTheGuiThread_data();
    void workerReadsAsTheGuiThread();
    void workerFailuresReachTheAwaitingSide_data();
    void workerFailuresReachTheAwaitingSide();
    void closedOrOutrunWhileTheWorkerReads_data();
    void closedOrOutrunWhileTheWorkerReads();

private:
    // Built anew for each test row, so canned replies and counts do not carry over.
    std::unique_ptr<BackendFixture> m_fx;
    qsizetype m_threshold = 0;
};

void TestOffThreadReading::init()
{
    m_fx = std::make_unique<BackendFixture>();
    m_fx->signIn(QStringLiteral("tok"), 4);
    m_threshold = ApiCore::offThreadFrom;
}

void TestOffThreadReading::cleanup()
{
    // Done here and not at the end of a test, because a failing QCOMPARE returns from the test
    // early while cleanup() still runs.
    ApiCore::offThreadFrom = m_threshold;
    m_fx.reset();
}

void TestOffThreadReading::workerReadsAsTheGuiThread_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind"); // the ApiError kind raised, -1 for none

    using K = ApiError::Kind;
    // The bodies are wrapped in QByteArray explicitly: Qt Test stores a bare literal as a QString,
    // which would not match the column's type.
    QTest::newRow("items") << "items"
                           << "/items" << QByteArray(R"({"items":[{"id":1,"name":"Corte","type":"Service"}]})") << -1;
    QTest::newRow("supplies") << "supplies"
                              << "/materials" << QByteArray(R"({"materials":[{"id":3,"name":"Luva","available":2}]})")
                              << -1;
    QTest::newRow("products") << "products"
                              << "/products" << QByteArray(R"({"products":[{"id":4,"amount":"9.90"}]})") << -1;
    QTest::newRow("registers")
        << "cashiers"
        << "/cashiers"
        << QByteArray(R"({"cashiers":[{"id":1,"start_amount":"10.00",)"
                      R"("created_at":"2025-03-05T08:00:00.000","updated_at":"2025-03-05T18:00:00.000"}]})")
        << -1;
    QTest::newRow("entries")
        << "entries"
        << "/entries"
        << QByteArray(R"({"entries":[{"id":1,"amount":"2.50","note":"x","created_at":"2025-03-05T08:00:00.000",)"
                      R"("updated_at":"2025-03-05T08:00:00.000","due_date":"2025-03-05"}]})")
        << -1;
    QTest::newRow("report") << "report"
                            << "/reports/sales_per_professional"
                            << QByteArray(R"({"professionals":[{"professional_name":"Ana","sales_count":2}]})") << -1;
    QTest::newRow("card brands bare list") << "cards"
                                           << "/credit_card_flags" << QByteArray(R"([{"id":1,"name":"Visa"}])") << -1;
    QTest::newRow("sales and their length")
        << "sales"
        << "/sales" << QByteArray(R"({"sales_length":"7","sales":[{"id":1,"total":"5.00","sale_items":[]}]})") << -1;
    // Tabs may come as a bare list, under "tabs", or as null; an object under "tabs" is refused
    // further down.
    QTest::newRow("tabs bare list") << "tabs"
                                    << "/tabs" << QByteArray(R"([{"id":1},{"id":2}])") << -1;
    QTest::newRow("tabs null") << "tabs"
                               << "/tabs" << QByteArray(R"({"tabs":null})") << -1;
    // The second record has no id and an unknown key, and is still expected to be read.
    QTest::newRow("customers") << "customers"
                               << "/customers" << QByteArray(R"({"customers":[{"id":1},{"x":true}]})") << -1;
    QTest::newRow("empty list") << "entries"
                                << "/entries" << QByteArray(R"({"entries":[]})") << -1;
    QTest::newRow("very large list") << "items"
                                     << "/items" << manyItems(5000) << -1;
    QTest::newRow("very large tabs") << "tabs"
                                     << "/tabs" << manyTabs(5000) << -1;
    // Failures: the same kind and text whichever thread read the reply.
    QTest::newRow("not JSON") << "items"
                              << "/items" << QByteArray("<html>erro</html>") << int(K::Parse);
    // No body at all is a parse failure, not an empty list.
    QTest::newRow("empty body") << "supplies"
                                << "/materials" << QByteArray() << int(K::Parse);
    // A double ends near 1.8e308, so 1e400 fails while the text is parsed, before any field is
    // looked at.
    QTest::newRow("a number beyond double")
        << "products"
        << "/products" << QByteArray(R"({"products":[{"id":1e400}]})") << int(K::Parse);
    // The brackets are balanced, which leaves the depth as the reason for the refusal.
    QTest::newRow("nested beyond the limit")
        << "cashiers"
        << "/cashiers" << QByteArray(R"({"cashiers":)") + QByteArray(5000, '[') + QByteArray(5000, ']') + "}"
        << int(K::Parse);
    QTest::newRow("list under the wrong key")
        << "report"
        << "/reports/sales_per_professional" << QByteArray(R"({"sellers":[]})") << int(K::Type);
    QTest::newRow("wrapped where a bare list is read")
        << "cards"
        << "/credit_card_flags" << QByteArray(R"({"flags":[]})") << int(K::Type);
    QTest::newRow("tabs under the wrong type") << "tabs"
                                               << "/tabs" << QByteArray(R"({"tabs":{"id":1}})") << int(K::Type);
    QTest::newRow("a record of the wrong type")
        << "entries"
        << "/entries" << QByteArray(R"({"entries":[{"id":1},"two"]})") << int(K::Type);
    // The second record is wrong in two places. The error texts are compared as well, so both
    // readings must complain about the same one.
    QTest::newRow("a field of the wrong type")
        << "sales"
        << "/sales" << QByteArray(R"({"sales":[{"id":1},{"id":"x","sale_items":{}}]})") << int(K::Type);
    // The closing quote in the pattern limits it to item 4999, so the failure comes after nearly
    // the whole list has been read.
    QTest::newRow("a large list with one bad record")
        << "items"
        << "/items" << manyItems(5000).replace(R"("name":"Item 4999")", R"("name":["Item"])") << int(K::Type);
}

void TestOffThreadReading::workerReadsAsTheGuiThread()
{
    QFETCH(QString, call);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    m_fx->backend.on("GET", path, FakeBackend::Reply(200, body));

    // The highest threshold keeps the first reading on this thread; 0 below sends the second to a
    // worker, whatever the size of the body.
    ApiCore::offThreadFrom = std::numeric_limits<qsizetype>::max();
    const Outcome onThread = run(call);
    ApiCore::offThreadFrom = 0;
    // Set between the two calls, so the count below covers the second reply alone.
    m_fx->markHandled();
    const Outcome offThread = run(call);
    QTRY_COMPARE(m_fx->handled(), 1);

    // The table is checked against the first reading only; the second is then held to the first in
    // kind, status, text and records.
    QCOMPARE(onThread.kind ? int(*onThread.kind) : -1, kind);
    QCOMPARE(offThread.kind, onThread.kind);
    QCOMPARE(offThread.status, onThread.status);
    QCOMPARE(offThread.text, onThread.text);
    QCOMPARE(json::dump(offThread.records), json::dump(onThread.records));
    QCOMPARE(OffThread::inFlight(), 0);
    // Counted once: the next mark sees nothing more come in.
    m_fx->markHandled();
    QCOMPARE(m_fx->handled(), 0);
}

void TestOffThreadReading::workerFailuresReachTheAwaitingSide_data()
{
    // The expected text is compared as a prefix, so a row may give just the start of a message, as
    // "std: campo" does.
    QTest::addColumn<QString>("thrown");
    QTest::addColumn<QString>("caught");
    QTest::newRow("a back-end error") << "api"
                                      << "api: Resposta do servidor em formato inesperado: esperada uma lista";
    QTest::newRow("a record's kind error") << "type"
                                           << "std: campo";
    // The text of what() is the standard library's choice, so this row depends on its wording.
    QTest::newRow("out of memory") << "alloc"
                                   << "std: std::bad_alloc";
    QTest::newRow("not an exception class") << "int"
                                            << "int: 42";
}

void TestOffThreadReading::workerFailuresReachTheAwaitingSide()
{
    QFETCH(QString, thrown);
    QFETCH(QString, caught);
    std::optional<QString> seen;
    // The lambda captures nothing and takes its data as parameters: those are copied into the
    // coroutine frame, whereas captures would live in the lambda object, which is gone at the end
    // of this statement while the coroutine is still suspended.
    spawn([](QString thrown, std::optional<QString>* seen) -> QCoro::Task<void> {
        // The prefix records which handler caught the exception, so one that changes its type on
        // the way from the worker fails the row.
        try {
            co_await throwOnWorker(thrown);
            *seen = QStringLiteral("none");
        } catch (const ApiError& e) {
            *seen = QStringLiteral("api: ") + e.displayText();
        } catch (const std::exception& e) {
            *seen = QStringLiteral("std: ") + QString::fromUtf8(e.what());
        } catch (int value) {
            *seen = QStringLiteral("int: ") + QString::number(value);
        }
    }(thrown, &seen));
    // Keeps the event loop running, which the coroutine needs in order to resume.
    QTRY_VERIFY(seen.has_value());
    QVERIFY2(seen->startsWith(caught), qPrintable(*seen));
    QCOMPARE(OffThread::inFlight(), 0);
}

void TestOffThreadReading::closedOrOutrunWhileTheWorkerReads_data()
{
    QTest::addColumn<bool>("parsedOnWorker"); // else only the tabs' mapping runs there
    QTest::addColumn<bool>("closed"); // else a newer load begins and answers first
    QTest::addColumn<int>("replies"); // handled in all
    // A closed row starts one load and an outrun row two, so in the latter the number covers the
    // replies of both.
    QTest::newRow("closed while the reply is parsed") << true << true << 1;
    QTest::newRow("closed while the tabs are mapped") << false << true << 3;
    QTest::newRow("outrun while the reply is parsed") << true << false << 4;
    QTest::newRow("outrun while the tabs are mapped") << false << false << 4;
}

void TestOffThreadReading::closedOrOutrunWhileTheWorkerReads()
{
    QFETCH(bool, parsedOnWorker);
    QFETCH(bool, closed);
    QFETCH(int, replies);
    // The outermost braces of the inner value make a list holding one object; with one pair fewer
    // it would be the object itself.
    m_fx->backend.onJson("GET", QStringLiteral("/items"), 200, Json {{"items", {{{"id", 9}, {"amount", "4.00"}}}}});
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200, Json {{"users", {{{"id", 2}}}}});
    // At about 75 bytes a tab this is some 150,000 bytes, far above the 4096 set below, while the
    // items and employees replies take a few dozen bytes and stay under it.
    m_fx->backend.on("GET", QStringLiteral("/tabs"), FakeBackend::Reply(200, manyTabs(2000)));
    // Only the large list goes to the worker when it is parsed there; the tabs' mapping goes there by their count.
    ApiCore::offThreadFrom = parsedOnWorker ? 4096 : std::numeric_limits<qsizetype>::max();
    auto controller = std::make_unique<TabsController>();
    int changes = 0;
    connect(controller.get(), &TabsController::tabsChanged, this, [&] { ++changes; });
    // Marked before the first load so that its replies are counted too.
    m_fx->markHandled();
    {
        // Holds the worker's job back until release(), so that the close or the newer load surely
        // falls while the job is pending.
        PoolGate gate(OffThread::pool());
        spawn(controller->fetchTabs());
        // Waits until the load has got as far as the worker; acting sooner would test a load still
        // waiting for its reply.
        QTRY_COMPARE(OffThread::inFlight(), 1);
        if (closed) {
            controller.reset();
        } else {
            // One short tab stays below both limits, so the newer load is parsed and mapped on
            // this thread and finishes while the pool is held. A large list would queue behind the
            // gate and the wait below would time out.
            m_fx->backend.on("GET", QStringLiteral("/tabs"), FakeBackend::Reply(200, R"([{"id":77}])"));
            spawn(controller->fetchTabs());
            QTRY_COMPARE(controller->orders().size(), size_t(1));
        }
        gate.release();
        // The late result is let through only now, after the controller has gone or already shows
        // the newer list.
        QTRY_COMPARE(OffThread::inFlight(), 0);
    }
    QTRY_COMPARE(m_fx->handled(), replies);
    // The late list is dropped: its screen is gone, or shows the newer load's one tab.
    if (closed) {
        QCOMPARE(changes, 0);
    } else {
        // Had the late list won, there would be 2000 orders here.
        QCOMPARE(controller->orders().size(), size_t(1));
        QCOMPARE(controller->orders().front().id, QStringLiteral("77"));
        // The one change is the newer load's; the older load must not signal, nor move the phase
        // away from Shown.
        QCOMPARE(changes, 1);
        QCOMPARE(controller->listLoad().phase(), LoadState::Phase::Shown);
    }
}

QTEST_GUILESS_MAIN(TestOffThreadReading)
#include "tst_off_thread_reading.moc"
