#include "services/api_service.h"
#include "support/time_zone.h"
#include "test_helpers.h"

#include <functional>

namespace {

QDateTime localAt(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

// Runs one read operation and describes what it returned in a short text the table can compare.
using ReadCall = std::function<QString()>;

const QHash<QString, ReadCall>& readCalls()
{
    static const QHash<QString, ReadCall> calls {
        {QStringLiteral("getCashiers"),
            [] {
                const auto list = await(ApiService::getCashiers());
                return QStringLiteral("%1 id=%2").arg(list.size()).arg(list.empty() ? -2 : list[0].id.value_or(-3));
            }},
        {QStringLiteral("checkCashier"),
            [] {
                const auto list = await(ApiService::checkCashier());
                return QStringLiteral("%1 cashier=%2 sales=%3")
                    .arg(list.size())
                    .arg(list[0].cashier.value_or(-99))
                    .arg(list[0].sales.size());
            }},
        {QStringLiteral("showCashier"),
            [] {
                const auto list = await(ApiService::showCashier(3));
                return QStringLiteral("%1 debits=%2")
                    .arg(list.size())
                    .arg(list[0].debits.value_or(QStringLiteral("-")));
            }},
        {QStringLiteral("getCashierPosition"),
            [] {
                const auto list = await(ApiService::getCashierPosition(3));
                return QStringLiteral("%1 closing=%2").arg(list.size()).arg(list[0].closing.value_or(-1.0));
            }},
        {QStringLiteral("getEntries"),
            [] {
                const auto list = await(ApiService::getEntries(3));
                return QStringLiteral("%1 sale=%2")
                    .arg(list.size())
                    .arg(list.empty()
                            ? QStringLiteral("-")
                            : (list[0].isSale.value_or(false) ? QStringLiteral("yes") : QStringLiteral("no")));
            }},
        {QStringLiteral("getEntriesIndex"),
            [] { return QString::number(await(ApiService::getEntriesIndex(localAt(2024, 5, 1))).size()); }},
        {QStringLiteral("getCategories"),
            [] {
                const auto list = await(ApiService::getCategories());
                return QStringLiteral("%1 %2").arg(list.size()).arg(list.empty() ? QString() : list[0].name);
            }},
        {QStringLiteral("getSalesPerProfessional"),
            [] {
                const auto list
                    = await(ApiService::getSalesPerProfessional(localAt(2024, 5, 1), localAt(2024, 5, 31, 23, 59)));
                return QString::number(list.size());
            }},
        {QStringLiteral("getItemsPerProfessional"),
            [] {
                const auto list
                    = await(ApiService::getItemsPerProfessional(localAt(2024, 5, 1), localAt(2024, 5, 31, 23, 59)));
                return QStringLiteral("%1 total=%2").arg(list.size()).arg(list[0].total.value_or(-1));
            }},
    };
    return calls;
}

QString errorText(const ApiError& e) { return QStringLiteral("error %1: %2").arg(int(e.kind())).arg(e.displayText()); }

} // namespace

class TestApiCashier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void reads_data();
    void reads();
    void dateQueries_data();
    void dateQueries();
    void writesSendTheirBodies_data();
    void writesSendTheirBodies();
    void closeClearsTheStoredCashier();
    void refusedCloseKeepsTheStoredCashier();
    void cancelEntryRaisesFalse();

private:
    std::unique_ptr<BackendFixture> m_fx;
};

void TestApiCashier::initTestCase() { pinLocalTimeZone("America/Sao_Paulo"); }

void TestApiCashier::init()
{
    m_fx = std::make_unique<BackendFixture>();
    m_fx->signIn(QStringLiteral("tok"), 4);
}

void TestApiCashier::cleanup() { m_fx.reset(); }

void TestApiCashier::reads_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome");
    const QString backendValue = QStringLiteral("error %1: ").arg(int(ApiError::Kind::BackendValue));
    const QString typeError = QStringLiteral("error %1: ").arg(int(ApiError::Kind::Type));

    QTest::newRow("cashiers") << "getCashiers"
                              << "/cashiers" << 200
                              << QByteArray(R"({"cashiers":[{"id":5,"created_at":"2024-05-01T08:00:00.000Z",)"
                                            R"("updated_at":"2024-05-01T18:00:00.000Z"}]})")
                              << "1 id=5";
    QTest::newRow("cashiers refused") << "getCashiers"
                                      << "/cashiers" << 500 << QByteArray(R"({"messages":"falhou"})")
                                      << backendValue + "falhou";
    QTest::newRow("check with none open")
        << "checkCashier"
        << "/cashiers/check" << 200 << QByteArray(R"({"cashier":-1,"result":"none","entries":[],"sales":[]})")
        << "1 cashier=-1 sales=0";
    QTest::newRow("check 401 ignores messages")
        << "checkCashier"
        << "/cashiers/check" << 401 << QByteArray(R"({"messages":"Token expirado"})")
        << QStringLiteral("error %1: Failed to load check cashiers").arg(int(ApiError::Kind::FixedText));
    QTest::newRow("check 500 html ignores the body")
        << "checkCashier"
        << "/cashiers/check" << 500 << QByteArray("<html></html>")
        << QStringLiteral("error %1: Failed to load check cashiers").arg(int(ApiError::Kind::FixedText));
    QTest::newRow("check list reply is a type error") << "checkCashier"
                                                      << "/cashiers/check" << 200 << QByteArray("[]") << typeError;
    QTest::newRow("detail") << "showCashier"
                            << "/cashiers/3" << 200
                            << QByteArray(R"({"debits":"10.00","cashier":{"id":3},"payment_methods":[]})")
                            << "1 debits=10.00";
    QTest::newRow("position") << "getCashierPosition"
                              << "/cashiers/3/position" << 200
                              << QByteArray(R"({"id":3,"start_amount":100.0,"closing":0.0,"payments":[]})")
                              << "1 closing=0";
    QTest::newRow("position refused") << "getCashierPosition"
                                      << "/cashiers/3/position" << 404
                                      << QByteArray(R"({"messages":["não encontrado"]})")
                                      << backendValue + "não encontrado";
    QTest::newRow("register entries bare list")
        << "getEntries"
        << "/cashiers/3/entries" << 200
        << QByteArray(R"([{"id":1,"amount":"5.00","is_sale":"true","created_at":"2024-05-01T08:00:00.000Z"}])")
        << "1 sale=yes";
    QTest::newRow("register entries wrapped is a type error")
        << "getEntries"
        << "/cashiers/3/entries" << 200 << QByteArray(R"({"entries":[]})") << typeError;
    QTest::newRow("day entries") << "getEntriesIndex"
                                 << "/entries" << 200 << QByteArray(R"({"entries":[]})") << "0";
    QTest::newRow("categories") << "getCategories"
                                << "/categories" << 200 << QByteArray(R"({"categories":[{"id":1,"name":"Sangria"}]})")
                                << "1 Sangria";
    QTest::newRow("sales per professional")
        << "getSalesPerProfessional"
        << "/reports/sales_per_professional" << 200
        << QByteArray(R"({"professionals":[{"professional_name":"Bia"},{}]})") << "2";
    QTest::newRow("items per professional whole reply")
        << "getItemsPerProfessional"
        << "/reports/items_per_professional" << 200
        << QByteArray(R"({"total":3,"professionals":[],"items":[],"professionals_total":[]})") << "1 total=3";
    QTest::newRow("201 is refused") << "getCategories"
                                    << "/categories" << 201 << QByteArray(R"({"categories":[]})")
                                    << QStringLiteral("error %1: ").arg(int(ApiError::Kind::Generic));
}

void TestApiCashier::reads()
{
    QFETCH(QString, call);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    m_fx->backend.on("GET", path, FakeBackend::Reply(status, body));
    QString got;
    try {
        got = readCalls().value(call)();
    } catch (const ApiError& e) {
        got = errorText(e);
    }
    QVERIFY2(got.startsWith(outcome), qPrintable(got));
    const auto sent = m_fx->backend.requests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().method, QByteArray("GET"));
    QCOMPARE(sent.first().path, path);
    QCOMPARE(sent.first().header("Authorization"), QByteArray("tok"));
    QCOMPARE(sent.first().header("X-Unit-Id"), QByteArray("4"));
}

void TestApiCashier::dateQueries_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("query");
    QTest::newRow("day entries") << "getEntriesIndex"
                                 << "/entries" << QStringList {"date=2024-05-01 00:00:00.000"};
    QTest::newRow("sales report") << "getSalesPerProfessional"
                                  << "/reports/sales_per_professional"
                                  << QStringList {
                                         "start_date=2024-05-01 00:00:00.000", "end_date=2024-05-31 23:59:00.000"};
    QTest::newRow("items report") << "getItemsPerProfessional"
                                  << "/reports/items_per_professional"
                                  << QStringList {
                                         "start_date=2024-05-01 00:00:00.000", "end_date=2024-05-31 23:59:00.000"};
}

void TestApiCashier::dateQueries()
{
    QFETCH(QString, call);
    QFETCH(QString, path);
    QFETCH(QStringList, query);
    m_fx->backend.onJson("GET", QStringLiteral("/entries"), 200, {{"entries", Json::array()}});
    m_fx->backend.onJson(
        "GET", QStringLiteral("/reports/sales_per_professional"), 200, {{"professionals", Json::array()}});
    m_fx->backend.on("GET", QStringLiteral("/reports/items_per_professional"),
        FakeBackend::Reply(200, R"({"total":0,"professionals":[],"items":[],"professionals_total":[]})"));
    readCalls().value(call)();
    const auto sent = m_fx->backend.requests().first();
    QCOMPARE(sent.path, path);
    QStringList got;
    for (const auto& [k, v] : sent.query)
        got << k + QLatin1Char('=') + v;
    QCOMPARE(got, query);
}

void TestApiCashier::writesSendTheirBodies_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("open") << "open"
                          << "/cashiers" << QByteArray(R"({"cashier":{"start_amount":100.0}})");
    QTest::newRow("close") << "close"
                           << "/cashiers/3/close" << QByteArray(R"({"id":3,"note":"Sem diferença","deposit":250.0})");
    QTest::newRow("reopen without body") << "reopen"
                                         << "/cashiers/3/reopen" << QByteArray();
    QTest::newRow("start amount") << "start"
                                  << "/cashiers/3/change_start_amount" << QByteArray(R"({"id":3,"start_amount":80.5})");
    QTest::newRow("cash entry") << "entry"
                                << "/entries"
                                << QByteArray(R"({"entry":{"category_id":11,"note":"troco","status":"DONE",)"
                                              R"("cashier_id":3,"operation":"D","amount":20.0,)"
                                              R"("payment_method_id":1,"payment_method_name":"Dinheiro"}})");
}

void TestApiCashier::writesSendTheirBodies()
{
    QFETCH(QString, which);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    const QHash<QString, std::function<QCoro::Task<bool>()>> calls {
        {QStringLiteral("open"), [] { return ApiService::postNewCashier(100); }},
        {QStringLiteral("close"), [] { return ApiService::postCloseCashier(3, QStringLiteral("Sem diferença"), 250); }},
        {QStringLiteral("reopen"), [] { return ApiService::postReopenCashier(3); }},
        {QStringLiteral("start"), [] { return ApiService::postNewStartAmount(3, 80.5); }},
        {QStringLiteral("entry"),
            [] { return ApiService::postEntries(11, QStringLiteral("troco"), 3, QStringLiteral("D"), 20); }},
    };

    m_fx->backend.onJson("POST", path, 200, Json::object());
    QVERIFY(await(calls.value(which)()));
    auto sent = m_fx->backend.requestsTo("POST", path);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().body, body);
    QCOMPARE(sent.first().header("Content-Type"),
        body.isEmpty() ? QByteArray("application/json") : QByteArray("application/json; charset=utf-8"));

    // Every write raises the reply's "messages" when refused, a 201 included.
    m_fx->backend.onJson("POST", path, 201, {{"messages", {"Caixa já aberto"}}});
    const auto error = awaitError(calls.value(which)());
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::BackendValue);
    QCOMPARE(error->value(), Json({"Caixa já aberto"}));
}

void TestApiCashier::closeClearsTheStoredCashier()
{
    LocalStore::instance().set(QStringLiteral("cashierID"), 3);
    m_fx->backend.onJson("POST", QStringLiteral("/cashiers/3/close"), 200, Json::object());
    QVERIFY(await(ApiService::postCloseCashier(3, QString(), 0)));
    const auto stored = LocalStore::instance().get(QStringLiteral("cashierID"));
    QVERIFY(stored); // the key stays
    QVERIFY(stored->is_null());
    QVERIFY(json::parse(m_fx->storeFileText())["cashierID"].is_null());
    QVERIFY(json::parse(m_fx->storeFileText()).contains("cashierID"));
}

void TestApiCashier::refusedCloseKeepsTheStoredCashier()
{
    LocalStore::instance().set(QStringLiteral("cashierID"), 3);
    m_fx->backend.onJson("POST", QStringLiteral("/cashiers/3/close"), 422, {{"messages", "Caixa já fechado"}});
    const auto error = awaitError(ApiService::postCloseCashier(3, QString(), 0));
    QVERIFY(error);
    QCOMPARE(error->value(), Json("Caixa já fechado"));
    QCOMPARE(*LocalStore::instance().get(QStringLiteral("cashierID")), Json(3));
}

void TestApiCashier::cancelEntryRaisesFalse()
{
    m_fx->backend.onJson("DELETE", QStringLiteral("/entries/9"), 200, Json::object());
    QVERIFY(await(ApiService::cancelEntry(9)));
    QVERIFY(m_fx->backend.requests().first().body.isEmpty());

    m_fx->backend.onText("DELETE", QStringLiteral("/entries/9"), 404, "<html></html>", "text/html");
    const auto error = awaitError(ApiService::cancelEntry(9));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::False);
}

QTEST_GUILESS_MAIN(TestApiCashier)
#include "tst_api_cashier.moc"
