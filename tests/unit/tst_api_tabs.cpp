/*
 * Checks the tab calls of ApiService against a fake back-end: what they send, what they return and
 * which errors they raise. Each test registers replies on the backend held by m_fx, awaits its
 * calls, then compares results, errors or the recorded requests. Table-driven tests take their
 * rows from the slot of the same name ending in _data. The time zone is pinned once, while each
 * run gets its own signed-in fixture, so recorded requests never carry over between rows.
 */
#include "services/api_service.h"
#include "support/time_zone.h"
#include "test_helpers.h"

namespace {

QDateTime localAt(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

// Keeps the pairs in the order the request holds them, so comparing the list also checks the order
// of the parameters.
QStringList queryOf(const FakeBackend::Request& request)
{
    QStringList out;
    for (const auto& [k, v] : request.query)
        out << k + QLatin1Char('=') + v;
    return out;
}

} // namespace

class TestApiTabs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void tabListQuery_data();
    void tabListQuery();
    void tabListShapes_data();
    void tabListShapes();
    void singleTabReplies();
    void writesSendTheirBodies();
    void cancelTabBodyOnlyWithReason();
    void failureForms_data();
    void failureForms();

private:
    // Filled by init and emptied by cleanup for every run; it is null while a _data slot builds
    // its rows.
    std::unique_ptr<BackendFixture> m_fx;
};

// Qt Test runs this once before any _data slot, so localAt already builds its values in this zone.
// It lies three hours behind UTC in the rows below: 22:00 on 1 May is 01:00 on 2 May in UTC, which
// tells a local day from a UTC one.
void TestApiTabs::initTestCase() { pinLocalTimeZone("America/Sao_Paulo"); }

void TestApiTabs::init()
{
    m_fx = std::make_unique<BackendFixture>();
    m_fx->signIn(QStringLiteral("tok"), 4);
}

void TestApiTabs::cleanup() { m_fx.reset(); }

// The markers stand for filter fields that are never assigned. An empty status is a different
// case: it is assigned to the filter and has to be dropped by getTabs itself.
void TestApiTabs::tabListQuery_data()
{
    QTest::addColumn<QString>("status"); // "<none>": not given
    QTest::addColumn<QDateTime>("start"); // invalid: not given
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("professional"); // 0: not given
    QTest::addColumn<QStringList>("query");
    const QDateTime none;
    QTest::newRow("nothing: no query at all") << "<none>" << none << none << 0 << QStringList();
    // Both ends fall on 1 May as local values, so one date is sent. In UTC they are 11:00 on 1 May
    // and 01:00 on 2 May, so converting before taking the day would produce a range instead.
    QTest::newRow("same day gives one date") << "OPEN" << localAt(2024, 5, 1, 8) << localAt(2024, 5, 1, 22) << 0
                                             << QStringList {"status=OPEN", "date=2024-05-01"};
    // The ends are only 17 hours apart, but their calendar days differ, and it is the days that
    // decide.
    QTest::newRow("two days give a range")
        << "<none>" << localAt(2024, 5, 1, 8) << localAt(2024, 5, 2, 1) << 6
        << QStringList {"start_date=2024-05-01", "end_date=2024-05-02", "professional_id=6"};
    QTest::newRow("start alone") << "<none>" << localAt(2024, 5, 3) << none << 0 << QStringList {"date=2024-05-03"};
    // An end counts only together with a start; alone it is dropped without an error.
    QTest::newRow("end alone sends no date") << "<none>" << none << localAt(2024, 5, 3) << 0 << QStringList();
    QTest::newRow("empty status is left out") << "" << none << none << 9 << QStringList {"professional_id=9"};
    // Late evening in UTC is already the next day; the day is taken as the value holds it.
    QTest::newRow("UTC values keep their own day")
        << "<none>" << QDateTime(QDate(2024, 5, 2), QTime(1, 0), Qt::UTC)
        << QDateTime(QDate(2024, 5, 2), QTime(2, 0), Qt::UTC) << 0 << QStringList {"date=2024-05-02"};
}

void TestApiTabs::tabListQuery()
{
    QFETCH(QString, status);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(int, professional);
    QFETCH(QStringList, query);
    m_fx->backend.onJson("GET", QStringLiteral("/tabs"), 200, Json::array());
    TabsFilter filter;
    if (status != QLatin1String("<none>"))
        filter.status = status;
    if (start.isValid())
        filter.startDate = start;
    if (end.isValid())
        filter.endDate = end;
    if (professional)
        filter.professionalId = professional;
    QCOMPARE(await(ApiService::getTabs(filter)), Json::array());
    // This run made one call on a new fixture, so the first request is its own.
    const auto sent = m_fx->backend.requests().first();
    QCOMPARE(queryOf(sent), query);
    // No values, no "?": the bare path goes out.
    QCOMPARE(sent.target,
        query.isEmpty() ? QStringLiteral("/tabs") : QStringLiteral("/tabs?") + query.join(QLatin1Char('&')));
    // The token passed to signIn goes out bare, with no scheme word before it.
    QCOMPARE(sent.header("Authorization"), QByteArray("tok"));
}

void TestApiTabs::tabListShapes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("expected"); // empty: a type error
    QTest::newRow("bare list") << QByteArray(R"([{"id":1}])") << QByteArray(R"([{"id":1}])");
    QTest::newRow("under tabs") << QByteArray(R"({"tabs":[{"id":2}],"meta":{}})") << QByteArray(R"([{"id":2}])");
    QTest::newRow("tabs absent") << QByteArray(R"({"meta":{}})") << QByteArray("[]");
    QTest::newRow("tabs null") << QByteArray(R"({"tabs":null})") << QByteArray("[]");
    // A missing or null list counts as no tabs, but another type under the key must raise a Type
    // error.
    QTest::newRow("tabs not a list") << QByteArray(R"({"tabs":{"id":2}})") << QByteArray();
}

void TestApiTabs::tabListShapes()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, expected);
    m_fx->backend.on("GET", QStringLiteral("/tabs"), FakeBackend::Reply(200, body));
    // This call only shows whether an error is raised; a second call below fetches the value.
    // Error rows return before it, since await would raise the error again.
    const auto error = awaitError(ApiService::getTabs());
    if (expected.isEmpty()) {
        QVERIFY(error);
        QCOMPARE(error->kind(), ApiError::Kind::Type);
        return;
    }
    QVERIFY(!error);
    QCOMPARE(await(ApiService::getTabs()), json::parse(expected));
}

// An object reply comes back as it is. An array or a plain string is wrapped under "tab" or
// "tab_item", so the caller still gets an object.
void TestApiTabs::singleTabReplies()
{
    m_fx->backend.onJson("GET", QStringLiteral("/tabs/12"), 200, {{"id", 12}, {"status", "open"}});
    QCOMPARE(await(ApiService::getTab(12)), Json({{"id", 12}, {"status", "open"}}));
    m_fx->backend.onJson("GET", QStringLiteral("/tabs/12"), 200, Json::array({1, 2}));
    QCOMPARE(await(ApiService::getTab(12)), Json({{"tab", Json::array({1, 2})}}));
    m_fx->backend.onJson("PATCH", QStringLiteral("/tab_items/40"), 200, Json("ok"));
    QCOMPARE(await(ApiService::updateTabItem(40, 3)), Json({{"tab_item", "ok"}}));
}

// The writes run first and their requests are checked at the end by position, so a call added here
// needs entries at the same place in expected and methods.
void TestApiTabs::writesSendTheirBodies()
{
    m_fx->backend.onJson("POST", QStringLiteral("/tabs"), 201, {{"tab", {{"id", 12}}}});
    m_fx->backend.onJson("PATCH", QStringLiteral("/tabs/12"), 200, {{"id", 12}});
    m_fx->backend.onJson("POST", QStringLiteral("/tabs/12/tab_items"), 201, {{"id", 40}});
    m_fx->backend.onJson("PATCH", QStringLiteral("/tab_items/40"), 200, {{"id", 40}});
    m_fx->backend.on("DELETE", QStringLiteral("/tab_items/40"), FakeBackend::Reply(204));

    Json line = Json::object();
    // Bodies are compared as bytes, so the assignment order counts: expected has quantity before
    // price.
    line["item_id"] = 5;
    line["item_type"] = "Service";
    line["quantity"] = 2;
    line["price"] = 30.0;
    QCOMPARE(await(ApiService::createTab(8, QStringLiteral("mesa 3"), 6, std::vector<Json> {line})),
        Json({{"tab", {{"id", 12}}}}));
    // Fields not given are left out of the body, and so is an empty item list; only the OPEN
    // status remains.
    QCOMPARE(await(ApiService::createTab(std::nullopt, std::nullopt, std::nullopt, std::vector<Json> {}))["tab"]["id"],
        Json(12));

    TabChanges done;
    // Set in lower case here, but it must be sent as DONE.
    done.status = QStringLiteral("done");
    done.saleId = 321;
    await(ApiService::updateTab(12, done));
    TabChanges all;
    all.customerId = 8;
    // Assigning even a null QString marks the note as given, so it is sent as "" and not left out.
    // The body has its own field order too: note is set before professionalId but written after
    // it.
    all.note = QString();
    all.professionalId = 6;
    await(ApiService::updateTab(12, all));
    await(ApiService::updateTab(12, TabChanges()));

    // No quantity is passed, so the body must show 1; the price 10 is written as 10.0.
    QCOMPARE(await(ApiService::addTabItem(12, 5, QStringLiteral("Product"), 10)), Json({{"id", 40}}));
    await(ApiService::updateTabItem(40, 3));
    QVERIFY(await(ApiService::removeTabItem(40)));

    // Holds one entry per write, eight in all. The first is two adjacent literals joined into one,
    // hence no comma between them; the last is empty because the DELETE carries no body.
    const QList<QByteArray> expected {
        R"({"tab":{"customer_id":8,"professional_id":6,"note":"mesa 3","status":"OPEN",)"
        R"("tab_items_attributes":[{"item_id":5,"item_type":"Service","quantity":2,"price":30.0}]}})",
        R"({"tab":{"status":"OPEN"}})",
        R"({"tab":{"status":"DONE","sale_id":321}})",
        R"({"tab":{"customer_id":8,"professional_id":6,"note":""}})",
        R"({"tab":{}})",
        R"({"tab_item":{"item_id":5,"item_type":"Product","quantity":1,"price":10.0}})",
        R"({"tab_item":{"quantity":3}})",
        QByteArray(),
    };
    const auto sent = m_fx->backend.requests();
    // A mismatch ends the test here, before the loop could index past the recorded requests.
    QCOMPARE(sent.size(), expected.size());
    const QStringList methods {"POST", "POST", "PATCH", "PATCH", "PATCH", "POST", "PATCH", "DELETE"};
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(sent[i].method, methods[i].toLatin1());
        QCOMPARE(sent[i].body, expected[i]);
    }
    QCOMPARE(sent[7].path, QStringLiteral("/tab_items/40"));
}

void TestApiTabs::cancelTabBodyOnlyWithReason()
{
    m_fx->backend.onJson("POST", QStringLiteral("/tabs/12/cancel"), 200, Json::object());
    QVERIFY(await(ApiService::cancelTab(12)));
    QVERIFY(await(ApiService::cancelTab(12, QStringLiteral("desistiu"))));
    const auto sent = m_fx->backend.requestsTo("POST", QStringLiteral("/tabs/12/cancel"));
    QCOMPARE(sent.size(), 2);
    // Without a reason the body is empty rather than {}, yet the JSON content type is still sent.
    QVERIFY(sent[0].body.isEmpty());
    QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(sent[1].body, QByteArray(R"({"reason":"desistiu"})"));
}

void TestApiTabs::failureForms_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value"); // JSON of the raised value, or the fixed text
    using K = ApiError::Kind;
    // getTabs raises messages and pays no heed to errors: with errors alone, the next row expects
    // the fixed text.
    QTest::newRow("list: messages") << "getTabs" << 500 << QByteArray(R"({"messages":["x"],"errors":"y"})")
                                    << int(K::BackendValue) << R"(["x"])";
    QTest::newRow("list: fixed text") << "getTabs" << 500 << QByteArray(R"({"errors":"y"})") << int(K::FixedText)
                                      << "Falha ao carregar comandas";
    QTest::newRow("one: fixed text for null messages")
        << "getTab" << 404 << QByteArray(R"({"messages":null})") << int(K::FixedText) << "Falha ao carregar comanda";
    // createTab looks at errors before messages; a null errors counts as absent, as the next row
    // shows.
    QTest::newRow("create: errors first")
        << "createTab" << 422 << QByteArray(R"({"messages":"m","errors":{"customer":["x"]}})") << int(K::BackendValue)
        << R"({"customer":["x"]})";
    QTest::newRow("create: messages when no errors")
        << "createTab" << 422 << QByteArray(R"({"errors":null,"messages":"m"})") << int(K::BackendValue) << R"("m")";
    QTest::newRow("update: fixed text") << "updateTab" << 422 << QByteArray("{}") << int(K::FixedText)
                                        << "Falha ao atualizar comanda";
    // Not every success code will do: updateTab takes 200 in writesSendTheirBodies but must treat
    // 201 as a failure.
    QTest::newRow("update: 201 refused") << "updateTab" << 201 << QByteArray("{}") << int(K::FixedText)
                                         << "Falha ao atualizar comanda";
    QTest::newRow("cancel: fixed text") << "cancelTab" << 500 << QByteArray("{}") << int(K::FixedText)
                                        << "Falha ao cancelar comanda";
    QTest::newRow("add item: fixed text")
        << "addTabItem" << 500 << QByteArray("[]") << int(K::FixedText) << "Falha ao adicionar item";
    QTest::newRow("update item: fixed text")
        << "updateTabItem" << 500 << QByteArray("{}") << int(K::FixedText) << "Falha ao atualizar item";
    QTest::newRow("remove item: fixed text")
        << "removeTabItem" << 500 << QByteArray("{}") << int(K::FixedText) << "Falha ao remover item";
    // The body is not JSON, so the error is a Parse one. The value stays blank because
    // failureForms compares none for that kind.
    QTest::newRow("a 404 page never reaches the fixed text")
        << "removeTabItem" << 404 << QByteArray("<html></html>") << int(K::Parse) << QString();
}

void TestApiTabs::failureForms()
{
    QFETCH(QString, call);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, value);
    const FakeBackend::Reply reply(status, body);
    // Four methods on five paths make twenty routes with the same reply, so a row need not say
    // which route its call uses.
    for (const char* method : {"GET", "POST", "PATCH", "DELETE"}) {
        for (const QString& path :
            {QStringLiteral("/tabs"), QStringLiteral("/tabs/12"), QStringLiteral("/tabs/12/cancel"),
                QStringLiteral("/tabs/12/tab_items"), QStringLiteral("/tab_items/40")})
            m_fx->backend.on(method, path, reply);
    }
    std::optional<ApiError> error;
    // The last branch takes any name not matched above, so a row for a new call needs a branch of
    // its own.
    if (call == QLatin1String("getTabs"))
        error = awaitError(ApiService::getTabs());
    else if (call == QLatin1String("getTab"))
        error = awaitError(ApiService::getTab(12));
    else if (call == QLatin1String("createTab"))
        error = awaitError(ApiService::createTab(1, std::nullopt, 2, std::nullopt));
    else if (call == QLatin1String("updateTab"))
        error = awaitError(ApiService::updateTab(12, TabChanges()));
    else if (call == QLatin1String("cancelTab"))
        error = awaitError(ApiService::cancelTab(12));
    else if (call == QLatin1String("addTabItem"))
        error = awaitError(ApiService::addTabItem(12, 5, QStringLiteral("Product"), 1));
    else if (call == QLatin1String("updateTabItem"))
        error = awaitError(ApiService::updateTabItem(40, 1));
    else
        error = awaitError(ApiService::removeTabItem(40));
    QVERIFY(error);
    QCOMPARE(int(error->kind()), kind);
    if (error->kind() == ApiError::Kind::BackendValue)
        QCOMPARE(error->value(), json::parse(value));
    else if (error->kind() == ApiError::Kind::FixedText)
        QCOMPARE(error->displayText(), value);
}

// The core application made here provides an event loop without needing a display.
QTEST_GUILESS_MAIN(TestApiTabs)
#include "tst_api_tabs.moc"
