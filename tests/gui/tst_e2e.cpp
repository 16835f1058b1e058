#include "platform/json.h"
#include "support/automation_client.h"
#include "support/fake_backend.h"

#include <QDirIterator>
#include <QFile>
#include <QtTest>

namespace {

Json signInReply()
{
    return json::parse(QByteArray(R"({
      "result": "success", "auth_token": "tok-e2e", "id": 7, "name": "Ana", "avatar_url": null,
      "units": [
        {"id": 5, "name": "Centro", "federal_tax_id": "12345678000199", "state_name": "SP", "primary_color": "#112233"},
        {"id": 6, "name": "Sul", "federal_tax_id": "98765432000111", "state_name": "RS", "primary_color": "#335577"}
      ],
      "unit": {"id": 5, "name": "Centro", "primary_color": "#112233", "secondary_color": "#445566",
               "sale_category_id": 10, "pickup_category_id": 11, "complement_category_id": 12},
      "accesses": {"sales": true, "customers": true, "appointments": true, "entries": true, "cashiers": true,
                   "stock": true, "reports": true, "tab_permission": true}
    })"));
}

Json changeUnitReply()
{
    return json::parse(QByteArray(R"({
      "unit": {"id": 6, "name": "Sul", "primary_color": "#335577"},
      "accesses": {"sales": true, "stock": true}
    })"));
}

Json employeesReply()
{
    return json::parse(QByteArray(R"({"users": [
      {"id": 7, "name": "Ana", "profile": "OPERATOR", "avatar_url": null, "email": "ana@x.com", "username": "ana"}
    ]})"));
}

// The store file the program wrote in its throw-away home.
Json storedState(const QString& home)
{
    QDirIterator it(home, {QStringLiteral("store.json")}, QDir::Files, QDirIterator::Subdirectories);
    if (!it.hasNext())
        return Json();
    QFile f(it.next());
    if (!f.open(QIODevice::ReadOnly))
        return Json();
    return json::parse(f.readAll());
}

} // namespace

// The real executable against the fake back-end, driven through its automation socket.
class TestEndToEnd : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signInChooseUnitOpenSectionAndSignOut();
};

void TestEndToEnd::signInChooseUnitOpenSectionAndSignOut()
{
    FakeBackend backend;
    QVERIFY(backend.start());
    backend.onJson("POST", QStringLiteral("/users/signin"), 200, signInReply());
    backend.onJson("GET", QStringLiteral("/users/employees"), 200, employeesReply());
    backend.onJson("POST", QStringLiteral("/users/change_unit"), 200, changeUnitReply());
    backend.onJson("GET", QStringLiteral("/sales"), 200, Json::parse(R"({"sales":[],"sales_length":0})"));

    AutomationClient app;
    const QString program = AutomationClient::programPath();
    QVERIFY2(QFile::exists(program), qPrintable(program));
    QVERIFY2(app.start(program, {QStringLiteral("--api-url"), backend.apiUrl()}), qPrintable(app.error()));

    QCOMPARE(app.send(QStringLiteral("wait loginPage")), QStringLiteral("ok"));
    QVERIFY(app.ok(QStringLiteral("type loginUserLineEdit ana@x.com")));
    QVERIFY(app.ok(QStringLiteral("type loginPasswordLineEdit s3nha")));
    QVERIFY(app.ok(QStringLiteral("click loginSubmitButton")));

    // Two units: the choice comes first, and the change is asked for the chosen one.
    QCOMPARE(app.send(QStringLiteral("wait unitSelectionDialog")), QStringLiteral("ok"));
    QCOMPARE(app.send(QStringLiteral("text unitDialogCountLabel")), QStringLiteral("ok 2 unidades disponíveis"));
    QVERIFY(app.ok(QStringLiteral("click unitCard1")));
    QCOMPARE(app.send(QStringLiteral("wait homePage")), QStringLiteral("ok"));

    QCOMPARE(backend.requestsTo("POST", QStringLiteral("/users/signin")).size(), 1);
    QCOMPARE(backend.requestsTo("GET", QStringLiteral("/users/employees")).size(), 1);
    const QList<FakeBackend::Request> change = backend.requestsTo("POST", QStringLiteral("/users/change_unit"));
    QCOMPARE(change.size(), 1);
    QCOMPARE(change.first().header("X-Unit-Id"), QByteArray("6"));
    QCOMPARE(change.first().header("Authorization"), QByteArray("tok-e2e"));
    QCOMPARE(*change.first().json, Json::parse(R"({"unit_id": 6})"));

    // The drawer follows the rights the unit change stored: the sales list is there, the tabs are not.
    QVERIFY(app.ok(QStringLiteral("click homeMenuButton")));
    QCOMPARE(app.send(QStringLiteral("wait drawerSalesItem")), QStringLiteral("ok"));
    QVERIFY(app.send(QStringLiteral("text drawerOrdersItem")).startsWith(QStringLiteral("error")));
    QVERIFY(app.ok(QStringLiteral("click drawerSalesItem")));
    QCOMPARE(app.send(QStringLiteral("wait section_SalesShow")), QStringLiteral("ok"));

    QVERIFY(app.ok(QStringLiteral("click homeMenuButton")));
    QCOMPARE(app.send(QStringLiteral("wait drawerSignOutItem")), QStringLiteral("ok"));
    QVERIFY(app.ok(QStringLiteral("click drawerSignOutItem")));
    QCOMPARE(app.send(QStringLiteral("wait loginPage")), QStringLiteral("ok"));
    QCOMPARE(app.send(QStringLiteral("text loginUserLineEdit")), QStringLiteral("ok"));
    QCOMPARE(app.send(QStringLiteral("text loginPasswordLineEdit")), QStringLiteral("ok"));

    // Signing out keeps the stored sign-in state; only the token goes.
    const Json state = storedState(app.homePath());
    QCOMPARE(state.value("unitId", Json()), Json(6));
    QCOMPARE(state.value("operatorName", Json()), Json("Ana"));
    QVERIFY(state.contains("accesses"));
    QVERIFY(state.dump().find("tok-e2e") == std::string::npos);

    QCOMPARE(app.stop(), 0);
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
