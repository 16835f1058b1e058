/*
 * Drives the cash register's dialogs, and the two controllers that send their writes, in a real
 * root window against a fake backend. Each test registers the replies it needs, opens a dialog or
 * runs a controller task, then checks three things: the requests sent, the overlay layers left
 * open, and the page the navigator ends on. Rights and the current register's id live in
 * LocalStore, which the tests write before acting. Timings, rights and registered controllers are
 * shared by the whole process, so init() sets them up anew for each test.
 */
#include "app/controllers/cash_entries_controller.h"
#include "app/controllers/cashier_controller.h"
#include "app/helpers/access_rights.h"
#include "app/helpers/route_names.h"
#include "app/views/cashier/cash_movement_dialog.h"
#include "app/views/cashier/cashier_entries_dialog.h"
#include "app/views/cashier/cashier_position_dialog.h"
#include "app/views/cashier/close_cashier_dialog.h"
#include "app/views/cashier/expense_dialog.h"
#include "app/views/cashier/open_cashier_dialog.h"
#include "app/views/cashier/opening_amount_dialog.h"
#include "app/views/home/home_page.h"
#include "platform/controller_registry.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "services/store_keys.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <memory>

using GuiHelpers::layersWith;

namespace {

// Register 12 is the open one throughout; the paths, bodies and stored ids in the tests rely on
// that number.
const QByteArray openCheck = R"({"cashier": 12, "result": "open", "entries": [], "sales": []})";
// The figures agree with each other: 150 opening - 50 outgoing - 10 pickups + 20 complements +
// 1234.5 sales = 1344.5 closing, and the payments add up to 300 + 934.5 + 0 = 1234.5. Keep the
// sums right when changing one. The text `"closing": 1344.5` is also searched for literally by the
// refresh test.
const QByteArray position = R"({"id": 12, "start_amount": 150.0, "outgoing": 50.0, "pickups": 10.0,
    "complements": 20.0, "total": 1234.5, "closing": 1344.5,
    "payments": [{"payment_method": "Dinheiro", "total": 300.0}, {"payment_method": "Pix", "total": 934.5},
                 {"payment_method": "Cartão de Crédito", "total": 0.0}]})";

// The position dialog takes lists, so a single register is wrapped in a list of one. checkOf()
// does the same for the check.
std::vector<CashierPosition> positionOf(const QByteArray& body)
{
    return {CashierPosition::fromJson(json::parse(body))};
}
std::vector<CashierCheck> checkOf(const QByteArray& body) { return {CashierCheck::fromJson(json::parse(body))}; }

// Searches the whole tree under root. A null root, an unknown name and a widget of another type
// all give null, so a caller can pass a layer that may not have opened.
template <typename T> T* child(QWidget* root, const char* name)
{
    return root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// For a pause a test looks into before it ends, then waits out: on a machine whose cores are all busy, a look
// meant for right after the pause starts can come a second late.
constexpr std::chrono::milliseconds cashierWatchedPause {1500};

// One of the register's writes on register 12, by its row's number: open, opening amount, close, an expense of
// 5,00, the cancel of entry 3. What the controller answered.
bool runRegisterOperation(int operation)
{
    // The row numbers in the data functions of the failure tests index this switch. Anything from
    // 4 up falls to the cancel, and the tests that use it expect a DELETE for 4 and a POST for the
    // others. Insert a new operation here only together with those rows.
    switch (operation) {
    case 0:
        return await(CashierController::instance().createTask(10.0));
    case 1:
        return await(CashierController::instance().newStartAmountTask(12, 10.0));
    case 2:
        // An empty note and no deposit: the tests that run this look at the outcome of the close,
        // not at its body.
        return await(CashierController::instance().closeCashierTask(12, QString(), 0.0));
    case 3:
        return await(
            CashEntriesController::instance().createTask(2, QStringLiteral("luz"), 12, QStringLiteral("D"), 5.0));
    default:
        return await(CashEntriesController::instance().cancelEntryTask(3));
    }
}

} // namespace

class TestCashierDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void openingAmountIsTypedCentsLastAndPosted();
    void openingRefusesNothingTyped_data();
    void openingRefusesNothingTyped();
    void cancelLeavesForTheSalesList();
    void failuresShowTheFixedTextOnly_data();
    void failuresShowTheFixedTextOnly();
    void unknownOutcomesAreNeverToldAsFailed_data();
    void unknownOutcomesAreNeverToldAsFailed();
    void entryCardClosesAndTheScreenStays();
    void editStartsFromTheAmountAndEmptiesAtTheFirstEdit();
    void closeUsesTheFreshCheck();
    void closeNeedsAnOpenCashier_data();
    void closeNeedsAnOpenCashier();
    void eachPressPostsOnce_data();
    void eachPressPostsOnce();
    void positionShowsFiguresAndFooterByRights_data();
    void positionShowsFiguresAndFooterByRights();
    void positionFooterShowsEveryLabelWhole();
    void openingRowNeedsTheRight();
    void positionRefreshesAfterEntriesAndSales_data();
    void positionRefreshesAfterEntriesAndSales();
    void screenshots();

private:
    // Replaces the whole set of rights instead of adding to it: grant({"sales"}) stores {"sales":
    // true}, and a right from an earlier call is gone. The value goes straight into the store, so
    // it can change while a dialog is open.
    void grant(const QStringList& rights)
    {
        Json accesses = Json::object();
        for (const QString& right : rights)
            accesses[right.toStdString()] = true;
        LocalStore::instance().set(QString(StoreKey::accesses), accesses);
    }
    template <typename T> T* shown(const char* name)
    {
        const QList<OverlayLayer*> layers = layersWith(QString::fromLatin1(name));
        return layers.isEmpty() ? nullptr : qobject_cast<T*>(layers.last()->content());
    }
    // Reads the message of the error dialog, not its heading, which the tests take from
    // dialogTitleLabel. The text is empty unless exactly one error dialog is open, so comparing it
    // with a message also proves that the error was not shown twice.
    QString onlyDialogTitle() const
    {
        const QList<OverlayLayer*> errors = layersWith(QStringLiteral("cashierErrorDialog"));
        if (errors.size() != 1)
            return QString();
        return errors.first()->findChild<QLabel*>(QStringLiteral("cashierErrorMessageLabel"))->text();
    }
    // Gives the selected tab only when the home page is the sole page on the navigator; otherwise
    // -1. A result of 0 or 1 therefore also proves that the earlier pages were replaced and not
    // just covered.
    int homeIndex() const
    {
        auto* home = qobject_cast<HomePage*>(Navigator::instance().currentPage());
        return home && Navigator::instance().pageCount() == 1 ? home->selectedIndex() : -1;
    }
    void grab(QWidget* what, const QString& name)
    {
        // The picture is of the whole root window, so the layer appears over the page behind it.
        const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
        QVERIFY(m_root->grab().save(QDir(dir).filePath(name)));
        Q_UNUSED(what);
    }

    // The fixture is owned. The window is deleted by hand in cleanup(), after which the QPointer
    // is null.
    std::unique_ptr<BackendFixture> m_fixture;
    QPointer<RootWindow> m_root;
};

void TestCashierDialogs::init()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 1);
    // Runs before each test, and so ahead of any pause that a test lengthens for itself. A test
    // that needs to look at the success card sets timings().successCard afterwards.
    shortenTimings();
    // Rights and controllers are reset here and again in cleanup(), so that a test starts without
    // what its neighbour left in them.
    AccessRights::resetForTests();
    ControllerRegistry::instance().clearForTests();
    m_root = GuiHelpers::showRoot();
    ApiCore::api = m_fixture->backend.apiUrl();
    // Leaving for the sales list loads it.
    m_fixture->backend.onJson("GET", QStringLiteral("/users/employees"), 200, Json {{"users", Json::array()}});
    m_fixture->backend.onJson(
        "GET", QStringLiteral("/sales"), 200, Json {{"sales", Json::array()}, {"sales_length", 0}});
}

void TestCashierDialogs::cleanup()
{
    // Controllers are cleared and the window is deleted while the backend still exists; the
    // fixture goes after both of them.
    ControllerRegistry::instance().clearForTests();
    delete m_root;
    m_fixture.reset();
    AccessRights::resetForTests();
}

// Follows a register's opening from the first key to the home page. The dialog closes at the
// click, the POST goes out, the success card stays up for its pause, and only after that does the
// navigator move to the home page.
void TestCashierDialogs::openingAmountIsTypedCentsLastAndPosted()
{
    m_fixture->backend.on("POST", QStringLiteral("/cashiers"), FakeBackend::Reply(200, R"({"result": "ok"})"));
    // Has to be set before the click that leads to the card. With the short test timings the card
    // could be gone before the checks on it have run.
    timings().successCard = cashierWatchedPause;
    OverlayLayer* layer = OpenCashierDialog::show();
    auto* edit = child<QLineEdit>(layer, "openingAmountLineEdit");
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->placeholderText(), QStringLiteral("0,00"));
    // Digits enter from the right and the last two are cents: 1 gives "1", 15 gives ",15", 150
    // gives "1,50", 1500 gives "15,00" and 15000 gives "150,00". No zeros are padded in front,
    // which is why the second text starts with the comma.
    const QStringList texts {"1", ",15", "1,50", "15,00", "150,00"};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QTest::keyClicks(edit, QString(QStringLiteral("15000").at(i)));
        QCOMPARE(edit->text(), texts.at(i));
    }
    QTest::mouseClick(child<QPushButton>(layer, "openCashSubmitButton"), Qt::LeftButton);
    QVERIFY2(layersWith(QStringLiteral("openCashModal")).isEmpty(), "closes at once, without waiting");

    QTRY_COMPARE(m_fixture->backend.requestsTo("POST", QStringLiteral("/cashiers")).size(), 1);
    // The typed "150,00" is sent as the number 150.0, nested under "cashier". The change of the
    // opening amount uses a flat body instead.
    QCOMPARE(*m_fixture->backend.requestsTo("POST", QStringLiteral("/cashiers")).first().json,
        json::parse(QByteArray(R"({"cashier":{"start_amount":150.0}})")));
    QTRY_COMPARE(layersWith(QStringLiteral("successCard")).size(), 1);
    OverlayLayer* card = layersWith(QStringLiteral("successCard")).first();
    QCOMPARE(child<QLabel>(card, "successCardLabel")->text(), QStringLiteral("Caixa aberto com sucesso!"));
    GuiHelpers::clickBarrier(card);
    QTest::keyClick(card, Qt::Key_Escape);
    QVERIFY2(!card->isClosed(), "neither a tap beside it nor Esc closes it");
    // The card is still up, so the way home has not begun. -1 here and 0 below prove that the move
    // waits for the card to end.
    QCOMPARE(homeIndex(), -1);

    // With no right granted the home page opens on tab 0. The tests that grant "sales" expect tab
    // 1.
    QTRY_COMPARE(homeIndex(), 0);
    QVERIFY(layersWith(QStringLiteral("successCard")).isEmpty());
}

// Each row's amount is worth zero, in each shape the field can give it: nothing, one digit, the
// cents alone, and a full "0,00". A check for an empty field alone would let the last three
// through.
void TestCashierDialogs::openingRefusesNothingTyped_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("0") << "0"
                       << "0";
    QTest::newRow(",00") << "00"
                         << ",00";
    QTest::newRow("0,00") << "000"
                          << "0,00";
}

// A refused amount leaves the dialog open with its message. Three things show that nothing
// started: no changed signal, no request of any kind, and a layer that is still open.
void TestCashierDialogs::openingRefusesNothingTyped()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    OverlayLayer* layer = OpenCashierDialog::show();
    auto* edit = child<QLineEdit>(layer, "openingAmountLineEdit");
    auto* error = child<QLabel>(layer, "openingAmountErrorLabel");
    QTest::keyClicks(edit, keys);
    QCOMPARE(edit->text(), text);
    QVERIFY2(!error->isVisible(), "no message while typing");
    // Opening a register starts with this signal, before anything is sent.
    QSignalSpy asked(&CashierController::instance(), &CashierController::changed);
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), QStringLiteral("Informe o valor de abertura"));
    QVERIFY(!layer->isClosed());
    QCOMPARE(asked.size(), 0);
    QVERIFY(m_fixture->backend.requests().isEmpty());

    // Esc only closes it: the counter under it stays.
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(layer->isClosed());
    QCOMPARE(homeIndex(), -1);
}

// Both ways of backing out, the cancel button and the corner button, have to lead to the sales
// list without opening a register, even with an amount already typed.
void TestCashierDialogs::cancelLeavesForTheSalesList()
{
    grant({QStringLiteral("sales")});
    QSignalSpy asked(&CashierController::instance(), &CashierController::changed);
    // Each round ends by going back to the login page. Without that, the home page left by the
    // first control would make the second one pass whatever it did.
    for (const char* control : {"openCashCancelButton", "cashierDialogCloseButton"}) {
        OverlayLayer* layer = OpenCashierDialog::show();
        QTest::keyClicks(child<QLineEdit>(layer, "openingAmountLineEdit"), QStringLiteral("500"));
        QTest::mouseClick(child<QAbstractButton>(layer, control), Qt::LeftButton);
        // Tab 1 is where the home page opens with the "sales" right, and it is reached at once,
        // with no pause to wait for.
        QCOMPARE(homeIndex(), 1);
        QVERIFY(layersWith(QStringLiteral("openCashModal")).isEmpty());
        Navigator::instance().replaceAllNamed(Routes::login);
    }
    // The sales list loads its own; nothing of the register is sent.
    QCOMPARE(asked.size(), 0);
    // Requests made by the list itself are allowed, so the check is on the paths and not on a
    // count: anything sent to a /cashiers path fails here.
    for (const auto& request : m_fixture->backend.requests())
        QVERIFY2(request.path == QLatin1String("/sales") || request.path == QLatin1String("/users/employees"),
            qPrintable(request.path));
}

// Each row ties an operation number to the path it writes to, the text shown to the operator and
// the start of the console line. The 12 and the 3 in the paths are the ids that
// runRegisterOperation() passes.
void TestCashierDialogs::failuresShowTheFixedTextOnly_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line"); // how the console line that the failure leaves begins
    QTest::newRow("open") << 0 << "/cashiers"
                          << "Não foi possivel abrir o caixa! Tente novamente!"
                          << "Abrir o caixa :";
    QTest::newRow("opening amount") << 1 << "/cashiers/12/change_start_amount"
                                    << "Não foi possivel alterar o valor de abertura! Tente novamente!"
                                    << "Alterar o valor de abertura do caixa :";
    QTest::newRow("close") << 2 << "/cashiers/12/close"
                           << "Não foi possivel fechar o caixa! Tente novamente!"
                           << "Fechar o caixa :";
    QTest::newRow("entry") << 3 << "/entries"
                           << "Não foi possivel realizar! Tente novamente!"
                           << "Lançar no caixa :";
    QTest::newRow("entry deletion") << 4 << "/entries/3"
                                    << "Não foi possivel deletar!"
                                    << "Excluir o lançamento do caixa :";
}

// A 422 is a clear refusal by the server, so here the texts may ask the operator to try again. The
// next test covers the replies that leave the outcome open.
void TestCashierDialogs::failuresShowTheFixedTextOnly()
{
    QFETCH(int, operation);
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(QString, line);
    // Only the cancel of an entry, operation 4, is a DELETE. A reply registered for the wrong
    // method would not be the one the operation gets.
    const QByteArray method = operation == 4 ? "DELETE" : "POST";
    m_fixture->backend.on(method, path, FakeBackend::Reply(422, R"({"messages": "motivo do servidor"})"));
    // Stored so that the end of the test can tell whether a failed write left the current register
    // alone: neither a failed open nor a failed close may change the 12.
    LocalStore::instance().set(QString(StoreKey::cashierId), 12);
    // Capturing has to begin before the operation runs, or its console line would be missed.
    ConsoleCapture console;
    const bool ok = runRegisterOperation(operation);
    QVERIFY(!ok);
    // The operator sees the fixed text; the failure leaves a console line, where it used to leave nothing.
    const auto logged = std::count_if(console.lines().cbegin(), console.lines().cend(),
        [&line](const QString& written) { return written.startsWith(line); });
    QVERIFY2(logged == 1, qPrintable(console.all()));
    QCOMPARE(onlyDialogTitle(), text);
    // The server's own message is kept from the operator; "motivo" occurs only in the reply's
    // body.
    QVERIFY(!onlyDialogTitle().contains(QStringLiteral("motivo")));
    OverlayLayer* dialog = layersWith(QStringLiteral("cashierErrorDialog")).first();
    QCOMPARE(child<QLabel>(dialog, "dialogTitleLabel")->text(), QStringLiteral("Erro"));
    QVERIFY(layersWith(QStringLiteral("successCard")).isEmpty());
    QCOMPARE(LocalStore::instance().value(QString(StoreKey::cashierId)), Json(12));
    QTest::mouseClick(child<QPushButton>(dialog, "cashierErrorCloseButton"), Qt::LeftButton);
    QVERIFY(layersWith(QStringLiteral("cashierErrorDialog")).isEmpty());
}

// Covers replies that do not say whether the write was stored: a dropped connection, gateway
// errors, and success codes other than the 200 used for a normal reply, such as 201 and 204. The
// last column follows the operation: register writes are checked through /cashiers/check, entry
// writes through the register's list of entries.
void TestCashierDialogs::unknownOutcomesAreNeverToldAsFailed_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status"); // 0: the connection dropped with no reply
    QTest::addColumn<QString>("reread"); // the GET that shows whether it went through
    const QString check = QStringLiteral("/cashiers/check");
    const QString entries = QStringLiteral("/cashiers/12/entries");
    QTest::newRow("open, no reply") << 0 << "/cashiers" << 0 << check;
    QTest::newRow("open, 504") << 0 << "/cashiers" << 504 << check;
    QTest::newRow("opening amount, 502") << 1 << "/cashiers/12/change_start_amount" << 502 << check;
    QTest::newRow("close, no reply") << 2 << "/cashiers/12/close" << 0 << check;
    QTest::newRow("close, 201") << 2 << "/cashiers/12/close" << 201 << check;
    QTest::newRow("entry, no reply") << 3 << "/entries" << 0 << entries;
    QTest::newRow("entry, 503") << 3 << "/entries" << 503 << entries;
    QTest::newRow("entry, 204") << 3 << "/entries" << 204 << entries;
    QTest::newRow("entry cancel, no reply") << 4 << "/entries/3" << 0 << entries;
}

// Runs one write with an unclear outcome and expects three things: a "Não confirmado" dialog that
// asks to confirm and not to repeat, a fresh read of the affected data, and no second write.
void TestCashierDialogs::unknownOutcomesAreNeverToldAsFailed()
{
    QFETCH(int, operation);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, reread);
    // Told "Não foi possivel ... Tente novamente!", the operator would post again what may have been stored.
    FakeBackend::Reply reply(status, status >= 500 ? QByteArray("<html>Bad Gateway</html>") : QByteArray());
    // Status 0 is not sent as a status: it makes the backend drop the connection. Statuses from
    // 500 carry an HTML page, as a gateway would send, and 201 and 204 an empty body.
    reply.drop = status == 0;
    const QByteArray method = operation == 4 ? "DELETE" : "POST";
    m_fixture->backend.on(method, path, reply);
    // Both reads are answered in every row, whichever one the operation leads to, so the error
    // dialog seen below comes from the write and not from a failed read.
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"), FakeBackend::Reply(200, openCheck));
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/12/entries"), FakeBackend::Reply(200, "[]"));
    LocalStore::instance().set(QString(StoreKey::cashierId), 12);
    // The reread of the entries is tested with their dialog open. Its first load is waited for, so
    // that it falls into readsBefore and cannot pass for the reread.
    if (operation >= 3) {
        // Sent from the register's entries, which had loaded before the reply.
        Navigator::instance().showDialog(new CashierEntriesDialog(12));
        QTRY_COMPARE(m_fixture->backend.requestsTo("GET", reread).size(), 1);
    }
    // The starting count differs by row: 0 for the register writes, 1 for the entry writes, whose
    // dialog has loaded once. The check after the operation needs one more than this, so a fixed
    // number would not do.
    const qsizetype readsBefore = m_fixture->backend.requestsTo("GET", reread).size();
    const bool ok = runRegisterOperation(operation);
    QVERIFY(!ok);
    QTRY_VERIFY(!onlyDialogTitle().isEmpty());
    QVERIFY2(!onlyDialogTitle().contains(QStringLiteral("Tente novamente")), qPrintable(onlyDialogTitle()));
    QVERIFY2(onlyDialogTitle().contains(QStringLiteral("confirmar")), qPrintable(onlyDialogTitle()));
    OverlayLayer* dialog = layersWith(QStringLiteral("cashierErrorDialog")).first();
    QCOMPARE(child<QLabel>(dialog, "dialogTitleLabel")->text(), QStringLiteral("Não confirmado"));
    QVERIFY(layersWith(QStringLiteral("successCard")).isEmpty());
    // What the screen shows is read again, so the operator sees whether it went through.
    QTRY_VERIFY(m_fixture->backend.requestsTo("GET", reread).size() > readsBefore);
    // An automatic repeat of the write would show up here as a second request, and could store the
    // same entry twice.
    QCOMPARE(m_fixture->backend.requestsTo(method, path).size(), 1);
    if (QTest::currentDataTag() == QLatin1String("entry, no reply")) {
        m_root->resize(1400, 800);
        GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("cashier_entry_unconfirmed"));
    }
}

void TestCashierDialogs::entryCardClosesAndTheScreenStays()
{
    m_fixture->backend.on("POST", QStringLiteral("/entries"), FakeBackend::Reply(200, "{}"));
    // Kept to compare by pointer at the end: a new page of the same kind would count as having
    // left the screen.
    QWidget* screen = Navigator::instance().currentPage();
    timings().successCard = cashierWatchedPause;
    // The task ends while its card is still up, so the lengthened pause set above is what lets the
    // next lines find the card.
    QVERIFY(
        await(CashEntriesController::instance().createTask(2, QStringLiteral("luz"), 12, QStringLiteral("D"), 5.0)));
    QCOMPARE(layersWith(QStringLiteral("successCard")).size(), 1);
    QCOMPARE(child<QLabel>(layersWith(QStringLiteral("successCard")).first(), "successCardLabel")->text(),
        QStringLiteral("Realizado com sucesso!"));
    QTRY_VERIFY(layersWith(QStringLiteral("successCard")).isEmpty());
    QCOMPARE(Navigator::instance().currentPage(), screen);
}

// Covers a change of the opening amount in two rounds: first typed anew and sent with Enter, then
// left untouched, once closed and once confirmed. Each confirmed change also leads to the home
// page, and the test waits for that both times.
void TestCashierDialogs::editStartsFromTheAmountAndEmptiesAtTheFirstEdit()
{
    m_fixture->backend.on("POST", QStringLiteral("/cashiers/12/change_start_amount"), FakeBackend::Reply(200, "{}"));
    OverlayLayer* layer = OpeningAmountDialog::show(150.0, 12);
    auto* edit = child<QLineEdit>(layer, "startAmountLineEdit");
    // The current amount appears with a single decimal, 150.0 as "150,0", and not in the
    // two-decimal form that typing produces.
    QCOMPARE(edit->text(), QStringLiteral("150,0"));
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    // The first key only empties the field and is itself dropped: "3" gives an empty text, not
    // "3". Confirming now must be refused, and the keys after it count as usual, so 20000 gives
    // "200,00".
    QTest::keyClicks(edit, QStringLiteral("3"));
    QCOMPARE(edit->text(), QString());
    QTest::mouseClick(child<QPushButton>(layer, "editModalConfirmButton"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(layer, "startAmountErrorLabel")->text(), QStringLiteral("Por favor, insira um valor"));
    QVERIFY(!layer->isClosed());
    QTest::keyClicks(edit, QStringLiteral("20000"));
    QCOMPARE(edit->text(), QStringLiteral("200,00"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(layer->isClosed());
    QTRY_COMPARE(m_fixture->backend.requestsTo("POST", QStringLiteral("/cashiers/12/change_start_amount")).size(), 1);
    QCOMPARE(*m_fixture->backend.requestsTo("POST", QStringLiteral("/cashiers/12/change_start_amount")).first().json,
        json::parse(QByteArray(R"({"id":12,"start_amount":200.0})")));
    // Its way home over before the next edit, which then has a home page of its own to replace.
    QTRY_COMPARE(homeIndex(), 0);
    // The second change also ends on tab 0, so homeIndex() alone could not tell its arrival from
    // the first one. This pointer turns null only when the first home page is destroyed, which
    // marks the second move.
    QPointer<QWidget> firstHome = Navigator::instance().currentPage();

    // Untouched, the shown amount goes back as it was; "FECHAR" sends nothing.
    m_fixture->backend.clearRequests();
    layer = OpeningAmountDialog::show(87.5, 12);
    QTest::mouseClick(child<QPushButton>(layer, "editModalCloseButton"), Qt::LeftButton);
    QVERIFY(layer->isClosed());
    layer = OpeningAmountDialog::show(87.5, 12);
    QCOMPARE(child<QLineEdit>(layer, "startAmountLineEdit")->text(), QStringLiteral("87,5"));
    QTest::mouseClick(child<QPushButton>(layer, "editModalConfirmButton"), Qt::LeftButton);
    // Exactly one request since the list was cleared: the confirmed dialog sent it, so the one
    // closed with "FECHAR" sent nothing.
    QTRY_COMPARE(m_fixture->backend.requestsTo("POST", QStringLiteral("/cashiers/12/change_start_amount")).size(), 1);
    // The shown "87,5" has to be read back as 87.5. Read as typed cents, the same digits would
    // give 8.75.
    QCOMPARE((*m_fixture->backend.requestsTo("POST", QStringLiteral("/cashiers/12/change_start_amount"))
                     .first()
                     .json)["start_amount"],
        Json(87.5));
    // This edit's way home too, so that nothing of it reaches into the next test's dialogs.
    QTRY_VERIFY(!firstHome);
    QCOMPARE(homeIndex(), 0);
}

// Holds back the reply to the check so that the loading state can be seen, then closes the
// register that the check names. The dialog must not offer the close until that reply is in.
void TestCashierDialogs::closeUsesTheFreshCheck()
{
    FakeBackend::Reply check(200, openCheck);
    check.hang = true;
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"), check);
    m_fixture->backend.on("POST", QStringLiteral("/cashiers/12/close"), FakeBackend::Reply(200, "{}"));
    // Deliberately differs from the 12 in the check. The POST to /cashiers/12/close below proves
    // that the id comes from the fresh reply and not from the store.
    LocalStore::instance().set(QString(StoreKey::cashierId), 99);
    grant({QStringLiteral("sales")});

    OverlayLayer* layer = CloseCashierDialog::show();
    auto* confirm = child<QPushButton>(layer, "closeCashConfirmButton");
    QCOMPARE(confirm->text(), QStringLiteral("Carregando..."));
    QVERIFY(!confirm->isEnabled());
    // The request has now reached the backend but its reply is held, so the button still has to
    // read "Carregando...". The earlier check alone could have run before anything was sent.
    QTRY_COMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/cashiers/check")).size(), 1);
    QCOMPARE(confirm->text(), QStringLiteral("Carregando..."));
    // Set before the reply is released, so that the card that follows the close stays long enough
    // to be counted.
    timings().successCard = cashierWatchedPause;
    m_fixture->backend.releaseHeld();
    QTRY_COMPARE(confirm->text(), QStringLiteral("Fechar Caixa"));
    QVERIFY(confirm->isEnabled());

    QTest::keyClicks(child<QLineEdit>(layer, "depositLineEdit"), QStringLiteral("12500"));
    QCOMPARE(child<QLineEdit>(layer, "depositLineEdit")->text(), QStringLiteral("125,00"));
    // The spaces and the line break are there to be trimmed: only "turno" may reach the body.
    child<QPlainTextEdit>(layer, "closeNoteTextEdit")->setPlainText(QStringLiteral("  turno \n"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    QVERIFY(layer->isClosed());

    QTRY_COMPARE(m_fixture->backend.requestsTo("POST", QStringLiteral("/cashiers/12/close")).size(), 1);
    QCOMPARE(*m_fixture->backend.requestsTo("POST", QStringLiteral("/cashiers/12/close")).first().json,
        json::parse(QByteArray(R"({"id":12,"note":"turno","deposit":125.0})")));
    QTRY_COMPARE(layersWith(QStringLiteral("successCard")).size(), 1);
    QTRY_COMPARE(homeIndex(), 1);
    // A successful close clears the stored register to null, replacing the 99 put there above.
    QCOMPARE(LocalStore::instance().value(QString(StoreKey::cashierId)), Json(nullptr));
}

// Three ways to end up without an open register: the id -1, no id at all, and a check that fails.
// All three have to leave the dialog in the same state.
void TestCashierDialogs::closeNeedsAnOpenCashier_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("check");
    // Used to post /cashiers/-1/close.
    QTest::newRow("none open") << 200 << QByteArray(R"({"cashier": -1, "entries": [], "sales": []})");
    QTest::newRow("no register id") << 200 << QByteArray(R"({"entries": [], "sales": []})");
    QTest::newRow("check fails") << 500 << QByteArray("{}");
}

void TestCashierDialogs::closeNeedsAnOpenCashier()
{
    QFETCH(int, status);
    QFETCH(QByteArray, check);
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"), FakeBackend::Reply(status, check));
    // Built here and not through show(), since the test calls isLoading() and openCashierId(),
    // which belong to the dialog and not to the layer around it.
    auto* modal = new CloseCashierDialog;
    Navigator::instance().showDialog(modal);
    QTRY_VERIFY(!modal->isLoading());
    auto* confirm = child<QPushButton>(modal, "closeCashConfirmButton");
    // The label goes back to normal once loading ends, even with no register to close. Only the
    // disabled button and the empty id tell this state from a usable one.
    QCOMPARE(confirm->text(), QStringLiteral("Fechar Caixa"));
    QVERIFY(!confirm->isEnabled());
    QVERIFY(!modal->openCashierId());
    // Closing a register starts with this signal, before anything is sent.
    QSignalSpy asked(&CashierController::instance(), &CashierController::changed);
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCOMPARE(asked.size(), 0);
    // The one request is the check itself, so the click on the disabled button sent nothing.
    QCOMPARE(m_fixture->backend.requests().size(), 1);
}

void TestCashierDialogs::eachPressPostsOnce_data()
{
    // The name picks the branch that opens the dialog in the test. "sangria" and "complemento"
    // have no branch of their own there and share the last one.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("enter"); // two Enters in the amount field, else two clicks on the button
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    const QString open = QStringLiteral("Não foi possivel abrir o caixa! Tente novamente!");
    const QString amount = QStringLiteral("Não foi possivel alterar o valor de abertura! Tente novamente!");
    const QString entry = QStringLiteral("Não foi possivel realizar! Tente novamente!");
    QTest::newRow("Abrir Caixa, two clicks") << "open" << false << "/cashiers" << open;
    QTest::newRow("Abrir Caixa, two Enters") << "open" << true << "/cashiers" << open;
    QTest::newRow("opening amount, two clicks") << "edit" << false << "/cashiers/12/change_start_amount" << amount;
    QTest::newRow("opening amount, two Enters") << "edit" << true << "/cashiers/12/change_start_amount" << amount;
    QTest::newRow("Fechar Caixa, two clicks") << "close" << false << "/cashiers/12/close"
                                              << "Não foi possivel fechar o caixa! Tente novamente!";
    QTest::newRow("withdrawal, two clicks") << "sangria" << false << "/entries" << entry;
    QTest::newRow("top-up, two Enters") << "complemento" << true << "/entries" << entry;
    QTest::newRow("expense, two clicks") << "cost" << false << "/entries" << entry;
}

// Presses twice in a row in each dialog that writes and expects one start, one POST and one error.
// The refusal with 422 is useful here: had both presses been sent, onlyDialogTitle() would find
// two error dialogs and give an empty text.
void TestCashierDialogs::eachPressPostsOnce()
{
    QFETCH(QString, dialog);
    QFETCH(bool, enter);
    QFETCH(QString, path);
    QFETCH(QString, error);
    // The dialogs close at the press; a second press reaching them in the same pass used to post again: a second
    // register opened, entry posted or close sent.
    m_fixture->backend.on("POST", path, FakeBackend::Reply(422, R"({"messages": "recusado"})"));
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"), FakeBackend::Reply(200, openCheck));
    m_fixture->backend.on(
        "GET", QStringLiteral("/categories"), FakeBackend::Reply(200, R"({"categories": [{"id": 7, "name": "Luz"}]})"));
    const bool entry = dialog == QLatin1String("sangria") || dialog == QLatin1String("complemento")
        || dialog == QLatin1String("cost");
    // The signal is named as a string because the two controllers are of different types and are
    // chosen at run time as a plain QObject. The spy is in place before the dialog opens, so the
    // count of one below also requires that opening it emits nothing.
    QSignalSpy started(
        entry ? static_cast<QObject*>(&CashEntriesController::instance()) : &CashierController::instance(),
        SIGNAL(changed()));

    OverlayLayer* layer = nullptr;
    const char* field = nullptr;
    const char* button = nullptr;
    if (dialog == QLatin1String("open")) {
        layer = OpenCashierDialog::show();
        field = "openingAmountLineEdit";
        button = "openCashSubmitButton";
    } else if (dialog == QLatin1String("edit")) {
        layer = OpeningAmountDialog::show(150.0, 12);
        field = "startAmountLineEdit";
        button = "editModalConfirmButton";
    } else if (dialog == QLatin1String("close")) {
        layer = CloseCashierDialog::show();
        field = "depositLineEdit";
        button = "closeCashConfirmButton";
        // The button stays disabled until the check has named register 12; a press before that
        // would do nothing.
        QTRY_VERIFY(child<QPushButton>(layer, button)->isEnabled());
    } else if (dialog == QLatin1String("cost")) {
        auto* modal = new ExpenseDialog(12);
        layer = Navigator::instance().showDialog(modal);
        // The categories have to arrive before one can be chosen: index 0 is the "Luz" of the
        // reply above.
        QTRY_VERIFY(!modal->isLoading());
        child<QComboBox>(layer, "costCategoryComboBox")->setCurrentIndex(0);
        field = "costAmountLineEdit";
        button = "costConfirmButton";
    } else {
        const bool topUp = dialog == QLatin1String("complemento");
        // "C" goes with the top-up and "D" with the withdrawal. Both are posted to /entries and
        // share the same field and button names.
        layer = CashMovementDialog::show(12, topUp ? QStringLiteral("C") : QStringLiteral("D"),
            topUp ? QStringLiteral("Complemento") : QStringLiteral("Sangria"), 3);
        field = "sangriaAmountLineEdit";
        button = "sangriaConfirmButton";
    }
    auto* amount = child<QLineEdit>(layer, field);
    auto* confirm = child<QPushButton>(layer, button);
    // The names come from the branches above. A wrong one gives null, and has to stop the test
    // before the keys are sent.
    QVERIFY(amount && confirm);
    // Gives 25,00 in an empty field. In the opening amount dialog the first key only empties the
    // field, which leaves 500, or 5,00. Either way the amount is above zero, so the dialog accepts
    // it.
    QTest::keyClicks(amount, QStringLiteral("2500"));
    // The second press goes to the same widgets after the first has closed the layer, so closing
    // must not destroy them at once.
    for (int press = 0; press < 2; ++press) {
        if (enter)
            QTest::keyClick(amount, Qt::Key_Return);
        else
            QTest::mouseClick(confirm, Qt::LeftButton);
    }
    QCOMPARE(started.size(), 1); // every operation starts with this signal, before it sends anything
    QVERIFY(layer->isClosed());
    QTRY_COMPARE(onlyDialogTitle(), error);
    QCOMPARE(m_fixture->backend.requestsTo("POST", path).size(), 1);
}

// Buttons are listed in the order in which the dialog holds them, since the lists are compared in
// order. "change_start_amount_permission" adds no footer button: it only brings the pencil beside
// the opening amount.
void TestCashierDialogs::positionShowsFiguresAndFooterByRights_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("none") << QStringList() << QStringList {"positionCloseButton"};
    QTest::newRow("entries") << QStringList {"entries"} << QStringList {"positionCloseButton", "positionEntriesButton"};
    QTest::newRow("sales") << QStringList {"sales"} << QStringList {"positionCloseButton", "positionSalesButton"};
    QTest::newRow("cashiers") << QStringList {"cashiers"}
                              << QStringList {"positionCloseButton", "positionCloseCashButton"};
    QTest::newRow("every right") << QStringList {"entries", "sales", "cashiers", "change_start_amount_permission"}
                                 << QStringList {"positionCloseButton", "positionEntriesButton", "positionSalesButton",
                                        "positionCloseCashButton"};
}

void TestCashierDialogs::positionShowsFiguresAndFooterByRights()
{
    QFETCH(QStringList, rights);
    QFETCH(QStringList, buttons);
    grant(rights);
    OverlayLayer* layer = CashierPositionDialog::show(positionOf(position), checkOf(openCheck));
    QStringList shown;
    for (QPushButton* button : layer->findChildren<QPushButton*>()) {
        // Visibility is asked relative to the layer, so a button counts unless it is hidden within
        // the dialog, even if the window has not been painted yet. The name prefix leaves out
        // buttons that are not part of the footer.
        if (button->objectName().startsWith(QLatin1String("position")) && button->isVisibleTo(layer))
            shown << button->objectName();
    }
    QCOMPARE(shown, buttons);
    QCOMPARE(child<QLabel>(layer, "openingAmountLabel")->text(), QStringLiteral("R$ 150,00"));
    QCOMPARE(child<QLabel>(layer, "outgoingAmountLabel")->text(), QStringLiteral("- R$ 50,00"));
    QCOMPARE(child<QLabel>(layer, "pickupsAmountLabel")->text(), QStringLiteral("- R$ 10,00"));
    QCOMPARE(child<QLabel>(layer, "complementsAmountLabel")->text(), QStringLiteral("+ R$ 20,00"));
    QCOMPARE(child<QLabel>(layer, "salesTotalLabel")->text(), QStringLiteral("R$ 1.234,50"));
    QCOMPARE(child<QLabel>(layer, "closingAmountLabel")->text(), QStringLiteral("R$ 1.344,50"));
    // Three names, although the card payments total 0.0: a method without sales still gets its
    // row.
    QCOMPARE(layer->findChildren<QLabel*>(QStringLiteral("paymentNameLabel")).size(), 3);
    // The pencil is looked up and not asked for its visibility, so without the right it must not
    // exist at all.
    QCOMPARE(bool(child<QLabel>(layer, "openingAmountPencil")),
        rights.contains(QStringLiteral("change_start_amount_permission")));
    QVERIFY2(m_fixture->backend.requests().isEmpty(), "it asks for nothing when it opens");

    // Absent amounts show as zero money.
    layer->close();
    // A position with no amounts at all must still open, show zero and list no payments.
    layer = CashierPositionDialog::show(positionOf(R"({"payments": []})"), checkOf(openCheck));
    QCOMPARE(child<QLabel>(layer, "closingAmountLabel")->text(), QStringLiteral("R$ 0,00"));
    QVERIFY(layer->findChildren<QLabel*>(QStringLiteral("paymentNameLabel")).isEmpty());
}

void TestCashierDialogs::positionFooterShowsEveryLabelWhole()
{
    // The program's font and style sheet: in them the four buttons no longer fit on one line.
    const GuiHelpers::ProgramLook look;
    // Three rights give the full footer of four, as the close button needs none.
    grant({QStringLiteral("entries"), QStringLiteral("sales"), QStringLiteral("cashiers")});
    OverlayLayer* layer = CashierPositionDialog::show(positionOf(position), checkOf(openCheck));
    auto* modal = child<CashierPositionDialog>(layer, "positionModal");
    QTRY_VERIFY(modal->isVisible());
    // Lets pending layout events run, so that the sizes measured below are the final ones.
    QCoreApplication::processEvents();
    for (const char* name :
        {"positionCloseButton", "positionEntriesButton", "positionSalesButton", "positionCloseCashButton"}) {
        auto* button = child<QPushButton>(layer, name);
        // "Lançamentos" used to be squeezed below its text's width.
        QVERIFY2(button->width() >= button->sizeHint().width(),
            qPrintable(QStringLiteral("%1: %2 < %3").arg(name).arg(button->width()).arg(button->sizeHint().width())));
        // Maps the button into the dialog's own coordinates. A button can have its full width and
        // still lie partly outside the dialog, for example on a line that does not fit, and this
        // catches it.
        const QRect inModal(button->mapTo(modal, QPoint(0, 0)), button->size());
        QVERIFY2(modal->rect().contains(inModal), name);
    }
}

// Clicks the same row before and after the right is granted, without opening the dialog again. The
// right therefore has to be read at the click: one remembered from the opening would still refuse
// the second time.
void TestCashierDialogs::openingRowNeedsTheRight()
{
    OverlayLayer* layer = CashierPositionDialog::show(positionOf(position), checkOf(openCheck));
    auto* row = child<QWidget>(layer, "openingAmountRow");
    QTest::mouseClick(row, Qt::LeftButton);
    const QList<OverlayLayer*> bars = layersWith(QStringLiteral("snackbar"));
    QCOMPARE(bars.size(), 1);
    QCOMPARE(child<QLabel>(bars.first(), "snackbarTitleLabel")->text(), QStringLiteral("Acesso Negado"));
    QCOMPARE(child<QLabel>(bars.first(), "snackbarMessageLabel")->text(),
        QStringLiteral("Você não tem permissão para editar o valor de abertura."));
    QVERIFY(layersWith(QStringLiteral("editModal")).isEmpty());

    grant({QStringLiteral("change_start_amount_permission")});
    QTest::mouseClick(row, Qt::LeftButton);
    QCOMPARE(layersWith(QStringLiteral("editModal")).size(), 1);
    QCOMPARE(child<QLineEdit>(layersWith(QStringLiteral("editModal")).first(), "startAmountLineEdit")->text(),
        QStringLiteral("150,0"));
}

// The new closing amount, 1294.5, may appear only when both reads succeed. If either fails, the
// old 1344.5 has to stay, so that new figures are not mixed with an old check.
void TestCashierDialogs::positionRefreshesAfterEntriesAndSales_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("closeButton");
    QTest::addColumn<int>("positionStatus");
    QTest::addColumn<int>("checkStatus");
    QTest::addColumn<QString>("closing");
    QTest::newRow("entries") << "positionEntriesButton"
                             << "entryPage"
                             << "entriesCloseButton" << 200 << 200 << "R$ 1.294,50";
    // Used to keep the old figures, so a sale canceled there still counted.
    QTest::newRow("sales") << "positionSalesButton"
                           << "salesCashier"
                           << "salesCloseButton" << 200 << 200 << "R$ 1.294,50";
    QTest::newRow("position fails") << "positionEntriesButton"
                                    << "entryPage"
                                    << "entriesCloseButton" << 500 << 200 << "R$ 1.344,50";
    QTest::newRow("check fails") << "positionSalesButton"
                                 << "salesCashier"
                                 << "salesCloseButton" << 200 << 500 << "R$ 1.344,50";
}

// Opens the entries or the sales from the position dialog, closes them again, and checks which
// requests the position makes, in what order, and which figures it shows in the end.
void TestCashierDialogs::positionRefreshesAfterEntriesAndSales()
{
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    QFETCH(QString, closeButton);
    QFETCH(int, positionStatus);
    QFETCH(int, checkStatus);
    QFETCH(QString, closing);
    grant({QStringLiteral("entries"), QStringLiteral("sales")});
    QByteArray newer = position;
    // Plain text replacement: if the spacing or the number in `position` changes, nothing is
    // replaced, and the rows that expect R$ 1.294,50 fail.
    newer.replace("\"closing\": 1344.5", "\"closing\": 1294.5");
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/12/position"), FakeBackend::Reply(positionStatus, newer));
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"), FakeBackend::Reply(checkStatus, openCheck));
    auto* modal = new CashierPositionDialog(positionOf(position), checkOf(openCheck));
    Navigator::instance().showDialog(modal);
    QSignalSpy reloaded(modal, &CashierPositionDialog::reloaded);

    // Starts the count of handled replies that both waits below rely on. It has to come before the
    // click, which may already send a request.
    m_fixture->markHandled();
    QTest::mouseClick(modal->findChild<QPushButton*>(button), Qt::LeftButton);
    const QList<OverlayLayer*> opened = layersWith(dialog);
    QCOMPARE(opened.size(), 1);
    // The entries dialog asks for its own list; the position asks for nothing until it closes.
    const auto refreshes = [this] {
        QList<FakeBackend::Request> sent = m_fixture->backend.requests();
        // The entries dialog's own load is filtered out, so that what remains are the requests
        // made by the position.
        sent.removeIf([](const FakeBackend::Request& r) { return r.path == QStringLiteral("/cashiers/12/entries"); });
        return sent;
    };
    // The entries dialog loads its list once. The sales dialog sends nothing, so there is no reply
    // to wait for.
    const int ownLoads = dialog == QLatin1String("entryPage") ? 1 : 0;
    QVERIFY(m_fixture->waitForHandled(ownLoads));
    QVERIFY2(refreshes().isEmpty(), "refreshed once it closes, not before");
    QTest::mouseClick(opened.first()->findChild<QPushButton*>(closeButton), Qt::LeftButton);

    // The two reads run one after the other: the check is asked for only once the position has
    // arrived. A failed position therefore leaves one request, and a failed check still leaves
    // two.
    const int refreshCount = positionStatus == 200 ? 2 : 1;
    QTRY_VERIFY(refreshes().size() == refreshCount);
    const QList<FakeBackend::Request> sent = refreshes();
    QCOMPARE(sent.first().path, QStringLiteral("/cashiers/12/position"));
    if (sent.size() > 1)
        QCOMPARE(sent.at(1).path, QStringLiteral("/cashiers/check"));
    if (positionStatus == 200 && checkStatus == 200)
        QTRY_COMPARE(reloaded.size(), 1);
    // Every reply handled, and no refresh made while the dialog was open.
    QVERIFY(m_fixture->waitForHandled(ownLoads + refreshCount));
    // Counted again after the last reply has been handled, for example 1 + 2 = 3 replies for the
    // entries row, so a further refresh set off by those replies would be noticed.
    QCOMPARE(refreshes().size(), refreshCount);
    QCOMPARE(modal->findChild<QLabel*>(QStringLiteral("closingAmountLabel"))->text(), closing);
    // A failed refresh stays silent: the old figures remain and no message appears.
    QVERIFY(layersWith(QStringLiteral("snackbar")).isEmpty());
}

void TestCashierDialogs::screenshots()
{
    if (qEnvironmentVariableIsEmpty("BRISANEL_SCREENSHOT_DIR"))
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    // In the program's own look, style sheet included.
    const GuiHelpers::ProgramLook look;
    // The pictures are compared by eye at a fixed size, so a different window size stops the test
    // before any is written.
    QCOMPARE(m_root->size(), QSize(1400, 800));
    OverlayLayer* layer = OpenCashierDialog::show();
    // Typed so that the picture shows a filled field, "150,00".
    QTest::keyClicks(child<QLineEdit>(layer, "openingAmountLineEdit"), QStringLiteral("15000"));
    QTest::qWait(100); // a picture only: lets layout and polish settle, no state to wait on
    grab(layer, QStringLiteral("open_cash_modal.png"));
    layer->close();

    grant({QStringLiteral("entries"), QStringLiteral("sales"), QStringLiteral("cashiers"),
        QStringLiteral("change_start_amount_permission")});
    layer = CashierPositionDialog::show(positionOf(position), checkOf(openCheck));
    QTest::qWait(100); // a picture only: lets layout and polish settle, no state to wait on
    grab(layer, QStringLiteral("position_modal.png"));
    layer->close();

    FakeBackend::Reply hanging;
    // The reply is held and not released, which keeps the close dialog in its loading state for
    // the picture.
    hanging.hang = true;
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"), hanging);
    layer = CloseCashierDialog::show();
    QTest::qWait(200); // a picture only: lets layout and polish settle, no state to wait on
    grab(layer, QStringLiteral("fechar_caixa_loading.png"));
    layer->close();
}

QTEST_MAIN(TestCashierDialogs)
#include "tst_cashier_dialogs.moc"
