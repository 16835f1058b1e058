/*
 * Runs ApiService's sale calls against a fake back-end and checks both directions: the bytes,
 * query and headers that go out, and the value, ApiError or stored id that comes back. A test
 * scripts a reply on m_fx->backend, waits for the call with await or awaitError, then reads the
 * requests the back-end recorded. The fixture is built anew for each data row, but the time limits
 * and the off-thread threshold are static, so cleanup or a scope guard has to put them back. In
 * columns that hold an error kind, -1 means the call must succeed.
 */
#include "services/api_service.h"
#include "support/time_zone.h"
#include "test_helpers.h"

#include <QTcpServer>

#include <limits>

namespace {

// The fields are read in the process's local zone, which initTestCase pins, so the machine's own
// setting plays no part. Local and UTC values are sent differently: only the UTC ones end in Z.
QDateTime localAt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

// Builds a basket row with more keys than the sale body takes. The expected body in
// postSalesBodyAndStoredId has neither name nor subtotal, and point comes out there as
// used_points.
Json row(const char* type, int itemId, double amount, int quantity, double discount, const char* reason, int point)
{
    Json r = Json::object();
    r["name"] = "ignored";
    r["quantity"] = quantity;
    r["amount"] = amount;
    r["item_id"] = itemId;
    r["item_type"] = type;
    r["discount"] = discount;
    // The discount is not taken off here: 10.0 at quantity 2 gives 20.0, and 35.5 at quantity 1
    // gives 35.5 even with a discount of 5.0.
    r["subtotal"] = amount * quantity;
    r["point"] = point;
    r["discount_reason"] = reason;
    return r;
}

// The amounts are text and have to stay text. The expected sale body holds "25.00" in quotes, so
// turning it into a number on the way would fail the byte comparison.
Json payment()
{
    // Built in another key order on purpose: the body puts them in the back-end's order.
    Json p = Json::object();
    p["nsu"] = "";
    p["amount"] = "25.00";
    p["payment_method_id"] = "1";
    p["creditType"] = "";
    p["change_amount"] = "0.00";
    p["parcels"] = "1";
    p["credit_card_flag_id"] = "";
    return p;
}

} // namespace

// Qt Test finds the tests through the private slots, and a slot named like a test plus _data
// supplies its rows. init and cleanup run around each row, not just around each test, so a row
// can't see the requests or replies of the one before.
class TestApiSales : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void salesListQuery_data();
    void salesListQuery();
    void salesLength_data();
    void salesLength();
    void pageKeepsOnlyItsRows_data();
    void pageKeepsOnlyItsRows();
    void saleReadsAndTheirFailures_data();
    void saleReadsAndTheirFailures();
    void postSalesBodyAndStoredId();
    void refusedPostKeepsStoredId();
    void acceptedPostWithoutReadableId_data();
    void acceptedPostWithoutReadableId();
    void cancelSaleSendsItsBodyOnDelete_data();
    void cancelSaleSendsItsBodyOnDelete();
    void nfseOutcomes_data();
    void nfseOutcomes();
    void nfseGivesUpAtItsLimit();
    void nfseTransportFailureIsWrapped();
    void danfeAndEmail();
    void danfeAndEmailFailures();
    void fiscalSendsOutwaitTheSilenceLimit_data();
    void fiscalSendsOutwaitTheSilenceLimit();
    void postAcceptedWithoutBodyIsNoRefusal_data();
    void postAcceptedWithoutBodyIsNoRefusal();

private:
    // Owns the fake back-end and the signed-in state for one row. It is set only between init and
    // cleanup, so the _data methods, which run outside that span, must not touch it.
    std::unique_ptr<BackendFixture> m_fx;
};

// Runs once, ahead of the _data methods, so the local dates they build are already made in the
// pinned zone.
void TestApiSales::initTestCase() { pinLocalTimeZone("America/Sao_Paulo"); }

// The token and unit id given here are the ones salesListQuery expects in the Authorization and
// X-Unit-Id headers. Change them in both places.
void TestApiSales::init()
{
    m_fx = std::make_unique<BackendFixture>();
    m_fx->signIn(QStringLiteral("tok"), 4);
}

// A failed QCOMPARE or QVERIFY returns from the test at once, so limits put back at the end of a
// test body would be missed. Putting them back here covers failing rows too. The 480 seconds must
// match the 480000 ms that nfseGivesUpAtItsLimit expects to find when it starts.
void TestApiSales::cleanup()
{
    ApiService::setNfseTimeLimit(std::chrono::seconds(480));
    ApiCore::inactivityLimit = std::chrono::seconds(60);
    m_fx.reset();
}

// The first row shows that a filter left out still sends its key, with nothing after the equals
// sign. The second shows zero padding and the zone mark: 13:05, second 9, millisecond 7 in UTC
// becomes 13:05:09.007Z.
void TestApiSales::salesListQuery_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<int>("professional"); // 0: no filter
    QTest::addColumn<int>("operatorId");
    QTest::addColumn<QStringList>("query"); // key=value, in order
    QTest::addColumn<QString>("target"); // as sent
    QTest::newRow("no filters keep their keys")
        << localAt(2024, 5, 1) << 0 << 0
        << QStringList {"date=2024-05-01 00:00:00.000", "professional_id=", "charged_id=", "page=1", "per_page=20",
               "sort_field=id", "sort_type=desc"}
        << "/sales?date=2024-05-01%2000%3A00%3A00.000&professional_id=&charged_id=&page=1&per_page=20"
           "&sort_field=id&sort_type=desc";
    QTest::newRow("filters and a UTC date")
        << QDateTime(QDate(2024, 5, 1), QTime(13, 5, 9, 7), Qt::UTC) << 12 << 7
        << QStringList {"date=2024-05-01 13:05:09.007Z", "professional_id=12", "charged_id=7", "page=1", "per_page=20",
               "sort_field=id", "sort_type=desc"}
        << "/sales?date=2024-05-01%2013%3A05%3A09.007Z&professional_id=12&charged_id=7&page=1&per_page=20"
           "&sort_field=id&sort_type=desc";
}

// The decoded pairs and the raw target are compared separately. The pairs show a wrong value or
// order, while the target also pins the encoding: a space goes as %20, not as a plus sign, and a
// colon as %3A.
void TestApiSales::salesListQuery()
{
    QFETCH(QDateTime, date);
    QFETCH(int, professional);
    QFETCH(int, operatorId);
    QFETCH(QStringList, query);
    QFETCH(QString, target);
    m_fx->backend.onJson("GET", QStringLiteral("/sales"), 200, {{"sales", Json::array()}, {"sales_length", 0}});
    // The columns are plain ints, so 0 is turned into an absent optional here. A filter whose id
    // really is 0 can't be written as a row of this table.
    const auto page
        = await(ApiService::getPageOfSales(date, professional ? std::optional<qint64>(professional) : std::nullopt,
            operatorId ? std::optional<qint64>(operatorId) : std::nullopt, 1, 20));
    QCOMPARE(page.sales.size(), size_t(0));
    const auto sent = m_fx->backend.requests().first();
    // The pairs are kept as a list in the order they arrived. A map would hide a changed order or
    // a key sent twice.
    QStringList got;
    for (const auto& [k, v] : sent.query)
        got << k + QLatin1Char('=') + v;
    QCOMPARE(got, query);
    QCOMPARE(sent.target, target);
    QCOMPARE(sent.header("Authorization"), QByteArray("tok"));
    QCOMPARE(sent.header("X-Unit-Id"), QByteArray("4"));
    QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
    QVERIFY(sent.body.isEmpty());
}

// The empty array and the text null are different cases: the first leaves the key out of the
// reply, the second sends a JSON null. Both fall back to counting the two sales. A real is cut,
// not rounded, so 12.9 gives 12.
void TestApiSales::salesLength_data()
{
    QTest::addColumn<QByteArray>("lengthJson"); // empty: key absent
    QTest::addColumn<int>("expected");
    QTest::newRow("integer") << QByteArray("42") << 42;
    QTest::newRow("decimal text") << QByteArray(R"("17")") << 17;
    QTest::newRow("real keeps its whole part") << QByteArray("12.9") << 12;
    QTest::newRow("absent counts the page") << QByteArray() << 2;
    QTest::newRow("null counts the page") << QByteArray("null") << 2;
    QTest::newRow("unreadable text counts the page") << QByteArray(R"("muitas")") << 2;
}

void TestApiSales::salesLength()
{
    QFETCH(QByteArray, lengthJson);
    QFETCH(int, expected);
    // One total is text and the other a number, so reading this page takes both forms through the
    // parser.
    QByteArray body = R"({"sales":[{"id":1,"total":"10.5"},{"id":2,"total":3}]})";
    // The last byte of the body is its closing brace, so inserting at size minus 1 adds the key
    // inside the object. With 42 the body then ends in "sales_length":42 and the brace.
    if (!lengthJson.isEmpty())
        body.insert(body.size() - 1, ",\"sales_length\":" + lengthJson);
    m_fx->backend.on("GET", QStringLiteral("/sales"), FakeBackend::Reply(200, body));
    const auto page = await(ApiService::getPageOfSales(localAt(2024, 5, 1), std::nullopt, std::nullopt, 1, 2));
    QCOMPARE(page.sales.size(), size_t(2));
    QCOMPARE(*page.sales[0].id, qint64(1));
    QCOMPARE(page.sales[0].total, 10.5);
    QCOMPARE(page.salesLength, qint64(expected));
}

// The rows vary where the reply is read, whether it states a length, and whether a record beyond
// the page is malformed. The results must not depend on the first of these.
void TestApiSales::pageKeepsOnlyItsRows_data()
{
    QTest::addColumn<bool>("onWorker");
    QTest::addColumn<bool>("withLength");
    QTest::addColumn<bool>("badRecordPastThePage");
    QTest::newRow("on the spot") << false << true << false;
    QTest::newRow("on a worker") << true << true << false;
    QTest::newRow("no length counts the whole reply") << true << false << false;
    QTest::newRow("a record past the page is still checked") << true << true << true;
}

// The reply holds 25 sales while page 1 of 10 is asked for, so ids 1 to 10 must remain. The length
// is 40 when the reply states it. Otherwise it is 25, the count of the whole reply, not the 10
// rows that were kept.
void TestApiSales::pageKeepsOnlyItsRows()
{
    QFETCH(bool, onWorker);
    QFETCH(bool, withLength);
    QFETCH(bool, badRecordPastThePage);
    const qsizetype threshold = ApiCore::offThreadFrom;
    // The threshold is static and the checks below can return early, so a guard restores it on
    // every way out of the test.
    const OnScopeExit restore([threshold] { ApiCore::offThreadFrom = threshold; });
    // The two extremes take the body's size out of the choice: 0 for the worker rows, the largest
    // qsizetype for the row read on the spot.
    ApiCore::offThreadFrom = onWorker ? 0 : std::numeric_limits<qsizetype>::max();
    // A back-end that sends more than the page asked for.
    Json sales = Json::array();
    for (int id = 1; id <= 25; ++id)
        sales.push_back(Json {{"id", id}, {"total", "1.00"}});
    // Index 19 is the twentieth record, well past the ten that are kept. A number where an object
    // belongs must still raise a Type error, which shows that records are checked even when the
    // page drops them.
    if (badRecordPastThePage)
        sales[19] = 7;
    Json body {{"sales", sales}};
    if (withLength)
        body["sales_length"] = 40;
    m_fx->backend.onJson("GET", QStringLiteral("/sales"), 200, body);
    try {
        const auto page = await(ApiService::getPageOfSales(localAt(2024, 5, 1), std::nullopt, std::nullopt, 1, 10));
        // Getting a page back is itself a failure when the reply held a bad record. The catch
        // branch makes the opposite check, so neither outcome can pass for the wrong row.
        QVERIFY(!badRecordPastThePage);
        QCOMPARE(page.sales.size(), size_t(10));
        QCOMPARE(*page.sales.front().id, qint64(1));
        QCOMPARE(*page.sales.back().id, qint64(10));
        QCOMPARE(page.salesLength, qint64(withLength ? 40 : 25));
    } catch (const ApiError& e) {
        QVERIFY(badRecordPastThePage);
        QCOMPARE(e.kind(), ApiError::Kind::Type);
    }
}

// getSale and saleShow read the same address but differ on refusal. For the same 404 body, getSale
// raises the list as a BackendValue and saleShow raises a FixedText, both shown as a and b on two
// lines. A 201 is refused even with a readable sale in it, so for these reads only 200 counts as
// success.
void TestApiSales::saleReadsAndTheirFailures_data()
{
    QTest::addColumn<bool>("show"); // saleShow, else getSale
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind"); // -1: success
    QTest::addColumn<QString>("text");
    using K = ApiError::Kind;
    const QByteArray sale
        = R"({"sale":{"id":9,"status":"DONE","sale_items":[{"item_type":"Product","amount":"10.00"}]}})";
    QTest::newRow("getSale reads the sale") << false << 200 << sale << -1 << QString();
    QTest::newRow("saleShow reads the sale") << true << 200 << sale << -1 << QString();
    QTest::newRow("getSale raises the list itself")
        << false << 404 << QByteArray(R"({"messages":["a","b"]})") << int(K::BackendValue) << "a\nb";
    QTest::newRow("saleShow raises an error with its text")
        << true << 404 << QByteArray(R"({"messages":["a","b"]})") << int(K::FixedText) << "a\nb";
    QTest::newRow("201 is refused") << false << 201 << sale << int(K::Generic) << QString();
    QTest::newRow("sale missing is a type error")
        << false << 200 << QByteArray(R"({"data":{}})") << int(K::Type) << QString();
    QTest::newRow("html error page") << true << 500 << QByteArray("<html>erro</html>") << int(K::Parse) << QString();
}

void TestApiSales::saleReadsAndTheirFailures()
{
    QFETCH(bool, show);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, text);
    m_fx->backend.on("GET", QStringLiteral("/sales/9"), FakeBackend::Reply(status, body));
    try {
        const Sale sale = await(show ? ApiService::saleShow(9) : ApiService::getSale(9));
        // A row that expects an error fails here if the call returns, since its kind isn't -1.
        QCOMPARE(kind, -1);
        QCOMPARE(*sale.id, qint64(9));
        QVERIFY(sale.hasProducts());
    } catch (const ApiError& e) {
        QCOMPARE(int(e.kind()), kind);
        // Rows with no text leave the wording unchecked and rely on the kind alone.
        if (!text.isEmpty())
            QCOMPARE(e.displayText(), text);
        if (e.kind() == ApiError::Kind::BackendValue)
            QCOMPARE(e.value(), Json({"a", "b"}));
    }
    // Exactly one request, in the failing rows as well: a refused read is not tried again.
    QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/sales/9")).size(), 1);
}

// Checks a posted sale from end to end: the exact body, the id returned, the same id stored under
// idXML, and what reaches the console. A second post then covers the optional parts.
void TestApiSales::postSalesBodyAndStoredId()
{
    m_fx->backend.onJson("POST", QStringLiteral("/sales"), 200, {{"id", 321}, {"status", "DONE"}});
    ConsoleCapture console;
    std::vector<Json> rows {row("Product", 5, 10.0, 2, 0.0, "", 0), row("Service", 8, 35.5, 1, 5.0, "cliente", 3)};
    // The three Cents arguments are total, subtotal and discount, in that order. The rows add up
    // to 10.0 * 2 + 35.5 = 55.5, and taking off 5.0 leaves 50.5, so 5050, 5550 and 500 agree with
    // them and appear in the body as 50.5, 55.5 and 5.0.
    const std::optional<qint64> id = await(ApiService::postSales(std::nullopt, 77, 12, QStringLiteral("1.4.0"), 7, rows,
        Cents(5050), Cents(5550), Cents(500), {payment()}, false));
    QCOMPARE(id, std::optional<qint64>(321));

    // The comparison is on bytes, so key order and number format are part of what is checked: 10.0
    // must not shrink to 10, and the payment keys must be reordered from the way payment() lists
    // them.
    const QByteArray expected
        = R"({"sale":{"customer_id":null,"total":50.5,"subtotal":55.5,"discount":5.0,)"
          R"("cashier_id":77,"version":"1.4.0","professional_id":12,"charged_id":7,"status":"DONE",)"
          R"("sale_items":[{"item_type":"Product","item_id":5,"amount":10.0,"quantity":2,)"
          R"("discount":0.0,"discount_reason":"","used_points":0},)"
          R"({"item_type":"Service","item_id":8,"amount":35.5,"quantity":1,"discount":5.0,)"
          R"("discount_reason":"cliente","used_points":3}],)"
          R"("sale_payments":[{"payment_method_id":"1","amount":"25.00","change_amount":"0.00",)"
          R"("parcels":"1","credit_card_flag_id":"","nsu":"","creditType":""}],"reset_design":0}})";
    const auto sent = m_fx->backend.requestsTo("POST", QStringLiteral("/sales"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().body, expected);
    QCOMPARE(sent.first().header("Content-Type"), QByteArray("application/json; charset=utf-8"));
    QCOMPARE(*LocalStore::instance().get(QStringLiteral("idXML")), Json(321));
    // The body is expected in the console log, but the token that travelled in the header is not.
    QVERIFY(console.all().contains(QString::fromUtf8(expected)));
    QVERIFY(!console.all().contains(QStringLiteral("tok")));

    // A client courtesy among the rows and a customer.
    m_fx->backend.clearRequests();
    // Only the recorded requests were dropped, so the reply scripted at the top still answers and
    // an id comes back. The last argument, true, is what turns reset_design from 0 to 1.
    QVERIFY(await(ApiService::postSales(41, 77, 12, QString(), 7, rows, Cents(100), Cents(100), Cents(), {}, true)));
    const Json second = *m_fx->backend.requests().first().json;
    QCOMPARE(second["sale"]["customer_id"], Json(41));
    QCOMPARE(second["sale"]["version"], Json(""));
    QCOMPARE(second["sale"]["reset_design"], Json(1));
    // With no payments the key is still sent, as an empty array.
    QCOMPARE(second["sale"]["sale_payments"], Json::array());
}

// The rows walk the edges of what counts as an id. Text is accepted if it holds a positive whole
// number, and a real is accepted only without a fraction: 456.0 gives 456, 456.5 gives none. Zero
// and negatives give none in any form.
void TestApiSales::acceptedPostWithoutReadableId_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<std::optional<qint64>>("id");
    QTest::newRow("not json") << QByteArray("<html>ok</html>") << std::optional<qint64>();
    QTest::newRow("no id") << QByteArray(R"({"status":"DONE"})") << std::optional<qint64>();
    QTest::newRow("id as text") << QByteArray(R"({"id":"456"})") << std::optional<qint64>(456);
    QTest::newRow("empty") << QByteArray() << std::optional<qint64>();
    QTest::newRow("whole real") << QByteArray(R"({"id":456.0})") << std::optional<qint64>(456);
    QTest::newRow("fraction") << QByteArray(R"({"id":456.5})") << std::optional<qint64>();
    // Used to be cast out of range: "Venda #-9223372036854775808" and a GET of that sale.
    QTest::newRow("real beyond qint64") << QByteArray(R"({"id":9.3e18})") << std::optional<qint64>();
    QTest::newRow("real below qint64") << QByteArray(R"({"id":-9.3e18})") << std::optional<qint64>();
    QTest::newRow("largest real") << QByteArray(R"({"id":1e308})") << std::optional<qint64>();
    // This integer is too large even for an unsigned 64-bit value. The one in the next row does
    // fit unsigned, but is exactly one above the largest qint64, 9223372036854775807, so the two
    // overflow at different points.
    QTest::newRow("integer beyond unsigned") << QByteArray(R"({"id":92233720368547758070})") << std::optional<qint64>();
    QTest::newRow("integer beyond qint64") << QByteArray(R"({"id":9223372036854775808})") << std::optional<qint64>();
    // Used to be "Venda #-5", read back from GET /sales/-5.
    QTest::newRow("negative") << QByteArray(R"({"id":-5})") << std::optional<qint64>();
    QTest::newRow("negative text") << QByteArray(R"({"id":"-5"})") << std::optional<qint64>();
    QTest::newRow("zero") << QByteArray(R"({"id":0})") << std::optional<qint64>();
}

// A 200 means the sale exists: whatever its body, posting must not raise (a retry would post it twice).
void TestApiSales::acceptedPostWithoutReadableId()
{
    QFETCH(QByteArray, body);
    QFETCH(std::optional<qint64>, id);
    // The content type says JSON even for the HTML and empty bodies, so only the bytes themselves
    // can show that there is no id to read.
    m_fx->backend.onText("POST", QStringLiteral("/sales"), 200, body, "application/json");
    QCOMPARE(await(ApiService::postSales(
                 std::nullopt, 1, 2, QStringLiteral("1"), 3, {}, Cents(100), Cents(100), Cents(), {}, false)),
        id);
}

// A known id is stored first, so both overwriting it and removing it on a refusal would show at
// the end. The back-end's messages must also come through as the JSON list that was sent.
void TestApiSales::refusedPostKeepsStoredId()
{
    LocalStore::instance().set(QStringLiteral("idXML"), 100);
    m_fx->backend.onJson("POST", QStringLiteral("/sales"), 422, {{"messages", {"Caixa fechado"}}});
    const auto error = awaitError(ApiService::postSales(
        std::nullopt, 1, 2, QStringLiteral("1"), 3, {}, Cents(100), Cents(100), Cents(), {}, false));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::BackendValue);
    QCOMPARE(error->value(), Json({"Caixa fechado"}));
    QCOMPARE(*LocalStore::instance().get(QStringLiteral("idXML")), Json(100));
}

// The expected bodies pin how each state of a cancellation is written. A local time has no zone
// mark, and a UTC time keeps its Z while its T becomes a space. Without a time, canceled_at is the
// word null in quotes, whereas a missing cancel_xml is a real JSON null.
void TestApiSales::cancelSaleSendsItsBodyOnDelete_data()
{
    QTest::addColumn<bool>("canceledBefore"); // the sale already holds a cancellation time and XML
    QTest::addColumn<QByteArray>("read"); // else the sale as read from the back-end, when not empty
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("expectedBody");
    QTest::newRow("fields as set") << true << QByteArray() << 200
                                   << QByteArray(
                                          R"({"reason":"Cliente desistiu","canceled_at":"2024-05-01 10:20:30.456",)"
                                          R"("cancel_xml":""})");
    QTest::newRow("a read UTC time goes back as read")
        << false << QByteArray(R"({"id":55,"canceled_at":"2024-05-01T13:00:00.000Z","cancel_xml":"<x/>"})") << 200
        << QByteArray(R"({"reason":"Cliente desistiu","canceled_at":"2024-05-01 13:00:00.000Z","cancel_xml":"<x/>"})");
    QTest::newRow("never canceled: text null and null xml")
        << false << QByteArray() << 200
        << QByteArray(R"({"reason":"Cliente desistiu","canceled_at":"null","cancel_xml":null})");
    QTest::newRow("refusal raises false")
        << false << QByteArray() << 422
        << QByteArray(R"({"reason":"Cliente desistiu","canceled_at":"null","cancel_xml":null})");
}

void TestApiSales::cancelSaleSendsItsBodyOnDelete()
{
    QFETCH(bool, canceledBefore);
    QFETCH(QByteArray, read);
    QFETCH(int, status);
    QFETCH(QByteArray, expectedBody);
    Sale sale = read.isEmpty() ? Sale() : Sale::fromJson(json::parse(read));
    // Set after the sale is made because a default Sale is used when the row reads none. The id
    // also decides the address that the request must reach.
    sale.id = 55;
    if (canceledBefore) {
        sale.canceledAt = localAt(2024, 5, 1, 10, 20, 30, 456);
        sale.cancelXml = QString();
    }
    // The same messages body is sent with both statuses, so the 200 rows show that the status
    // decides and not the presence of a message.
    m_fx->backend.onJson("DELETE", QStringLiteral("/sales/55"), status, {{"messages", "não pode"}});
    const auto error = awaitError(ApiService::cancelSale(sale, QStringLiteral("Cliente desistiu")));
    if (status == 200) {
        QVERIFY(!error);
    } else {
        QVERIFY(error);
        QCOMPARE(error->kind(), ApiError::Kind::False);
    }
    const auto sent = m_fx->backend.requestsTo("DELETE", QStringLiteral("/sales/55"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().body, expectedBody);
    QCOMPARE(sent.first().header("Content-Type"), QByteArray("application/json; charset=utf-8"));
}

// These rows fix how a failed send is explained. The message key wins over messages and is raised
// as it came, even when it is an object. JSON without message gives a fixed text, and a reply that
// isn't JSON gives the connection text, whether its status was 500 or 200.
void TestApiSales::nfseOutcomes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind"); // -1: success
    QTest::addColumn<QString>("text");
    using K = ApiError::Kind;
    QTest::newRow("200 gives the reply") << 200 << QByteArray(R"({"success":true,"nfse_rps":"123"})") << -1
                                         << QString();
    QTest::newRow("500 raises message as sent")
        << 500 << QByteArray(R"({"message":{"code":"E1"},"messages":"x"})") << int(K::BackendValue) << QString();
    QTest::newRow("500 without message") << 500 << QByteArray(R"({"messages":"x"})") << int(K::FixedText)
                                         << "Erro ao enviar NFSe";
    QTest::newRow("500 html page") << 500 << QByteArray("<!DOCTYPE html><html></html>") << int(K::FixedText)
                                   << "Erro de conexão: ";
    QTest::newRow("200 that is not JSON") << 200 << QByteArray("ok") << int(K::FixedText) << "Erro de conexão: ";
}

void TestApiSales::nfseOutcomes()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, text);
    m_fx->backend.on("POST", QStringLiteral("/sales/31/send_nfse"), FakeBackend::Reply(status, body));
    try {
        const Json reply = await(ApiService::sendNfse(31));
        QCOMPARE(kind, -1);
        QCOMPARE(reply, Json::parse(body.constData()));
    } catch (const ApiError& e) {
        QCOMPARE(int(e.kind()), kind);
        // Only the start is compared, because for unreadable replies the parser's own words follow
        // the prefix. Rows without a text pass this check, as every string starts with an empty
        // one.
        QVERIFY2(e.displayText().startsWith(text), qPrintable(e.displayText()));
        if (e.kind() == ApiError::Kind::BackendValue)
            QCOMPARE(e.value(), Json({{"code", "E1"}}));
        if (text.startsWith(QStringLiteral("Erro de conexão")))
            QVERIFY(e.displayText().size() > text.size()); // the reader's own text follows
    }
    const auto sent = m_fx->backend.requestsTo("POST", QStringLiteral("/sales/31/send_nfse"));
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.first().body.isEmpty());
    QCOMPARE(sent.first().header("Content-Type"), QByteArray("application/json"));
}

// Takes the limit through three cases: a reply slower than the limit, one well inside it, and one
// that stays silent longer than the general limit allows.
void TestApiSales::nfseGivesUpAtItsLimit()
{
    // Read before the test changes it, so this checks the value in force when nobody has set a
    // shorter one: 480000 ms, or eight minutes.
    QCOMPARE(ApiService::nfseTimeLimit(), std::chrono::milliseconds(480000));
    ApiService::setNfseTimeLimit(std::chrono::milliseconds(300));
    FakeBackend::Reply slow(200, R"({"success":true})");
    slow.delayMs = 2000;
    m_fx->backend.on("POST", QStringLiteral("/sales/31/send_nfse"), slow);
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    try {
        await(ApiService::sendNfse(31));
    } catch (const NfseTimeoutException&) {
        // The timeout has an exception type of its own. An ApiError in its place would mean that
        // the wait ended for another reason.
        timedOut = true;
    } catch (const ApiError& e) {
        QFAIL(qPrintable(QStringLiteral("other failure: ") + e.displayText()));
    }
    QVERIFY(timedOut);
    // The limit is 300 ms and the reply comes after 2000 ms. An end before 1500 ms can therefore
    // only come from the limit, with over a second to spare on a slow machine.
    QVERIFY2(clock.elapsed() < 1500, "the limit must end the wait, not the reply");

    // A reply inside the limit is not affected by it.
    slow.delayMs = 50;
    m_fx->backend.on("POST", QStringLiteral("/sales/31/send_nfse"), slow);
    QCOMPARE(await(ApiService::sendNfse(31)), Json({{"success", true}}));

    // Nor by the silence limit of every other request: a long emission is silent by nature.
    ApiService::setNfseTimeLimit(std::chrono::seconds(5));
    // The reply's 400 ms lies between the two limits: past the 100 ms of silence allowed here,
    // well within the 5 seconds set for the send. It would be cut off if the silence limit
    // applied.
    ApiCore::inactivityLimit = std::chrono::milliseconds(100);
    slow.delayMs = 400;
    m_fx->backend.on("POST", QStringLiteral("/sales/31/send_nfse"), slow);
    QCOMPARE(await(ApiService::sendNfse(31)), Json({{"success", true}}));
}

// Listening on port 0 lets the system choose a free port, and closing the server leaves nothing
// there to answer. The refused connection must come out with the same prefix as an unreadable
// reply, without the general transport wording inside it.
void TestApiSales::nfseTransportFailureIsWrapped()
{
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    ApiCore::api = QStringLiteral("http://127.0.0.1:%1/api/v1").arg(closedPort);
    const auto error = awaitError(ApiService::sendNfse(31));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::FixedText);
    QVERIFY2(error->displayText().startsWith(QStringLiteral("Erro de conexão: ")), qPrintable(error->displayText()));
    QVERIFY(!error->displayText().contains(QStringLiteral("Falha de comunicação")));
}

void TestApiSales::danfeAndEmail()
{
    m_fx->backend.onJson("POST", QStringLiteral("/sales/31/send_danfe"), 200, {{"authorization_xml", "<nfeProc/>"}});
    m_fx->backend.onJson("POST", QStringLiteral("/sales/31/send_xml"), 200, Json::object());
    QCOMPARE(await(ApiService::sendDanfe(31)), Json({{"authorization_xml", "<nfeProc/>"}}));
    // The address holds characters with a meaning in a query. Sent unescaped, &cc= would start a
    // second parameter and #y would be cut off as a fragment, so one parameter with the same value
    // proves the encoding.
    const QString email = QStringLiteral("ana+nf@x.com.br&cc=#y");
    QVERIFY(await(ApiService::sendEmailNFE(31, email)));

    const auto danfe = m_fx->backend.requestsTo("POST", QStringLiteral("/sales/31/send_danfe")).first();
    QVERIFY(danfe.body.isEmpty());
    QVERIFY(danfe.query.empty());
    QCOMPARE(danfe.header("Authorization"), QByteArray("tok"));
    const auto mail = m_fx->backend.requestsTo("POST", QStringLiteral("/sales/31/send_xml")).first();
    QVERIFY(mail.body.isEmpty());
    QCOMPARE(mail.query.size(), size_t(1));
    QCOMPARE(mail.queryValue(QStringLiteral("email")), email);
}

void TestApiSales::fiscalSendsOutwaitTheSilenceLimit_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("send_danfe") << "/sales/31/send_danfe";
    QTest::newRow("send_xml") << "/sales/31/send_xml";
}

// The silence limit is 300 ms, the reply takes 1500 ms and the send limit is 30 seconds. The call
// can only succeed if it waits by the send limit.
void TestApiSales::fiscalSendsOutwaitTheSilenceLimit()
{
    QFETCH(QString, path);
    // The fiscal service may take as long as the NFS-e send is given; the reads' silence limit used to cut it off.
    ApiCore::inactivityLimit = std::chrono::milliseconds(300);
    ApiService::setNfseTimeLimit(std::chrono::seconds(30));
    FakeBackend::Reply slow {200, R"({"authorization_xml": "<nfeProc/>"})"};
    slow.delayMs = 1500;
    m_fx->backend.on("POST", path, slow);
    const std::optional<ApiError> error = path.endsWith(QLatin1String("send_danfe"))
        ? awaitError(ApiService::sendDanfe(31))
        : awaitError(ApiService::sendEmailNFE(31, QStringLiteral("a@b.com")));
    // On success there is no error to take a text from, so the message is read only when there is
    // one.
    QVERIFY2(!error, error ? qPrintable(error->displayText()) : "");
    QCOMPARE(m_fx->backend.requestsTo("POST", path).size(), 1);
}

void TestApiSales::postAcceptedWithoutBodyIsNoRefusal_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("201") << 201;
    QTest::newRow("202") << 202;
    QTest::newRow("204") << 204;
}

// The call still raises here, unlike with an empty 200, which gives no id and no error. What
// matters is that the error isn't a Parse one and carries the status, which lets a caller tell an
// accepted sale from a refused one.
void TestApiSales::postAcceptedWithoutBodyIsNoRefusal()
{
    QFETCH(int, status);
    // The back-end took the sale: its empty body is no refusal, and no English parse error reaches the operator.
    m_fx->backend.onText("POST", QStringLiteral("/sales"), status, QByteArray(), "application/json");
    const auto error = awaitError(ApiService::postSales(
        std::nullopt, 1, 2, QStringLiteral("1"), 3, {}, Cents(100), Cents(100), Cents(), {}, false));
    QVERIFY(error);
    QVERIFY2(error->kind() != ApiError::Kind::Parse, qPrintable(error->displayText()));
    QVERIFY2(!error->displayText().contains(QLatin1String("parse")), qPrintable(error->displayText()));
    QCOMPARE(error->status(), status);
}

// The two sends report refusals differently: sendDanfe raises the back-end's message as a value,
// while sendEmailNFE raises a Generic error. Both replies must be in the console, which for the
// e-mail is where the back-end's words can be found.
void TestApiSales::danfeAndEmailFailures()
{
    m_fx->backend.onJson("POST", QStringLiteral("/sales/31/send_danfe"), 422, {{"message", "Rejeição 539"}});
    m_fx->backend.onJson("POST", QStringLiteral("/sales/31/send_xml"), 500, {{"messages", "sem message"}});
    ConsoleCapture console;
    const auto danfe = awaitError(ApiService::sendDanfe(31));
    QVERIFY(danfe);
    QCOMPARE(danfe->kind(), ApiError::Kind::BackendValue);
    QCOMPARE(danfe->value(), Json("Rejeição 539"));
    QVERIFY(console.all().contains(QStringLiteral(R"({"message":"Rejeição 539"})")));

    const auto mail = awaitError(ApiService::sendEmailNFE(31, QStringLiteral("a@b.c")));
    QVERIFY(mail);
    QCOMPARE(mail->kind(), ApiError::Kind::Generic);
    QVERIFY(console.all().contains(QStringLiteral(R"({"messages":"sem message"})")));
    QVERIFY(!console.all().contains(QStringLiteral("tok")));
}

// Gives the test an application object without a GUI, which the network calls need for their event
// loop. The moc file has to be included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestApiSales)
#include "tst_api_sales.moc"
