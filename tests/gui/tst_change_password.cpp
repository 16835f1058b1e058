/*
 * Drives the change-password dialog through its real widgets against a fake back-end, and checks
 * what is sent, what is shown and which layers stay open. A typical test registers a reply for the
 * POST, opens the dialog, types into the fields and submits by mouse or keyboard, then reads the
 * outcome from the widgets, the overlay layers and the recorded requests. The fixture and the root
 * window are shared state, built anew around each test. A reply marked to hang keeps the request
 * open until it is released, which is how the saving state can be looked at.
 */
#include "app/views/home/change_password_dialog.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "services/api_core.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using GuiHelpers::layersWith;

// Qt Test runs the private slots in the order declared. A slot ending in _data feeds the one with
// the same stem, which then runs once per row. The helpers stay in the plain private section
// because as slots they would be run as tests.
class TestChangePassword : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void validationBeforeSending_data();
    void validationBeforeSending();
    void successPostsBothPasswordsAndClosesWithGreenSnackbar();
    void enterInTheConfirmationSubmits();
    void repeatedSubmitsWhileSavingSendOneRequest();
    void refusalsAndFailuresKeepTheDialogAndItsTexts_data();
    void refusalsAndFailuresKeepTheDialogAndItsTexts();
    void confirmShowsSavingWhileTheRequestRuns();
    void closingWhileTheRequestRunsLeavesNothingBehind();
    void bodyModeSuccessClearsTheFieldsAndStays();
    void eyeButtonShowsAndHidesEachField();

private:
    // The dialog is the content of the overlay layer that showDialog() returns. Gives null when no
    // layer opened or its content is of another type.
    ChangePasswordDialog* openDialog()
    {
        OverlayLayer* layer = ChangePasswordDialog::showDialog();
        return layer ? qobject_cast<ChangePasswordDialog*>(layer->content()) : nullptr;
    }
    // Builds the object name from a prefix: "newPassword" finds "newPasswordLineEdit". The same
    // prefixes serve error() and the visibility actions, so the dialog's object names are part of
    // what these tests depend on.
    static QLineEdit* edit(QWidget* modal, const char* name)
    {
        return modal->findChild<QLineEdit*>(QString::fromLatin1(name) + QStringLiteral("LineEdit"));
    }
    // isVisibleTo() asks whether the label would show with the dialog, so text left in a hidden
    // label counts as no message. A missing label also gives the empty string.
    static QString error(QWidget* modal, const char* name)
    {
        auto* label = modal->findChild<QLabel*>(QString::fromLatin1(name) + QStringLiteral("ErrorLabel"));
        return label && label->isVisibleTo(modal) ? label->text() : QString();
    }
    // Sends one key event per character, so the fields react as they do to a user. The keys add to
    // what is already there, and an empty string types nothing.
    static void fill(QWidget* modal, const QString& current, const QString& next, const QString& confirmation)
    {
        QTest::keyClicks(edit(modal, "currentPassword"), current);
        QTest::keyClicks(edit(modal, "newPassword"), next);
        QTest::keyClicks(edit(modal, "confirmPassword"), confirmation);
    }
    // Looked up by object name, since the caption changes between "Confirmar" and "Salvando...".
    static QPushButton* confirm(QWidget* modal)
    {
        return modal->findChild<QPushButton*>(QStringLiteral("changePasswordConfirmButton"));
    }
    // Reads the last snackbar in the list. It gives an empty string while there is none, so
    // QTRY_COMPARE can poll it during a request.
    static QString snackbarText()
    {
        const QList<OverlayLayer*> bars = layersWith(QStringLiteral("snackbar"));
        auto* label
            = bars.isEmpty() ? nullptr : bars.last()->findChild<QLabel*>(QStringLiteral("snackbarMessageLabel"));
        return label ? label->text() : QString();
    }
    // Gives text for exactly one alert. With none or with two it is empty, so comparing it with a
    // message also catches a doubled alert.
    static QString errorAlertText()
    {
        const QList<OverlayLayer*> alerts = layersWith(QStringLiteral("changePasswordErrorDialog"));
        if (alerts.size() != 1)
            return QString();
        return alerts.first()->findChild<QLabel*>(QStringLiteral("changePasswordErrorMessageLabel"))->text();
    }
    // Success takes both parts of this reply: status 200 and a result of "success". The failure
    // rows further down vary one or the other.
    void replyOk()
    {
        m_fixture->backend.on(
            "POST", QStringLiteral("/users/change_password"), FakeBackend::Reply(200, R"({"result": "success"})"));
    }

    std::unique_ptr<BackendFixture> m_fixture;
    // Becomes null by itself when the window is destroyed, so deleting it in cleanup() is harmless
    // even then.
    QPointer<RootWindow> m_root;
};

// Runs before each data row too, so a row's request count starts from its own back-end. The token
// set here is the one the success test looks for in the Authorization header.
void TestChangePassword::init()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->setToken(QStringLiteral("tok-9"));
    m_root = GuiHelpers::showRoot();
    // The login screen on route "/" sets the configured address again; the fake back-end's wins.
    ApiCore::api = m_fixture->backend.apiUrl();
}

// Runs after a failed test as well. The window goes first, so its widgets are destroyed while the
// fixture still exists.
void TestChangePassword::cleanup()
{
    delete m_root;
    m_fixture.reset();
}

void TestChangePassword::validationBeforeSending_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QStringList>("messages"); // current, new, confirmation
    QTest::addColumn<bool>("sent");

    QTest::newRow("all empty") << QString() << QString() << QString()
                               << QStringList {QStringLiteral("Informe a senha atual"),
                                      QStringLiteral("Informe a nova senha"), QStringLiteral("Confirme a nova senha")}
                               << false;
    // With the next row this pins the limit: five characters are refused, six pass. The
    // confirmation matches, so the length message stands alone.
    QTest::newRow("5 characters") << QStringLiteral("antiga") << QStringLiteral("abcde") << QStringLiteral("abcde")
                                  << QStringList {QString(), QStringLiteral("Mínimo de 6 caracteres"), QString()}
                                  << false;
    QTest::newRow("6 characters pass") << QStringLiteral("antiga") << QStringLiteral("abcdef")
                                       << QStringLiteral("abcdef") << QStringList {QString(), QString(), QString()}
                                       << true;
    // Both texts have eight characters and differ in the first letter's case, so the comparison
    // has to be case-sensitive.
    QTest::newRow("case differs") << QStringLiteral("antiga") << QStringLiteral("Segredo1")
                                  << QStringLiteral("segredo1")
                                  << QStringList {QString(), QString(), QStringLiteral("As senhas não coincidem")}
                                  << false;
    // Eight characters against nine: the texts must be compared untrimmed for this to be a
    // mismatch.
    QTest::newRow("trailing space") << QStringLiteral("antiga") << QStringLiteral("Segredo1")
                                    << QStringLiteral("Segredo1 ")
                                    << QStringList {QString(), QString(), QStringLiteral("As senhas não coincidem")}
                                    << false;
    // The new password and its confirmation are valid here, which shows that one empty field is
    // enough to hold the request back.
    QTest::newRow("only current missing")
        << QString() << QStringLiteral("Segredo1") << QStringLiteral("Segredo1")
        << QStringList {QStringLiteral("Informe a senha atual"), QString(), QString()} << false;
}

void TestChangePassword::validationBeforeSending()
{
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(QString, confirmation);
    QFETCH(QStringList, messages);
    QFETCH(bool, sent);
    replyOk();
    ChangePasswordDialog* modal = openDialog();
    QVERIFY(modal);
    fill(modal, current, next, confirmation);
    QTest::mouseClick(confirm(modal), Qt::LeftButton);

    // Read straight after the click without waiting, so validation has to finish inside the click
    // handler. A row that passes expects three empty strings.
    QCOMPARE(
        (QStringList {error(modal, "currentPassword"), error(modal, "newPassword"), error(modal, "confirmPassword")}),
        messages);
    // A field with a message gets the red border.
    QCOMPARE(edit(modal, "newPassword")->property("invalid").toBool(), !messages.at(1).isEmpty());
    // Saving starts, with its request, in the same call as the validation, or not at all.
    QCOMPARE(modal->isSaving(), sent);
    // A request reaches the back-end through the event loop, hence the wait. The opposite case
    // needs none: isSaving() was false just above, so no request was started.
    if (sent)
        QTRY_COMPARE(m_fixture->backend.requests().size(), 1);
    else
        QVERIFY(m_fixture->backend.requests().isEmpty());
}

void TestChangePassword::successPostsBothPasswordsAndClosesWithGreenSnackbar()
{
    replyOk();
    // The dialog may be destroyed when it closes, and a QPointer doesn't dangle then.
    QPointer<ChangePasswordDialog> modal = openDialog();
    // Sent as typed: spaces are part of a password.
    fill(modal, QStringLiteral(" velha 1"), QStringLiteral("nova-senha "), QStringLiteral("nova-senha "));
    QTest::mouseClick(confirm(modal), Qt::LeftButton);

    // Once the modal layer is gone the snackbar is compared without a wait, so it must already be
    // up by then.
    QTRY_VERIFY(layersWith(QStringLiteral("changePasswordModal")).isEmpty());
    QCOMPARE(snackbarText(), QStringLiteral("Senha alterada com sucesso!"));
    // Qt reads eight hex digits as alpha, red, green, blue: ff is opaque, and 16, a3, 4a are 22,
    // 163, 74, a green.
    QVERIFY(
        layersWith(QStringLiteral("snackbar")).last()->content()->styleSheet().contains(QStringLiteral("#ff16a34a")));

    const QList<FakeBackend::Request> sent
        = m_fixture->backend.requestsTo("POST", QStringLiteral("/users/change_password"));
    QCOMPARE(sent.size(), 1);
    // The header holds the bare token, with no scheme word before it.
    QCOMPARE(sent.first().header("Authorization"), QByteArray("tok-9"));
    // Compared as parsed JSON, so key order and layout don't matter, while the leading and
    // trailing spaces inside the values do.
    QCOMPARE(*sent.first().json, Json::parse(R"({"user": {"current_password": " velha 1", "new_password": "nova-senha ",
                        "password_confirmation": "nova-senha "}})"));
}

void TestChangePassword::enterInTheConfirmationSubmits()
{
    replyOk();
    ChangePasswordDialog* modal = openDialog();
    fill(modal, QStringLiteral("antiga"), QStringLiteral("abcdef"), QStringLiteral("abcdef"));
    // Return in the last field has to start the same submit as the button. The snackbar then
    // proves the whole round trip.
    QTest::keyClick(edit(modal, "confirmPassword"), Qt::Key_Return);
    QTRY_COMPARE(snackbarText(), QStringLiteral("Senha alterada com sucesso!"));
}

void TestChangePassword::repeatedSubmitsWhileSavingSendOneRequest()
{
    // A refusal is used because it leaves the dialog open, so modal can still be examined after
    // the reply. A success would close it.
    FakeBackend::Reply refused(200, R"({"result": "error"})");
    refused.hang = true;
    m_fixture->backend.on("POST", QStringLiteral("/users/change_password"), refused);
    ChangePasswordDialog* modal = openDialog();
    fill(modal, QStringLiteral("antiga"), QStringLiteral("abcdef"), QStringLiteral("abcdef"));
    QTest::keyClick(edit(modal, "confirmPassword"), Qt::Key_Return);
    // Makes sure the three attempts that follow fall within the saving state.
    QVERIFY(modal->isSaving());
    QTest::keyClick(edit(modal, "confirmPassword"), Qt::Key_Return);
    QTest::keyClick(edit(modal, "confirmPassword"), Qt::Key_Enter);
    // Called directly, past the fields and the button, so submit() itself has to ignore a call
    // made while saving.
    modal->submit();
    QTRY_COMPARE(m_fixture->backend.requests().size(), 1);
    m_fixture->backend.releaseHeld();
    QTRY_COMPARE(errorAlertText(), QStringLiteral("Senha atual incorreta. Verifique e tente novamente."));
    // Counted again after the reply was handled, since the first count could be met before a late
    // second request arrived.
    QCOMPARE(m_fixture->backend.requests().size(), 1);
    QCOMPARE(layersWith(QStringLiteral("changePasswordErrorDialog")).size(), 1);
    QVERIFY(!modal->isSaving());
}

// Two messages split the failures. JSON that isn't a status 200 with result "success" gives the
// wrong-password text; a body that can't be parsed, or no connection, gives the general one.
void TestChangePassword::refusalsAndFailuresKeepTheDialogAndItsTexts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("message");
    const QString wrong = QStringLiteral("Senha atual incorreta. Verifique e tente novamente.");
    const QString failed = QStringLiteral("Não foi possível alterar a senha.");
    QTest::newRow("result error") << 200 << QByteArray(R"({"result": "error"})") << true << wrong;
    QTest::newRow("no result") << 200 << QByteArray(R"({"ok": true})") << true << wrong;
    // The back-end's own text, "fraca", is not passed on to the user.
    QTest::newRow("422 with messages") << 422 << QByteArray(R"({"messages": "fraca"})") << true << wrong;
    // The body reports success, yet 201 counts as a refusal: the status has to be exactly 200.
    QTest::newRow("201 success") << 201 << QByteArray(R"({"result": "success"})") << true << wrong;
    QTest::newRow("unreadable reply") << 200 << QByteArray("<html>oops</html>") << true << failed;
    // Status and body play no part in this row, as the request never reaches the fake back-end.
    QTest::newRow("no server") << 200 << QByteArray() << false << failed;
}

void TestChangePassword::refusalsAndFailuresKeepTheDialogAndItsTexts()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, reachable);
    QFETCH(QString, message);
    m_fixture->backend.on("POST", QStringLiteral("/users/change_password"), FakeBackend::Reply(status, body));
    // Points the client at a local port where no server is expected, so the connection fails.
    // init() puts the address right for the next row.
    if (!reachable)
        ApiCore::api = QStringLiteral("http://127.0.0.1:1/api/v1");

    ChangePasswordDialog* modal = openDialog();
    fill(modal, QStringLiteral("antiga"), QStringLiteral("abcdef"), QStringLiteral("abcdef"));
    QTest::mouseClick(confirm(modal), Qt::LeftButton);

    QTRY_COMPARE(errorAlertText(), message);
    QCOMPARE(layersWith(QStringLiteral("changePasswordModal")).size(), 1);
    QVERIFY(snackbarText().isEmpty());
    QCOMPARE(edit(modal, "currentPassword")->text(), QStringLiteral("antiga"));
    QCOMPARE(edit(modal, "confirmPassword")->text(), QStringLiteral("abcdef"));
    // The saving state has to end on failure too, or the user could not try again.
    QVERIFY(confirm(modal)->isEnabled());
    QCOMPARE(confirm(modal)->text(), QStringLiteral("Confirmar"));

    // "OK" closes the alert alone.
    QTest::mouseClick(layersWith(QStringLiteral("changePasswordErrorDialog"))
                          .first()
                          ->findChild<QPushButton*>(QStringLiteral("changePasswordErrorOkButton")),
        Qt::LeftButton);
    QTRY_VERIFY(layersWith(QStringLiteral("changePasswordErrorDialog")).isEmpty());
    QCOMPARE(layersWith(QStringLiteral("changePasswordModal")).size(), 1);
}

void TestChangePassword::confirmShowsSavingWhileTheRequestRuns()
{
    FakeBackend::Reply held(200, R"({"result": "success"})");
    held.hang = true;
    m_fixture->backend.on("POST", QStringLiteral("/users/change_password"), held);
    ChangePasswordDialog* modal = openDialog();
    fill(modal, QStringLiteral("antiga"), QStringLiteral("abcdef"), QStringLiteral("abcdef"));
    QTest::mouseClick(confirm(modal), Qt::LeftButton);
    QVERIFY(modal->isSaving());
    // Button, caption and spinner are read with no wait after the click, so they must change in
    // the same call that starts the request.
    QVERIFY(!confirm(modal)->isEnabled());
    QCOMPARE(confirm(modal)->text(), QStringLiteral("Salvando..."));
    QVERIFY(modal->findChild<QTimer*>(QStringLiteral("changePasswordSpinner"))->isActive());
    QTRY_COMPARE(m_fixture->backend.requests().size(), 1);
    // Still saving while the back-end holds the reply.
    QVERIFY(modal->isSaving());
    QCOMPARE(confirm(modal)->text(), QStringLiteral("Salvando..."));
    m_fixture->backend.releaseHeld();
    QTRY_COMPARE(snackbarText(), QStringLiteral("Senha alterada com sucesso!"));
}

void TestChangePassword::closingWhileTheRequestRunsLeavesNothingBehind()
{
    // Both outcomes are tried because each has its own late effect: a snackbar after success, an
    // alert after refusal.
    for (const bool success : {true, false}) {
        m_fixture->backend.clearRequests();
        FakeBackend::Reply reply(200, success ? R"({"result": "success"})" : R"({"result": "error"})");
        reply.hang = true;
        m_fixture->backend.on("POST", QStringLiteral("/users/change_password"), reply);
        ChangePasswordDialog* modal = openDialog();
        fill(modal, QStringLiteral("antiga"), QStringLiteral("abcdef"), QStringLiteral("abcdef"));
        QTest::mouseClick(confirm(modal), Qt::LeftButton);
        // Closes the dialog with the request under way. From here modal may be gone and is not
        // used again.
        QTest::mouseClick(modal->findChild<QToolButton*>(QStringLiteral("changePasswordCloseButton")), Qt::LeftButton);
        QTRY_COMPARE(m_fixture->backend.requests().size(), 1);
        // The reply comes once the dialog is gone; the client has handled it when the count moves.
        m_fixture->markHandled();
        // Released after the mark above; otherwise the reply could be handled before counting
        // began and the wait would time out.
        m_fixture->backend.releaseHeld();
        QVERIFY(m_fixture->waitForHandled(1));
        QVERIFY2(layersWith().isEmpty(), success ? "after success" : "after refusal");
        m_fixture->backend.reset();
    }
}

void TestChangePassword::bodyModeSuccessClearsTheFieldsAndStays()
{
    replyOk();
    // In Body mode the dialog is itself the navigator's page, with no overlay layer to close, so
    // success must leave it current and empty the fields.
    auto* modal = new ChangePasswordDialog(ChangePasswordDialog::Mode::Body);
    Navigator::instance().replaceAll(modal);
    QTRY_VERIFY(modal->isVisible());
    fill(modal, QStringLiteral("antiga"), QStringLiteral("abcdef"), QStringLiteral("abcdef"));
    QTest::mouseClick(confirm(modal), Qt::LeftButton);
    QTRY_COMPARE(snackbarText(), QStringLiteral("Senha alterada com sucesso!"));
    QCOMPARE(Navigator::instance().currentPage(), modal);
    // The fields are checked without a wait, so they must be empty by the time the snackbar shows.
    // The name tells which one failed.
    for (const char* name : {"currentPassword", "newPassword", "confirmPassword"})
        QVERIFY2(edit(modal, name)->text().isEmpty(), name);
}

void TestChangePassword::eyeButtonShowsAndHidesEachField()
{
    ChangePasswordDialog* modal = openDialog();
    for (const char* name : {"currentPassword", "newPassword", "confirmPassword"}) {
        QLineEdit* field = edit(modal, name);
        // The eye is a QAction, hence trigger() rather than a mouse click. Each field has its own,
        // and a second trigger must hide the text again.
        auto* eye = modal->findChild<QAction*>(QString::fromLatin1(name) + QStringLiteral("VisibilityAction"));
        QVERIFY(eye);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        eye->trigger();
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
        eye->trigger();
        QCOMPARE(field->echoMode(), QLineEdit::Password);
    }
}

// Creates the application object and runs the slots. The moc output is included below because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestChangePassword)
#include "tst_change_password.moc"
