/*
 * Exercises the operator and customer pickers of the sales counter through their widgets, against
 * a fake back-end. Each picker is opened with a callback that appends the choice to a list in the
 * test object; the tests compare these lists with the open layers, the stored session values and
 * the requests recorded. A reply has to be registered before the step that sends its request, and
 * registering another changes what later requests get. Replies can be held back to look at a busy
 * state or to make an old answer arrive last. Session, rights, image memory and recorded choices
 * are reset before each test, because some of them outlive it.
 */
#include "app/helpers/access_rights.h"
#include "app/services/global_error_dialog.h"
#include "app/views/customer/customer_form.h"
#include "app/views/sales/operator_password_dialog.h"
#include "app/views/sales/operator_picker.h"
#include "app/widgets/pickers/customer_picker.h"
#include "app/widgets/pickers/person_card_delegate.h"
#include "platform/app_settings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/network_image.h"
#include "platform/ui/root_window.h"
#include "services/api_catalogue.h"
#include "support/gui_helpers.h"
#include "test_helpers.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// A null name leaves the key out of the record instead of writing an empty one, which makes the
// nameless operator of the search test.
Json person(qint64 id, const char* name, const char* username, const char* profile = "OPERATOR")
{
    Json e = {{"id", id}, {"profile", profile}, {"username", username}};
    if (name)
        e["name"] = name;
    return e;
}

// A null CPF or phone leaves its key out, but a blank string is still written. The test for a
// customer without a phone relies on that, with a phone of two spaces.
Json client(qint64 id, const char* name, const char* cpf, const char* phone)
{
    Json c = {{"id", id}, {"name", name}};
    if (cpf)
        c["federal_tax_id"] = cpf;
    if (phone)
        c["phone"] = phone;
    return c;
}

// A label that is missing or not on screen gives the empty string, so comparing with an empty
// string checks that nothing is shown. The empty-state text is tested that way when there are
// operators.
QString shownText(const QWidget* root, const char* name)
{
    auto* found = root->findChild<QLabel*>(QString::fromLatin1(name));
    return found && found->isVisible() ? found->text() : QString();
}

// Takes the display text of the rows the model has now, in order, so it reflects the search
// filter.
QStringList names(const NamedEntryModel* model)
{
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row).data().toString();
    return out;
}

// A customer without a name adds an empty string rather than being skipped, so the list is as long
// as the results and its size can be used as their count.
QStringList clientNames(const CustomerPicker* picker)
{
    QStringList out;
    for (const Customer& c : picker->results())
        out << c.name.value_or(QString());
    return out;
}

// Gives null when no such dialog is open, so callers can verify that a click on a card opened one.
OperatorPasswordDialog* passwordDialog()
{
    const QList<OverlayLayer*> layers = GuiHelpers::layersWith(QStringLiteral("operatorPasswordDialog"));
    return layers.isEmpty() ? nullptr : qobject_cast<OperatorPasswordDialog*>(layers.first()->content());
}

// Counts from here the replies handled after this point. Each count is raised by a call queued just after its
// reply's effect, so the calls already queued run first.
void markHandledFromNow(BackendFixture& fixture)
{
    // Without this, a count still queued from an earlier step would pass for a reply of the coming
    // one, and the wait would end too early.
    QCoreApplication::sendPostedEvents();
    fixture.markHandled();
}

} // namespace

// initTestCase() runs once for the whole program; init() and cleanup() surround each test and each
// data row. One object serves them all, so its members carry over unless init() clears them.
class TestCounterPeoplePickers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void operatorCountAndEmptyText_data();
    void operatorCountAndEmptyText();
    void operatorSearchMatchesNameAndUsername();
    void currentOperatorIsMarked_data();
    void currentOperatorIsMarked();
    void operatorSwitchSignsInAndClosesBoth();
    void refusedPasswordKeepsTheDialogAndTheSession();
    void passwordDialogClosesOnlyByCancel();

    void customerSearchByKeystroke();
    void olderReplyArrivingLastIsDropped();
    void customerWithoutPhoneOpensTheFormFirst();
    void choosingReportsTheCustomer_data();
    void choosingReportsTheCustomer();
    void removeReportsACounterSale();
    void failedSearchKeepsTheList();
    void customerPickerSize();
    void longCustomerNameStaysInItsCard();

    void screenshots();

private:
    void serveEmployees(const Json& users)
    {
        m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200, Json {{"users", users}});
    }
    // Answers a search whatever its text, so the tests choose the typed letters for their number
    // more than for their meaning.
    void serveCustomers(const Json& customers, int delayMs = 0)
    {
        FakeBackend::Reply reply(200, json::dump(Json {{"customers", customers}}));
        reply.delayMs = delayMs;
        m_fx->backend.on("GET", QStringLiteral("/customers"), reply);
    }
    // Lists the search texts in the order recorded and keeps repeats: typing "abcd" and deleting
    // one letter gives "abc", "abcd", "abc".
    QStringList searchesSent() const
    {
        QStringList out;
        for (const auto& request : m_fx->backend.requestsTo("GET", QStringLiteral("/customers")))
            out << request.queryValue(QStringLiteral("search"));
        return out;
    }
    // The callback stores into this object, which outlives the picker. The model tester is made a
    // child of the model and so is freed with it; in QtTest mode a breach of the model contract
    // fails the running test.
    OperatorPicker* openOperator()
    {
        auto* layer = OperatorPicker::show([this](qint64 id, const QString& name, const QString& avatar) {
            m_operatorPicks.append({id, name, avatar});
        });
        auto* picker = layer ? qobject_cast<OperatorPicker*>(layer->content()) : nullptr;
        // Qt's model contract, checked from before the list arrives.
        if (picker)
            new QAbstractItemModelTester(
                picker->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, picker->model());
        return picker;
    }
    // The id is optional because removing the customer reports a name without one. requireCpf is
    // on by default, and the test that opens the form checks that it gets there.
    CustomerPicker* openCustomer(bool requireCpf = true)
    {
        auto* layer = CustomerPicker::show(
            [this](std::optional<qint64> id, const QString& name) {
                m_customerPicks.append({id, name});
            },
            requireCpf);
        return layer ? qobject_cast<CustomerPicker*>(layer->content()) : nullptr;
    }
    // The operators are rows of a list view, not widgets, so the click goes to the viewport.
    // visualRect() is in the viewport's own coordinates, which makes its centre usable as it is.
    void clickCard(QListView* view, int row)
    {
        QTest::mouseClick(
            view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(view->model()->index(row, 0)).center());
    }

    std::unique_ptr<BackendFixture> m_fx;
    QPointer<RootWindow> m_root;
    // Gives the image loader a directory of its own for the run; QTemporaryDir deletes it when the
    // test object is destroyed.
    QTemporaryDir m_cache;
    // Lists rather than single values, so a choice reported twice shows up as an extra entry.
    QList<std::tuple<qint64, QString, QString>> m_operatorPicks;
    QList<std::pair<std::optional<qint64>, QString>> m_customerPicks;
};

// Installed once for the run. The failed-search test waits for the dialog this brings up.
void TestCounterPeoplePickers::initTestCase() { GlobalErrorDialog::install(); }

void TestCounterPeoplePickers::init()
{
    m_fx = std::make_unique<BackendFixture>();
    shortenTimings();
    // Set before the window is shown, so that a first screen reading the settings gets the fake
    // back-end's address.
    AppSettings::current().apiUrl = m_fx->backend.apiUrl();
    m_root = GuiHelpers::showRoot();
    // A fixed size keeps the layout, and with it the click positions, independent of the screen.
    m_root->resize(1400, 800);
    // "T1" is the token that must survive a refused password and give way to "T2" after an
    // accepted one.
    m_fx->signIn(QStringLiteral("T1"), 3);
    // Access rights and loaded images are held in process-wide objects, which a new fixture does
    // not replace, so they are cleared by hand.
    AccessRights::resetForTests();
    NetworkImageLoader::instance().clearMemoryForTests(m_cache.path());
    m_operatorPicks.clear();
    m_customerPicks.clear();
}

// The window is deleted before the fixture, so the pickers are gone before the back-end they talk
// to.
void TestCounterPeoplePickers::cleanup()
{
    delete m_root;
    m_fx.reset();
}

void TestCounterPeoplePickers::operatorCountAndEmptyText_data()
{
    QTest::addColumn<int>("employees"); // -1: the list fails
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("empty");
    // One is the singular form; zero takes the plural, as the next row shows.
    QTest::newRow("one") << 1 << "1 operador disponível" << QString();
    QTest::newRow("none") << 0 << "0 operadores disponíveis"
                          << "Nenhum operador cadastrado";
    // The three people have three different profiles, and all are counted: the picker doesn't
    // filter by profile.
    QTest::newRow("three, any profile") << 3 << "3 operadores disponíveis" << QString();
    // A failed request must look the same as an empty list: zero operators and the same empty
    // text.
    QTest::newRow("failed list") << -1 << "0 operadores disponíveis"
                                 << "Nenhum operador cadastrado";
}

void TestCounterPeoplePickers::operatorCountAndEmptyText()
{
    QFETCH(int, employees);
    QFETCH(QString, count);
    QFETCH(QString, empty);
    // The row's number takes that many people from the front: 1 serves Ana alone, 0 an empty list.
    const Json all = Json::array({person(1, "Ana", "ana", "PROFESSIONAL"), person(2, "Bia", "bia", "OPERATOR"),
        person(3, "Caio", "caio", "ADMIN")});
    if (employees < 0)
        m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 500, Json {{"message", "falhou"}});
    else
        serveEmployees(Json(std::vector<Json>(all.begin(), all.begin() + employees)));
    OperatorPicker* picker = openOperator();
    QVERIFY(picker);
    QTRY_VERIFY(!picker->isLoading());
    QCOMPARE(shownText(picker, "cardTitleLabel"), QStringLiteral("Selecionar Operador"));
    QCOMPARE(shownText(picker, "cardSubtitleLabel"), count);
    QCOMPARE(shownText(picker, "emptyStateLabel"), empty);
    // Turns the -1 of the failing row into the zero rows expected of it.
    QCOMPARE(picker->model()->rowCount(), std::max(employees, 0));
    QCOMPARE(picker->searchEdit()->placeholderText(), QStringLiteral("Buscar por nome ou usuário..."));
}

void TestCounterPeoplePickers::operatorSearchMatchesNameAndUsername()
{
    serveEmployees(Json::array({person(1, "Mariana", "mari"), person(2, "Bruno", "ana.souza"),
        person(3, "Carla", "carla"), person(4, nullptr, "semnome")}));
    OperatorPicker* picker = openOperator();
    QTRY_VERIFY(!picker->isLoading());
    // Matching ignores case and looks inside the text: "ANA" is found in the name Mariana and in
    // Bruno's username ana.souza. Carla has it in neither.
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("ANA"));
    // Compared at once, with no wait, so the filter has to work on the loaded list in the same
    // call as the keystroke.
    QCOMPARE(names(picker->model()), (QStringList {"Mariana", "Bruno"}));
    // The key adds to the text already there, making "ANAx", which matches nobody.
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("x"));
    QCOMPARE(shownText(picker, "emptyStateLabel"), QStringLiteral("Nenhum operador encontrado"));
    // The count is of the whole list, whatever the search shows.
    QCOMPARE(shownText(picker, "cardSubtitleLabel"), QStringLiteral("4 operadores disponíveis"));
    picker->searchEdit()->clear();
    QCOMPARE(picker->model()->rowCount(), 4);
    // Row 3 is the person without a name, who gets "?" where others get an initial.
    QCOMPARE(PersonCardDelegate::initialOf(picker->model()->entryAt(3).name), QStringLiteral("?"));
}

void TestCounterPeoplePickers::currentOperatorIsMarked_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("operator stored") << true;
    QTest::newRow("none stored") << false;
}

void TestCounterPeoplePickers::currentOperatorIsMarked()
{
    QFETCH(bool, stored);
    if (stored)
        LocalStore::instance().set(StoreKey::operatorId, 42);
    serveEmployees(Json::array({person(42, "Ana", "ana.souza")}));
    OperatorPicker* picker = openOperator();
    // Read before the list has been waited for, so the id has to come from the local store rather
    // than from the employees received.
    QCOMPARE(picker->currentOperatorId(), stored ? std::optional<qint64>(42) : std::nullopt);
    QTRY_VERIFY(!picker->isLoading());
}

void TestCounterPeoplePickers::operatorSwitchSignsInAndClosesBoth()
{
    // The session starts as operator 5 without the cashiers right. The reply below changes
    // operator, right and token, so each can be seen to switch.
    LocalStore::instance().set(StoreKey::operatorId, 5);
    LocalStore::instance().set(StoreKey::accesses, Json {{"cashiers", false}});
    QVERIFY(!AccessRights::hasAccess(QStringLiteral("cashiers")));
    serveEmployees(Json::array({person(5, "Caio", "caio"), person(42, "Ana", "ana.souza")}));
    // There is no avatar in this reply, which is why the recorded choice ends in an empty string.
    FakeBackend::Reply signin(
        200, json::dump(Json {{"auth_token", "T2"}, {"id", 42}, {"name", "Ana"}, {"accesses", {{"cashiers", true}}}}));
    // Held so that the texts and disabled controls of the running sign-in can be examined before
    // it ends.
    signin.hang = true;
    m_fx->backend.on("POST", QStringLiteral("/users/signin"), signin);

    QPointer<OperatorPicker> picker = openOperator();
    QTRY_VERIFY(!picker->isLoading());
    // Row 1 is Ana, second in the list served above; Caio in row 0 is the operator already stored.
    clickCard(picker->listView(), 1);
    QPointer<OperatorPasswordDialog> dialog = passwordDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->width(), OperatorPasswordDialog::maxWidth);
    // Focus arrives through the event loop, so it is waited for. The user should be able to type
    // the password without clicking the field.
    QTRY_VERIFY(dialog->passwordEdit()->hasFocus());
    QTest::keyClicks(dialog->passwordEdit(), QStringLiteral("1234"));
    QTest::keyClick(dialog->passwordEdit(), Qt::Key_Return);
    QCOMPARE(dialog->submitButton()->text(), QStringLiteral("Entrando..."));
    QVERIFY(!dialog->passwordEdit()->isEnabled());
    QVERIFY(!dialog->submitButton()->isEnabled());
    QVERIFY(!dialog->cancelButton()->isEnabled());
    dialog->submit(); // a second submit while the first runs sends nothing
    QTRY_COMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/users/signin")).size(), 1);
    // The username travels under the key "email", though it isn't an e-mail address.
    QCOMPARE(*m_fx->backend.requestsTo("POST", QStringLiteral("/users/signin")).first().json,
        (Json {{"email", "ana.souza"}, {"password", "1234"}}));
    // Choosing a card is not yet a switch: the callback must stay silent until the sign-in has
    // been accepted.
    QVERIFY(m_operatorPicks.isEmpty());

    m_fx->backend.releaseHeld();
    // A QPointer turns null on destruction, so these two waits prove that dialog and picker are
    // really gone, not just hidden.
    QTRY_VERIFY(!dialog);
    QTRY_VERIFY(!picker);
    // A second request would have gone out with the first; the first has come back and been handled since.
    QCOMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/users/signin")).size(), 1);
    // Comparing the whole list shows that the choice was reported exactly once.
    QCOMPARE(m_operatorPicks, (QList<std::tuple<qint64, QString, QString>> {{42, QStringLiteral("Ana"), QString()}}));
    QCOMPARE(*LocalStore::instance().get(StoreKey::operatorId), Json(42));
    QVERIFY(AccessRights::hasAccess(QStringLiteral("cashiers")));
    // Cleared so that first() below is the request made after the switch.
    m_fx->backend.clearRequests();
    serveEmployees(Json::array());
    // A call made after the switch, to see which token the client now sends. It is awaited so that
    // its request is on record before the check.
    await(CatalogueOperations::getProfessionals());
    QCOMPARE(m_fx->backend.requests().first().header("Authorization"), QByteArray("T2"));
}

void TestCounterPeoplePickers::refusedPasswordKeepsTheDialogAndTheSession()
{
    LocalStore::instance().set(StoreKey::operatorId, 5);
    serveEmployees(Json::array({person(42, "Ana", "ana.souza")}));
    // A 401 elsewhere could mean an expired session. Here it answers a password, so the operator
    // stays 5, the token stays "T1" and no choice is reported.
    m_fx->backend.onJson("POST", QStringLiteral("/users/signin"), 401, Json {{"message", "Senha inválida"}});
    QPointer<OperatorPicker> picker = openOperator();
    QTRY_VERIFY(!picker->isLoading());
    clickCard(picker->listView(), 0);
    QPointer<OperatorPasswordDialog> dialog = passwordDialog();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->passwordEdit(), QStringLiteral("errada"));
    dialog->submitButton()->click();
    QTRY_COMPARE(GuiHelpers::layersWith(QStringLiteral("wrongPasswordCard")).size(), 1);
    auto* card = GuiHelpers::layersWith(QStringLiteral("wrongPasswordCard")).first()->content();
    QCOMPARE(GuiHelpers::child<QLabel>(card, "wrongPasswordText")->text(),
        QStringLiteral("Senha incorreta, tente novamente."));
    // The controls come back separately from the card, so this is waited for. The typed text
    // stays, letting the user correct it.
    QTRY_VERIFY(dialog->passwordEdit()->isEnabled());
    QCOMPARE(dialog->passwordEdit()->text(), QStringLiteral("errada"));
    QCOMPARE(dialog->submitButton()->text(), QStringLiteral("Entrar"));
    QVERIFY(picker);
    QVERIFY(m_operatorPicks.isEmpty());
    QCOMPARE(*LocalStore::instance().get(StoreKey::operatorId), Json(5));
    QCOMPARE(m_fx->token(), std::optional<QString>(QStringLiteral("T1")));
    // The card lies in a layer of its own; closing it must leave the password dialog open beneath.
    GuiHelpers::child<QPushButton>(card, "wrongPasswordCloseButton")->click();
    QTRY_VERIFY(GuiHelpers::layersWith(QStringLiteral("wrongPasswordCard")).isEmpty());
    QVERIFY(dialog);
}

void TestCounterPeoplePickers::passwordDialogClosesOnlyByCancel()
{
    serveEmployees(Json::array({person(42, "Ana", "ana.souza")}));
    QPointer<OperatorPicker> picker = openOperator();
    QTRY_VERIFY(!picker->isLoading());
    clickCard(picker->listView(), 0);
    QPointer<OperatorPasswordDialog> dialog = passwordDialog();
    // Held by QPointer because a layer that did close could be destroyed, and the check below must
    // then fail instead of reading freed memory.
    QPointer<OverlayLayer> layer = OverlayLayer::containing(dialog);
    GuiHelpers::clickBarrier(layer);
    // A tap that closes a layer closes it on the press.
    QVERIFY(layer && !layer->isClosed());
    QVERIFY(dialog);
    // Cancelling goes back one level: the dialog closes, the picker stays, and no sign-in was
    // sent.
    dialog->cancelButton()->click();
    QTRY_VERIFY(!dialog);
    QVERIFY(picker);
    QVERIFY(m_fx->backend.requestsTo("POST", QStringLiteral("/users/signin")).isEmpty());
}

void TestCounterPeoplePickers::customerSearchByKeystroke()
{
    serveCustomers(Json::array({client(1, "Abel", "123", "999"), client(2, "Abigail", "456", "888")}));
    CustomerPicker* picker = openCustomer();
    QVERIFY(picker);
    QCOMPARE(picker->shownBody(), CustomerPicker::Body::Prompt);
    QTRY_VERIFY(picker->searchEdit()->hasFocus());
    QCOMPARE(picker->searchEdit()->placeholderText(),
        QStringLiteral("Nome, CPF, telefone ou e-mail (mín. 3 caracteres)..."));

    struct Step {
        const char* action; // keys to type, "<" for a backspace, "clear" for the clear icon
        QStringList sent; // every search sent so far
        CustomerPicker::Body body;
    };
    // The text builds up from step to step, and a search needs three characters. "a" and "ab" send
    // nothing, "abc" and "abcd" send one each. The two backspaces pass through "abc", which sends
    // a third, and end at "ab", where the prompt returns and the customers go.
    const Step steps[] = {
        {"a", {}, CustomerPicker::Body::Prompt},
        {"b", {}, CustomerPicker::Body::Prompt},
        {"c", {"abc"}, CustomerPicker::Body::List},
        {"d", {"abc", "abcd"}, CustomerPicker::Body::List},
        {"<<", {"abc", "abcd", "abc"}, CustomerPicker::Body::Prompt},
        {"clear", {"abc", "abcd", "abc"}, CustomerPicker::Body::Prompt},
    };
    // The difference from the step's total is the number of replies to wait for: 1 - 0 = 1 at "c",
    // 3 - 2 = 1 at the backspaces, 3 - 3 = 0 at the clear.
    qsizetype sentBefore = 0;
    for (const Step& step : steps) {
        // Marked before typing, so that a quick reply is counted too.
        markHandledFromNow(*m_fx);
        const QByteArray action(step.action);
        if (action == "clear")
            picker->searchEdit()->clear();
        else
            for (char key : action) {
                if (key == '<')
                    QTest::keyClick(picker->searchEdit(), Qt::Key_Backspace);
                else
                    QTest::keyClick(picker->searchEdit(), key);
            }
        // The whole history is compared, so a search too many fails as surely as one missing.
        QTRY_COMPARE(searchesSent(), step.sent);
        // Each search of the step answered and handled, one for a text no longer there too.
        QVERIFY2(m_fx->waitForHandled(int(step.sent.size() - sentBefore)), step.action);
        sentBefore = step.sent.size();
        QTRY_VERIFY2(!picker->isLoading(), step.action);
        QCOMPARE(picker->shownBody(), step.body);
        // The back-end serves two customers. With the prompt showing, the results must be empty
        // and not merely hidden.
        QCOMPARE(clientNames(picker).size(), step.body == CustomerPicker::Body::List ? 2 : 0);
    }
}

void TestCounterPeoplePickers::olderReplyArrivingLastIsDropped()
{
    FakeBackend::Reply older(200, json::dump(Json {{"customers", Json::array({client(1, "Antigo", "1", "1")})}}));
    // Keeps the search for "abc" unanswered while the user types on.
    older.hang = true;
    m_fx->backend.on("GET", QStringLiteral("/customers"), older);
    CustomerPicker* picker = openCustomer();
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("abc"));
    QTRY_COMPARE(searchesSent().size(), 1);
    // Registered once the first search has arrived, so just the next one, for "abcd", gets this
    // customer.
    serveCustomers(Json::array({client(2, "Novo", "2", "2")}));
    // At this point neither search has been handled, so both count and the wait below expects two.
    markHandledFromNow(*m_fx);
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("d"));
    // The newer result has to show while the older search is still open; it may not wait its turn.
    QTRY_COMPARE(clientNames(picker), QStringList {"Novo"});
    // The older search ends last (stopped on its way, or its reply landing): handled, and dropped.
    m_fx->backend.releaseHeld();
    QVERIFY(m_fx->waitForHandled(2));
    QCOMPARE(clientNames(picker), QStringList {"Novo"});
    QCOMPARE(picker->shownBody(), CustomerPicker::Body::List);
}

void TestCounterPeoplePickers::customerWithoutPhoneOpensTheFormFirst()
{
    serveCustomers(Json::array({client(9, "Bruna", "529.982.247-25", "  ")}));
    // Replies for what the customer form loads: the channels and the full record of customer 9,
    // again with the blank phone.
    m_fx->backend.onJson("GET", QStringLiteral("/channels"), 200, Json {{"channels", Json::array()}});
    m_fx->backend.onJson(
        "GET", QStringLiteral("/customers/9"), 200, Json {{"customer", client(9, "Bruna", "529.982.247-25", "  ")}});
    QPointer<CustomerPicker> picker = openCustomer();
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("bru"));
    QTRY_COMPARE(clientNames(picker), QStringList {"Bruna"});
    // The phone of two spaces counts as missing, so choosing this customer opens the form instead
    // of reporting her.
    picker->choose(0);
    QTRY_COMPARE(GuiHelpers::layersWith(QStringLiteral("customerForm")).size(), 1);
    QPointer<CustomerForm> form
        = qobject_cast<CustomerForm*>(GuiHelpers::layersWith(QStringLiteral("customerForm")).first()->content());
    QVERIFY(form->isEditing());
    QVERIFY(form->cpfRequired());
    // Closed without saving: the picker must stay open and report nothing, leaving the user free
    // to choose again.
    GuiHelpers::child<QToolButton>(form, "customerFormCloseButton")->click();
    QTRY_VERIFY(GuiHelpers::layersWith(QStringLiteral("customerForm")).isEmpty());
    // Gone only after the picker heard it closed without a customer.
    QTRY_VERIFY(!form);
    QVERIFY(picker);
    QVERIFY(m_customerPicks.isEmpty());
}

void TestCounterPeoplePickers::choosingReportsTheCustomer_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("details");
    // The initial is the name's first letter in upper case, "bia" giving "B". CPF, phone and
    // e-mail make the three details.
    QTest::newRow("complete") << QByteArray(R"({"id":4,"name":"bia","federal_tax_id":"1","phone":"2","email":"b@x"})")
                              << qint64(4) << "bia"
                              << "B" << 3;
    // An empty e-mail gets no line, which leaves two details. A missing name is reported as an
    // empty string and drawn as "?".
    QTest::newRow("no name, no e-mail") << QByteArray(R"({"id":5,"federal_tax_id":"1","phone":"2","email":""})")
                                        << qint64(5) << ""
                                        << "?" << 2;
}

void TestCounterPeoplePickers::choosingReportsTheCustomer()
{
    QFETCH(QByteArray, record);
    QFETCH(qint64, id);
    QFETCH(QString, name);
    QFETCH(QString, initial);
    QFETCH(int, details);
    // The record is written out as JSON because client() always sets a name and has no e-mail.
    serveCustomers(Json::array({json::parse(record)}));
    QPointer<CustomerPicker> picker = openCustomer();
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("xyz"));
    QTRY_COMPARE(picker->results().size(), size_t(1));
    auto* card = GuiHelpers::child<QWidget>(picker, "clientCard");
    QCOMPARE(GuiHelpers::child<QLabel>(card, "clientInitialLabel")->text(), initial);
    QCOMPARE(card->findChildren<QLabel*>(QStringLiteral("clientDetailLabel")).size(), details);
    // The position is in the card's own coordinates, near its top left corner.
    QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    // The choice is there right after the click, while the picker's destruction takes a turn of
    // the event loop and is waited for.
    QCOMPARE(m_customerPicks, (QList<std::pair<std::optional<qint64>, QString>> {{id, name}}));
    QTRY_VERIFY(!picker);
}

void TestCounterPeoplePickers::removeReportsACounterSale()
{
    QPointer<CustomerPicker> picker = openCustomer();
    GuiHelpers::child<QPushButton>(picker, "clientRemoveButton")->click();
    // A sale without a customer is reported as no id plus this fixed name, so the receiver has to
    // test the id and not the name.
    QCOMPARE(m_customerPicks,
        (QList<std::pair<std::optional<qint64>, QString>> {{std::nullopt, QStringLiteral("VENDA BALCÃO")}}));
    QTRY_VERIFY(!picker);
    // Removing works with nothing typed, and must not cause a search.
    QVERIFY(m_fx->backend.requestsTo("GET", QStringLiteral("/customers")).isEmpty());
}

void TestCounterPeoplePickers::failedSearchKeepsTheList()
{
    serveCustomers(Json::array({client(1, "Abel", "1", "1")}));
    QPointer<CustomerPicker> picker = openCustomer();
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("abe"));
    QTRY_COMPARE(clientNames(picker), QStringList {"Abel"});
    // From here the same path fails, with a body that isn't JSON. The next letter makes "abel",
    // long enough to search, and so meets this reply.
    m_fx->backend.onText("GET", QStringLiteral("/customers"), 500, "<html>falhou</html>", "text/html");
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("l"));
    QTRY_COMPARE(GuiHelpers::layersWith(QStringLiteral("globalErrorDialog")).size(), 1);
    QVERIFY(picker);
    // Not waited for: loading must be over by the time the error dialog is up, or the picker would
    // look busy behind it.
    QVERIFY(!picker->isLoading());
    QCOMPARE(clientNames(picker), QStringList {"Abel"});
    QCOMPARE(picker->searchEdit()->text(), QStringLiteral("abel"));
    QCOMPARE(picker->shownBody(), CustomerPicker::Body::List);
}

void TestCounterPeoplePickers::customerPickerSize()
{
    CustomerPicker* picker = openCustomer();
    for (const QSize& window : {QSize(1400, 800), QSize(1900, 1000)}) {
        m_root->resize(window);
        QCoreApplication::processEvents();
        // The width is capped at maxWidth and otherwise leaves 48 pixels of the window free: 1352
        // of 1400, 1852 of 1900. The height is a fraction of the window's, cut to a whole number.
        // The same open picker is measured at both sizes, so it has to follow a resize.
        QCOMPARE(picker->width(), std::min(CustomerPicker::maxWidth, window.width() - 48));
        QCOMPARE(picker->height(), int(window.height() * CustomerPicker::heightFraction));
    }
}

void TestCounterPeoplePickers::longCustomerNameStaysInItsCard()
{
    // 4 × 51 characters plus 10 make 214, too long for one line of the card. The e-mail below is
    // long as well and has no spaces.
    const QString longName = QStringLiteral("Maria Aparecida dos Santos Albuquerque de Oliveira ").repeated(4)
        + QStringLiteral("Figueiredo");
    const QString longMail = QStringLiteral("maria.aparecida.dos.santos.albuquerque.de.oliveira").repeated(3)
        + QStringLiteral("@exemplo.com");
    Json customer = client(1, longName.toUtf8().constData(), "529.982.247-25", "(11) 98888-7777");
    customer["email"] = longMail.toStdString();
    // The second, ordinary customer gives a card to compare with: a long name must not make its
    // card wider than the other.
    serveCustomers(Json::array({customer, client(2, "Abel", "123", "999")}));
    CustomerPicker* picker = openCustomer();
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("mar"));
    QTRY_COMPARE(picker->results().size(), size_t(2));
    auto* list = GuiHelpers::child<QScrollArea>(picker, "clientListPage");
    const QList<QFrame*> cards = list->widget()->findChildren<QFrame*>(QStringLiteral("clientCard"));
    QCOMPARE(cards.size(), 2);
    // Laid out in the events after the reply.
    QTRY_VERIFY(cards.first()->width() > 0 && cards.first()->width() == cards.last()->width());
    GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("customer_picker_long_name"));
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    for (QFrame* card : cards) {
        // Maps the card into the viewport's coordinates, so contains() tests all four edges
        // against what the list shows.
        const QRect inList(card->mapTo(list->viewport(), QPoint(0, 0)), card->size());
        QVERIFY2(list->viewport()->rect().contains(inList), "the card runs past the list");
        // A long name could also push the edit button out, so its whole rectangle has to lie
        // within the card.
        for (auto* edit : card->findChildren<QPushButton*>(QStringLiteral("clientEditButton")))
            QVERIFY(card->rect().contains(QRect(edit->mapTo(card, QPoint(0, 0)), edit->size())));
    }
    const auto* name = GuiHelpers::child<QLabel>(cards.first(), "clientNameLabel", "the long name's card");
    // 0x2026 is the ellipsis character, so the name has to be shortened at its end.
    QVERIFY2(name->text().endsWith(QChar(0x2026)), qPrintable(name->text()));
    // Without the ellipsis, what remains must be the untouched start of the full name.
    QVERIFY(longName.startsWith(name->text().chopped(1)));
    // An ellipsis alone doesn't prove a fit, so the text is measured in the label's own font
    // against the width it has.
    QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <= name->contentsRect().width());
    for (const QLabel* detail : cards.first()->findChildren<QLabel*>(QStringLiteral("clientDetailLabel")))
        QVERIFY(detail->fontMetrics().horizontalAdvance(detail->text()) <= detail->contentsRect().width());
}

void TestCounterPeoplePickers::screenshots()
{
    // Runs just when the variable names a directory. Otherwise the test is reported as skipped,
    // not passed.
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set BRISANEL_SCREENSHOT_DIR to write the screenshots");
    // Operator 42 is in row 1 of the list below, so the picture includes the current operator.
    LocalStore::instance().set(StoreKey::operatorId, 42);
    serveEmployees(Json::array({person(5, "Caio Mendes", "caio"), person(42, "Ana Souza", "ana.souza"),
        person(7, "Mariana Albuquerque de Oliveira", "mari"), person(8, nullptr, "x")}));
    m_fx->backend.onJson("POST", QStringLiteral("/users/signin"), 401, Json {{"message", "Senha inválida"}});
    OperatorPicker* picker = openOperator();
    QTRY_VERIFY(!picker->isLoading());
    QTest::qWait(100); // screenshots only: the cards and avatars settle before the grab
    // save() returns false when it can't write, for instance when the directory doesn't exist, and
    // that fails the test.
    QVERIFY(m_root->grab().save(dir + QStringLiteral("/operator_picker.png")));
    clickCard(picker->listView(), 1);
    OperatorPasswordDialog* dialog = passwordDialog();
    QTest::keyClicks(dialog->passwordEdit(), QStringLiteral("1234"));
    QTest::keyClick(dialog->passwordEdit(), Qt::Key_Return);
    QTRY_COMPARE(GuiHelpers::layersWith(QStringLiteral("wrongPasswordCard")).size(), 1);
    QTest::qWait(100); // screenshots only: the cards and avatars settle before the grab
    QVERIFY(m_root->grab().save(dir + QStringLiteral("/operator_wrong_password.png")));
    // The error card, the password dialog and the picker are still stacked here. They are closed
    // so that the customer picture shows its picker alone.
    for (OverlayLayer* layer : Navigator::instance().layers())
        layer->close();
    QTRY_VERIFY(Navigator::instance().layers().isEmpty());

    serveCustomers(Json::array({client(1, "Abel Ferreira", "529.982.247-25", "(11) 98888-7777"),
        Json {{"id", 2}, {"name", "Abigail Souza"}, {"phone", "(11) 3333-4444"}, {"email", "abigail@exemplo.com"}}}));
    CustomerPicker* customers = openCustomer();
    QTest::keyClicks(customers->searchEdit(), QStringLiteral("abe"));
    QTRY_COMPARE(customers->results().size(), size_t(2));
    QTest::qWait(100); // screenshots only: the cards and avatars settle before the grab
    QVERIFY(m_root->grab().save(dir + QStringLiteral("/customer_picker.png")));
}

// Starts the application and runs the slots. The include after it is needed because moc has to
// process a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(TestCounterPeoplePickers)
#include "tst_counter_people_pickers.moc"
