/*
 * Checks the catalogue and customer calls of ApiService against a fake back-end, comparing what
 * each call returns or raises with the exact request it sent. Each test registers replies by
 * method and path, runs the call to its end with await or awaitError, then reads the recorded
 * requests. The list and existence tables write an expected failure in the same column as an
 * expected result, so one test body covers both. A new signed-in fixture is made before each test
 * or data row, so replies and requests don't carry over.
 */
#include "services/api_service.h"
#include "test_helpers.h"

#include <functional>

namespace {

// Runs one list operation and gives the number of records it read.
using ListCall = std::function<size_t()>;

// Maps the label in a row's call column to the operation to run. Labels needn't match the method:
// getMymaterials runs getSupplies. A label absent here yields an empty function, and calling that
// throws std::bad_function_call, which the ApiError handler in listOperations doesn't catch.
const QHash<QString, ListCall>& listCalls()
{
    static const QHash<QString, ListCall> calls {
        {QStringLiteral("getItens"), [] { return await(ApiService::getItems()).size(); }},
        {QStringLiteral("getServices"), [] { return await(ApiService::getServices()).size(); }},
        {QStringLiteral("getProducts"), [] { return await(ApiService::getProducts()).size(); }},
        {QStringLiteral("getMymaterials"), [] { return await(ApiService::getSupplies()).size(); }},
        {QStringLiteral("getProfessionals"), [] { return await(ApiService::getProfessionals()).size(); }},
        {QStringLiteral("getChannels"), [] { return await(ApiService::getChannels()).size(); }},
        {QStringLiteral("getPayment"), [] { return await(ApiService::getPayment()).size(); }},
        {QStringLiteral("getCredit"), [] { return await(ApiService::getCredit()).size(); }},
        {QStringLiteral("getCustomers"), [] { return await(ApiService::getCustomers(QStringLiteral("x"))).size(); }},
    };
    return calls;
}

} // namespace

class TestApiCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listOperations_data();
    void listOperations();
    void writesSendTheirBodies();
    void customerSaveReadsBackByTheRepliedId();
    void customerSaveFailures_data();
    void customerSaveFailures();
    void customerIdFromTextMustBeDigits();
    void customerSearchSendsTheTextAsTyped();
    void existenceChecks_data();
    void existenceChecks();

private:
    std::unique_ptr<BackendFixture> m_fx;
};

void TestApiCatalogue::init()
{
    // Qt Test runs this before each data row as well as each plain test. The token and unit given
    // below are the values listOperations expects in its headers.
    m_fx = std::make_unique<BackendFixture>();
    m_fx->signIn(QStringLiteral("tok"), 4);
}

void TestApiCatalogue::cleanup() { m_fx.reset(); }

void TestApiCatalogue::listOperations_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("expected"); // records read; -1 and below: the ApiError kind raised, negated minus one

    // Folds an error kind into the same integer column as a record count. Kind 0 becomes -1 and
    // kind 3 becomes -4, so an error can't be taken for an empty list, which is 0.
    auto fails = [](ApiError::Kind k) { return -1 - int(k); };
    using K = ApiError::Kind;
    QTest::newRow("items") << "getItens"
                           << "/items" << 200 << QByteArray(R"({"items":[{"id":1,"name":"Corte","type":"Service"}]})")
                           << 1;
    QTest::newRow("services") << "getServices"
                              << "/services" << 200 << QByteArray(R"({"services":[{"id":1},{"id":2}]})") << 2;
    QTest::newRow("products") << "getProducts"
                              << "/products" << 200 << QByteArray(R"({"products":[]})") << 0;
    QTest::newRow("materials") << "getMymaterials"
                               << "/materials" << 200 << QByteArray(R"({"materials":[{"id":3}]})") << 1;
    QTest::newRow("employees") << "getProfessionals"
                               << "/users/employees" << 200 << QByteArray(R"({"users":[{"id":1,"profile":null}]})")
                               << 1;
    QTest::newRow("channels") << "getChannels"
                              << "/channels" << 200 << QByteArray(R"({"channels":[{"id":null,"name":"Insta"}]})") << 1;
    QTest::newRow("payment methods") << "getPayment"
                                     << "/payment_methods" << 200
                                     << QByteArray(R"({"payment_methods":[{"id":1,"name":"Dinheiro"}]})") << 1;
    QTest::newRow("card brands bare list")
        << "getCredit"
        << "/credit_card_flags" << 200 << QByteArray(R"([{"id":1,"name":"Visa","image_url":"u"}])") << 1;
    // The second record has no id, just an unrelated key, and still counts: customers come through
    // without the type check that fails a channel below.
    QTest::newRow("customers as sent") << "getCustomers"
                                       << "/customers" << 200
                                       << QByteArray(R"({"customers":[{"id":1},{"anything":true}]})") << 2;
    QTest::newRow("card brands wrapped is a type error")
        << "getCredit"
        << "/credit_card_flags" << 200 << QByteArray(R"({"flags":[]})") << fails(K::Type);
    QTest::newRow("missing list key") << "getItens"
                                      << "/items" << 200 << QByteArray(R"({"data":[]})") << fails(K::Type);
    // The first record is fine, but the text id of the second raises Type for the whole call: it
    // isn't skipped and no partial list comes back.
    QTest::newRow("one bad record fails the list")
        << "getChannels"
        << "/channels" << 200 << QByteArray(R"({"channels":[{"id":1},{"id":"2"}]})") << fails(K::Type);
    QTest::newRow("refusal raises messages")
        << "getProducts"
        << "/products" << 422 << QByteArray(R"({"messages":["sem unidade"]})") << fails(K::BackendValue);
    // A 201 with a well-formed body still raises Generic; being in the success range isn't enough.
    QTest::newRow("201 is refused") << "getServices"
                                    << "/services" << 201 << QByteArray(R"({"services":[]})") << fails(K::Generic);
    // The body isn't JSON, so the failure surfaces as Parse and the 502 doesn't decide the kind.
    QTest::newRow("html error page") << "getProfessionals"
                                     << "/users/employees" << 502 << QByteArray("<html></html>") << fails(K::Parse);
}

void TestApiCatalogue::listOperations()
{
    QFETCH(QString, call);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, expected);
    m_fx->backend.on("GET", path, FakeBackend::Reply(status, body));
    int outcome = 0;
    try {
        outcome = int(listCalls().value(call)());
    } catch (const ApiError& e) {
        // Same formula as the fails helper in the data slot; changing one without the other breaks
        // the error rows.
        outcome = -1 - int(e.kind());
        if (e.kind() == ApiError::Kind::BackendValue)
            QCOMPARE(e.value(), Json({"sem unidade"}));
    }
    QCOMPARE(outcome, expected);
    const auto sent = m_fx->backend.requests();
    // Error rows must also show a single request, so a retry after a 422 or 502 would fail here.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().method, QByteArray("GET"));
    QCOMPARE(sent.first().path, path);
    // The token goes out bare, with no scheme word in front, and the unit id 4 travels as text.
    QCOMPARE(sent.first().header("Authorization"), QByteArray("tok"));
    QCOMPARE(sent.first().header("X-Unit-Id"), QByteArray("4"));
}

void TestApiCatalogue::writesSendTheirBodies()
{
    m_fx->backend.onJson("POST", QStringLiteral("/materials"), 200, Json::object());
    m_fx->backend.onJson("POST", QStringLiteral("/adjusts"), 200, Json::object());
    QVERIFY(await(ApiService::postSupply(QStringLiteral("Luva"), 10, 2)));
    QVERIFY(await(ApiService::postAdjusts(
        3, QStringLiteral("Material"), QStringLiteral("Perda"), QStringLiteral("OUT"), QStringLiteral("5"))));
    const auto sent = m_fx->backend.requests();
    // Bodies are compared as bytes, which pins key order and number format too: name comes before
    // initial_quantity, so the keys aren't sorted alphabetically.
    QCOMPARE(sent[0].body, QByteArray(R"({"material":{"name":"Luva","initial_quantity":10,"minimum_quantity":2}})"));
    QCOMPARE(sent[1].body,
        QByteArray(
            R"({"adjust":{"item_id":3,"item_type":"Material","reason":"Perda","operation":"OUT","quantity":"5"}})"));
    QCOMPARE(sent[1].header("Content-Type"), QByteArray("application/json; charset=utf-8"));

    // Takes the place of the 200 reply registered above, so the next adjustment meets a 201 and
    // must be refused.
    m_fx->backend.onJson("POST", QStringLiteral("/adjusts"), 201, Json::object());
    const auto error = awaitError(
        ApiService::postAdjusts(3, QStringLiteral("Product"), QString(), QStringLiteral("IN"), QStringLiteral("1")));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::Generic);
}

// Supplies the input whose exact body is spelled out in customerSaveReadsBackByTheRepliedId, so a
// changed value here needs the same change there. The null complement goes out as an empty string,
// and channelId stays text while number is numeric.
static CustomerFields sampleCustomer()
{
    CustomerFields c;
    c.name = QStringLiteral("João");
    c.phone = QStringLiteral("11999990000");
    c.email = QStringLiteral("j@x.com");
    c.zip = QStringLiteral("01001000");
    c.address = QStringLiteral("Praça da Sé");
    c.city = QStringLiteral("São Paulo");
    c.country = QStringLiteral("Brasil");
    c.state = QStringLiteral("SP");
    c.neighborhood = QStringLiteral("Sé");
    c.number = 100;
    c.gender = QStringLiteral("M");
    c.birthdate = QStringLiteral("1990-01-31");
    c.complement = QString();
    c.federalTaxId = QStringLiteral("52998224725");
    c.channelId = QStringLiteral("2");
    c.note = QStringLiteral("prefere manhã");
    return c;
}

void TestApiCatalogue::customerSaveReadsBackByTheRepliedId()
{
    // The PUT to 41 replies with 42, and the two customers have different names, so the returned
    // name tells which one was read back.
    m_fx->backend.onJson("POST", QStringLiteral("/customers"), 200, {{"id", 41}});
    m_fx->backend.onJson("PUT", QStringLiteral("/customers/41"), 200, {{"id", 42}});
    m_fx->backend.onJson("GET", QStringLiteral("/customers/41"), 200, {{"customer", {{"id", 41}, {"name", "João"}}}});
    m_fx->backend.onJson("GET", QStringLiteral("/customers/42"), 200, {{"customer", {{"id", 42}, {"name", "Outro"}}}});

    const Json created = await(ApiService::postCustomers(sampleCustomer()));
    QCOMPARE(created["id"], Json(41));
    const auto post = m_fx->backend.requestsTo("POST", QStringLiteral("/customers")).first();
    // The expected text is UTF-8 written as escapes, with ã as c3 a3. The a after ç is written
    // \x61 because a hex escape takes in every hex digit that follows, so a plain a would be
    // absorbed into \xa7.
    QCOMPARE(post.body,
        QByteArray(
            "{\"customer\":{\"name\":\"Jo\xc3\xa3o\",\"phone\":\"11999990000\",\"email\":\"j@x.com\",\"zip\":"
            "\"01001000\",\"address\":\"Pra\xc3\xa7\x61 da S\xc3\xa9\",\"city\":\"S\xc3\xa3o Paulo\",\"country\":"
            "\"Brasil\",\"state\":\"SP\",\"neirborhood\":\"S\xc3\xa9\",\"number\":100,\"gender\":\"M\","
            "\"birthdate\":\"1990-01-31\",\"complement\":\"\",\"federal_tax_id\":\"52998224725\","
            "\"channel_id\":\"2\",\"note\":\"prefere manh\xc3\xa3\"}}"));

    // The update reads back the id of the reply, not the one it was given.
    const Json updated = await(ApiService::updateCustomers(QStringLiteral("41"), sampleCustomer()));
    QCOMPARE(updated["name"], Json("Outro"));
    QCOMPARE(m_fx->backend.requestsTo("PUT", QStringLiteral("/customers/41")).size(), 1);
    QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/customers/42")).size(), 1);
}

void TestApiCatalogue::customerSaveFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("value");
    // Both keys are present and messages wins; the x under errors must not appear.
    QTest::newRow("messages") << 422 << QByteArray(R"({"messages":"Telefone já cadastrado","errors":"x"})")
                              << R"("Telefone já cadastrado")";
    QTest::newRow("errors when no messages")
        << 422 << QByteArray(R"({"errors":{"phone":["já existe"]}})") << R"({"phone":["já existe"]})";
}

void TestApiCatalogue::customerSaveFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, value);
    m_fx->backend.on("POST", QStringLiteral("/customers"), FakeBackend::Reply(status, body));
    const auto error = awaitError(ApiService::postCustomers(sampleCustomer()));
    QVERIFY(error);
    QCOMPARE(error->value(), json::parse(value));
    QVERIFY(m_fx->backend.requestsTo("GET", QStringLiteral("/customers/41")).isEmpty());

    // A failed read-back fails the save with that fetch's messages.
    m_fx->backend.onJson("POST", QStringLiteral("/customers"), 200, {{"id", 41}});
    // Now the POST succeeds and the GET after it fails. The back-end has accepted the customer by
    // then, yet the caller still gets an error.
    m_fx->backend.onJson("GET", QStringLiteral("/customers/41"), 404, {{"messages", "não encontrado"}});
    const auto fetchError = awaitError(ApiService::postCustomers(sampleCustomer()));
    QVERIFY(fetchError);
    QCOMPARE(fetchError->value(), Json("não encontrado"));
}

void TestApiCatalogue::customerIdFromTextMustBeDigits()
{
    // Put into a path unchecked, this id would climb out of /customers and lead to /users. It is
    // turned down before anything is sent, which the empty request list confirms.
    const auto error = awaitError(ApiService::updateCustomers(QStringLiteral("1/../../users"), sampleCustomer()));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::InvalidInput);
    QVERIFY(m_fx->backend.requests().isEmpty());
}

void TestApiCatalogue::customerSearchSendsTheTextAsTyped()
{
    m_fx->backend.onJson("GET", QStringLiteral("/customers"), 200, {{"customers", Json::array()}});
    // The empty text still sends search= rather than dropping the parameter. In the second pair
    // the outer spaces are kept and reserved characters are escaped: & becomes %26, # becomes %23
    // and + becomes %2B. Left raw, & would start a second parameter and # would end the query.
    const std::pair<QString, QString> searches[] = {
        {QString(), QStringLiteral("/customers?search=")},
        {QStringLiteral(" Ana & Bia #1+2 "), QStringLiteral("/customers?search=%20Ana%20%26%20Bia%20%231%2B2%20")},
    };
    for (const auto& [text, target] : searches) {
        // Forgets the previous search, so first() below is the request of this round.
        m_fx->backend.clearRequests();
        QCOMPARE(await(ApiService::getCustomers(text)).size(), size_t(0));
        const auto sent = m_fx->backend.requests().first();
        QCOMPARE(sent.query.size(), size_t(1));
        QCOMPARE(sent.query.front().first, QStringLiteral("search"));
        QCOMPARE(sent.query.front().second, text);
        QCOMPARE(sent.target, target);
    }
}

void TestApiCatalogue::existenceChecks_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("phone exists") << "phone" << 200 << QByteArray(R"({"customer_exists":true})") << "true";
    QTest::newRow("phone free") << "phone" << 200 << QByteArray(R"({"customer_exists":false})") << "false";
    // The string is not taken for a boolean: it reads as false, with no Type error.
    QTest::newRow("text true is not true") << "phone" << 200 << QByteArray(R"({"customer_exists":"true"})") << "false";
    // The body says true, yet the 500 makes the answer false and nothing is raised.
    QTest::newRow("500 gives false") << "phone" << 500 << QByteArray(R"({"customer_exists":true})") << "false";
    QTest::newRow("tax id exists") << "tax" << 200 << QByteArray(R"({"customer_exists":true})") << "true";
    QTest::newRow("tax id 404 html") << "tax" << 404 << QByteArray("<html></html>") << "false";
    // The status decides whether an unreadable body matters: the same page with a 404 in the row
    // above gives false.
    QTest::newRow("200 html is a parse error") << "tax" << 200 << QByteArray("<html></html>") << "parse";
}

void TestApiCatalogue::existenceChecks()
{
    QFETCH(QString, which);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    const bool phone = which == QLatin1String("phone");
    const QString path
        = phone ? QStringLiteral("/customers/check_phone") : QStringLiteral("/customers/check_federal_tax_id");
    m_fx->backend.on("GET", path, FakeBackend::Reply(status, body));
    const QString value = QStringLiteral("+55 11 9&9");
    try {
        const bool exists
            = await(phone ? ApiService::checkPhoneExists(value) : ApiService::checkFederalTaxIdExists(value));
        QCOMPARE(exists ? QStringLiteral("true") : QStringLiteral("false"), outcome);
    } catch (const ApiError& e) {
        // An error is acceptable in the parse row alone. If that row returned a bool instead, the
        // comparison above would fail it, since neither true nor false equals parse.
        QCOMPARE(outcome, QStringLiteral("parse"));
        QCOMPARE(e.kind(), ApiError::Kind::Parse);
    }
    const auto sent = m_fx->backend.requests().first();
    QCOMPARE(sent.queryValue(phone ? QStringLiteral("phone") : QStringLiteral("federal_tax_id")), value);
}

QTEST_GUILESS_MAIN(TestApiCatalogue)
#include "tst_api_catalogue.moc"
