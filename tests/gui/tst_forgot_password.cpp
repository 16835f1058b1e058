/*
 * Drives the forgotten-password screen with simulated clicks and key presses, then checks what the
 * user sees and what reached a fake back-end. Each test, and each row of a data-driven test,
 * starts from a new back-end, root window and page. A test sets the reply first, then types and
 * submits, because the request starts inside the click or key press. The reply comes back through
 * the event loop, so results that depend on it are polled with the QTRY macros, while effects of
 * the click itself are checked at once.
 */
#include "app/controllers/forgot_password_controller.h"
#include "app/helpers/route_names.h"
#include "app/views/login/forgot_password_page.h"
#include "app/widgets/labelled_field.h"
#include "app/widgets/submit_button.h"
#include "platform/controller_registry.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "services/api_core.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

using GuiHelpers::layersWith;

class TestForgotPassword : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void opensWithTheFieldFocusedAndItsControllerRegistered();
    void emptyEmailShowsRequiredAndSendsNothing();
    void acceptedAddressShowsTheSentDialog();
    void enterInTheFieldSubmits();
    void repeatedEnterWhileSendingSendsOneRequest();
    void refusalsShowInvalidAndKeepTheText_data();
    void refusalsShowInvalidAndKeepTheText();
    void sendDisablesTheButtonUntilTheDialogShows();
    void backAndVoltarReturnToAnEmptyLogin_data();
    void backAndVoltarReturnToAnEmptyLogin();

private:
    // Looked up anew on each call, because the current page changes during a test. It is null once
    // another page is current, so the helpers below, which search inside it, are of use only while
    // this screen shows.
    ForgotPasswordPage* page() const { return qobject_cast<ForgotPasswordPage*>(Navigator::instance().currentPage()); }
    template <class T> T* child(const char* name) const
    {
        return GuiHelpers::child<T>(page(), name, "the forgotten-password screen");
    }
    QLineEdit* emailEdit() const { return child<QLineEdit>("forgetPasswordEmailLineEdit"); }
    SubmitButton* submitButton() const { return child<SubmitButton>("forgetPasswordSubmitButton"); }
    // The open result dialog's title and text; empty when none is open.
    static QStringList dialogTexts(const QString& name)
    {
        const QList<OverlayLayer*> found = layersWith(name);
        // Two layers of the same name also give an empty list, so a non-empty result proves that
        // exactly one such dialog is open.
        if (found.size() != 1)
            return {};
        QStringList texts;
        // Collects every label in the dialog, whatever its role, so tests look for a text with
        // contains() and do not rely on its position.
        for (auto* label : found.first()->content()->findChildren<QLabel*>())
            texts.append(label->text());
        return texts;
    }

    // Rebuilt for each test, so requests recorded by one test cannot be counted in the next.
    std::unique_ptr<BackendFixture> m_fx;
    // Turns null by itself if the window is destroyed elsewhere, which keeps the delete in
    // cleanup() valid.
    QPointer<RootWindow> m_root;
};

void TestForgotPassword::init()
{
    m_fx = std::make_unique<BackendFixture>();
    m_root = GuiHelpers::showRoot();
    // The page has to exist when this returns: the next check and every helper read it without
    // waiting.
    Navigator::instance().replaceNamed(Routes::forgotPassword);
    QVERIFY(page());
    // The login screen on route "/" set the configured address again; the fake back-end's wins.
    ApiCore::api = m_fx->backend.apiUrl();
}

void TestForgotPassword::cleanup()
{
    // The window goes first, so that the page and its controller are not left running against a
    // back-end that is already gone.
    delete m_root;
    m_fx.reset();
}

void TestForgotPassword::opensWithTheFieldFocusedAndItsControllerRegistered()
{
    // Focus may arrive only after the window has been activated by the event loop, hence the wait.
    QTRY_COMPARE(QApplication::focusWidget(), emailEdit());
    // Compares addresses: the registry must hand out the very controller the page uses, not a
    // second one of the same type.
    QCOMPARE(ControllerRegistry::instance().find<ForgotPasswordController>(), page()->controller());
    QCOMPARE(child<QLabel>("forgetPasswordTitleLabel")->text(), QStringLiteral("Esqueceu a senha?"));
    QCOMPARE(child<LabelledField>("forgetPasswordEmailField")->label(), QStringLiteral("E-MAIL"));
    QCOMPARE(submitButton()->text(), QStringLiteral("Enviar"));
    QVERIFY(submitButton()->isEnabled());
}

void TestForgotPassword::emptyEmailShowsRequiredAndSendsNothing()
{
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    QCOMPARE(child<LabelledField>("forgetPasswordEmailField")->errorText(), QStringLiteral("Campo obrigatório"));
    // The request would have started in the same call: nothing is under way, nothing was sent.
    QVERIFY(!page()->controller()->isLoading());
    QVERIFY(m_fx->backend.requests().isEmpty());
    QVERIFY(layersWith().isEmpty());
}

void TestForgotPassword::acceptedAddressShowsTheSentDialog()
{
    // The reply must be in place before the click, as the request starts there.
    m_fx->backend.onJson("POST", QStringLiteral("/users/forget_password"), 200, Json::object());
    // No check of the address' form: it goes as typed.
    QTest::keyClicks(emailEdit(), QStringLiteral(" Ana@X "));
    QTest::mouseClick(submitButton(), Qt::LeftButton);

    QTRY_VERIFY(!dialogTexts(QStringLiteral("forgetPasswordSentDialog")).isEmpty());
    const QStringList texts = dialogTexts(QStringLiteral("forgetPasswordSentDialog"));
    QVERIFY(texts.contains(QStringLiteral("Email enviado")));
    QVERIFY(texts.contains(QStringLiteral("Você receberá no seu email as instruções para gerar uma nova senha")));

    const QList<FakeBackend::Request> sent = m_fx->backend.requestsTo("POST", QStringLiteral("/users/forget_password"));
    QCOMPARE(sent.size(), 1);
    // Both sides are parsed, so key order and spacing of the JSON do not matter. The spaces and
    // capitals inside the value do: " Ana@X " must arrive neither trimmed nor lowercased.
    QCOMPARE(*sent.first().json, Json::parse(R"({"email": " Ana@X "})"));
    QCOMPARE(sent.first().header("X-Origin"), QByteArray("KIVO"));
    // Nothing signed in: no token, so no Authorization header at all (never the text "null").
    QVERIFY(!sent.first().headers.contains("authorization"));

    // Result dialogs name their button after themselves: the dialog's name followed by
    // CloseButton.
    auto* ok = layersWith(QStringLiteral("forgetPasswordSentDialog"))
                   .first()
                   ->findChild<QPushButton*>(QStringLiteral("forgetPasswordSentDialogCloseButton"));
    QCOMPARE(ok->text(), QStringLiteral("Ok"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QTRY_VERIFY(layersWith().isEmpty());
    // If closing the dialog had also left the screen, page() would be null while the current page
    // was not, and this would fail.
    QCOMPARE(Navigator::instance().currentPage(), page());
    QCOMPARE(emailEdit()->text(), QStringLiteral(" Ana@X "));
}

void TestForgotPassword::enterInTheFieldSubmits()
{
    m_fx->backend.onJson("POST", QStringLiteral("/users/forget_password"), 200, Json::object());
    QTest::keyClicks(emailEdit(), QStringLiteral("ana@x.com"));
    QTest::keyClick(emailEdit(), Qt::Key_Return);
    QTRY_COMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/users/forget_password")).size(), 1);
    QTRY_VERIFY(!dialogTexts(QStringLiteral("forgetPasswordSentDialog")).isEmpty());
}

void TestForgotPassword::repeatedEnterWhileSendingSendsOneRequest()
{
    // A hanging reply stays with the back-end until releaseHeld(), so the sending state lasts as
    // long as the test needs and does not depend on timing.
    FakeBackend::Reply held(404, R"({"error": "Email not found"})");
    held.hang = true;
    m_fx->backend.on("POST", QStringLiteral("/users/forget_password"), held);
    QTest::keyClicks(emailEdit(), QStringLiteral("ana@x.com"));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(emailEdit(), Qt::Key_Return);
    // A fourth attempt after three key presses, made without the widgets: the guard against a
    // second request must hold even when the disabled button plays no part.
    page()->controller()->submit();
    // This passes as soon as the first request is seen, so a later duplicate could still be on its
    // way. The count is therefore taken again after the reply.
    QTRY_COMPARE(m_fx->backend.requests().size(), 1);
    m_fx->backend.releaseHeld();
    QTRY_VERIFY(!page()->controller()->isLoading());
    QCOMPARE(m_fx->backend.requests().size(), 1);
    // One request must also end in one dialog, not in one for each attempt.
    QCOMPARE(layersWith(QStringLiteral("forgetPasswordRefusedDialog")).size(), 1);
}

void TestForgotPassword::refusalsShowInvalidAndKeepTheText_data()
{
    // The rows differ in status, body and reachability, yet the test expects the same dialog for
    // all of them: the user is not told which kind of failure occurred.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("reachable");
    QTest::newRow("unknown address") << 404 << QByteArray(R"({"error": "Email not found"})") << true;
    QTest::newRow("null error") << 422 << QByteArray(R"({"error": null})") << true;
    QTest::newRow("server error page") << 500 << QByteArray("<html>boom</html>") << true;
    // The status and body are never delivered here, since the request goes to another address.
    QTest::newRow("no server") << 200 << QByteArray() << false;
}

void TestForgotPassword::refusalsShowInvalidAndKeepTheText()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, reachable);
    m_fx->backend.on("POST", QStringLiteral("/users/forget_password"), FakeBackend::Reply(status, body));
    // Port 1 on the local machine normally has no listener, so the connection fails quickly. The
    // change lasts for this row only, because init() sets the address again.
    if (!reachable)
        ApiCore::api = QStringLiteral("http://127.0.0.1:1/api/v1");
    QTest::keyClicks(emailEdit(), QStringLiteral("ninguem@x.com"));
    QTest::mouseClick(submitButton(), Qt::LeftButton);

    QTRY_VERIFY(!dialogTexts(QStringLiteral("forgetPasswordRefusedDialog")).isEmpty());
    const QStringList texts = dialogTexts(QStringLiteral("forgetPasswordRefusedDialog"));
    QVERIFY(texts.contains(QStringLiteral("Email inválido")));
    QVERIFY(texts.contains(QStringLiteral("Email não encontrado na nossa base de dados")));
    QVERIFY(dialogTexts(QStringLiteral("forgetPasswordSentDialog")).isEmpty());
    QCOMPARE(layersWith(QStringLiteral("forgetPasswordRefusedDialog"))
                 .first()
                 ->findChild<QPushButton*>(QStringLiteral("forgetPasswordRefusedDialogCloseButton"))
                 ->text(),
        QStringLiteral("Fechar"));
    QCOMPARE(emailEdit()->text(), QStringLiteral("ninguem@x.com"));
    QVERIFY(submitButton()->isEnabled());
}

void TestForgotPassword::sendDisablesTheButtonUntilTheDialogShows()
{
    FakeBackend::Reply reply(200, "{}");
    reply.hang = true;
    m_fx->backend.on("POST", QStringLiteral("/users/forget_password"), reply);
    QTest::keyClicks(emailEdit(), QStringLiteral("ana@x.com"));
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    // Read without waiting: the loading state and the disabled button must be set within the
    // click, before a second click could be handled.
    QVERIFY(page()->controller()->isLoading());
    QVERIFY(!submitButton()->isEnabled());
    // Waits until the request has really arrived, so that the next check covers the time spent
    // waiting for the reply.
    QTRY_COMPARE(m_fx->backend.requests().size(), 1);
    // Still disabled while the back-end holds the reply.
    QVERIFY(!submitButton()->isEnabled());
    m_fx->backend.releaseHeld();
    QTRY_VERIFY(!dialogTexts(QStringLiteral("forgetPasswordSentDialog")).isEmpty());
    // Enabled again while the result dialog is still open.
    QVERIFY(submitButton()->isEnabled());
    QVERIFY(!page()->controller()->isLoading());
}

void TestForgotPassword::backAndVoltarReturnToAnEmptyLogin_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("arrow back") << QStringLiteral("forgetPasswordBackButton");
    QTest::newRow("Voltar") << QStringLiteral("forgetPasswordVoltarButton");
}

void TestForgotPassword::backAndVoltarReturnToAnEmptyLogin()
{
    QFETCH(QString, button);
    QTest::keyClicks(emailEdit(), QStringLiteral("ana@x.com"));
    // Searched by the common base class, so one lookup serves both rows whichever kind of button
    // each uses.
    auto* target = page()->findChild<QAbstractButton*>(button);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
    // A count of 1 shows that login replaced this screen and was not stacked on top of it.
    QCOMPARE(Navigator::instance().pageCount(), 1);
    QWidget* login = Navigator::instance().currentPage();
    QCOMPARE(login->objectName(), QStringLiteral("loginPage"));
    QVERIFY(login->findChild<QLineEdit*>(QStringLiteral("loginUserLineEdit"))->text().isEmpty());
    // The controller may be released a little after the page switch, so its removal from the
    // registry is polled.
    QTRY_VERIFY(!ControllerRegistry::instance().isRegistered<ForgotPasswordController>());
}

QTEST_MAIN(TestForgotPassword)
#include "tst_forgot_password.moc"
