/*
 * Plays two complete user journeys against a fake back-end: signing in, choosing a unit and
 * signing out, and selling two items paid with Pix. The helpers at the top supply the canned
 * replies, and each test registers them before it starts the program. The test then sends text
 * commands, compares the answers and finally looks at the requests the back-end recorded. The
 * program runs on its own, so a wait command or awaitText() has to come before a step that relies
 * on something appearing or changing. The two tests share no state, as each has its own back-end
 * and client.
 */
#include "platform/json.h"
#include "support/automation_client.h"
#include "support/fake_backend.h"

#include <QDirIterator>
#include <QFile>
#include <QtTest>

#include <algorithm>

namespace {

// Two units make the program ask for a choice after the sign-in. Unit 5 is the current one, and
// the rights are wider than those in changeUnitReply(), so a test can tell which set is in force.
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

// Grants only sales and stock. The drawer check relies on tab_permission being absent here.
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

// One unit, so the home page follows the sign-in at once.
Json counterSignInReply()
{
    Json reply = signInReply();
    // Keeps the first unit, the same id 5 as in "unit", and wraps it so that "units" is still an
    // array.
    reply["units"] = Json::array({reply["units"][0]});
    return reply;
}

// Bia is second here, yet the sale test finds her in row 0 of the professional list: Ana, an
// operator, does not come before her there.
Json counterEmployeesReply()
{
    return json::parse(QByteArray(R"({"users": [
      {"id": 7, "name": "Ana", "profile": "OPERATOR", "avatar_url": null, "email": "ana@x.com", "username": "ana"},
      {"id": 3, "name": "Bia Souza", "profile": "PROFESSIONAL", "avatar_url": null, "username": "bia"}
    ]})"));
}

// The prices are strings and add up to the 85.90 that the sale test expects: 50.00 + 35.90.
Json counterItemsReply()
{
    return json::parse(QByteArray(R"({"items": [
      {"id": 1, "name": "Corte masculino", "amount": "50.00", "item_type": "Service"},
      {"id": 2, "name": "Pomada modeladora", "amount": "35.90", "item_type": "Product", "available": 4}
    ]})"));
}

// Every request, in order.
QStringList requestLines(const FakeBackend& backend)
{
    // A line is the method, a blank and the path, such as "POST /sales", so a whole session can be
    // compared as one list.
    QStringList lines;
    for (const FakeBackend::Request& request : backend.requests())
        lines << QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
    return lines;
}

// Asks for a widget's text until it reads as expected or the time is up; the last answer.
QString awaitText(AutomationClient& app, const QString& name, const QString& expected, int timeoutMs = 10000)
{
    // Kept outside the lambda so that the last answer survives a timeout and appears in the
    // caller's failed comparison.
    QString answer;
    (void)QTest::qWaitFor(
        [&] {
            answer = app.send(QStringLiteral("text ") + name);
            // The program answers "ok ", then the text. Callers get that raw answer back and must
            // compare it with the prefix included.
            return answer == QStringLiteral("ok ") + expected;
        },
        timeoutMs);
    return answer;
}

// The store file the program wrote in its throw-away home.
Json storedState(const QString& home)
{
    // Looks through all subfolders, so the test need not know where below the home folder the
    // store is kept.
    QDirIterator it(home, {QStringLiteral("store.json")}, QDir::Files, QDirIterator::Subdirectories);
    // A missing or unreadable file gives a null value.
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
    void sellTwoItemsWithPix();
};

void TestEndToEnd::signInChooseUnitOpenSectionAndSignOut()
{
    // Declared before the client and therefore destroyed after it.
    FakeBackend backend;
    QVERIFY(backend.start());
    backend.onJson("POST", QStringLiteral("/users/signin"), 200, signInReply());
    backend.onJson("GET", QStringLiteral("/users/employees"), 200, employeesReply());
    backend.onJson("POST", QStringLiteral("/users/change_unit"), 200, changeUnitReply());
    backend.onJson("GET", QStringLiteral("/sales"), 200, Json::parse(R"({"sales":[],"sales_length":0})"));

    AutomationClient app;
    const QString program = AutomationClient::programPath();
    QVERIFY2(QFile::exists(program), qPrintable(program));
    // The back-end is already started at this point, because its address is passed on the command
    // line.
    QVERIFY2(app.start(program, {QStringLiteral("--api-url"), backend.apiUrl()}), qPrintable(app.error()));

    QCOMPARE(app.send(QStringLiteral("wait loginPage")), QStringLiteral("ok"));
    QVERIFY(app.ok(QStringLiteral("type loginUserLineEdit ana@x.com")));
    QVERIFY(app.ok(QStringLiteral("type loginPasswordLineEdit s3nha")));
    QVERIFY(app.ok(QStringLiteral("click loginSubmitButton")));

    // Two units: the choice comes first, and the change is asked for the chosen one.
    QCOMPARE(app.send(QStringLiteral("wait unitSelectionDialog")), QStringLiteral("ok"));
    QCOMPARE(app.send(QStringLiteral("text unitDialogCountLabel")), QStringLiteral("ok 2 unidades disponíveis"));
    // The cards are counted from zero, so unitCard1 is the second unit, Sul with id 6.
    QVERIFY(app.ok(QStringLiteral("click unitCard1")));
    QCOMPARE(app.send(QStringLiteral("wait homePage")), QStringLiteral("ok"));

    QCOMPARE(backend.requestsTo("POST", QStringLiteral("/users/signin")).size(), 1);
    QCOMPARE(backend.requestsTo("GET", QStringLiteral("/users/employees")).size(), 1);
    const QList<FakeBackend::Request> change = backend.requestsTo("POST", QStringLiteral("/users/change_unit"));
    // Exactly one request: a repeated change would fail here, before its contents are looked at.
    QCOMPARE(change.size(), 1);
    // The header must already name the new unit 6, not the unit 5 that the sign-in reply gave as
    // current.
    QCOMPARE(change.first().header("X-Unit-Id"), QByteArray("6"));
    // The token is sent bare, with no scheme word before it.
    QCOMPARE(change.first().header("Authorization"), QByteArray("tok-e2e"));
    QCOMPARE(*change.first().json, Json::parse(R"({"unit_id": 6})"));

    // The drawer follows the rights the unit change stored: the sales list is there, the tabs are not.
    QVERIFY(app.ok(QStringLiteral("click homeMenuButton")));
    QCOMPARE(app.send(QStringLiteral("wait drawerSalesItem")), QStringLiteral("ok"));
    // Asked only after the sales item has appeared, so the drawer is known to be open. The sign-in
    // had granted tab_permission, so a missing item shows that the new rights replaced the old
    // ones.
    QVERIFY(app.send(QStringLiteral("text drawerOrdersItem")).startsWith(QStringLiteral("error")));
    QVERIFY(app.ok(QStringLiteral("click drawerSalesItem")));
    QCOMPARE(app.send(QStringLiteral("wait section_SalesShow")), QStringLiteral("ok"));

    QVERIFY(app.ok(QStringLiteral("click homeMenuButton")));
    QCOMPARE(app.send(QStringLiteral("wait drawerSignOutItem")), QStringLiteral("ok"));
    QVERIFY(app.ok(QStringLiteral("click drawerSignOutItem")));
    QCOMPARE(app.send(QStringLiteral("wait loginPage")), QStringLiteral("ok"));
    // An "ok" with nothing after it means an empty field: neither the user name nor the password
    // is left after signing out.
    QCOMPARE(app.send(QStringLiteral("text loginUserLineEdit")), QStringLiteral("ok"));
    QCOMPARE(app.send(QStringLiteral("text loginPasswordLineEdit")), QStringLiteral("ok"));

    // Signing out keeps the stored sign-in state; only the token goes.
    const Json state = storedState(app.homePath());
    // A missing key yields the null default, so it fails the comparison. The 6 shows that the
    // chosen unit was stored and not the 5 from the sign-in.
    QCOMPARE(state.value("unitId", Json()), Json(6));
    QCOMPARE(state.value("operatorName", Json()), Json("Ana"));
    QVERIFY(state.contains("accesses"));
    // Searches the whole dumped store, so the token would be found under any key.
    QVERIFY(state.dump().find("tok-e2e") == std::string::npos);

    QCOMPARE(app.stop(), 0);
}

void TestEndToEnd::sellTwoItemsWithPix()
{
    FakeBackend backend;
    QVERIFY(backend.start());
    // With a single unit there is no choice to make, so the steps below go from the sign-in
    // straight to the counter.
    backend.onJson("POST", QStringLiteral("/users/signin"), 200, counterSignInReply());
    backend.onJson("GET", QStringLiteral("/users/employees"), 200, counterEmployeesReply());
    backend.onJson("GET", QStringLiteral("/items"), 200, counterItemsReply());
    backend.onJson(
        "GET", QStringLiteral("/cashiers/check"), 200, Json::parse(R"({"cashier": 42, "entries": [], "sales": []})"));
    backend.onJson("GET", QStringLiteral("/tabs"), 200, Json::array());
    backend.onJson("GET", QStringLiteral("/payment_methods"), 200,
        Json::parse(R"({"payment_methods": [{"id": 1, "name": "Dinheiro"}, {"id": 2, "name": "Pix"}]})"));
    // The id returned here links the rest of the sale: the program must ask for /sales/456 and
    // show Venda #456.
    backend.onJson("POST", QStringLiteral("/sales"), 200, Json::parse(R"({"id": 456})"));
    backend.onJson("GET", QStringLiteral("/sales/456"), 200, Json::parse(R"({"sale": {"id": 456, "status": "DONE",
        "sale_items": [{"id": 1, "item_type": "Service", "quantity": 1, "amount": "50.00"},
                       {"id": 2, "item_type": "Product", "quantity": 1, "amount": "35.90"}]}})"));

    AutomationClient app;
    QVERIFY2(app.start(AutomationClient::programPath(), {QStringLiteral("--api-url"), backend.apiUrl()}),
        qPrintable(app.error()));
    QCOMPARE(app.send(QStringLiteral("wait loginPage")), QStringLiteral("ok"));
    QVERIFY(app.ok(QStringLiteral("type loginUserLineEdit ana@x.com")));
    QVERIFY(app.ok(QStringLiteral("type loginPasswordLineEdit s3nha")));
    QVERIFY(app.ok(QStringLiteral("click loginSubmitButton")));

    // The counter is the first section; its catalogue comes with it.
    QCOMPARE(app.send(QStringLiteral("wait section_SalesPage")), QStringLiteral("ok"));
    // The second of the two items; when it is there, both can be clicked.
    QCOMPARE(app.send(QStringLiteral("wait cardItem_1")), QStringLiteral("ok"));
    QCOMPARE(app.send(QStringLiteral("text saleRowsTable")), QStringLiteral("ok Nenhum Item Adicionado"));
    QVERIFY(app.ok(QStringLiteral("click cardItem_0")));
    QVERIFY(app.ok(QStringLiteral("click cardItem_1")));
    // The total changes some time after the clicks, so it is polled until it reads 50.00 + 35.90.
    QCOMPARE(
        awaitText(app, QStringLiteral("totalValueLabel"), QStringLiteral("R$ 85,90")), QStringLiteral("ok R$ 85,90"));

    QVERIFY(app.ok(QStringLiteral("click professionalSelector")));
    QCOMPARE(app.send(QStringLiteral("wait professionalListView")), QStringLiteral("ok"));
    // The number after the widget's name is the row to click.
    QVERIFY(app.ok(QStringLiteral("click professionalListView 0")));
    QCOMPARE(awaitText(app, QStringLiteral("professionalSelectorLabel"), QStringLiteral("Bia Souza")),
        QStringLiteral("ok Bia Souza"));
    QVERIFY(app.ok(QStringLiteral("click paymentButton")));
    QCOMPARE(app.send(QStringLiteral("wait paymentMethod_2")), QStringLiteral("ok"));
    // The amount is filled in with the full total, so pressing one payment method is enough to pay
    // all of it.
    QCOMPARE(app.send(QStringLiteral("text paymentValueEdit")), QStringLiteral("ok 85,90"));
    // This suffix is the method's id, 2 for Pix, whereas the suffix of the item cards is a
    // position from zero.
    QVERIFY(app.ok(QStringLiteral("click paymentMethod_2")));
    QCOMPARE(awaitText(app, QStringLiteral("paymentStatusTitle"), QStringLiteral("Pago completo")),
        QStringLiteral("ok Pago completo"));
    QVERIFY(app.ok(QStringLiteral("click finalizeSaleButton")));

    QCOMPARE(app.send(QStringLiteral("wait saleCompletedCard")), QStringLiteral("ok"));
    QCOMPARE(app.send(QStringLiteral("text saleCompletedBadge")), QStringLiteral("ok Venda #456"));
    QVERIFY(app.ok(QStringLiteral("click saleCompletedNewSaleButton")));
    QCOMPARE(awaitText(app, QStringLiteral("saleRowsTable"), QStringLiteral("Nenhum Item Adicionado")),
        QStringLiteral("ok Nenhum Item Adicionado"));
    // The prompt again, cut to the selector's width.
    QVERIFY(app.send(QStringLiteral("text professionalSelectorLabel")).startsWith(QStringLiteral("ok Selecionar")));

    // The counter asks for its catalogue and its register together: those two in either order.
    QStringList sent = requestLines(backend);
    // Sorts just the third and fourth entries; the end iterator is exclusive, so begin() + 4 needs
    // at least four. Sorted, /cashiers/check comes before /items, as in the expected list.
    if (sent.size() > 3)
        std::sort(sent.begin() + 2, sent.begin() + 4);
    // The catalogue and the employees appear again after the sale is posted, as the counter
    // reloads them.
    const QStringList expected {"POST /users/signin", "GET /users/employees", "GET /cashiers/check", "GET /items",
        "GET /users/employees", "GET /payment_methods", "POST /sales", "GET /tabs", "GET /items",
        "GET /users/employees", "GET /sales/456"};
    // The complete list is compared, so an extra, missing or misplaced request fails, and the
    // message prints what was really sent.
    QVERIFY2(sent == expected, qPrintable(sent.join(QStringLiteral(", "))));
    // first() needs a recorded request; the comparison above has already made sure that the sale
    // was posted.
    const Json sale = (*backend.requestsTo("POST", QStringLiteral("/sales")).first().json)["sale"];
    // Bia's id from the employee list. The 7 below is Ana, who signed in, and the 42 is the
    // register from /cashiers/check.
    QCOMPARE(sale["professional_id"], Json(3));
    QCOMPARE(sale["charged_id"], Json(7));
    QCOMPARE(sale["cashier_id"], Json(42));
    // Compared as written text, because the total is sent as a number and a sum with stray binary
    // digits would show here.
    QCOMPARE(json::dump(sale["total"]), QByteArray("85.9"));
    // Unlike the total, the payment's method id and amount are sent as strings, the amount with
    // both decimals.
    QCOMPARE(sale["sale_payments"][0]["payment_method_id"], Json("2"));
    QCOMPARE(sale["sale_payments"][0]["amount"], Json("85.90"));
    QCOMPARE(app.stop(), 0);
}

// The widgets live in the other process, so the test itself needs no GUI application object.
QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
