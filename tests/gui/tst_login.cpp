/*
 * Drives the login screen with simulated key and mouse events against a fake HTTP backend, then
 * checks the widgets, the requests that arrived and the token left in storage. A typical test
 * registers the replies, fills the two fields with type(), presses the button with clickEntrar()
 * and waits with a QTRY_ macro, since replies come in through the event loop. init() gives each
 * run a fresh backend, address and window, and cleanup() takes them down again. Failures are
 * staged through held or broken replies, shortened ApiCore limits and test hooks in SecureStore
 * and LocalStore. Those limits and stores are process-wide, so their settings must be put back
 * before they can reach another test.
 */
#include "app/controllers/application_controller.h"
#include "app/controllers/login_controller.h"
#include "app/helpers/route_names.h"
#include "app/services/error_dialog_service.h"
#include "app/services/global_error_dialog.h"
#include "app/views/login/login_page.h"
#include "app/views/login/unit_card.h"
#include "app/views/login/unit_selection_dialog.h"
#include "platform/app_info.h"
#include "platform/app_settings.h"
#include "platform/controller_registry.h"
#include "platform/secure_store.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "platform/ui/svg_image.h"
#include "services/api_service.h"
#include "support/gui_helpers.h"
#include "test_helpers.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <qt6keychain/keychain.h>

using GuiHelpers::layersWith;

namespace {

// The id and the name are the parts that vary, the colour and category ids being the same for each
// unit. Tests tell units apart by the id, which comes back in the X-Unit-Id header.
Json unitObject(qint64 id, const char* name)
{
    Json unit = Json::object();
    unit["id"] = id;
    unit["name"] = name;
    unit["primary_color"] = "#112233";
    unit["sale_category_id"] = 10;
    unit["pickup_category_id"] = 11;
    unit["complement_category_id"] = 12;
    return unit;
}

// A sign-in reply for a user of `unitCount` units (the "units" key left out for -1).
Json signInReply(int unitCount)
{
    Json reply = Json::object();
    reply["result"] = "success";
    reply["auth_token"] = "tok-123";
    reply["id"] = 7;
    reply["name"] = "Ana";
    reply["avatar_url"] = nullptr;
    // A count of -1 leaves the key out and 0 writes an empty array. They are two different
    // replies, and the sign-in has to cope with both.
    if (unitCount >= 0) {
        Json units = Json::array();
        // Ids count up from 5: signInReply(2) lists 5 "Centro" and 6 "Sul". A third unit would get
        // id 7 and the name "Sul" again, so names stay distinct up to two units.
        for (int i = 0; i < unitCount; ++i)
            units.push_back(unitObject(5 + i, i == 0 ? "Centro" : "Sul"));
        reply["units"] = units;
    }
    // The current unit is 5 whatever the count, so a reply with an empty or absent list still
    // names one. The tests rely on it: the request after the sign-in must carry X-Unit-Id 5, and
    // the card of unit 5 starts out selected.
    reply["unit"] = unitObject(5, "Centro");
    reply["accesses"] = Json::object();
    reply["accesses"]["sales"] = true;
    return reply;
}

// The single user has id 7, the same as the user in signInReply(), so the list contains the person
// who signed in.
Json employeesReply()
{
    return json::parse(QByteArray(R"({"users": [{"id": 7, "name": "Ana", "profile": "OPERATOR"}]})"));
}

} // namespace

// Qt Test runs each private slot as a test, calling init() before and cleanup() after every data
// row. A slot ending in _data fills the table for the slot of the same name without that ending.
// One object serves the whole run, so whatever a test needs fresh has to be rebuilt in init().
class TestLogin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsBothPanelsWithTheirTexts();
    void emptyFieldsAreRefusedWithoutARequest_data();
    void emptyFieldsAreRefusedWithoutARequest();
    void goodSignInSendsTheSignInThenTheEmployeesAndGoesHome_data();
    void goodSignInSendsTheSignInThenTheEmployeesAndGoesHome();
    void twoUnitsOpenTheChoiceAndOneTapChangesTheUnitOnce();
    void dismissedUnitChoiceLeavesTheLoginUsable();
    void failedSignInShowsTheCardKeepsTheTextsAndLeavesNoToken_data();
    void failedSignInShowsTheCardKeepsTheTextsAndLeavesNoToken();
    void failedSignInNamesItsCauseUnderTheDetails_data();
    void failedSignInNamesItsCauseUnderTheDetails();
    void refusingKeychainIsToldApartFromAWrongPassword_data();
    void refusingKeychainIsToldApartFromAWrongPassword();
    void fullDiskIsNamedOnTheCard();
    void unreadableTokenAfterSignInIsToldAndSigningInAgainWorks();
    void keychainLockedMidSessionIsOneCard();
    void unusableServerAddressIsNamedOnTheCard_data();
    void unusableServerAddressIsNamedOnTheCard();
    void silentBackendEndsInTheCardAndEntrarWorksAgain();
    void enterWhileSigningInStartsNoSecondSignIn();
    void leavingDuringASignInLeavesNoToken();
    void passwordEyeFlipsTheEchoMode();
    void baseUrlIsSetAgainOnEveryVisit();
    void forgotPasswordReplacesTheRoute();

private:
    // Null as soon as another kind of page is current, so QVERIFY(page()) also serves as the check
    // that the login screen is still showing.
    LoginPage* page() const { return qobject_cast<LoginPage*>(Navigator::instance().currentPage()); }
    // Searches from the current page on each call, so it finds the new widgets after the route has
    // been replaced. A pointer obtained before such a replacement belongs to the old screen. Meant
    // for use while the login screen is current, as page() is null otherwise.
    template <class T> T* child(const char* name) const
    {
        return GuiHelpers::child<T>(page(), name, "the login screen");
    }
    // Sends key events one by one, as a user would, and does not clear the fields first: a second
    // call on the same screen adds to the text already there. An empty string sends nothing and
    // leaves its field untouched.
    void type(const QString& user, const QString& password)
    {
        QTest::keyClicks(child<QLineEdit>("loginUserLineEdit"), user);
        QTest::keyClicks(child<QLineEdit>("loginPasswordLineEdit"), password);
    }
    // Goes through a mouse event rather than a direct call to the controller, so a disabled button
    // swallows it as it would for a user.
    void clickEntrar() { QTest::mouseClick(child<QPushButton>("loginSubmitButton"), Qt::LeftButton); }
    // Covers the two calls of a successful sign-in. Call it before clickEntrar(), so that both
    // replies are registered by the time the requests arrive.
    void serveSignIn(int unitCount)
    {
        m_fx->backend.onJson("POST", QStringLiteral("/users/signin"), 200, signInReply(unitCount));
        m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200, employeesReply());
    }
    // Goes by the object name, so the test needs no header of the home page. With no current page
    // it answers false, which lets QTRY_VERIFY poll it while the pages change.
    static bool onHome()
    {
        QWidget* current = Navigator::instance().currentPage();
        return current && current->objectName() == QStringLiteral("homePage");
    }

    // Owned through a pointer so that each run can have its own backend, with no replies or
    // recorded requests left from the run before.
    std::unique_ptr<BackendFixture> m_fx;
    // Turns null by itself if the window is deleted elsewhere, which keeps the delete in cleanup()
    // harmless.
    QPointer<RootWindow> m_root;
};

// The address has to be set before the window is shown: the login screen takes it over when it
// opens, as baseUrlIsSetAgainOnEveryVisit() checks. If the last check fails, Qt Test does not run
// the test itself.
void TestLogin::init()
{
    m_fx = std::make_unique<BackendFixture>();
    AppSettings::current().apiUrl = m_fx->backend.apiUrl();
    m_root = GuiHelpers::showRoot();
    QVERIFY(page());
}

void TestLogin::cleanup()
{
    // A failed check returns from the test at once, so tests that shorten these limits leave it to
    // cleanup() to restore them. Left at 300 ms, they could cut off replies in later tests.
    ApiCore::inactivityLimit = std::chrono::seconds(60);
    ApiCore::replyLimit = std::chrono::minutes(3);
    // The window goes first, while the registry and the backend its pages work with still exist;
    // the fixture goes last.
    delete m_root;
    ControllerRegistry::instance().clearForTests();
    m_fx.reset();
}

void TestLogin::showsBothPanelsWithTheirTexts()
{
    QCOMPARE(child<QLabel>("loginBrandTitleLabel")->text(), QStringLiteral("Brisanel PDV"));
    QCOMPARE(
        child<QLabel>("loginTaglineLabel")->text(), QStringLiteral("Ponto de venda inteligente\npara o seu negócio"));
    QVERIFY(!child<SvgPicture>("loginLogo")->picture().isNull());
    QCOMPARE(child<QLabel>("loginVersionLabel")->text(), QStringLiteral("v") + AppInfo::version());
    QVERIFY(child<QLabel>("loginVersionLabel")->isVisible());
    QCOMPARE(child<QLabel>("loginHeadingLabel")->text(), QStringLiteral("Bem-vindo de volta"));
    QCOMPARE(child<QLabel>("loginSubtitleLabel")->text(), QStringLiteral("Entre com suas credenciais para continuar"));
    QCOMPARE(child<QLabel>("loginUserCaptionLabel")->text(), QStringLiteral("Usuário"));
    QCOMPARE(child<QLabel>("loginPasswordCaptionLabel")->text(), QStringLiteral("Senha"));
    QCOMPARE(child<QLineEdit>("loginPasswordLineEdit")->placeholderText(), QStringLiteral("••••••••"));
    QCOMPARE(child<QPushButton>("loginSubmitButton")->text(), QStringLiteral("ENTRAR"));
    QCOMPARE(child<QPushButton>("loginSubmitButton")->height(), 52);
    QCOMPARE(child<QPushButton>("forgotPasswordButton")->text(), QStringLiteral("Esqueceu a senha?"));

    // 45 : 55, and the form no wider than 420.
    const int brand = child<QWidget>("loginBrandPanel")->width();
    const int form = child<QWidget>("loginFormPanel")->width();
    // Cross-multiplied to avoid a division: 450 and 550 give 24750 on both sides. Moving one pixel
    // across changes the difference by 55 + 45 = 100, within the allowed 110; moving two gives 200
    // and fails. Rounding by one pixel is thus accepted, whatever the window's width.
    QVERIFY2(qAbs(brand * 55 - form * 45) <= 55 * 2, qPrintable(QStringLiteral("%1 : %2").arg(brand).arg(form)));
    QVERIFY(child<QWidget>("loginForm")->width() <= 420);
    // Focus arrives with the activation of the window, which the window system may deliver late,
    // hence the wait.
    QTRY_VERIFY(child<QLineEdit>("loginUserLineEdit")->hasFocus());
    // Compares the pointers: the registry must hand out the very controller the page uses, not a
    // second one.
    QVERIFY(ControllerRegistry::instance().find<LoginController>() == page()->controller());
}

// An empty expected text means that the field's message must stay hidden. Each row expects a
// message exactly for the fields it leaves empty.
void TestLogin::emptyFieldsAreRefusedWithoutARequest_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("userError");
    QTest::addColumn<QString>("passwordError");
    QTest::newRow("both empty") << QString() << QString() << QStringLiteral("Informe o usuário")
                                << QStringLiteral("Informe a senha");
    QTest::newRow("no password") << QStringLiteral("ana") << QString() << QString()
                                 << QStringLiteral("Informe a senha");
    QTest::newRow("no user") << QString() << QStringLiteral("x") << QStringLiteral("Informe o usuário") << QString();
}

void TestLogin::emptyFieldsAreRefusedWithoutARequest()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, userError);
    QFETCH(QString, passwordError);
    type(user, password);
    QVERIFY2(!child<QLabel>("loginUserErrorLabel")->isVisible(), "nothing is checked while typing");
    clickEntrar();
    // Whether a text is expected decides the visibility, so a message on the correctly filled
    // field fails the test as surely as a missing one on the empty field.
    QCOMPARE(child<QLabel>("loginUserErrorLabel")->isVisible(), !userError.isEmpty());
    QCOMPARE(child<QLabel>("loginPasswordErrorLabel")->isVisible(), !passwordError.isEmpty());
    if (!userError.isEmpty())
        QCOMPARE(child<QLabel>("loginUserErrorLabel")->text(), userError);
    if (!passwordError.isEmpty())
        QCOMPARE(child<QLabel>("loginPasswordErrorLabel")->text(), passwordError);
    // The property has to agree with the message: set when the user field was refused and unset
    // when only the password was.
    QCOMPARE(child<QLineEdit>("loginUserLineEdit")->property("invalid").toBool(), !userError.isEmpty());
    // A sign-in would have started in the same call.
    QVERIFY(!page()->controller()->isLoading());
    // On its own this would prove little, since a request just sent reaches the backend only after
    // the event loop has run. The loading check above is what excludes one on its way.
    QVERIFY(m_fx->backend.requests().isEmpty());
}

// The number goes to signInReply(). With one unit, an empty list or no list there is nothing to
// choose, so the three rows expect the same path straight to home.
void TestLogin::goodSignInSendsTheSignInThenTheEmployeesAndGoesHome_data()
{
    QTest::addColumn<int>("units");
    QTest::newRow("one unit") << 1;
    QTest::newRow("empty unit list") << 0;
    QTest::newRow("no unit list") << -1;
}

void TestLogin::goodSignInSendsTheSignInThenTheEmployeesAndGoesHome()
{
    QFETCH(int, units);
    serveSignIn(units);
    // Spaces are content: sent as typed, never trimmed.
    type(QStringLiteral(" ana@x.com"), QStringLiteral("s3nha "));
    clickEntrar();
    QTRY_VERIFY(onHome());
    // One page left means that home took the place of the login screen instead of being stacked on
    // it.
    QCOMPARE(Navigator::instance().pageCount(), 1);

    // Once home shows, the counter starts its own requests, which may already be in: only the first two are
    // the sign-in's, and each of its calls went once.
    const auto& requests = m_fx->backend.requests();
    // Also guards the indexing below: with fewer than two requests the test stops here instead of
    // reading past the end.
    QVERIFY(requests.size() >= 2);
    QCOMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/users/signin")).size(), 1);
    QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/users/employees")).size(), 1);
    QCOMPARE(requests[0].method, QByteArray("POST"));
    QCOMPARE(requests[0].path, QStringLiteral("/users/signin"));
    // Compared byte for byte, so the order of the keys counts as well as the spaces before the
    // address and after the password.
    QCOMPARE(requests[0].body, QByteArray(R"({"email":" ana@x.com","password":"s3nha "})"));
    // No unit is known before the reply, and the header then carries 1. The next request must
    // already carry 5, the id of the reply's "unit".
    QCOMPARE(requests[0].header("X-Unit-Id"), QByteArray("1"));
    QCOMPARE(requests[0].header("X-Origin"), QByteArray("KIVO"));
    QVERIFY(requests[0].header("Content-Type").startsWith("application/json"));
    // The sign-in goes out without a token, while the employees request that follows must send the
    // new one, bare and with no scheme word before it.
    QVERIFY(!requests[0].headers.contains("authorization"));
    QCOMPARE(requests[1].method, QByteArray("GET"));
    QCOMPARE(requests[1].path, QStringLiteral("/users/employees"));
    QCOMPARE(requests[1].header("Authorization"), QByteArray("tok-123"));
    QCOMPARE(requests[1].header("X-Unit-Id"), QByteArray("5"));
    QCOMPARE(m_fx->token(), std::optional<QString>(QStringLiteral("tok-123")));
    // No choice may have been offered on the way, as there was at most one unit to pick.
    QVERIFY(layersWith(QStringLiteral("unitSelectionDialog")).isEmpty());
    // The form went with the screen, and its controller with it.
    QTRY_VERIFY(!ControllerRegistry::instance().isRegistered<LoginController>());
}

void TestLogin::twoUnitsOpenTheChoiceAndOneTapChangesTheUnitOnce()
{
    serveSignIn(2);
    // The reply to the change names unit 6, the one about to be tapped, with an empty set of
    // accesses.
    Json changed = Json::object();
    changed["unit"] = unitObject(6, "Sul");
    changed["accesses"] = Json::object();
    m_fx->backend.onJson("POST", QStringLiteral("/users/change_unit"), 200, changed);
    type(QStringLiteral("ana@x.com"), QStringLiteral("s3nha"));
    // Set before the click because the wait for 5 further down includes the sign-in and the
    // employees request.
    m_fx->markHandled();
    clickEntrar();
    QTRY_COMPARE(layersWith(QStringLiteral("unitSelectionDialog")).size(), 1);
    QWidget* dialog = layersWith(QStringLiteral("unitSelectionDialog")).first()->content();
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("unitDialogTitleLabel"))->text(),
        QStringLiteral("Selecione a unidade"));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("unitDialogCountLabel"))->text(),
        QStringLiteral("2 unidades disponíveis"));
    QVERIFY2(page(), "the dialog sits over the login screen");
    // The sign-in itself is over once the choice is showing, so the button behind the dialog is no
    // longer in its loading state.
    QVERIFY(child<QPushButton>("loginSubmitButton")->isEnabled());

    // Cards are numbered by their place in the reply's list: unitCard1 is unit 6 "Sul" and
    // unitCard0 is unit 5 "Centro".
    auto* south = dialog->findChild<UnitCard*>(QStringLiteral("unitCard1"));
    // The first tap may close the dialog and delete its cards. The guarded pointer becomes null in
    // that case, and the second tap is then skipped instead of hitting a deleted card.
    QPointer<UnitCard> centre = dialog->findChild<UnitCard*>(QStringLiteral("unitCard0"));
    // Unit 5 is the reply's current unit and is preselected. The test taps the other card, so that
    // a real change is asked for.
    QVERIFY(centre->isSelected());
    // Drops the sign-in and the employees request from the record; otherwise they would be counted
    // among the others at the end.
    m_fx->backend.clearRequests();
    QTest::mouseClick(south, Qt::LeftButton);
    if (centre)
        centre->click(); // a second, quick tap
    QTRY_VERIFY(onHome());
    // The sign-in, the employees, the change and the counter's catalogue and register check: all handled.
    QVERIFY(m_fx->waitForHandled(5));
    const auto changes = m_fx->backend.requestsTo("POST", QStringLiteral("/users/change_unit"));
    QCOMPARE(changes.size(), 1);
    // The change request already carries the new unit in its header, not the 5 that was current
    // until then.
    QCOMPARE(changes.first().header("X-Unit-Id"), QByteArray("6"));
    QCOMPARE(changes.first().header("Authorization"), QByteArray("tok-123"));
    QCOMPARE(changes.first().body, QByteArray(R"({"unit_id":6})"));
    // Nothing else is sent but what the counter loads when it opens.
    int others = 0;
    for (const FakeBackend::Request& request : m_fx->backend.requests()) {
        if (request.path != QLatin1String("/items") && request.path != QLatin1String("/cashiers/check"))
            ++others;
    }
    // The one request left after taking out the counter's two paths is the unit change itself.
    QCOMPARE(others, 1);
    QVERIFY(layersWith(QStringLiteral("unitSelectionDialog")).isEmpty());
}

// Closing the choice without picking must cost nothing: the screen, the texts and the button stay
// usable, and no unit change is sent.
void TestLogin::dismissedUnitChoiceLeavesTheLoginUsable()
{
    serveSignIn(2);
    type(QStringLiteral("ana@x.com"), QStringLiteral("s3nha"));
    clickEntrar();
    QTRY_COMPARE(layersWith(QStringLiteral("unitSelectionDialog")).size(), 1);
    GuiHelpers::clickBarrier(layersWith(QStringLiteral("unitSelectionDialog")).first());
    // Called without a name, layersWith() covers layers of any name. There is no waiting here: the
    // layer must be gone as soon as the click returns.
    QVERIFY(layersWith().isEmpty());
    QVERIFY(page());
    QVERIFY(child<QPushButton>("loginSubmitButton")->isEnabled());
    QCOMPARE(child<QLineEdit>("loginUserLineEdit")->text(), QStringLiteral("ana@x.com"));
    QCOMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/users/change_unit")).size(), 0);

    // Signing in again works as the first time.
    clickEntrar();
    QTRY_COMPARE(layersWith(QStringLiteral("unitSelectionDialog")).size(), 1);
    // The record was not cleared in between, so two means one request for each of the two clicks.
    QCOMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/users/signin")).size(), 2);
}

// The first column picks the branch that stages the failure. The second puts a token in the store
// beforehand, to show that a refused sign-in removes that one too.
void TestLogin::failedSignInShowsTheCardKeepsTheTextsAndLeavesNoToken_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("earlierToken");
    QTest::newRow("refused with 401") << QStringLiteral("refused") << false;
    QTest::newRow("refused, earlier session's token") << QStringLiteral("refused") << true;
    QTest::newRow("employees fail after the token") << QStringLiteral("employees") << false;
    QTest::newRow("no connection") << QStringLiteral("network") << false;
}

void TestLogin::failedSignInShowsTheCardKeepsTheTextsAndLeavesNoToken()
{
    QFETCH(QString, failure);
    QFETCH(bool, earlierToken);
    if (earlierToken)
        m_fx->setToken(QStringLiteral("old-token"));
    if (failure == QLatin1String("refused")) {
        // The reply has its own wording, "Credenciais inválidas", yet the card is expected to show
        // its fixed text.
        m_fx->backend.onJson("POST", QStringLiteral("/users/signin"), 401,
            json::parse(QByteArray(R"({"result":"error","messages":"Credenciais inválidas"})")));
    } else if (failure == QLatin1String("employees")) {
        // The sign-in succeeds here and the failure comes with the second call, after a token has
        // been received. This row checks that the token does not outlive the failed sequence.
        m_fx->backend.onJson("POST", QStringLiteral("/users/signin"), 200, signInReply(1));
        m_fx->backend.onJson(
            "GET", QStringLiteral("/users/employees"), 500, json::parse(QByteArray(R"({"messages":"x"})")));
    } else {
        // Nothing listens on port 1 of this machine.
        AppSettings::current().apiUrl = QStringLiteral("http://127.0.0.1:1/api/v1");
        // The screen reads the address when it opens, so it has to be opened anew for the changed
        // one to count. This must come before type(), as the new screen starts with empty fields.
        Navigator::instance().replaceAllNamed(Routes::login);
    }
    type(QStringLiteral("ana@x.com"), QStringLiteral("errada"));
    clickEntrar();
    QTRY_COMPARE(layersWith(QStringLiteral("errorCard")).size(), 1);
    QWidget* card = layersWith(QStringLiteral("errorCard")).first()->content();
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("errorCardTitleLabel"))->text(), QStringLiteral("Login inválido"));
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("errorCardMessageLabel"))->text(),
        QStringLiteral("Email e/ou senha inválido"));
    QVERIFY(!card->findChild<QWidget*>(QStringLiteral("errorCardDetailsBox")));

    // The card can appear before the controller has finished, so the button is waited for.
    QTRY_VERIFY(child<QPushButton>("loginSubmitButton")->isEnabled());
    QCOMPARE(child<QPushButton>("loginSubmitButton")->text(), QStringLiteral("ENTRAR"));
    QCOMPARE(child<QLineEdit>("loginUserLineEdit")->text(), QStringLiteral("ana@x.com"));
    QCOMPARE(child<QLineEdit>("loginPasswordLineEdit")->text(), QStringLiteral("errada"));
    // Used to keep the earlier session's token, or the one written before the employees failed.
    QCOMPARE(m_fx->token(), std::optional<QString>());
    QVERIFY(page());
}

// These causes share one title and one message on the card; only the details tell them apart. The
// first column picks the branch in the test and also names its screenshot.
void TestLogin::failedSignInNamesItsCauseUnderTheDetails_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("details"); // ends with "(" when the TLS library's own words follow
    QTest::newRow("certificate refused")
        << "certificate"
        << "Falha de comunicação com o servidor: o certificado de segurança do servidor foi recusado (";
    QTest::newRow("no answer") << "silent"
                               << "Falha de comunicação com o servidor: o servidor parou de responder";
    QTest::newRow("reply that trickles") << "trickle"
                                         << "O servidor não respondeu a tempo.";
    QTest::newRow("the server's own error") << "server"
                                            << "Banco de dados indisponível";
    QTest::newRow("busy, unreadable")
        << "busy"
        << "O servidor está ocupado ou indisponível no momento (status 503). Tente novamente em instantes.";
    QTest::newRow("empty 201") << "empty"
                               << "O servidor enviou uma resposta ilegível (status 201).";
}

void TestLogin::failedSignInNamesItsCauseUnderTheDetails()
{
    QFETCH(QString, failure);
    QFETCH(QString, details);
    const QString signin = QStringLiteral("/users/signin");
    // Declared outside the branch so that it lives until the end of the test: the connection is
    // made only after the click, further down. Just the certificate row starts it.
    FakeBackend secure;
    if (failure == QLatin1String("certificate")) {
        QVERIFY(secure.startTls());
        AppSettings::current().apiUrl = secure.apiUrl();
        Navigator::instance().replaceAllNamed(Routes::login);
    } else if (failure == QLatin1String("silent")) {
        // Shortens the wait for a reply that never starts from a minute to 300 ms; cleanup()
        // restores it.
        ApiCore::inactivityLimit = std::chrono::milliseconds(300);
        FakeBackend::Reply silent;
        silent.hang = true;
        m_fx->backend.on("POST", signin, silent);
    } else if (failure == QLatin1String("trickle")) {
        // A byte every 50 ms: never silent, ten minutes in all.
        ApiCore::inactivityLimit = std::chrono::milliseconds(1000);
        // The two limits are set so that only this one can end the call: bytes 50 ms apart stay
        // far below the 1000 ms of silence allowed, while the total of 1500 ms runs out long
        // before the body is complete.
        ApiCore::replyLimit = std::chrono::milliseconds(1500);
        FakeBackend::Reply trickling {200, QByteArray(12000, ' ')};
        trickling.trickleMs = 50;
        m_fx->backend.on("POST", signin, trickling);
    } else if (failure == QLatin1String("server")) {
        // A readable error body: its own message is expected in the details, whereas the next two
        // branches send bodies with no message to read and expect a text naming the status.
        m_fx->backend.onJson("POST", signin, 500, {{"messages", "Banco de dados indisponível"}});
    } else if (failure == QLatin1String("busy")) {
        m_fx->backend.onText("POST", signin, 503, "busy", "text/plain");
    } else {
        // The status says success but there is no body to parse, so the sign-in must fail rather
        // than go on without a token.
        m_fx->backend.onText("POST", signin, 201, QByteArray(), "application/json");
    }
    type(QStringLiteral("ana@x.com"), QStringLiteral("s3nha"));
    clickEntrar();
    QTRY_COMPARE(layersWith(QStringLiteral("errorCard")).size(), 1);
    QWidget* card = layersWith(QStringLiteral("errorCard")).first()->content();
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("errorCardTitleLabel"))->text(), QStringLiteral("Login inválido"));
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("errorCardMessageLabel"))->text(),
        QStringLiteral("Email e/ou senha inválido"));
    // Used to show no details at all: a refused certificate read as a wrong password.
    auto* toggle = card->findChild<QToolButton*>(QStringLiteral("errorCardDetailsToggle"));
    QVERIFY(toggle);
    QCOMPARE(toggle->text(), QStringLiteral("Detalhes técnicos"));
    const QString shown = card->findChild<QLabel*>(QStringLiteral("errorCardDetailsText"))->text();
    // A trailing "(" marks a row with open wording: "... foi recusado (" has to be followed by
    // some text and a closing ")". The other rows are compared in full.
    if (details.endsWith(QLatin1Char('(')))
        QVERIFY2(shown.startsWith(details) && shown.endsWith(QLatin1Char(')')), qPrintable(shown));
    else
        QCOMPARE(shown, details);
    // The text was read while still folded away; opening it here makes it part of the screenshot.
    QTest::mouseClick(toggle, Qt::LeftButton);
    GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("login_failure_") + failure);

    QTRY_VERIFY(!page()->controller()->isLoading());
    QVERIFY(child<QPushButton>("loginSubmitButton")->isEnabled());
    QCOMPARE(child<QLineEdit>("loginPasswordLineEdit")->text(), QStringLiteral("s3nha"));
    QCOMPARE(m_fx->token(), std::optional<QString>());
}

// Each row pairs an error code and the system's own text with the sentence the card must put
// before that text. The codes are cast to int to fit the column type.
void TestLogin::refusingKeychainIsToldApartFromAWrongPassword_data()
{
    QTest::addColumn<int>("keychainError");
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no secrets service on the bus")
        << int(QKeychain::NoBackendAvailable) << QStringLiteral("No keychain service available")
        << QStringLiteral("Nenhum serviço de armazenamento protegido (chaveiro do sistema) está disponível neste "
                          "computador.");
    QTest::newRow("bus cannot be reached")
        << int(QKeychain::OtherError) << QStringLiteral("Cannot autolaunch D-Bus without X11 $DISPLAY")
        << QStringLiteral("O chaveiro do sistema recusou a operação.");
    QTest::newRow("locked keyring, no prompt")
        << int(QKeychain::AccessDenied) << QStringLiteral("Cannot unlock the collection")
        << QStringLiteral("O acesso ao chaveiro do sistema foi negado: ele pode estar bloqueado.");
    QTest::newRow("prompt canceled") << int(QKeychain::AccessDeniedByUser)
                                     << QStringLiteral("The user dismissed the prompt")
                                     << QStringLiteral("O desbloqueio do chaveiro do sistema foi cancelado.");
}

void TestLogin::refusingKeychainIsToldApartFromAWrongPassword()
{
    QFETCH(int, keychainError);
    QFETCH(QString, systemText);
    QFETCH(QString, reason);
    // The backend accepts the user and the password, so the failure can come only from storing the
    // token.
    serveSignIn(1);
    // From here on keychain operations fail with the given code and text, so the sign-in's attempt
    // to write the token runs into it.
    SecureStore::failFromNowForTests(keychainError, systemText);
    // The keychain's text reaches the console once: not again from the clean-up after the failure.
    const QRegularExpression console(QRegularExpression::escape(systemText));
    // The first matching warning is consumed by ignoreMessage(), and a further one trips
    // failOnWarning(), which together allow exactly one. The text is escaped because it is matched
    // as a pattern: the "$" in "$DISPLAY" would otherwise stand for the end of the line.
    QTest::ignoreMessage(QtWarningMsg, console);
    QTest::failOnWarning(console);
    type(QStringLiteral("ana@x.com"), QStringLiteral("s3nha"));
    clickEntrar();

    // Used to say "Login inválido" / "Email e/ou senha inválido" for a password the back-end had accepted.
    QTRY_COMPARE(layersWith(QStringLiteral("errorCard")).size(), 1);
    QWidget* card = layersWith(QStringLiteral("errorCard")).first()->content();
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("errorCardTitleLabel"))->text(),
        QStringLiteral("Não foi possível manter o login"));
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("errorCardMessageLabel"))->text(),
        QStringLiteral("O usuário e a senha foram aceitos, mas o login não pôde ser guardado no armazenamento "
                       "protegido deste computador. Verifique o chaveiro do sistema e tente novamente."));
    auto* toggle = card->findChild<QToolButton*>(QStringLiteral("errorCardDetailsToggle"));
    QVERIFY(toggle);
    QCOMPARE(toggle->text(), QStringLiteral("Detalhes técnicos"));
    // The details are made of two parts, the explaining sentence first and the raw system text
    // after a blank line.
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("errorCardDetailsText"))->text(),
        reason + QStringLiteral("\n\nMensagem do sistema: ") + systemText);

    QTRY_VERIFY(child<QPushButton>("loginSubmitButton")->isEnabled());
    QCOMPARE(child<QLineEdit>("loginUserLineEdit")->text(), QStringLiteral("ana@x.com"));
    QCOMPARE(child<QLineEdit>("loginPasswordLineEdit")->text(), QStringLiteral("s3nha"));
    // The failure to store the token must not lead to a silent second try with the same password.
    QCOMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/users/signin")).size(), 1);
    // The sign-in is rolled back as any other failed one.
    SecureStore::failFromNowForTests(QKeychain::NoError);
    // The keychain was put back to working order just before, because reading the token would
    // otherwise fail as well and say nothing about what was stored.
    QCOMPARE(m_fx->token(), std::optional<QString>());
    // The rollback covers the plain local store too, not just the token.
    QVERIFY(!LocalStore::instance().contains(StoreKey::userId));
    QVERIFY(page());
}

void TestLogin::fullDiskIsNamedOnTheCard()
{
    serveSignIn(1);
    // Stands for data of an earlier session, and differs from the id 7 in the reply so that the
    // two can be told apart afterwards. It has to be written before the hook below makes writes
    // fail.
    LocalStore::instance().set(QString(StoreKey::userId), 3);
    // Every write of the sign-in fails, as on a full disk.
    LocalStore::instance().setWriteFailureForTests([](const QString&) { return true; });
    type(QStringLiteral("ana@x.com"), QStringLiteral("s3nha"));
    clickEntrar();
    QTRY_COMPARE(layersWith(QStringLiteral("errorCard")).size(), 1);
    QWidget* card = layersWith(QStringLiteral("errorCard")).first()->content();
    // It used to read as a wrong password, the cause only under the details.
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("errorCardTitleLabel"))->text(),
        QStringLiteral("Não foi possível manter o login"));
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("errorCardMessageLabel"))->text(),
        QStringLiteral("O usuário e a senha foram aceitos, mas o login não pôde ser gravado nos dados deste "
                       "computador. Verifique se há espaço livre no disco e permissão de escrita na pasta de dados e "
                       "tente novamente."));
    auto* toggle = card->findChild<QToolButton*>(QStringLiteral("errorCardDetailsToggle"));
    QVERIFY(toggle);
    QCOMPARE(toggle->text(), QStringLiteral("Detalhes técnicos"));
    // The details carry the text of the simulated write failure, so the cause passes through to
    // the user unchanged.
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("errorCardDetailsText"))->text(),
        QStringLiteral("falha de gravação simulada"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("login_full_disk"));
    QTRY_VERIFY(child<QPushButton>("loginSubmitButton")->isEnabled());
    // An empty function takes the hook away again, so later writes work normally.
    LocalStore::instance().setWriteFailureForTests({});
    // Still 3 and not 7: the failed sign-in neither replaced the earlier value nor removed it.
    QCOMPARE(LocalStore::instance().value(QString(StoreKey::userId)), Json(3));
    QCOMPARE(m_fx->token(), std::optional<QString>());
}

void TestLogin::unreadableTokenAfterSignInIsToldAndSigningInAgainWorks()
{
    // init() does not install this card, so the tests that expect it do so themselves before
    // anything can fail.
    ErrorDialogService::installUnreadableLoginCard();
    serveSignIn(1);
    m_fx->backend.onJson("GET", QStringLiteral("/channels"), 200, Json {{"channels", Json::array()}});
    type(QStringLiteral("ana@x.com"), QStringLiteral("s3nha"));
    clickEntrar();
    QTRY_VERIFY(onHome());

    // The keychain locks: its collection then answers "not found" for the token written at sign-in.
    SecureStore::failFromNowForTests(QKeychain::EntryNotFound, QStringLiteral("Entry not found"));
    // One expected warning for each of the two calls started below; ignoreMessage() consumes a
    // single message per call.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Entry not found")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Entry not found")));
    // Three states for each call: empty while it runs, false if it got through, true if it failed
    // on the stored token.
    std::optional<bool> failed[2];
    // Both calls are started before either is waited for, so that two failures meet at one card.
    // The address of the result is passed as an argument and not captured: a coroutine keeps its
    // parameters in its frame, but captures live in the lambda object, a temporary that is gone
    // after this statement.
    for (auto& f : failed)
        spawn([](std::optional<bool>* out) -> QCoro::Task<void> {
            try {
                co_await ApiService::getChannels();
                *out = false;
            } catch (const SecureStoreError&) {
                *out = true;
            }
        }(&f));
    // Waits only for both calls to end; how they ended is checked next.
    QTRY_VERIFY(failed[0] && failed[1]);
    QVERIFY(*failed[0] && *failed[1]);
    // It used to go out as "Authorization: null" and come back as the back-end's "Não autorizado".
    QVERIFY(m_fx->backend.requestsTo("GET", QStringLiteral("/channels")).isEmpty());
    // Two failed calls, one card: the second failure must not stack another on top.
    QTRY_COMPARE(layersWith(QStringLiteral("storedLoginCard")).size(), 1);
    QWidget* card = layersWith(QStringLiteral("storedLoginCard")).first()->content();
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("storedLoginCardTitleLabel"))->text(),
        QStringLiteral("Não foi possível ler o login guardado"));
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("storedLoginCardMessageLabel"))->text(),
        QStringLiteral("O armazenamento protegido deste computador não entregou o login guardado, e nada foi enviado "
                       "ao servidor. Desbloqueie o chaveiro do sistema e tente novamente, ou entre novamente com "
                       "usuário e senha."));
    auto* toggle = card->findChild<QToolButton*>(QStringLiteral("storedLoginCardDetailsToggle"));
    QVERIFY(toggle);
    QCOMPARE(toggle->text(), QStringLiteral("Detalhes técnicos"));
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("storedLoginCardDetailsText"))->text(),
        QStringLiteral("O chaveiro do sistema não devolveu o login guardado nesta sessão: ele pode estar bloqueado."));
    QTest::mouseClick(toggle, Qt::LeftButton);
    GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("stored_login_unreadable"));

    // Signing in again: the login screen, then a session whose token is sent.
    QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("storedLoginCardSignInButton")), Qt::LeftButton);
    // The card's button leads back to a new login screen with empty fields, so type() can be used
    // again below.
    QTRY_VERIFY(page());
    QVERIFY(layersWith(QStringLiteral("storedLoginCard")).isEmpty());
    // Unlocked before the second sign-in, which has to write its token and read it back.
    SecureStore::failFromNowForTests(QKeychain::NoError);
    type(QStringLiteral("ana@x.com"), QStringLiteral("s3nha"));
    clickEntrar();
    QTRY_VERIFY(onHome());
    await(ApiService::getChannels());
    // This is the request just awaited; the two failed calls left none behind. Its header shows
    // that the token of the second sign-in was stored and could be read.
    QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/channels")).last().header("Authorization"),
        QByteArray("tok-123"));
}

// Several parts of the counter fail on the same locked keychain at nearly the same time, and the
// user must see one card for it instead of one for each failure.
void TestLogin::keychainLockedMidSessionIsOneCard()
{
    ErrorDialogService::installUnreadableLoginCard();
    GlobalErrorDialog::install();
    // The handler for uncaught errors is process-wide. The guard takes it out again even when a
    // check returns early, so it does not act in later tests.
    const auto uninstall = qScopeGuard([] { UncaughtErrors::setHandler({}); });
    serveSignIn(1);
    m_fx->backend.onJson("GET", QStringLiteral("/items"), 200, Json {{"items", Json::array()}});
    m_fx->backend.on("GET", QStringLiteral("/cashiers/check"),
        FakeBackend::Reply(200, R"({"cashier": 12, "result": "open", "entries": [], "sales": []})"));
    type(QStringLiteral("ana@x.com"), QStringLiteral("s3nha"));
    clickEntrar();
    QTRY_VERIFY(onHome());
    // The stored 12 shows that the first register check is complete. Locking the keychain earlier
    // could make that check fail too and spoil the count of requests at the end.
    QTRY_COMPARE(LocalStore::instance().value(QString(StoreKey::cashierId)), Json(12));
    QVERIFY(layersWith().isEmpty());

    // The keychain locks: the token written at sign-in now reads as "not found". The register's position is
    // asked for, and the counter is opened anew (its catalogue and its register check).
    SecureStore::failFromNowForTests(QKeychain::EntryNotFound, QStringLiteral("Entry not found"));
    // Fetched before the route is replaced, because afterwards the current page is another one.
    QWidget* counter = Navigator::instance().currentPage();
    QTest::mouseClick(GuiHelpers::child<QPushButton>(counter, "cashierPositionButton", "the counter"), Qt::LeftButton);
    // Replacing the route right after the click sets the new counter's requests going close to the
    // one for the position, so the failures come together.
    Navigator::instance().replaceAllNamed(Routes::home, 0);
    QTRY_COMPARE(layersWith(QStringLiteral("storedLoginCard")).size(), 1);
    // Whatever else the failures queued has been shown by now.
    QCoreApplication::sendPostedEvents();
    // Lets the loop run once more for events that the posted ones have set off, before the layers
    // are listed.
    QCoreApplication::processEvents();
    QStringList shown;
    // Lists layers of any name, so that an unexpected card shows up in the comparison by its own
    // name; a layer without content appears as "?".
    for (OverlayLayer* layer : layersWith())
        shown << (layer->content() ? layer->content()->objectName() : QStringLiteral("?"));
    // Used to stack "Erro" ("armazenamento protegido: Entry not found"), "Erro ao carregar itens" and "Erro ao
    // verificar caixa" on it.
    QCOMPARE(shown.join(QStringLiteral(", ")), QStringLiteral("storedLoginCard"));
    QWidget* card = layersWith(QStringLiteral("storedLoginCard")).first()->content();
    // The entry is there and the keychain keeps it back: its "not found" is not repeated as the cause.
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("storedLoginCardDetailsText"))->text(),
        QStringLiteral("O chaveiro do sistema não devolveu o login guardado nesta sessão: ele pode estar bloqueado."));
    QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("storedLoginCardDetailsToggle")), Qt::LeftButton);
    GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("keychain_locked_mid_session"));
    // The single check is from the first opening of the counter. The one from the second opening
    // stopped at the keychain and was not sent without a token.
    QVERIFY(m_fx->backend.requestsTo("GET", QStringLiteral("/cashiers/check")).size() == 1);
    SecureStore::failFromNowForTests(QKeychain::NoError);
}

// Two kinds of unusable address, none at all and one without encryption to another machine. Each
// needs its own sentence, the second quoting the address in full.
void TestLogin::unusableServerAddressIsNamedOnTheCard_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("details");
    QTest::newRow("none set") << QString() << QStringLiteral("O endereço do servidor não está configurado.");
    // Used to send the password in clear text.
    QTest::newRow("plain http to another machine") << QStringLiteral(
        "http://backend.example/api/v1") << QStringLiteral("O endereço http://backend.example/api/v1 deve usar HTTPS.");
}

void TestLogin::unusableServerAddressIsNamedOnTheCard()
{
    QFETCH(QString, address);
    QFETCH(QString, details);
    AppSettings::current().apiUrl = address;
    // Reopens the screen so that it takes over the address set just above; the one built in init()
    // still has the backend's.
    Navigator::instance().replaceAllNamed(Routes::login);
    type(QStringLiteral("ana@x.com"), QStringLiteral("s3nha"));
    clickEntrar();
    QTRY_COMPARE(layersWith(QStringLiteral("errorCard")).size(), 1);
    QWidget* card = layersWith(QStringLiteral("errorCard")).first()->content();
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("errorCardTitleLabel"))->text(), QStringLiteral("Login inválido"));
    // Without its details the card is a different failure: say so rather than crash the run.
    const auto* detailsLabel = card->findChild<QLabel*>(QStringLiteral("errorCardDetailsLabel"));
    QVERIFY(detailsLabel);
    QCOMPARE(detailsLabel->text(), details);
    QVERIFY(m_fx->backend.requests().isEmpty());
}

void TestLogin::silentBackendEndsInTheCardAndEntrarWorksAgain()
{
    // Used to stay loading for ever, with ENTRAR dead until a restart.
    ApiCore::inactivityLimit = std::chrono::milliseconds(300);
    FakeBackend::Reply silent;
    silent.hang = true;
    m_fx->backend.on("POST", QStringLiteral("/users/signin"), silent);
    type(QStringLiteral("ana@x.com"), QStringLiteral("s3nha"));
    clickEntrar();
    // Loading must be on as soon as the click returns; emptyFieldsAreRefusedWithoutARequest()
    // leans on the same fact to prove that nothing started.
    QVERIFY(page()->controller()->isLoading());
    QTRY_COMPARE(layersWith(QStringLiteral("errorCard")).size(), 1);
    QWidget* card = layersWith(QStringLiteral("errorCard")).first()->content();
    QCOMPARE(card->findChild<QLabel*>(QStringLiteral("errorCardTitleLabel"))->text(), QStringLiteral("Login inválido"));
    // Closes the card first, since it lies over the form and would be in the way of the second
    // sign-in.
    QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("errorCardCloseButton")), Qt::LeftButton);
    QTRY_VERIFY(!page()->controller()->isLoading());
    QVERIFY(child<QPushButton>("loginSubmitButton")->isEnabled());
    QCOMPARE(child<QLineEdit>("loginPasswordLineEdit")->text(), QStringLiteral("s3nha"));

    clickEntrar();
    // The backend still withholds its answer, so the arrival of a second request is what proves
    // that the button works again.
    QTRY_COMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/users/signin")).size(), 2);
}

void TestLogin::enterWhileSigningInStartsNoSecondSignIn()
{
    // A complete, valid reply that is held back until releaseHeld(), which keeps the sign-in in
    // progress for as long as the test needs.
    FakeBackend::Reply held(200, QByteArray::fromStdString(signInReply(1).dump()));
    held.hang = true;
    m_fx->backend.on("POST", QStringLiteral("/users/signin"), held);
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200, employeesReply());
    type(QStringLiteral("ana@x.com"), QStringLiteral("s3nha"));
    auto* password = child<QLineEdit>("loginPasswordLineEdit");
    auto* submit = child<QPushButton>("loginSubmitButton");
    QTest::keyClick(password, Qt::Key_Return);
    QVERIFY(page()->controller()->isLoading());
    QVERIFY(!submit->isEnabled());
    // The caption gives way to the spinner while loading, so the button is expected to be empty
    // and not to read "ENTRAR".
    QVERIFY(submit->text().isEmpty());
    QVERIFY(submit->findChild<BusySpinner*>()->isVisible());
    // The first request has to be in before the further attempts, so that the counts before and
    // after them can be compared.
    QTRY_COMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/users/signin")).size(), 1);
    // Tries the three ways to submit while loading: Return, the keypad's Enter and a click. The
    // keys go to the password field, which the disabled button alone would not stop.
    QTest::keyClick(password, Qt::Key_Return);
    QTest::keyClick(password, Qt::Key_Enter);
    QTest::mouseClick(submit, Qt::LeftButton);
    // Gives a second sign-in, had one been started, the chance to reach the backend before the
    // first is let go and home replaces the screen.
    m_fx->roundTrip();
    m_fx->backend.releaseHeld();
    QTRY_VERIFY(onHome());
    QCOMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/users/signin")).size(), 1);
}

void TestLogin::leavingDuringASignInLeavesNoToken()
{
    FakeBackend::Reply held(200, QByteArray::fromStdString(signInReply(1).dump()));
    held.hang = true;
    m_fx->backend.on("POST", QStringLiteral("/users/signin"), held);
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200, employeesReply());
    m_fx->backend.onJson("POST", QStringLiteral("/users/forget_password"), 200, Json::object());
    type(QStringLiteral("ana@x.com"), QStringLiteral("s3nha"));
    clickEntrar();
    QTRY_COMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/users/signin")).size(), 1);

    // While it runs, "Esqueceu a senha?" does nothing.
    auto* forgot = child<QPushButton>("forgotPasswordButton");
    QVERIFY(!forgot->isEnabled());
    QTest::mouseClick(forgot, Qt::LeftButton);
    // Calls the controller directly as well: the refusal must hold there too and not depend on the
    // disabled button.
    page()->controller()->goToForgetPassword();
    QVERIFY(page());

    // The screen goes anyway (another route replaced it) before the sign-in completes.
    Navigator::instance().replaceNamed(Routes::forgotPassword);
    // The controller has to be gone before the reply is let through, so that the sign-in completes
    // with no screen behind it.
    QTRY_VERIFY(!ControllerRegistry::instance().isRegistered<LoginController>());
    m_fx->backend.releaseHeld();
    QTRY_VERIFY(LocalStore::instance().contains(QStringLiteral("accesses"))); // its last write: it completed
    // Waited for because the sign-in may store its token first and have it removed afterwards;
    // what counts is that none is left in the end.
    QTRY_COMPARE(m_fx->token(), std::nullopt);
    QCOMPARE(Navigator::instance().currentPage()->objectName(), QStringLiteral("forgetPasswordPage"));
    QVERIFY2(layersWith().isEmpty(), "no card for a screen that is gone");

    // The next request made from the forgotten-password screen carries no token.
    m_fx->backend.clearRequests();
    await(ApiService::forgetPassword(QStringLiteral("ana@x.com")));
    // The record was cleared just before the call, so the first entry is the forgotten-password
    // request.
    QVERIFY(!m_fx->backend.requests().first().headers.contains("authorization"));
}

void TestLogin::passwordEyeFlipsTheEchoMode()
{
    auto* password = child<QLineEdit>("loginPasswordLineEdit");
    // The eye is an action inside the line edit and not a widget of its own, so it is looked up
    // there by name and triggered instead of clicked.
    auto* eye = password->findChild<QAction*>(QStringLiteral("actionTogglePassword"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    eye->trigger();
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    // The page's own answer must follow the field's echo mode, so the two cannot drift apart.
    QVERIFY(page()->isPasswordShown());
    eye->trigger();
    QCOMPARE(password->echoMode(), QLineEdit::Password);
}

void TestLogin::baseUrlIsSetAgainOnEveryVisit()
{
    // The value set by the screen that init() opened, checked first as the starting point.
    QCOMPARE(ApiService::api, m_fx->backend.apiUrl());
    // Both values are changed to different addresses, so the final check can pass only if the new
    // visit copies the setting over the shared one.
    ApiService::api = QStringLiteral("https://outro.example/api/v1");
    AppSettings::current().apiUrl = QStringLiteral("https://pdv.example/api/v1");
    // Goes by way of home, so that the return to login is a second visit with a newly built
    // screen.
    Navigator::instance().replaceAllNamed(Routes::home, 0);
    Navigator::instance().replaceAllNamed(Routes::login);
    QCOMPARE(ApiService::api, QStringLiteral("https://pdv.example/api/v1"));
    // Each visit starts with empty fields and a controller of its own, which the earlier screen, deleted
    // after the new one was built, does not take away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(page()->controller());
    QVERIFY(child<QLineEdit>("loginUserLineEdit")->text().isEmpty());
    // The teardown of the old screen must remove only its own controller: the registry still has
    // to return the new page's one.
    QVERIFY(ControllerRegistry::instance().find<LoginController>() == page()->controller());
}

void TestLogin::forgotPasswordReplacesTheRoute()
{
    QTest::mouseClick(child<QPushButton>("forgotPasswordButton"), Qt::LeftButton);
    // Still a single page: the forgotten-password screen replaced the login screen, so there is no
    // login page underneath to go back to.
    QCOMPARE(Navigator::instance().pageCount(), 1);
    QCOMPARE(Navigator::instance().currentPage()->objectName(), QStringLiteral("forgetPasswordPage"));
    // The old page is deleted later, from the event loop, and its controller leaves the registry
    // with it, hence the wait.
    QTRY_VERIFY(!ControllerRegistry::instance().isRegistered<LoginController>());
}

// Generates main() with the application object that widgets need and runs the slots of the class.
// The moc output is included after it because a Q_OBJECT class declared in a .cpp file has its
// meta-object code compiled along with that same file.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
