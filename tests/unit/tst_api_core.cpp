/*
 * Checks how ApiService and ApiCore build requests, judge replies and report failures, mostly by
 * running calls against a FakeBackend that records what arrives. A typical test registers a canned
 * reply for a method and path, awaits the call, then compares the recorded request or the error
 * that awaitError() hands back. Functions ending in _data fill the rows that their namesake reads
 * with QFETCH. The API address, the limits, the stored unit and the token are shared state, so
 * they must be set before the call and undone before the next test.
 */
#include "platform/app_settings.h"
#include "platform/secure_address.h"
#include "platform/secure_store.h"
#include "services/api_service.h"
#include "services/cep_lookup.h"
#include "services/stored_session.h"
#include "test_helpers.h"

#include <QTcpServer>

#include <qt6keychain/keychain.h>

// Lets numbersOutOfRangeFailTheRead_data() have a column of type ApiError::Kind, since Qt Test
// stores cells through the meta-type system. The other tables cast their kinds to int.
Q_DECLARE_METATYPE(ApiError::Kind)

class TestApiCore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void preSignInHeadersAreFixed();
    void authHeaderReadsStoreAndTokenAnew_data();
    void authHeaderReadsStoreAndTokenAnew();
    void unreadableTokenSendsNothing_data();
    void unreadableTokenSendsNothing();
    void removedTokenIsAbsentNotWithheld();
    void replyTextFollowsCharset_data();
    void replyTextFollowsCharset();
    void bodyKeepsKeyOrderRealsAndUtf8();
    void bodylessRequestKeepsPlainContentType();
    void queryValuesArriveWhole();
    void idsInPathsAreDecimalOrRefused();
    void failureForms_data();
    void failureForms();
    void nonJsonErrorBodyIsParseError();
    void unreadableBodyIsToldByItsStatus_data();
    void unreadableBodyIsToldByItsStatus();
    void numbersOutOfRangeFailTheRead_data();
    void numbersOutOfRangeFailTheRead();
    void statusIsJudgedNotTransport();
    void transportErrorPassesThrough();
    void unsetBaseUrlFailsClearly();
    void clearTextRemoteAddresses_data();
    void clearTextRemoteAddresses();
    void plainHttpToAnotherMachineIsRefused();
    void wholeRequestLimitAborts();
    void silentBackendFailsAsALostConnection();
    void tricklingReplyIsBoundedAsAWhole_data();
    void tricklingReplyIsBoundedAsAWhole();
    void refusedCertificateIsNamed_data();
    void refusedCertificateIsNamed();
    void droppedConnectionSendsOnce_data();
    void droppedConnectionSendsOnce();
    void redirectsAreFailuresNeverFollowed_data();
    void redirectsAreFailuresNeverFollowed();
    void resultShapes();

private:
    // Null between tests: init() makes it and cleanup() drops it, so test bodies may use it
    // unchecked.
    std::unique_ptr<BackendFixture> m_fx;
};

// Qt Test calls this before each data row, not just each function, so the routes and recorded
// requests of one row cannot leak into the next.
void TestApiCore::init() { m_fx = std::make_unique<BackendFixture>(); }
void TestApiCore::cleanup()
{
    m_fx.reset();
    // The two limits are statics outside the fixture, and some tests cut them to a second or less.
    // Restoring them here rather than at the end of those tests matters because a failing QCOMPARE
    // returns at once, while cleanup() still runs.
    ApiCore::inactivityLimit = std::chrono::seconds(60);
    ApiCore::replyLimit = std::chrono::minutes(3);
}

namespace {
// A read or the sign-in, the two kinds of request a reply limit holds.
QCoro::Task<bool> readOrSignIn(const QString& operation)
{
    // Any text but "read" means a sign-in, so a misspelt row would silently test the wrong call.
    // The coroutine holds the operation by reference: the caller's string must live until the task
    // is done.
    if (operation == QLatin1String("read")) {
        co_await ApiService::getItems();
        co_return true;
    }
    co_return co_await ApiService::signin(QStringLiteral("ana@x.com"), QStringLiteral("s3nha"));
}
QString pathOf(const QString& operation)
{
    // Must name the same route that readOrSignIn() calls, as must methodOf(); otherwise the reply
    // a test registers is never the one served.
    return operation == QLatin1String("read") ? QStringLiteral("/items") : QStringLiteral("/users/signin");
}
QByteArray methodOf(const QString& operation) { return operation == QLatin1String("read") ? "GET" : "POST"; }
} // namespace

static QString headerValue(const Headers& headers, const QString& name)
{
    // The name is matched by exact case and the first match wins. A missing header gives a marker
    // text, so it cannot be confused with a header that is present but empty.
    for (const auto& [n, v] : headers)
        if (n == name)
            return v;
    return QStringLiteral("<absent>");
}

void TestApiCore::preSignInHeadersAreFixed()
{
    // A session exists before the headers are read, which shows that headers() ignores it: the
    // unit stays "1" and no Authorization is added.
    m_fx->signIn(QStringLiteral("tok"), 12);
    const Headers& h = ApiService::headers();
    // Checked before the indexing below, since a failed QCOMPARE leaves the function and h[2] is
    // then never read out of range.
    QCOMPARE(h.size(), size_t(3));
    QCOMPARE(h[0], std::make_pair(QStringLiteral("Content-Type"), QStringLiteral("application/json")));
    QCOMPARE(h[1], std::make_pair(QStringLiteral("X-Origin"), QStringLiteral("KIVO")));
    QCOMPARE(h[2], std::make_pair(QStringLiteral("X-Unit-Id"), QStringLiteral("1")));
}

void TestApiCore::authHeaderReadsStoreAndTokenAnew_data()
{
    // JSON text lets a row tell apart a number, a string, a stored null and no entry at all, which
    // a plain number column could not.
    QTest::addColumn<QString>("storedUnit"); // JSON text, or empty for absent
    QTest::addColumn<QString>("token"); // empty for none
    QTest::addColumn<QString>("unitHeader");
    QTest::addColumn<QString>("authHeader");
    // No token stored: no "Authorization" at all; a "null" one used to reach the back-end.
    QTest::newRow("nothing stored") << QString() << QString() << "null" << QString();
    QTest::newRow("stored null unit") << "null" << QString() << "null" << QString();
    QTest::newRow("integer unit and token") << "12"
                                            << "abc.def"
                                            << "12"
                                            << "abc.def";
    // The stored value is the JSON string "7" with its quotes; the header must carry the bare 7,
    // just as an integer would be written.
    QTest::newRow("text unit") << "\"7\""
                               << "t"
                               << "7"
                               << "t";
}

void TestApiCore::authHeaderReadsStoreAndTokenAnew()
{
    QFETCH(QString, storedUnit);
    QFETCH(QString, token);
    QFETCH(QString, unitHeader);
    QFETCH(QString, authHeader);
    // An empty cell leaves the key unset instead of storing something, so "nothing stored" and
    // "stored null unit" take different paths to the same "null" header.
    if (!storedUnit.isEmpty())
        LocalStore::instance().set(QStringLiteral("unitId"), json::parse(storedUnit));
    if (!token.isEmpty())
        m_fx->setToken(token);

    m_fx->backend.onJson("GET", QStringLiteral("/ping"), 200, Json::object());
    await(ApiService::sendAuthorized({"GET", QStringLiteral("/ping")}));
    const auto sent = m_fx->backend.requests().last();
    QCOMPARE(sent.header("X-Unit-Id"), unitHeader.toUtf8());
    // Presence is checked apart from the value: comparing only the value with an empty one could
    // not tell a missing header from an empty one. The recorded names are looked up in lower case.
    QCOMPARE(sent.headers.contains("authorization"), !authHeader.isEmpty());
    QCOMPARE(sent.header("Authorization"), authHeader.toUtf8());
    QCOMPARE(sent.header("X-Origin"), QByteArray("KIVO"));
    QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));

    // Nothing is cached: the next call sees a new unit.
    LocalStore::instance().set(QStringLiteral("unitId"), 99);
    const Headers again = await(ApiService::authHeader());
    QCOMPARE(headerValue(again, QStringLiteral("X-Unit-Id")), QStringLiteral("99"));
    // Three fixed headers, plus Authorization when a token is stored: 3 without a token, 4 with
    // one.
    QCOMPARE(again.size(), size_t(authHeader.isEmpty() ? 3 : 4));
    // Authorization comes last. Reading index 3 relies on the size comparison just above having
    // passed.
    if (!authHeader.isEmpty())
        QCOMPARE(again[3].first, QStringLiteral("Authorization"));
}

void TestApiCore::unreadableTokenSendsNothing_data()
{
    // Error codes and kinds travel as plain int, so these enums need no meta-type declaration; the
    // test casts the caught kind back the same way.
    QTest::addColumn<int>("keychainError");
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<int>("kind");
    QTest::newRow("keychain refuses") << int(QKeychain::AccessDenied) << QStringLiteral("Cannot unlock the collection")
                                      << int(SecureStoreError::Kind::AccessDenied);
    // A locked Secret Service collection answers "not found": it used to go out as "Authorization: null".
    QTest::newRow("locked collection reads as absent")
        << int(QKeychain::EntryNotFound) << QStringLiteral("Entry not found") << int(SecureStoreError::Kind::Withheld);
}

void TestApiCore::unreadableTokenSendsNothing()
{
    QFETCH(int, keychainError);
    QFETCH(QString, systemText);
    QFETCH(int, kind);
    std::vector<SecureStoreError> heard;
    // The handler keeps a reference to the local vector, so it must be taken off before this
    // function returns.
    StoredSession::setUnreadableTokenHandler([&heard](const SecureStoreError& e) { heard.push_back(e); });
    m_fx->setToken(QStringLiteral("tok-1"));
    m_fx->backend.onJson("GET", QStringLiteral("/ping"), 200, Json::object());
    // Failure is switched on only after the token was stored. That order makes "not found"
    // contradict a token known to exist, which is what the Withheld row depends on.
    SecureStore::failFromNowForTests(keychainError, systemText);

    std::optional<int> failedKind;
    try {
        // The keychain error must reach the caller as a SecureStoreError, not wrapped in an
        // ApiError; only that type is caught here.
        await(ApiService::sendAuthorized({"GET", QStringLiteral("/ping")}));
    } catch (const SecureStoreError& e) {
        failedKind = int(e.kind());
    }
    // Both hooks are undone before the first comparison. A failing QCOMPARE returns early and
    // would otherwise leave a handler pointing at a dead vector and a store that keeps failing for
    // later tests.
    StoredSession::setUnreadableTokenHandler({});
    SecureStore::failFromNowForTests(QKeychain::NoError);
    // If nothing was thrown the optional is still empty, and the comparison fails for that case
    // too.
    QCOMPARE(failedKind, std::optional<int>(kind));
    QVERIFY(m_fx->backend.requests().isEmpty());
    // One failed read gives exactly one notice. The check also guards the front() calls that
    // follow.
    QCOMPARE(heard.size(), size_t(1));
    QCOMPARE(int(heard.front().kind()), kind);
    QCOMPARE(heard.front().systemText(), systemText);

    // Unlocked again, the same token goes out.
    await(ApiService::sendAuthorized({"GET", QStringLiteral("/ping")}));
    QCOMPARE(m_fx->backend.requests().last().header("Authorization"), QByteArray("tok-1"));
}

void TestApiCore::removedTokenIsAbsentNotWithheld()
{
    // Signed out in this run: the keychain answering "not found" is the truth, not a lock.
    m_fx->setToken(QStringLiteral("tok-1"));
    // The removal is what separates this case from the "locked collection" row: the keychain gives
    // the same EntryNotFound answer, but now no token is expected.
    await(ApiService::removeSessionToken());
    SecureStore::failFromNowForTests(QKeychain::EntryNotFound);
    const Headers headers = await(ApiService::authHeader());
    // Back to normal before the comparison, so that a failure here does not spill into later
    // tests.
    SecureStore::failFromNowForTests(QKeychain::NoError);
    // Three headers mean that the call neither threw nor added an Authorization.
    QCOMPARE(headers.size(), size_t(3));
}

void TestApiCore::replyTextFollowsCharset_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("expected");
    // Byte E9 is "é" in Latin-1 but is not valid UTF-8 in this place, so the row fails if a reply
    // without a charset is read as UTF-8.
    QTest::newRow("latin-1 without charset")
        << QByteArray("{\"n\":\"Jos\xe9\"}") << QByteArray("application/json") << QStringLiteral("José");
    // The two bytes C3 A9 are one "é" in UTF-8; read as Latin-1 they would give "JosÃ©".
    QTest::newRow("utf-8 named") << QByteArray("{\"n\":\"Jos\xc3\xa9\"}")
                                 << QByteArray("application/json; charset=utf-8") << QStringLiteral("José");
    // The charset value may be in quotes and in upper case, so both must be allowed for when it is
    // matched.
    QTest::newRow("quoted charset") << QByteArray("{\"n\":\"Jos\xc3\xa9\"}")
                                    << QByteArray("application/json; charset=\"UTF-8\"") << QStringLiteral("José");
}

void TestApiCore::replyTextFollowsCharset()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, expected);
    m_fx->backend.onText("GET", QStringLiteral("/name"), 200, body, contentType);
    const ApiReply reply = await(ApiService::sendAuthorized({"GET", QStringLiteral("/name")}));
    QCOMPARE(json::reqString(reply.json(), "n"), expected);
}

void TestApiCore::bodyKeepsKeyOrderRealsAndUtf8()
{
    m_fx->backend.onJson("POST", QStringLiteral("/sales"), 200, Json::object());
    Json body = Json::object();
    // The keys go in as total, customer_id, note, which is not alphabetical; a Json type that
    // sorts its keys would fail the comparison below.
    body["sale"]["total"] = 10.0;
    body["sale"]["customer_id"] = 5;
    body["sale"]["note"] = "Ação";
    ApiRequest request {"POST", QStringLiteral("/sales")};
    request.body = body;
    await(ApiService::sendAuthorized(request));
    const auto sent = m_fx->backend.requests().last();
    QCOMPARE(sent.body, QByteArray("{\"sale\":{\"total\":10.0,\"customer_id\":5,\"note\":\"A\xc3\xa7\xc3\xa3o\"}}"));
    QCOMPARE(sent.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
}

void TestApiCore::bodylessRequestKeepsPlainContentType()
{
    m_fx->backend.onJson("DELETE", QStringLiteral("/x/1"), 200, Json::object());
    await(ApiService::sendAuthorized({"DELETE", QStringLiteral("/x/1")}));
    const auto sent = m_fx->backend.requests().last();
    QCOMPARE(sent.method, QByteArray("DELETE"));
    // Only a request with a body has "; charset=utf-8" added, as bodyKeepsKeyOrderRealsAndUtf8()
    // shows; without one the plain type from the common headers stays.
    QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
    QVERIFY(sent.body.isEmpty());
}

void TestApiCore::queryValuesArriveWhole()
{
    m_fx->backend.onJson("GET", QStringLiteral("/customers"), 200, Json::object());
    ApiRequest request {"GET", QStringLiteral("/customers")};
    request.query
        = {{QStringLiteral("search"), QStringLiteral("a&b #c+d é")}, {QStringLiteral("page"), QStringLiteral("2")}};
    await(ApiService::sendAuthorized(request));
    const auto sent = m_fx->backend.requests().last();
    QCOMPARE(sent.path, QStringLiteral("/customers"));
    // An unencoded "&" in the search text would split it into a further parameter, and an
    // unencoded "#" would cut off the rest, page included.
    QCOMPARE(sent.query.size(), size_t(2));
    QCOMPARE(sent.queryValue(QStringLiteral("search")), QStringLiteral("a&b #c+d é"));
    QCOMPARE(sent.queryValue(QStringLiteral("page")), QStringLiteral("2"));
    // On the wire: every delimiter of the value encoded, "+" as "%2B" (a raw "+" reads as a space).
    QCOMPARE(sent.target, QStringLiteral("/customers?search=a%26b%20%23c%2Bd%20%C3%A9&page=2"));

    // Emptied so that last() can only be the second request, which must have no stray "?" when the
    // query is empty.
    m_fx->backend.clearRequests();
    await(ApiService::sendAuthorized({"GET", QStringLiteral("/customers")}));
    QCOMPARE(m_fx->backend.requests().last().target, QStringLiteral("/customers"));
}

void TestApiCore::idsInPathsAreDecimalOrRefused()
{
    // Thirteen digits do not fit in 32 bits, so this fails if the id is narrowed on the way.
    QCOMPARE(ApiService::id(1234567890123), QStringLiteral("1234567890123"));
    QCOMPARE(ApiService::checkedId(QStringLiteral("42")), QStringLiteral("42"));
    // Only the digits 0 to 9 may pass. A number parser would take "-1" and forgive the space in
    // "12 ", and a Unicode digit test would accept the Arabic-Indic digits of the last entry. The
    // others would change the path or start a query.
    for (const QString& bad : {QStringLiteral(""), QStringLiteral("4/../x"), QStringLiteral("1?a=b"),
             QStringLiteral("-1"), QStringLiteral("12 "), QStringLiteral("١٢")}) {
        try {
            ApiService::checkedId(bad);
            QFAIL(qPrintable(QStringLiteral("accepted %1").arg(bad)));
        } catch (const ApiError& e) {
            QCOMPARE(e.kind(), ApiError::Kind::InvalidInput);
        }
    }
}

void TestApiCore::failureForms_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    // Empty for the generic rows, where the test only asks that some text is shown.
    QTest::addColumn<QString>("value"); // the raised value as JSON text, or the free text

    using F = ApiCore::FailForm;
    using K = ApiError::Kind;
    QTest::newRow("messages text") << int(F::Messages) << QByteArray(R"({"messages":"Sem saldo"})")
                                   << int(K::BackendValue) << R"("Sem saldo")";
    // The structure of the back-end's value must survive: a list joined into one text would no
    // longer equal the parsed JSON.
    QTest::newRow("messages list stays a list")
        << int(F::Messages) << QByteArray(R"({"messages":["a","b"]})") << int(K::BackendValue) << R"(["a","b"])";
    QTest::newRow("messages map stays a map")
        << int(F::Messages) << QByteArray(R"({"messages":{"email":["inválido"]}})") << int(K::BackendValue)
        << R"({"email":["inválido"]})";
    QTest::newRow("no messages is generic")
        << int(F::Messages) << QByteArray(R"({"error":"x"})") << int(K::Generic) << "";
    // A key holding null counts as no key at all, so the result is the generic error and not a
    // BackendValue of null.
    QTest::newRow("null messages is generic")
        << int(F::Messages) << QByteArray(R"({"messages":null})") << int(K::Generic) << "";
    QTest::newRow("errors when no messages")
        << int(F::MessagesElseErrors) << QByteArray(R"({"errors":["e"]})") << int(K::BackendValue) << R"(["e"])";
    // Here and in "errors before messages" the body lists the losing key first, so the choice must
    // come from the form and not from the order in the reply.
    QTest::newRow("messages before errors")
        << int(F::MessagesElseErrors) << QByteArray(R"({"errors":"e","messages":"m"})") << int(K::BackendValue)
        << R"("m")";
    QTest::newRow("errors before messages")
        << int(F::ErrorsElseMessagesElseText) << QByteArray(R"({"messages":"m","errors":"e"})") << int(K::BackendValue)
        << R"("e")";
    QTest::newRow("fixed text when neither") << int(F::ErrorsElseMessagesElseText) << QByteArray(R"({})")
                                             << int(K::FixedText) << "Falha ao atualizar comanda";
    // The body is valid JSON but a list, not an object. Looking for "messages" in it must not
    // throw; it falls through to the fixed text.
    QTest::newRow("messages else text") << int(F::MessagesElseText) << QByteArray(R"([])") << int(K::FixedText)
                                        << "Falha ao atualizar comanda";
    QTest::newRow("message key") << int(F::Message) << QByteArray(R"({"message":"Rejeição 539"})")
                                 << int(K::BackendValue) << R"("Rejeição 539")";
}

void TestApiCore::failureForms()
{
    QFETCH(int, form);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, value);
    ApiReply reply {422, body, "application/json; charset=utf-8"};
    // The fixed text is passed for each form, but only the forms ending in ElseText may use it:
    // "no messages is generic" gets the same argument and must still end as Generic.
    const ApiError e = ApiCore::failure(reply, ApiCore::FailForm(form), QStringLiteral("Falha ao atualizar comanda"));
    QCOMPARE(int(e.kind()), kind);
    QCOMPARE(e.status(), 422);
    // Compared as parsed JSON rather than as text, so spacing does not matter but the type does.
    if (e.kind() == ApiError::Kind::BackendValue)
        QCOMPARE(e.value(), json::parse(value));
    else if (e.kind() == ApiError::Kind::FixedText)
        QCOMPARE(e.displayText(), value);
    else
        QVERIFY(!e.displayText().isEmpty());
}

void TestApiCore::nonJsonErrorBodyIsParseError()
{
    // A number beyond a double used to escape as the library's out_of_range.
    for (const QByteArray& body :
        {QByteArray("<html><body>502 Bad Gateway</body></html>"), QByteArray(), QByteArray(R"({"messages": 1e400})")}) {
        ApiReply reply {502, body, "text/html"};
        // failure() normally returns the error it builds. With a body that cannot be parsed it
        // throws instead, so a plain return is the failing case here.
        try {
            (void)ApiCore::failure(reply, ApiCore::FailForm::Messages);
            QFAIL("no error raised");
        } catch (const ApiError& e) {
            QCOMPARE(e.kind(), ApiError::Kind::Parse);
        }
    }
}

void TestApiCore::unreadableBodyIsToldByItsStatus_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    // The text depends on the status and not on the body, which is why the same 503 text serves
    // both the read and the sign-in.
    const QString moved = QStringLiteral("O servidor encaminhou a requisição para outro endereço (status 301), que não "
                                         "é seguido: verifique o endereço do servidor.");
    const QString busy = QStringLiteral(
        "O servidor está ocupado ou indisponível no momento (status 503). Tente novamente em instantes.");
    QTest::newRow("read, 301 without a body") << "read" << 301 << QByteArray() << moved;
    QTest::newRow("read, 503 busy") << "read" << 503 << QByteArray("busy") << busy;
    QTest::newRow("read, 502 page")
        << "read" << 502 << QByteArray("<html><body>502 Bad Gateway</body></html>")
        << QStringLiteral("O servidor está inacessível no momento (status 502). Tente novamente em instantes.");
    // A success status does not rescue a body that is not JSON: the call still fails, and the
    // message speaks of an unreadable reply instead of a server fault.
    QTest::newRow("read, 200 page") << "read" << 200 << QByteArray("<html></html>")
                                    << QStringLiteral("O servidor enviou uma resposta ilegível (status 200).");
    QTest::newRow("sign-in, empty 201") << "signin" << 201 << QByteArray()
                                        << QStringLiteral("O servidor enviou uma resposta ilegível (status 201).");
    QTest::newRow("sign-in, 503 busy") << "signin" << 503 << QByteArray("busy") << busy;
    QTest::newRow("sign-in, 500 page") << "signin" << 500 << QByteArray("<h1>Internal Server Error</h1>")
                                       << QStringLiteral("Erro interno do servidor (status 500).");
}

void TestApiCore::unreadableBodyIsToldByItsStatus()
{
    QFETCH(QString, operation);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    m_fx->signIn(QStringLiteral("tok"), 4);
    // The route is taken from the same operation name as the call, so one body tests both a GET
    // and a POST.
    m_fx->backend.onText(methodOf(operation), pathOf(operation), status, body, "text/plain");
    const auto error = awaitError(readOrSignIn(operation));
    QVERIFY(error);
    // Used to be the JSON library's "[json.exception.parse_error.101] parse error at line 1, ...".
    QCOMPARE(error->displayText(), text);
    QCOMPARE(error->status(), status);
}

void TestApiCore::numbersOutOfRangeFailTheRead_data()
{
    QTest::addColumn<QByteArray>("cashier");
    QTest::addColumn<ApiError::Kind>("kind");
    // 1e400 lies beyond the largest double, about 1.8e308, and already fails while parsing. The
    // integer in the next row is 2^64 - 1: it parses as an unsigned number and fails only when
    // read as a qint64, whose maximum is 2^63 - 1, hence Type and not Parse.
    QTest::newRow("real beyond a double") << QByteArray("1e400") << ApiError::Kind::Parse;
    // Used to read as -1: "no register open".
    QTest::newRow("integer beyond qint64") << QByteArray("18446744073709551615") << ApiError::Kind::Type;
}

void TestApiCore::numbersOutOfRangeFailTheRead()
{
    QFETCH(QByteArray, cashier);
    QFETCH(ApiError::Kind, kind);
    // The number is spliced in as raw text, because 1e400 could not be held in a Json value and
    // written back out.
    m_fx->backend.on("GET", QStringLiteral("/cashiers/check"),
        {200, R"({"cashier": )" + cashier + R"(, "entries": [], "sales": []})"});
    const auto error = awaitError(ApiService::checkCashier());
    QVERIFY(error);
    QCOMPARE(error->kind(), kind);
}

void TestApiCore::statusIsJudgedNotTransport()
{
    m_fx->backend.onJson("GET", QStringLiteral("/created"), 201, Json::object());
    m_fx->backend.onJson("GET", QStringLiteral("/broken"), 500, {{"messages", "boom"}});
    const ApiReply created = await(ApiService::sendAuthorized({"GET", QStringLiteral("/created")}));
    QCOMPARE(created.status, 201);
    // The accepted statuses are an exact list, not a range: 201 fails against {200} although it is
    // a success. Each caller names the codes it takes.
    QVERIFY(!created.statusIn({200}));
    QVERIFY(created.statusIn({200, 201}));
    // Even a 500 comes back as a reply and not as an exception; turning it into an error is the
    // caller's step, done here with failure().
    const ApiReply broken = await(ApiService::sendAuthorized({"GET", QStringLiteral("/broken")}));
    QCOMPARE(broken.status, 500);
    QCOMPARE(ApiCore::failure(broken, ApiCore::FailForm::Messages).displayText(), QStringLiteral("boom"));
}

void TestApiCore::transportErrorPassesThrough()
{
    // A port nobody listens on: the HTTP client's own error, unchanged.
    QTcpServer probe;
    // Port 0 lets the system pick a free port. It must be read before close(), after which the
    // server no longer reports it.
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    // cleanup() does not put this address back, so the fixture of the next test has to supply a
    // working one.
    ApiCore::api = QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port);
    const auto error = awaitError(ApiService::sendAuthorized({"GET", QStringLiteral("/items")}));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::Transport);
    QCOMPARE(error->networkError(), QNetworkReply::ConnectionRefusedError);
}

void TestApiCore::unsetBaseUrlFailsClearly()
{
    ApiCore::api.clear();
    const auto error = awaitError(ApiService::sendAuthorized({"GET", QStringLiteral("/items")}));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::NotConfigured);
    QVERIFY(error->displayText().contains(QStringLiteral("servidor")));
    // The check comes before any connection: the fixture's back-end is running and still hears
    // nothing.
    QVERIFY(m_fx->backend.requests().isEmpty());
}

void TestApiCore::clearTextRemoteAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("refused");
    // HTTPS is accepted whatever the host; the host matters only for plain HTTP.
    QTest::newRow("https") << "https://backend.example/api/v1" << false;
    QTest::newRow("http to another machine") << "http://backend.example/api/v1" << true;
    // A private network address is still another machine, so it gets no exception.
    QTest::newRow("http to a private address") << "http://192.168.0.10:8080/api/v1" << true;
    QTest::newRow("upper-case scheme") << "HTTP://backend.example/api/v1" << true;
    // The host must equal localhost as a whole; a prefix test would let this name through.
    QTest::newRow("a name that starts like localhost") << "http://localhost.example/api/v1" << true;
    QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080/api/v1" << false;
    QTest::newRow("http to the loopback network") << "http://127.0.0.2/api/v1" << false;
    QTest::newRow("http to ::1") << "http://[::1]:8080/api/v1" << false;
    QTest::newRow("http to localhost") << "http://LocalHost/api/v1" << false;
}

void TestApiCore::clearTextRemoteAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, refused);
    QCOMPARE(isClearTextRemote(QUrl(address)), refused);
}

void TestApiCore::plainHttpToAnotherMachineIsRefused()
{
    // Before anything is sent: the sign-in would carry the password, every other call the token.
    ApiCore::api = QStringLiteral("http://192.0.2.1:1/api/v1");
    const auto signIn = awaitError(ApiService::signin(QStringLiteral("ana@x.com"), QStringLiteral("s3nha")));
    QVERIFY(signIn);
    // NotConfigured instead of Transport shows that the call was refused up front: a connection
    // attempt would have ended in a network error or a timeout.
    QCOMPARE(signIn->kind(), ApiError::Kind::NotConfigured);
    QCOMPARE(signIn->displayText(), QStringLiteral("O endereço http://192.0.2.1:1/api/v1 deve usar HTTPS."));
    const auto authorized = awaitError(ApiService::sendAuthorized({"GET", QStringLiteral("/items")}));
    QVERIFY(authorized);
    QCOMPARE(authorized->kind(), ApiError::Kind::NotConfigured);
}

void TestApiCore::wholeRequestLimitAborts()
{
    FakeBackend::Reply slow {200, "{}"};
    slow.hang = true;
    m_fx->backend.on("POST", QStringLiteral("/slow"), slow);
    ApiRequest request {"POST", QStringLiteral("/slow")};
    // A limit for this one request, apart from the two static limits of ApiCore, which keep their
    // long defaults here.
    request.timeout = std::chrono::milliseconds(200);
    QElapsedTimer clock;
    clock.start();
    const auto error = awaitError(ApiService::sendAuthorized(request));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::Timeout);
    // Five seconds leave room for a slow machine, yet are far below the 60 seconds after which the
    // inactivity limit would end the call anyway.
    QVERIFY(clock.elapsed() < 5000);
}

void TestApiCore::silentBackendFailsAsALostConnection()
{
    // Far shorter than the reply limit of three minutes, so it is surely the silence that ends
    // this call.
    ApiCore::inactivityLimit = std::chrono::milliseconds(300);
    FakeBackend::Reply silent {200, "{}"};
    silent.hang = true;
    m_fx->backend.on("GET", QStringLiteral("/items"), silent);
    const auto error = awaitError(ApiService::getItems());
    QVERIFY(error);
    // Silence counts as a lost connection: Transport with TimeoutError. Overrunning a limit on the
    // whole request gives Kind::Timeout instead, so the two stay distinguishable.
    QCOMPARE(error->kind(), ApiError::Kind::Transport);
    QCOMPARE(error->networkError(), QNetworkReply::TimeoutError);
    QCOMPARE(
        error->displayText(), QStringLiteral("Falha de comunicação com o servidor: o servidor parou de responder"));
}

void TestApiCore::tricklingReplyIsBoundedAsAWhole_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("read") << "read";
    QTest::newRow("sign-in") << "signin";
}

void TestApiCore::tricklingReplyIsBoundedAsAWhole()
{
    QFETCH(QString, operation);
    m_fx->signIn(QStringLiteral("tok"), 4);
    // A byte every 50 ms is never silent for long; the whole reply would take ten minutes.
    ApiCore::inactivityLimit = std::chrono::milliseconds(1000);
    // Gaps of 50 ms never reach the 1000 ms of silence, so only this limit can end the call, after
    // roughly 30 of the 12000 bytes. If it did not cover the whole reply, the test would run for
    // minutes.
    ApiCore::replyLimit = std::chrono::milliseconds(1500);
    FakeBackend::Reply trickling {200, QByteArray(12000, ' ')};
    trickling.trickleMs = 50;
    m_fx->backend.on(methodOf(operation), pathOf(operation), trickling);
    const auto error = awaitError(readOrSignIn(operation));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::Timeout);
    QCOMPARE(error->displayText(), QStringLiteral("O servidor não respondeu a tempo."));
    // A timeout must not lead to a second attempt, which for the sign-in would send the password
    // again.
    QCOMPARE(m_fx->backend.requestsTo(methodOf(operation), pathOf(operation)).size(), 1);
}

void TestApiCore::refusedCertificateIsNamed_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("read") << "read";
    QTest::newRow("sign-in") << "signin";
}

void TestApiCore::refusedCertificateIsNamed()
{
    QFETCH(QString, operation);
    m_fx->signIn(QStringLiteral("tok"), 4);
    FakeBackend secure;
    QVERIFY(secure.startTls());
    // The address is HTTPS, so the clear-text check lets it through and the failure comes from the
    // TLS handshake itself.
    ApiCore::api = secure.apiUrl();
    QVERIFY(ApiCore::api.startsWith(QLatin1String("https://")));
    const auto error = awaitError(readOrSignIn(operation));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::Transport);
    QCOMPARE(error->networkError(), QNetworkReply::SslHandshakeFailedError);
    // Used to be the TLS library's English only ("SSL handshake failed: ...").
    const QString text = error->displayText();
    // Only the beginning is compared, up to the opening bracket, because the reason that follows
    // can differ between TLS libraries. QVERIFY2 prints the full text on a mismatch.
    QVERIFY2(text.startsWith(QStringLiteral(
                 "Falha de comunicação com o servidor: o certificado de segurança do servidor foi recusado (")),
        qPrintable(text));
    // The handshake fails before any HTTP goes out, so neither token nor password is sent.
    QVERIFY(secure.requests().isEmpty());
}

void TestApiCore::droppedConnectionSendsOnce_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("POST") << QByteArray("POST");
    QTest::newRow("PATCH") << QByteArray("PATCH");
}

void TestApiCore::droppedConnectionSendsOnce()
{
    QFETCH(QByteArray, method);
    // The HTTP client used to send the request again by itself when the connection dropped before the reply.
    FakeBackend::Reply dropped;
    // The connection closes without a reply, so the client cannot know whether the request was
    // carried out.
    dropped.drop = true;
    m_fx->backend.on(method, QStringLiteral("/sales"), dropped);
    ApiRequest request {method, QStringLiteral("/sales")};
    request.body = Json {{"sale", {{"total", 10.0}}}};
    const auto error = awaitError(ApiService::sendAuthorized(request));
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::Transport);
    // Exactly one copy may arrive. POST and PATCH are not idempotent by standard, so a silent
    // repeat could apply the same change twice.
    QCOMPARE(m_fx->backend.requestsTo(method, QStringLiteral("/sales")).size(), 1);
}

void TestApiCore::redirectsAreFailuresNeverFollowed_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("status");
    // These words select the call in the test's if chain. "cep" has no branch of its own and falls
    // into the last else, as a misspelt word would.
    QTest::newRow("GET 302") << "itens" << 302;
    QTest::newRow("POST 302") << "materials" << 302;
    QTest::newRow("POST 303") << "materials" << 303;
    // By the HTTP standard 307 and 308 repeat the request with its method and body, which here
    // includes the password, while clients commonly turn a POST into a GET on 302 and 303.
    QTest::newRow("sign-in 307") << "signin" << 307;
    QTest::newRow("sign-in 308") << "signin" << 308;
    QTest::newRow("postal code 302") << "cep" << 302;
}

void TestApiCore::redirectsAreFailuresNeverFollowed()
{
    QFETCH(QString, operation);
    QFETCH(int, status);
    m_fx->signIn(QStringLiteral("tok-secreto"), 4);
    // Another host that would answer every redirected request with success.
    FakeBackend elsewhere;
    QVERIFY(elsewhere.start());
    const QString paths[] = {QStringLiteral("/items"), QStringLiteral("/materials"), QStringLiteral("/users/signin"),
        QStringLiteral("/users/employees"), QStringLiteral("/ws/01001000/json/")};
    for (const QString& path : paths) {
        FakeBackend::Reply moved(status, QByteArray());
        moved.headers = {{"Location", (elsewhere.apiUrl() + path).toLatin1()}};
        // Registered for both methods on both hosts, because a followed redirect may change POST
        // to GET; either way the other host would have an answer ready.
        m_fx->backend.on("GET", path, moved);
        m_fx->backend.on("POST", path, moved);
        // The answers are shaped like real successes. If a redirect were followed, the call would
        // succeed and the check for an error would fail, instead of the test passing by some other
        // failure.
        elsewhere.onJson("GET", path, 200, {{"items", Json::array()}, {"users", Json::array()}, {"cep", "01001-000"}});
        elsewhere.onJson(
            "POST", path, 200, {{"result", "success"}, {"auth_token", "t"}, {"id", 1}, {"unit", {{"id", 1}}}});
    }
    const QString savedCepHost = AppSettings::current().cepHost;
    AppSettings::current().cepHost = m_fx->backend.rootUrl();
    // cepHost is a process-wide setting and cleanup() does not touch it. The guard restores it
    // even when a check below returns early, and holds its own copy of the old value.
    const auto restoreCepHost = qScopeGuard([savedCepHost] { AppSettings::current().cepHost = savedCepHost; });

    std::optional<ApiError> error;
    if (operation == QLatin1String("itens"))
        error = awaitError(ApiService::getItems());
    else if (operation == QLatin1String("materials"))
        error = awaitError(ApiService::postSupply(QStringLiteral("Luvas"), 10, 2));
    else if (operation == QLatin1String("signin"))
        error = awaitError(ApiService::signin(QStringLiteral("ana@x.com"), QStringLiteral("s3nha")));
    else
        error = awaitError(lookUpCep(QStringLiteral("01001000")));

    // Also guards the dereference on the next line.
    QVERIFY2(error, "a redirect is a failure");
    QCOMPARE(error->status(), status);
    // Counted over all routes, so it rules out a retry as well as a follow-up to another path of
    // the same host.
    QCOMPARE(m_fx->backend.requests().size(), 1);
    QVERIFY2(elsewhere.requests().isEmpty(), "neither the token nor the password reaches the other host");
    // A failed sign-in must leave the stored session alone; had the redirect been followed, the
    // other host's token "t" could have replaced it.
    QCOMPARE(m_fx->token(), std::optional<QString>(QStringLiteral("tok-secreto")));
}

void TestApiCore::resultShapes()
{
    const Json reply = json::parse(QByteArray(R"({"items":[1],"sale":{"id":1},"bad":3})"));
    QCOMPARE(ApiCore::listUnder(reply, "items").size(), size_t(1));
    QCOMPARE(ApiCore::objectUnder(reply, "sale")["id"].get<int>(), 1);
    // Returns Generic when nothing is thrown. Since each use expects Type, a call that wrongly
    // succeeds fails the comparison as well.
    auto kindOf = [](auto f) {
        try {
            f();
        } catch (const ApiError& e) {
            return e.kind();
        }
        return ApiError::Kind::Generic;
    };
    QCOMPARE(kindOf([&] { ApiCore::listUnder(reply, "missing"); }), ApiError::Kind::Type);
    QCOMPARE(kindOf([&] { ApiCore::listUnder(reply, "sale"); }), ApiError::Kind::Type);
    // The list must be the reply itself here; an object that contains a list under some key is not
    // enough.
    QCOMPARE(kindOf([&] { ApiCore::bareList(reply); }), ApiError::Kind::Type);
    QCOMPARE(kindOf([&] { ApiCore::objectUnder(reply, "bad"); }), ApiError::Kind::Type);
    // "sale" holds an object, so reading it as an integer fails inside the callback. readRecords()
    // must let that out as an ApiError of kind Type, the only exception type kindOf catches.
    QCOMPARE(kindOf([&] { ApiCore::readRecords([&] { return json::reqInt(reply, "sale"); }); }), ApiError::Kind::Type);
}

// Gives the tests an application object and event loop, needed for the network calls, without a
// display. The moc file is included below because the Q_OBJECT class is defined in this source and
// not in a header.
QTEST_GUILESS_MAIN(TestApiCore)
#include "tst_api_core.moc"
