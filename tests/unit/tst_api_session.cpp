/*
 * Drives ApiService's session calls, from sign-in and operator switch to unit change and
 * passwords, against a fake back-end. Session state lives in LocalStore, in the file behind it and
 * in a token read through the fixture, and the tests look at all three. The main rule is that a
 * call that fails leaves the store as it found it, key for key. The token follows a rule of its
 * own: a refusal keeps the earlier one, a sign-in that fails after receiving a new one leaves
 * none, and a failed operator switch brings the earlier one back.
 */
#include "services/api_service.h"
#include "test_helpers.h"

#include <QSignalSpy>

// Each data row gets a new fixture through init and cleanup. Nobody is signed in at the start, so
// tests that need a session either call seedEarlierSession or go through a sign-in first.
class TestApiSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void signinStoresTheSessionInOrder();
    void signinWithoutUnitsStoresNull();
    void refusedSigninChangesNothing_data();
    void refusedSigninChangesNothing();
    void signinFailingAfterTheTokenRemovesIt();
    void failedStoreWritePutsEveryKeyBack_data();
    void failedStoreWritePutsEveryKeyBack();
    void signinOperatorMovesOnlyTheOperatorKeys();
    void refusedOperatorSwitchKeepsTheSession();
    void changeUnitRewritesUnitKeysOnly();
    void refusedChangeUnitRaisesMessages();
    void changePassword_data();
    void changePassword();
    void forgetPassword_data();
    void forgetPassword();

private:
    void seedEarlierSession();
    std::unique_ptr<BackendFixture> m_fx;
};

namespace {

// The full reply of a successful sign-in. The three category ids differ, so mixing them up would
// show, and the credentials appear both in the units list and in unit, because both are stored and
// must be stripped. Their shared SECRET prefix lets one search find all of them.
Json signInReply()
{
    return json::parse(QByteArray(R"({
      "result": "success", "auth_token": "tok-123", "id": 7, "name": "Ana", "avatar_url": null,
      "units": [
        {"id": 5, "name": "Centro", "csc_token": "SECRET-CSC", "sat_activation_code": "SECRET-ACT", "sat_sign_ac": "SECRET-SIGN"},
        {"id": 6, "name": "Sul"}
      ],
      "unit": {"id": 5, "name": "Centro", "primary_color": "#112233", "secondary_color": "#445566",
               "sale_category_id": 10, "pickup_category_id": 11, "complement_category_id": 12,
               "csc_token": "SECRET-CSC", "sat_activation_code": "SECRET-ACT", "sat_sign_ac": "SECRET-SIGN",
               "NFCE": {"enabled": true}},
      "accesses": {"sales": true, "customers": false}
    })"));
}

// One user has no photo and the other no e-mail, so nulls are read in both places. Both must end
// up under professionals, the one with the OPERATOR profile too.
Json employeesReply()
{
    return json::parse(QByteArray(R"({"users": [
      {"id": 7, "name": "Ana", "profile": "OPERATOR", "avatar_url": null, "email": "ana@x.com", "username": "ana"},
      {"id": 8, "name": "Bia", "profile": "PROFESSIONAL", "avatar_url": "http://img/b.png", "email": null, "username": "bia"}
    ]})"));
}

} // namespace

void TestApiSession::init() { m_fx = std::make_unique<BackendFixture>(); }
void TestApiSession::cleanup() { m_fx.reset(); }

// The values differ from those in signInReply, user 3 against 7 and unit 9 against 5, so what was
// kept can be told from what was written. No operator keys are set, which lets a test check that
// keys new to the store are taken out again.
void TestApiSession::seedEarlierSession()
{
    LocalStore& store = LocalStore::instance();
    store.set(QStringLiteral("userId"), 3);
    store.set(QStringLiteral("unitId"), 9);
    store.set(QStringLiteral("accesses"), Json {{"sales", true}});
    m_fx->setToken(QStringLiteral("old-token"));
}

// Follows a whole sign-in: the two requests, the order of the store writes, the values stored, and
// the absence of secrets afterwards.
void TestApiSession::signinStoresTheSessionInOrder()
{
    m_fx->backend.onJson("POST", QStringLiteral("/users/signin"), 200, signInReply());
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200, employeesReply());
    QStringList written;
    // Serves as the connection's context object. Being declared after the list, it is destroyed
    // first and ends the connection, so the lambda can't write to a list that is gone.
    QObject scope;
    connect(&LocalStore::instance(), &LocalStore::changed, &scope, [&written](const QString& key) { written << key; });
    // Held in an optional so that the capture can be ended right after the call, before the
    // checks. The captured lines are read later through the static lines().
    std::optional<ConsoleCapture> console;
    console.emplace();
    const bool ok = await(ApiService::signin(QStringLiteral("ana@x.com"), QStringLiteral("s3nha +&")));
    console.reset();
    QVERIFY(ok);

    const auto signInRequests = m_fx->backend.requestsTo("POST", QStringLiteral("/users/signin"));
    QCOMPARE(signInRequests.size(), 1);
    const auto& signInRequest = signInRequests.first();
    // The password contains a space, a plus and an ampersand. They must arrive unchanged in the
    // JSON, with no form encoding applied.
    QCOMPARE(signInRequest.body, QByteArray(R"({"email":"ana@x.com","password":"s3nha +&"})"));
    // The sign-in goes out with unit 1 and without a token, as neither the real unit nor a token
    // is known before the reply.
    QCOMPARE(signInRequest.header("X-Unit-Id"), QByteArray("1"));
    QCOMPARE(signInRequest.header("X-Origin"), QByteArray("KIVO"));
    QVERIFY(!signInRequest.headers.contains("authorization"));

    const auto employees = m_fx->backend.requestsTo("GET", QStringLiteral("/users/employees"));
    QCOMPARE(employees.size(), 1);
    // The second request already carries the new token and unit 5, so both must be in place before
    // it is sent. This is why a failure at this point has something to undo.
    QCOMPARE(employees.first().header("Authorization"), QByteArray("tok-123"));
    QCOMPARE(employees.first().header("X-Unit-Id"), QByteArray("5"));

    // The order is part of the check. professionals needs the employees reply, so it and the two
    // keys after it can only be written once the second request is answered. accesses comes last,
    // and the token never appears because it isn't a store key.
    QCOMPARE(written,
        QStringList({"primaryColor", "secondaryColor", "userId", "unitId", "units", "operatorId", "operatorName",
            "operatorPhoto", "saleCategoryID", "pickupID", "complementID", "professionals", "unit", "accesses"}));

    LocalStore& store = LocalStore::instance();
    QCOMPARE(*store.get(QStringLiteral("primaryColor")), Json("#112233"));
    QCOMPARE(*store.get(QStringLiteral("userId")), Json(7));
    QCOMPARE(*store.get(QStringLiteral("unitId")), Json(5));
    QCOMPARE(*store.get(QStringLiteral("operatorId")), Json(7));
    QCOMPARE(*store.get(QStringLiteral("operatorName")), Json("Ana"));
    // A missing photo is stored as a null under its key instead of being skipped, so an earlier
    // operator's photo can't stay behind.
    QVERIFY(store.get(QStringLiteral("operatorPhoto"))->is_null());
    QCOMPARE(*store.get(QStringLiteral("saleCategoryID")), Json(10));
    QCOMPARE(*store.get(QStringLiteral("pickupID")), Json(11));
    QCOMPARE(*store.get(QStringLiteral("complementID")), Json(12));
    QCOMPARE(*store.get(QStringLiteral("accesses")), json::parse(QByteArray(R"({"sales":true,"customers":false})")));
    QCOMPARE(store.get(QStringLiteral("units"))->size(), size_t(2));
    QCOMPARE((*store.get(QStringLiteral("units")))[0]["name"], Json("Centro"));
    const Json professionals = *store.get(QStringLiteral("professionals"));
    QCOMPARE(professionals.size(), size_t(2));
    QCOMPARE(professionals[1]["username"], Json("bia"));
    QCOMPARE((*store.get(QStringLiteral("unit")))["id"], Json(5));
    QCOMPARE(m_fx->token(), std::optional<QString>(QStringLiteral("tok-123")));

    // Neither the token nor the unit's fiscal credentials reach the store file or the console.
    const QString file = m_fx->storeFileText();
    // The unit's credentials all start with SECRET, so three searches cover the token, the
    // password and every credential. The file is searched as a whole, the console line by line.
    for (const char* secret : {"tok-123", "SECRET", "s3nha"}) {
        QVERIFY2(!file.contains(QLatin1String(secret)), secret);
        for (const QString& line : ConsoleCapture::lines())
            QVERIFY2(!line.contains(QLatin1String(secret)), qPrintable(line));
    }
}

// Without a units list the key is still written, with a null. Code that reads it must therefore
// expect a null as well as an array.
void TestApiSession::signinWithoutUnitsStoresNull()
{
    Json reply = signInReply();
    reply.erase("units");
    m_fx->backend.onJson("POST", QStringLiteral("/users/signin"), 200, reply);
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200, employeesReply());
    QVERIFY(await(ApiService::signin(QStringLiteral("a"), QStringLiteral("b"))));
    QVERIFY(LocalStore::instance().get(QStringLiteral("units"))->is_null());
}

// Shows which replies are refused and how. A result of error is refused even with a 200, and a 500
// is refused even with a token in it. A missing or empty token, or an id sent as text, is Generic,
// whereas a missing unit or one whose id is text is a Type error. An empty value column means that
// the error's value isn't compared.
void TestApiSession::refusedSigninChangesNothing_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    using K = ApiError::Kind;
    QTest::newRow("401 result error") << 401 << QByteArray(R"({"result":"error","messages":["Credenciais inválidas"]})")
                                      << int(K::BackendValue) << R"(["Credenciais inválidas"])";
    QTest::newRow("200 result error") << 200 << QByteArray(R"({"result":"error","messages":"Bloqueado"})")
                                      << int(K::BackendValue) << R"("Bloqueado")";
    QTest::newRow("500 html page") << 500 << QByteArray("<html><body>Internal Server Error</body></html>")
                                   << int(K::Parse) << "";
    QTest::newRow("500 json without result")
        << 500 << QByteArray(R"({"auth_token":"x","id":1})") << int(K::Generic) << "";
    QTest::newRow("200 without token") << 200 << QByteArray(R"({"result":"success","id":1})") << int(K::Generic) << "";
    QTest::newRow("200 empty token") << 200 << QByteArray(R"({"auth_token":"","id":1})") << int(K::Generic) << "";
    QTest::newRow("200 id as text") << 200 << QByteArray(R"({"auth_token":"x","id":"1","unit":{"id":1}})")
                                    << int(K::Generic) << "";
    QTest::newRow("200 without unit") << 200 << QByteArray(R"({"auth_token":"x","id":1})") << int(K::Type) << "";
    QTest::newRow("200 unit of wrong kind")
        << 200 << QByteArray(R"({"auth_token":"x","id":1,"unit":{"id":"5"}})") << int(K::Type) << "";
}

void TestApiSession::refusedSigninChangesNothing()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, value);
    seedEarlierSession();
    // Comparing the whole file text catches a change to any key, including ones this test doesn't
    // name.
    const QString before = m_fx->storeFileText();
    m_fx->backend.on("POST", QStringLiteral("/users/signin"), FakeBackend::Reply(status, body));

    const auto error = awaitError(ApiService::signin(QStringLiteral("a@b.c"), QStringLiteral("x")));
    QVERIFY(error);
    QCOMPARE(int(error->kind()), kind);
    // The expected value is itself JSON text, which is why a plain message such as "Bloqueado" is
    // written with its quotes in the table.
    if (!value.isEmpty())
        QCOMPARE(error->value(), json::parse(value));
    QCOMPARE(m_fx->storeFileText(), before);
    QCOMPARE(m_fx->token(), std::optional<QString>(QStringLiteral("old-token")));
    // A refused reply must stop the sign-in before its second step, so the employees are not asked
    // for and the earlier token stays.
    QVERIFY(m_fx->backend.requestsTo("GET", QStringLiteral("/users/employees")).isEmpty());
}

// The first request succeeds and the second fails, so the new token and several keys have already
// been written when the error comes. The store must return to the earlier session, but the token
// must be gone: neither the new nor the old one is left.
void TestApiSession::signinFailingAfterTheTokenRemovesIt()
{
    seedEarlierSession();
    const QString before = m_fx->storeFileText();
    m_fx->backend.onJson("POST", QStringLiteral("/users/signin"), 200, signInReply());
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 500, {{"messages", "indisponível"}});
    const auto error = awaitError(ApiService::signin(QStringLiteral("a"), QStringLiteral("b")));
    QVERIFY(error);
    QCOMPARE(error->value(), Json("indisponível"));
    QCOMPARE(m_fx->token(), std::nullopt);
    // The keys written before the fetch are put back: no new user beside the earlier rights.
    QCOMPARE(*LocalStore::instance().get(QStringLiteral("userId")), Json(3));
    QCOMPARE(*LocalStore::instance().get(QStringLiteral("unitId")), Json(9));
    // The earlier session had no operatorId. Undoing the write means removing the key, not leaving
    // it there with a null.
    QVERIFY(!LocalStore::instance().contains(QStringLiteral("operatorId")));
    QCOMPARE(*LocalStore::instance().get(QStringLiteral("accesses")), Json({{"sales", true}}));
    QCOMPARE(m_fx->storeFileText(), before);
}

// The failing keys sit at the start, in the middle and at the end of the write order, so the undo
// runs with nothing, a few or nearly all of the keys already written.
void TestApiSession::failedStoreWritePutsEveryKeyBack_data()
{
    QTest::addColumn<bool>("operatorSwitch");
    QTest::addColumn<QString>("failingKey");
    QTest::newRow("switch, first write") << true << "userId";
    QTest::newRow("switch, second write") << true << "operatorId";
    QTest::newRow("switch, last write") << true << "accesses";
    QTest::newRow("sign-in, first write") << false << "primaryColor";
    QTest::newRow("sign-in, second write") << false << "secondaryColor";
    QTest::newRow("sign-in, operator") << false << "operatorName";
    QTest::newRow("sign-in, last write") << false << "accesses";
}

void TestApiSession::failedStoreWritePutsEveryKeyBack()
{
    QFETCH(bool, operatorSwitch);
    QFETCH(QString, failingKey);
    seedEarlierSession();
    // These two keys exist before the call, so the undo has to bring back old values for them and
    // not merely remove new ones.
    LocalStore::instance().set(QStringLiteral("operatorId"), 3);
    LocalStore::instance().set(QStringLiteral("operatorName"), "Caio");
    const QString before = m_fx->storeFileText();
    m_fx->backend.onJson("POST", QStringLiteral("/users/signin"), 200, signInReply());
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200, employeesReply());
    // Makes the write of just this one key fail. The lambda holds its own copy of the key, and the
    // hook stays set until the call is over, so it is also in place while the earlier values are
    // put back.
    LocalStore::instance().setWriteFailureForTests([failingKey](const QString& key) { return key == failingKey; });

    const auto error = operatorSwitch
        ? awaitError(ApiService::signinOperator(QStringLiteral("ana"), QStringLiteral("1234")))
        : awaitError(ApiService::signin(QStringLiteral("ana@x.com"), QStringLiteral("1234")));
    // Cleared before the first check. The store is shared by all the tests, and a check that
    // returned early would otherwise leave later ones with failing writes.
    LocalStore::instance().setWriteFailureForTests(nullptr);
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::Storage);
    // Memory and file both hold the earlier session, key for key.
    QCOMPARE(m_fx->storeFileText(), before);
    // Opening the store again from its path makes the next two checks read what is on disk, not
    // what was still in memory.
    QVERIFY(LocalStore::instance().open(m_fx->storePath));
    QCOMPARE(*LocalStore::instance().get(QStringLiteral("operatorName")), Json("Caio"));
    QCOMPARE(*LocalStore::instance().get(QStringLiteral("userId")), Json(3));
    // A failed switch hands the session back to the earlier operator; a failed sign-in leaves no session.
    QCOMPARE(
        m_fx->token(), operatorSwitch ? std::optional<QString>(QStringLiteral("old-token")) : std::optional<QString>());
}

// Signs Ana in fully, then switches to Bia. The second reply has no unit, which signin would
// refuse with a Type error, so this also shows that the operator switch doesn't need one.
void TestApiSession::signinOperatorMovesOnlyTheOperatorKeys()
{
    m_fx->backend.onJson("POST", QStringLiteral("/users/signin"), 200, signInReply());
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200, employeesReply());
    QVERIFY(await(ApiService::signin(QStringLiteral("a"), QStringLiteral("b"))));
    const Json unitBefore = *LocalStore::instance().get(QStringLiteral("unit"));

    m_fx->backend.onJson("POST", QStringLiteral("/users/signin"), 200,
        json::parse(QByteArray(R"({"auth_token":"tok-bia","id":8,"name":"Bia","avatar_url":"http://img/b.png",
                                   "accesses":{"discount_permission":true}})")));
    // With the earlier requests dropped, a count of one after the switch proves that the employees
    // aren't fetched again.
    m_fx->backend.clearRequests();
    QVERIFY(await(ApiService::signinOperator(QStringLiteral("bia"), QStringLiteral("1234"))));

    const auto sent = m_fx->backend.requests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().body, QByteArray(R"({"email":"bia","password":"1234"})"));
    // The switch goes out with unit 1 too, although the store already holds unit 5.
    QCOMPARE(sent.first().header("X-Unit-Id"), QByteArray("1"));
    LocalStore& store = LocalStore::instance();
    QCOMPARE(*store.get(QStringLiteral("userId")), Json(8));
    QCOMPARE(*store.get(QStringLiteral("operatorId")), Json(8));
    QCOMPARE(*store.get(QStringLiteral("operatorName")), Json("Bia"));
    QCOMPARE(*store.get(QStringLiteral("operatorPhoto")), Json("http://img/b.png"));
    QCOMPARE(*store.get(QStringLiteral("accesses")), Json({{"discount_permission", true}}));
    QCOMPARE(*store.get(QStringLiteral("unitId")), Json(5));
    // The whole unit is compared with the copy taken before the switch, so a change to any of its
    // fields would show.
    QCOMPARE(*store.get(QStringLiteral("unit")), unitBefore);
    QCOMPARE(m_fx->token(), std::optional<QString>(QStringLiteral("tok-bia")));
}

// A refused switch must leave the earlier operator working, with the same store file and the same
// token. A wrong password typed at the switch therefore doesn't end the session.
void TestApiSession::refusedOperatorSwitchKeepsTheSession()
{
    seedEarlierSession();
    const QString before = m_fx->storeFileText();
    m_fx->backend.onJson("POST", QStringLiteral("/users/signin"), 401, {{"result", "error"}, {"messages", "Senha"}});
    const auto error = awaitError(ApiService::signinOperator(QStringLiteral("bia"), QStringLiteral("x")));
    QVERIFY(error);
    QCOMPARE(error->value(), Json("Senha"));
    QCOMPARE(m_fx->storeFileText(), before);
    QCOMPARE(m_fx->token(), std::optional<QString>(QStringLiteral("old-token")));
}

// Signs in at unit 5 and moves to unit 6. Only unit, accesses and unitId may be written, and the
// category keys from the sign-in must stay.
void TestApiSession::changeUnitRewritesUnitKeysOnly()
{
    m_fx->backend.onJson("POST", QStringLiteral("/users/signin"), 200, signInReply());
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200, employeesReply());
    QVERIFY(await(ApiService::signin(QStringLiteral("a"), QStringLiteral("b"))));
    LocalStore::instance().set(QStringLiteral("unitId"), 6); // the unit dialog stores the choice first

    m_fx->backend.onJson("POST", QStringLiteral("/users/change_unit"), 200,
        json::parse(QByteArray(R"({"unit":{"id":6,"name":"Sul","pickup_category_id":99,"csc_token":"SECRET-2"},
                                   "accesses":{"reports":true}})")));
    // Connected after the sign-in and after the unit choice above, so the list holds only the
    // writes made by the change itself.
    QStringList written;
    QObject scope;
    connect(&LocalStore::instance(), &LocalStore::changed, &scope, [&written](const QString& key) { written << key; });
    QVERIFY(await(ApiService::postChangeUnit(6)));

    const auto sent = m_fx->backend.requestsTo("POST", QStringLiteral("/users/change_unit")).first();
    QCOMPARE(sent.body, QByteArray(R"({"unit_id":6})"));
    // The header already names the new unit, since it follows the stored choice and not the unit
    // the session was opened with.
    QCOMPARE(sent.header("X-Unit-Id"), QByteArray("6"));
    QCOMPARE(sent.header("Authorization"), QByteArray("tok-123"));
    QCOMPARE(written, QStringList({"unit", "accesses", "unitId"}));
    LocalStore& store = LocalStore::instance();
    QCOMPARE((*store.get(QStringLiteral("unit")))["name"], Json("Sul"));
    QCOMPARE(*store.get(QStringLiteral("accesses")), Json({{"reports", true}}));
    // The reply gives pickup category 99, yet the key keeps the 11 from the sign-in. The new
    // number is found only inside the stored unit, if at all.
    QCOMPARE(*store.get(QStringLiteral("pickupID")), Json(11));
    QCOMPARE(*store.get(QStringLiteral("complementID")), Json(12));
    QVERIFY(!m_fx->storeFileText().contains(QStringLiteral("SECRET")));
}

// The earlier session is seeded so that the file has content to compare. On a 403 the messages
// come through as the list that was sent and nothing is written.
void TestApiSession::refusedChangeUnitRaisesMessages()
{
    seedEarlierSession();
    const QString before = m_fx->storeFileText();
    m_fx->backend.onJson("POST", QStringLiteral("/users/change_unit"), 403, {{"messages", {"sem acesso"}}});
    const auto error = awaitError(ApiService::postChangeUnit(2));
    QVERIFY(error);
    QCOMPARE(error->value(), Json({"sem acesso"}));
    QCOMPARE(m_fx->storeFileText(), before);
}

// True needs both a 200 and a result of success. With any other status here the body isn't read,
// so an HTML page on a 500 gives false, while the same page on a 200 raises a Parse error.
void TestApiSession::changePassword_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome"); // "true", "false" or "parse"
    QTest::newRow("success") << 200 << QByteArray(R"({"result":"success"})") << "true";
    QTest::newRow("200 other result") << 200 << QByteArray(R"({"result":"fail"})") << "false";
    QTest::newRow("401") << 401 << QByteArray(R"({"result":"success"})") << "false";
    QTest::newRow("500 html is not read") << 500 << QByteArray("<html></html>") << "false";
    QTest::newRow("200 html") << 200 << QByteArray("<html></html>") << "parse";
}

void TestApiSession::changePassword()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    m_fx->setToken(QStringLiteral("t"));
    m_fx->backend.on("POST", QStringLiteral("/users/change_password"), FakeBackend::Reply(status, body));
    ApiService api;
    try {
        const bool changed = await(api.changePassword(QStringLiteral("velha"), QStringLiteral("nova")));
        QCOMPARE(changed ? QStringLiteral("true") : QStringLiteral("false"), outcome);
    } catch (const ApiError& e) {
        // Only the row that expects a parse failure may end up here. An exception in any other row
        // fails on this comparison.
        QCOMPARE(outcome, QStringLiteral("parse"));
        QCOMPARE(e.kind(), ApiError::Kind::Parse);
    }
    const auto sent = m_fx->backend.requests().last();
    // The caller gives the new password once and the body carries it twice, the second time as the
    // confirmation.
    QCOMPARE(sent.body,
        QByteArray(R"({"user":{"current_password":"velha","new_password":"nova","password_confirmation":"nova"}})"));
    QCOMPARE(sent.header("Authorization"), QByteArray("t"));
}

// The error key has three distinct outcomes: a text is raised as a value, a null gives a Generic
// error, and a missing key gives a fixed English text. A page that isn't JSON is a Parse error.
void TestApiSession::forgetPassword_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind"); // -1: success
    QTest::addColumn<QString>("text");
    using K = ApiError::Kind;
    QTest::newRow("sent") << 200 << QByteArray("{}") << -1 << "";
    QTest::newRow("422 error key") << 422 << QByteArray(R"({"error":"E-mail não encontrado"})") << int(K::BackendValue)
                                   << "E-mail não encontrado";
    QTest::newRow("422 null error") << 422 << QByteArray(R"({"error":null})") << int(K::Generic) << "";
    QTest::newRow("422 no error key") << 422 << QByteArray(R"({"messages":"x"})") << int(K::FixedText)
                                      << "Unknown error occurred.";
    QTest::newRow("502 html") << 502 << QByteArray("<html></html>") << int(K::Parse) << "";
}

void TestApiSession::forgetPassword()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, text);
    m_fx->backend.on("POST", QStringLiteral("/users/forget_password"), FakeBackend::Reply(status, body));
    const auto error = awaitError(ApiService::forgetPassword(QStringLiteral("ana@x.com")));
    // Having no error is mapped to -1, so one comparison covers the successful row and the failing
    // ones alike.
    QCOMPARE(error ? int(error->kind()) : -1, kind);
    if (error && !text.isEmpty())
        QCOMPARE(error->displayText(), text);
    const auto sent = m_fx->backend.requests().last();
    QCOMPARE(sent.body, QByteArray(R"({"email":"ana@x.com"})"));
    // Nothing is signed in yet: no token goes, and the unit header carries "null".
    QVERIFY(!sent.headers.contains("authorization"));
    // No unit is stored at this point, and the header is sent anyway with the word null. A sign-in
    // differs here, as it sends unit 1.
    QCOMPARE(sent.header("X-Unit-Id"), QByteArray("null"));
}

// An application object without a GUI is enough, as these tests need only an event loop for the
// requests. The include below brings in the generated code for the Q_OBJECT class defined above.
QTEST_GUILESS_MAIN(TestApiSession)
#include "tst_api_session.moc"
