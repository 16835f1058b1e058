/*
 * Plays a cashier's work on a fake back-end with real key presses and clicks: withdrawals, top-ups
 * and expenses are entered, and entries are listed and deleted. init() gives every data row a
 * fresh backend, sign-in, stored category ids and default replies; a test then replaces the
 * replies it needs, opens a dialog and compares what it shows with the requests the backend
 * recorded. Store, timings, controllers and access rights are process-wide, so a reply or timer
 * left over from one test could show up in the next. That is why several tests end by waiting for
 * their last reply.
 */
#include "app/controllers/cash_entries_controller.h"
#include "app/helpers/access_rights.h"
#include "app/helpers/route_names.h"
#include "app/views/cashier/cash_movement_dialog.h"
#include "app/views/cashier/cashier_entries_dialog.h"
#include "app/views/cashier/cashier_entry_fields.h"
#include "app/views/cashier/cashier_position_dialog.h"
#include "app/views/cashier/expense_dialog.h"
#include "app/widgets/elided_label.h"
#include "platform/controller_registry.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "services/store_keys.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using GuiHelpers::child;
using GuiHelpers::layersWith;

namespace {

// The 9 must match the cashier id openEntries() gives the dialog and the "cashier_id" in
// entryBody(). If they drift apart, entryLoads() counts requests on a path the dialog does not ask
// for.
const QString entriesPath = QStringLiteral("/cashiers/9/entries");

// A sale in, a top-up in, an expense out (not deletable), a withdrawal out.
const QByteArray fourEntries = R"([
    {"id": 1, "sale_id": 50, "amount": "30.0", "payment_method": "Pix", "charged": "Ana", "operation": "C",
     "is_sale": "true", "can_delete": "true", "created_at": "2024-05-10T09:05:00.000"},
    {"id": 2, "amount": "20.0", "category": "Complemento", "payment_method": "Dinheiro", "charged": "",
     "operation": "C", "is_sale": "false", "can_delete": "true", "created_at": "2024-05-10T10:15:00.000"},
    {"id": 3, "amount": "15.0", "category": "Limpeza", "charged": "Bia", "note": "vassoura", "operation": "D",
     "is_sale": "false", "can_delete": "false", "created_at": "2024-05-10T11:20:00.000"},
    {"id": 4, "amount": "5.0", "operation": "D", "is_sale": "false", "can_delete": "true",
     "created_at": "2024-05-10T12:00:00.000"}])";

// Order matters: tests choose by combo box row and compare the posted id, so row 0 stands for 7
// and row 1 for 8.
const QByteArray twoCategories = R"({"categories": [{"id": 7, "name": "Limpeza"}, {"id": 8, "name": "Lanche"}]})";
// Five rows, one with a longer name, to give the popup test a list tall enough to measure row by
// row.
const QByteArray fiveCategories = R"({"categories": [{"id": 7, "name": "Limpeza"}, {"id": 8, "name": "Lanche"},
    {"id": 9, "name": "Aluguel"}, {"id": 10, "name": "Manutenção"}, {"id": 11, "name": "Material de escritório"}]})";

// Builds the body a POST is expected to carry, for cashier 9 only. The amount goes in without
// quotes and so parses as a number: "12.34" becomes "amount":12.34. The note is not escaped, so a
// quote or backslash in it would break the JSON.
QByteArray entryBody(qint64 category, const char* note, const char* operation, const char* amount)
{
    return QByteArray(R"({"entry":{"category_id":)") + QByteArray::number(category) + R"(,"note":")" + note
        + R"(","status":"DONE","cashier_id":9,"operation":")" + operation + R"(","amount":)" + amount
        + R"(,"payment_method_id":1,"payment_method_name":"Dinheiro"}})";
}

// For a pause a test waits out and checks was not cut short: well above a reply's time, and little to wait.
constexpr std::chrono::milliseconds entriesWatchedPause {400};

// The category choice of an expense under Qt's model checks, from before the categories fill it.
void watchCategories(OverlayLayer* layer)
{
    // The tester becomes a child of the model, which both deletes it with the model and lets a
    // second call find it instead of stacking another. It only sees changes made after it is
    // attached, so tests call this before they wait for the categories.
    QAbstractItemModel* model = child<QComboBox>(layer, "costCategoryComboBox")->model();
    if (!model->findChild<QAbstractItemModelTester*>(QString(), Qt::FindDirectChildrenOnly))
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

} // namespace

// Qt Test runs the private slots in order. One ending in _data only fills the table for the slot
// it is named after, and init() and cleanup() run around every row of that table, so no row sees
// another row's requests.
class TestCashierEntries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void typedMoneyReachesThePost_data();
    void typedMoneyReachesThePost();
    void footerPostsTheEntryAndReloads_data();
    void footerPostsTheEntryAndReloads();
    void withdrawalAndTopUpLooks_data();
    void withdrawalAndTopUpLooks();
    void expenseChecksOnlyOnConfirm_data();
    void expenseChecksOnlyOnConfirm();
    void expenseCategoriesDropDownWholeAndRoomy();
    void expenseWithoutCategoriesCanOnlyBeCanceled_data();
    void expenseWithoutCategoriesCanOnlyBeCanceled();
    void entriesShowCountAndTotals_data();
    void entriesShowCountAndTotals();
    void entryRowsShowKindTitleAndBin();
    void deleteReloadsLaterWhateverTheOutcome_data();
    void deleteReloadsLaterWhateverTheOutcome();
    void failedLoadKeepsTheList();
    void withdrawalNeedsItsStoredCategory();
    void noCashierPostsNothing_data();
    void noCashierPostsNothing();
    void screenshots();

private:
    // Shows the dialog for cashier 9 and returns it once its first load is over. A time-out only
    // warns, because QVERIFY returns without a value and cannot be used in a function that returns
    // a pointer; the caller's own checks then have to fail.
    CashierEntriesDialog* openEntries(const QByteArray& entries = fourEntries)
    {
        // Registered before the dialog exists, since the dialog loads by itself. A test that wants
        // a different reply for a later load must register it after this call.
        m_fixture->backend.on("GET", entriesPath, FakeBackend::Reply(200, entries));
        auto* page = new CashierEntriesDialog(9);
        Navigator::instance().showDialog(page);
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, TestWaits::limitMs))
            qWarning("the entries did not load");
        return page;
    }
    // Counts since init(), as the fixture is new for each row: 1 after openEntries(), 2 after one
    // reload.
    int entryLoads() const { return int(m_fixture->backend.requestsTo("GET", entriesPath).size()); }
    // A request is recorded only once the event loop has carried it to the backend. An expected
    // post therefore needs QTRY_COMPARE, and an empty list right after a click proves little
    // alone; tests pair it with a spy on the controller's changed signal.
    QList<FakeBackend::Request> posts() const
    {
        return m_fixture->backend.requestsTo("POST", QStringLiteral("/entries"));
    }
    // A failed save marks the test as failed, but QVERIFY returns only from this helper, so the
    // caller goes on to its next picture.
    void grab(const QString& name)
    {
        QTest::qWait(150); // a picture only: lets layout and polish settle, no state to wait on
        QVERIFY(m_root->grab().save(QDir(qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR")).filePath(name)));
    }

    // Owns the fake backend and its record of requests. It has to outlive the window, whose
    // dialogs send to it.
    std::unique_ptr<BackendFixture> m_fixture;
    // Deleted by hand in cleanup(). The QPointer turns null if the window is destroyed earlier,
    // and deleting null does nothing.
    QPointer<RootWindow> m_root;
};

// The fixture comes first because later steps use its backend. A test body runs after this, so its
// own replies, timings and store values win over the ones set here.
void TestCashierEntries::init()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 1);
    shortenTimings();
    // This id and the next are the categories the withdrawal and top-up buttons post: 3 and 4 in
    // the bodies the footer test expects.
    LocalStore::instance().set(QString(StoreKey::pickupId), 3);
    LocalStore::instance().set(QString(StoreKey::complementId), 4);
    AccessRights::resetForTests();
    ControllerRegistry::instance().clearForTests();
    m_root = GuiHelpers::showRoot();
    ApiCore::api = m_fixture->backend.apiUrl();
    // Defaults for tests that do not care. Registering the same method and path again replaces the
    // reply, which tests rely on to get five categories, none, or an error.
    m_fixture->backend.on("POST", QStringLiteral("/entries"), FakeBackend::Reply(200, "{}"));
    m_fixture->backend.on("GET", QStringLiteral("/categories"), FakeBackend::Reply(200, twoCategories));
}

// The window goes before the fixture, so dialogs with a load or timer still pending are gone
// before the backend they would call.
void TestCashierEntries::cleanup()
{
    ControllerRegistry::instance().clearForTests();
    delete m_root;
    m_fixture.reset();
    AccessRights::resetForTests();
}

// A row fills either keys or pasted, never both. Two or more digits are read with the last two as
// cents, so 1234 shows as 12,34 and posts 12.34.
void TestCashierEntries::typedMoneyReachesThePost_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("amount"); // empty: nothing may be posted
    QTest::newRow("1,2,3,4") << "1234"
                             << ""
                             << "12,34" << QByteArray("12.34");
    // A lone digit counts as whole units, not cents: 7 posts 7.0 and not 0.07.
    QTest::newRow("a single 7") << "7"
                                << ""
                                << "7" << QByteArray("7.0");
    // A zero is shown as typed but is no amount, so the confirm button must stay disabled.
    QTest::newRow("0 alone") << "0"
                             << ""
                             << "0" << QByteArray();
    // With two digits both are cents, and nothing is put before the comma: 05 shows as ",05" and
    // posts 0.05.
    QTest::newRow("0 then 5") << "05"
                              << ""
                              << ",05" << QByteArray("0.05");
    // Pasting drops the symbol, the space and the thousands dot but keeps the comma as the decimal
    // mark, so 1.234,56 posts 1234.56.
    QTest::newRow("pasted with symbol and dots") << ""
                                                 << "R$ 1.234,56"
                                                 << "1234,56" << QByteArray("1234.56");
}

// Confirms with Enter in the amount field; the footer test covers the button. The dialog is opened
// without the entries list behind it, so no reload follows the post.
void TestCashierEntries::typedMoneyReachesThePost()
{
    QFETCH(QString, keys);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(QByteArray, amount);
    OverlayLayer* layer = CashMovementDialog::show(9, QStringLiteral("D"), QStringLiteral("Sangria"), 3);
    auto* edit = child<QLineEdit>(layer, "sangriaAmountLineEdit");
    // The amount field must take the focus without a click. Focus arrives through the event loop,
    // hence the wait.
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    auto* confirm = child<QPushButton>(layer, "sangriaConfirmButton");
    QVERIFY2(!confirm->isEnabled(), "nothing typed yet");
    // An empty string sends no keys, so the pasted row passes through here unchanged.
    QTest::keyClicks(edit, keys);
    if (!pasted.isEmpty()) {
        QGuiApplication::clipboard()->setText(pasted);
        edit->paste();
    }
    QCOMPARE(edit->text(), shown);
    QCOMPARE(confirm->isEnabled(), !amount.isEmpty());

    // Posting an entry starts with this signal, before anything is sent.
    QSignalSpy asked(&CashEntriesController::instance(), &CashEntriesController::changed);
    QTest::keyClick(edit, Qt::Key_Return);
    if (amount.isEmpty()) {
        QVERIFY2(!layer->isClosed(), "Enter does nothing while the amount is 0");
        // No signal means no posting was even begun. The empty list of posts could not show that
        // alone, as a request might still be on its way.
        QCOMPARE(asked.size(), 0);
        QVERIFY(posts().isEmpty());
        return;
    }
    // Checked without waiting: the dialog closes as Enter is handled and does not stay open for
    // the back-end's reply.
    QVERIFY(layer->isClosed());
    QTRY_COMPARE(posts().size(), 1);
    // first() needs the size check above, which leaves the test on failure. The 3 is the category
    // given to show(), and an untouched note is posted as an empty string.
    QCOMPARE(*posts().first().json, json::parse(entryBody(3, "", "D", amount.constData())));
    // Its reply handled here, not in the next test, where its card would show.
    QTRY_COMPARE(asked.size(), 2);
}

// Every expected body names cashier 9, the one the dialog was opened for, whatever the store
// holds. Categories 3 and 4 come from the store values set in init(), while 8 is the second row of
// twoCategories.
void TestCashierEntries::footerPostsTheEntryAndReloads_data()
{
    QTest::addColumn<QString>("button");
    // The column is Json rather than a number because one row stores null.
    QTest::addColumn<Json>("storedCashier"); // what "cashierID" holds meanwhile
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("withdrawal") << "entriesSangriaButton" << Json(9) << entryBody(3, "troco", "D", "12.34");
    QTest::newRow("top-up") << "entriesComplementButton" << Json(9) << entryBody(4, "troco", "C", "12.34");
    // Used to post the stored "cashierID", which may be stale or none.
    QTest::newRow("expense, store 4") << "entriesCostButton" << Json(4) << entryBody(8, "troco", "D", "12.34");
    QTest::newRow("expense, store -1") << "entriesCostButton" << Json(-1) << entryBody(8, "troco", "D", "12.34");
    QTest::newRow("expense, store null") << "entriesCostButton" << Json(nullptr) << entryBody(8, "troco", "D", "12.34");
}

// Follows a whole entry: footer button, form, post, success card and the delayed reload of the
// list. Withdrawal and top-up share one dialog and its object names; the expense has its own.
void TestCashierEntries::footerPostsTheEntryAndReloads()
{
    QFETCH(QString, button);
    QFETCH(Json, storedCashier);
    QFETCH(QByteArray, body);
    LocalStore::instance().set(QString(StoreKey::cashierId), storedCashier);
    // A card with a short life could close before the check below counts it.
    timings().successCard = std::chrono::seconds(30); // only looked at
    // Set before the dialog opens, and long enough that a reload which did not wait would be
    // measured as too early.
    timings().entriesReload = entriesWatchedPause;
    CashierEntriesDialog* page = openEntries();
    QCOMPARE(entryLoads(), 1);
    QTest::mouseClick(page->findChild<QPushButton*>(button), Qt::LeftButton);

    const bool expense = button == QLatin1String("entriesCostButton");
    const QList<OverlayLayer*> opened
        = layersWith(expense ? QStringLiteral("costModal") : QStringLiteral("sangriaModal"));
    // Opening is part of handling the click, so the dialog is looked for at once. This check also
    // guards first() on the next line.
    QCOMPARE(opened.size(), 1);
    OverlayLayer* layer = opened.first();
    if (expense) {
        auto* modal = qobject_cast<ExpenseDialog*>(layer->content());
        // Attached while the list is still empty, so that the filling itself is checked.
        watchCategories(layer);
        QTRY_VERIFY(!modal->isLoading());
        auto* combo = child<QComboBox>(layer, "costCategoryComboBox");
        QCOMPARE(combo->count(), 2);
        // Row 1 rather than 0, so that a dialog posting the first category regardless of the
        // choice would fail: the body must carry 8.
        combo->setCurrentIndex(1);
        QTest::keyClicks(child<QLineEdit>(layer, "costAmountLineEdit"), QStringLiteral("1234"));
        // The spaces around the word must be trimmed, as the expected body holds just "troco".
        QTest::keyClicks(child<QPlainTextEdit>(layer, "costDescriptionTextEdit"), QStringLiteral("  troco  "));
    } else {
        QTest::keyClicks(child<QLineEdit>(layer, "sangriaAmountLineEdit"), QStringLiteral("1234"));
        QTest::keyClicks(child<QPlainTextEdit>(layer, "sangriaNoteTextEdit"), QStringLiteral("  troco  "));
    }
    QElapsedTimer sinceConfirm;
    // Started before the click, so the measured time can only come out longer than the real pause.
    // Started after it, a reload exactly on time could read as less than 400 ms.
    sinceConfirm.start();
    QTest::mouseClick(
        child<QPushButton>(layer, expense ? "costConfirmButton" : "sangriaConfirmButton"), Qt::LeftButton);
    QVERIFY(layer->isClosed());
    QTRY_COMPARE(posts().size(), 1);
    QCOMPARE(*posts().first().json, json::parse(body));
    QTRY_COMPARE(layersWith(QStringLiteral("successCard")).size(), 1);

    // The list comes again once the post has had its time, not before.
    QTRY_COMPARE(entryLoads(), 2);
    QVERIFY2(
        sinceConfirm.elapsed() >= timings().entriesReload.count(), qPrintable(QString::number(sinceConfirm.elapsed())));
    // Lets the second load end within this test instead of leaving its reply pending at cleanup.
    QTRY_VERIFY(!page->isLoading());
}

// The label is what the dialog builds its title and button text from; the operation decides the
// accent colour.
void TestCashierEntries::withdrawalAndTopUpLooks_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("accent");
    QTest::newRow("withdrawal") << "D"
                                << "Sangria" << CashierEntryFields::debit;
    QTest::newRow("top-up") << "C"
                            << "Complemento" << CashierEntryFields::credit;
}

void TestCashierEntries::withdrawalAndTopUpLooks()
{
    QFETCH(QString, operation);
    QFETCH(QString, label);
    QFETCH(QColor, accent);
    // This layer stays open while the loop stacks others with the same object names on top, so
    // lookups go through the layer they belong to and not through the window.
    OverlayLayer* layer = CashMovementDialog::show(9, operation, label, 3);
    auto* modal = qobject_cast<CashMovementDialog*>(layer->content());
    QCOMPARE(child<QLabel>(layer, "cashierDialogTitleLabel")->text(), QStringLiteral("Realizar ") + label);
    QCOMPARE(child<QPushButton>(layer, "sangriaConfirmButton")->text(), QStringLiteral("Realizar ") + label);
    QCOMPARE(modal->accentColor(), accent);
    QCOMPARE(child<QPlainTextEdit>(layer, "sangriaNoteTextEdit")->placeholderText(),
        QStringLiteral("Ex: Retirada para troco..."));

    // Every way out closes without a result and posts nothing.
    QSignalSpy asked(&CashEntriesController::instance(), &CashEntriesController::changed);
    // The first two are object names of buttons; "barrier" stands for a click beside the dialog.
    // The 500 typed each time is a valid 5,00, so the form could have been posted and only the way
    // out keeps it from happening.
    for (const char* way : {"sangriaCancelButton", "cashierDialogCloseButton", "barrier"}) {
        OverlayLayer* again = CashMovementDialog::show(9, operation, label, 3);
        QTest::keyClicks(child<QLineEdit>(again, "sangriaAmountLineEdit"), QStringLiteral("500"));
        QSignalSpy closed(again, &OverlayLayer::closed);
        if (QByteArray(way) == "barrier")
            GuiHelpers::clickBarrier(again);
        else
            QTest::mouseClick(child<QAbstractButton>(again, way), Qt::LeftButton);
        QCOMPARE(closed.size(), 1);
        // The first argument of the closed signal is the dialog's result, which must be false when
        // nothing was confirmed.
        QVERIFY2(!closed.first().first().toBool(), way);
    }
    layer->close();
    QCOMPARE(asked.size(), 0);
    QVERIFY(posts().isEmpty());
}

// Category is a combo box row, with -1 for no choice. The two flags say which messages the first
// confirm has to bring up; an amount of 0 counts as missing.
void TestCashierEntries::expenseChecksOnlyOnConfirm_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("categoryMessage");
    QTest::addColumn<bool>("amountMessage");
    QTest::newRow("nothing filled") << "" << -1 << true << true;
    QTest::newRow("amount 0 with a category") << "0" << 0 << false << true;
    QTest::newRow("amount without category") << "150" << -1 << true << false;
}

// Unlike the withdrawal dialog, which disables its button, the expense dialog accepts the click
// and answers with messages. The first half confirms an incomplete form, the second completes it
// and posts it.
void TestCashierEntries::expenseChecksOnlyOnConfirm()
{
    QFETCH(QString, amount);
    QFETCH(int, category);
    QFETCH(bool, categoryMessage);
    QFETCH(bool, amountMessage);
    auto* modal = new ExpenseDialog(9);
    OverlayLayer* layer = Navigator::instance().showDialog(modal);
    watchCategories(layer);
    QTRY_VERIFY(!modal->isLoading());
    QTest::keyClicks(child<QLineEdit>(layer, "costAmountLineEdit"), amount);
    // Set after the load, so that row 0 exists. With -1 no row is chosen and the placeholder
    // checked below is what the user sees.
    child<QComboBox>(layer, "costCategoryComboBox")->setCurrentIndex(category);
    auto* categoryError = child<QLabel>(layer, "costCategoryErrorLabel");
    QVERIFY2(!categoryError->isVisible(), "nothing is checked while typing");
    QCOMPARE(
        child<QComboBox>(layer, "costCategoryComboBox")->placeholderText(), QStringLiteral("Selecione uma categoria"));

    QSignalSpy asked(&CashEntriesController::instance(), &CashEntriesController::changed);
    QTest::mouseClick(child<QPushButton>(layer, "costConfirmButton"), Qt::LeftButton);
    QVERIFY(!layer->isClosed());
    QCOMPARE(categoryError->isVisible(), categoryMessage);
    if (categoryMessage) {
        QCOMPARE(categoryError->text(), QStringLiteral("Selecione uma categoria"));
        // Besides the text, the box around the combo box must turn red.
        QVERIFY(child<QFrame>(layer, "costCategoryBox")->styleSheet().contains(QStringLiteral("#dc2626")));
    }
    auto* amountError = child<QLabel>(layer, "costAmountErrorLabel");
    QCOMPARE(amountError->isVisible(), amountMessage);
    if (amountMessage)
        QCOMPARE(amountError->text(), QStringLiteral("Informe um valor"));
    // One row takes the picture, so the others do not write over it.
    if (QByteArray(QTest::currentDataTag()) == "nothing filled")
        GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("expense_missing_amount"));
    QCOMPARE(asked.size(), 0);
    QVERIFY(posts().isEmpty());

    // What was typed stays; completing the form posts it.
    child<QComboBox>(layer, "costCategoryComboBox")->setCurrentIndex(0);
    // Choosing a category takes its message away at once, without another confirm.
    QVERIFY(!categoryError->isVisible());
    // The row with 150 already has a valid amount and skips this. In the other two the message is
    // showing: typing 0 must leave it there, and 1,50 must remove it.
    if (amount != QLatin1String("150")) {
        auto* amountField = child<QLineEdit>(layer, "costAmountLineEdit");
        amountField->clear();
        QTest::keyClicks(amountField, QStringLiteral("0"));
        QCOMPARE(amountError->isVisible(), amountMessage);
        // It used to stay after a valid amount was typed.
        amountField->clear();
        QTest::keyClicks(amountField, QStringLiteral("1,50"));
        QVERIFY2(!amountError->isVisible(), qPrintable(amountField->text()));
        if (QByteArray(QTest::currentDataTag()) == "nothing filled")
            GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("expense_valid_amount_after_message"));
        amountField->clear();
        QTest::keyClicks(amountField, QStringLiteral("150"));
    }
    QTest::mouseClick(child<QPushButton>(layer, "costConfirmButton"), Qt::LeftButton);
    QVERIFY(layer->isClosed());
    QTRY_COMPARE(posts().size(), 1);
    // Row 0 of twoCategories is id 7. The description was never touched, and must be posted as an
    // empty string rather than left out.
    QCOMPARE((*posts().first().json)["entry"]["category_id"], Json(7));
    QCOMPARE((*posts().first().json)["entry"]["note"], Json(""));
    // Its reply handled here, not in the next test, where its card would show.
    QTRY_COMPARE(asked.size(), 2);
}

void TestCashierEntries::expenseCategoriesDropDownWholeAndRoomy()
{
    // A named local lasts until the end of the test, so the look is still in force when the rows
    // are measured.
    const GuiHelpers::ProgramLook look;
    // Must replace the default two categories before the dialog is made, as it loads them by
    // itself.
    m_fixture->backend.on("GET", QStringLiteral("/categories"), FakeBackend::Reply(200, fiveCategories));
    auto* modal = new ExpenseDialog(9);
    OverlayLayer* layer = Navigator::instance().showDialog(modal);
    watchCategories(layer);
    QTRY_VERIFY(!modal->isLoading());
    auto* category = child<QComboBox>(layer, "costCategoryComboBox");
    QCOMPARE(category->count(), 5);
    category->showPopup();
    QAbstractItemView* list = category->view();
    QTRY_VERIFY(list->isVisible());
    // Every category shows whole, in rows that leave room around the text: the list used to pack them tight
    // and cut the last one in half.
    for (int row = 0; row < category->count(); ++row) {
        // visualRect() is in viewport coordinates, so it can be held against the viewport's own
        // rectangle. Five rows of at least 32 pixels need a viewport 160 or more high; with less,
        // the last row reaches below it and fails.
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QVERIFY2(rect.height() >= 32, qPrintable(QStringLiteral("row %1: %2 high").arg(row).arg(rect.height())));
        QVERIFY2(list->viewport()->rect().contains(rect), qPrintable(QStringLiteral("row %1 is cut").arg(row)));
    }
    category->hidePopup();
}

// An empty list and a failed load must leave the form in the same state: no choice to make, and
// cancel as the way out.
void TestCashierEntries::expenseWithoutCategoriesCanOnlyBeCanceled_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("none on the back-end") << 200 << QByteArray(R"({"categories": []})");
    QTest::newRow("load fails") << 500 << QByteArray(R"({"messages": "erro"})");
}

void TestCashierEntries::expenseWithoutCategoriesCanOnlyBeCanceled()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    m_fixture->backend.on("GET", QStringLiteral("/categories"), FakeBackend::Reply(status, reply));
    auto* modal = new ExpenseDialog(9);
    OverlayLayer* layer = Navigator::instance().showDialog(modal);
    watchCategories(layer);
    // Looked at before the event loop has run, so the spinner has to be there from the moment the
    // dialog opens.
    QVERIFY(child<QWidget>(layer, "costCategorySpinner")->isVisible());
    QTRY_VERIFY(!modal->isLoading());
    auto* combo = child<QComboBox>(layer, "costCategoryComboBox");
    QVERIFY(combo->isVisible());
    QCOMPARE(combo->count(), 0);
    QVERIFY2(!combo->isEnabled(), "it cannot be opened");
    QVERIFY(!child<QWidget>(layer, "costCategorySpinner")->isVisible());
    // Matters for the failing row: a 500 on the categories must not raise an error card over the
    // form.
    QVERIFY(layersWith(QStringLiteral("errorCard")).isEmpty());
    // A valid amount, so that the missing category is the only thing left to stop the confirm.
    QTest::keyClicks(child<QLineEdit>(layer, "costAmountLineEdit"), QStringLiteral("150"));
    QSignalSpy asked(&CashEntriesController::instance(), &CashEntriesController::changed);
    QTest::mouseClick(child<QPushButton>(layer, "costConfirmButton"), Qt::LeftButton);
    QVERIFY(!layer->isClosed());
    QSignalSpy closed(layer, &OverlayLayer::closed);
    QTest::mouseClick(child<QPushButton>(layer, "costCancelButton"), Qt::LeftButton);
    QCOMPARE(closed.size(), 1);
    QVERIFY(!closed.first().first().toBool());
    QCOMPARE(asked.size(), 0);
    QVERIFY(posts().isEmpty());
}

// Sums for the first row: 30 + 20 = 50 in and 15 + 5 = 20 out. The count includes every entry,
// even one that adds to neither total.
void TestCashierEntries::entriesShowCountAndTotals_data()
{
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("sale, top-up, expense, withdrawal") << fourEntries << "4 lançamentos"
                                                       << "R$ 50,00"
                                                       << "R$ 20,00";
    // A sale marked as going out is counted as an entry but left out of both totals. One entry
    // also asks for the singular.
    QTest::newRow("a sale going out") << QByteArray(R"([{"id": 1, "amount": "10.0", "operation": "D",
        "is_sale": "true", "created_at": "2024-05-10T09:05:00.000"}])")
                                      << "1 lançamento"
                                      << "R$ 0,00"
                                      << "R$ 0,00";
    // In binary floating point 0.1 + 0.2 is slightly more than 0.3, and must still show as 0,30.
    // The third entry has no amount: it counts as an entry and adds 0 to the outgoing total.
    QTest::newRow("cents add up") << QByteArray(R"([
        {"id": 1, "amount": "0.1", "operation": "C", "created_at": "2024-05-10T09:05:00.000"},
        {"id": 2, "amount": "0.2", "operation": "C", "created_at": "2024-05-10T09:05:00.000"},
        {"id": 3, "operation": "D", "created_at": "2024-05-10T09:05:00.000"}])")
                                  << "3 lançamentos"
                                  << "R$ 0,30"
                                  << "R$ 0,00";
    QTest::newRow("none") << QByteArray("[]") << "0 lançamentos"
                          << "R$ 0,00"
                          << "R$ 0,00";
}

void TestCashierEntries::entriesShowCountAndTotals()
{
    QFETCH(QByteArray, entries);
    QFETCH(QString, count);
    QFETCH(QString, in);
    QFETCH(QString, out);
    FakeBackend::Reply reply(200, entries);
    // The backend holds this reply until releaseHeld(), so the loading state can be examined
    // without racing the answer.
    reply.hang = true;
    m_fixture->backend.on("GET", entriesPath, reply);
    auto* page = new CashierEntriesDialog(9);
    OverlayLayer* layer = Navigator::instance().showDialog(page);
    QCOMPARE(child<QLabel>(layer, "cashierDialogTitleLabel")->text(), QStringLiteral("Lançamentos do Caixa"));
    QVERIFY(page->isLoading());
    QVERIFY(page->findChild<QWidget*>(QStringLiteral("entriesSpinner")));
    QVERIFY2(!page->findChild<QWidget*>(QStringLiteral("entriesSummary")), "no totals while loading");
    // isVisibleTo() asks whether the label itself is hidden below the page, whatever the state of
    // the window.
    QVERIFY(!child<QLabel>(layer, "cashierDialogSubtitleLabel")->isVisibleTo(page));

    // The request must have arrived before releaseHeld(), or there would be no held reply to let
    // go. That the page is still loading afterwards shows it waits for the answer and not just for
    // the sending.
    QTRY_COMPARE(entryLoads(), 1);
    QVERIFY(page->isLoading());
    m_fixture->backend.releaseHeld();
    QTRY_VERIFY(!page->isLoading());
    QCOMPARE(child<QLabel>(layer, "cashierDialogSubtitleLabel")->text(), count);
    QCOMPARE(child<QLabel>(layer, "entriesInChipAmountLabel")->text(), in);
    QCOMPARE(child<QLabel>(layer, "entriesOutChipAmountLabel")->text(), out);
    // The label must exist for an empty list and be absent otherwise, so the pointer is turned
    // into a bool and compared with the expectation.
    QCOMPARE(bool(page->findChild<QLabel*>(QStringLiteral("entriesEmptyLabel"))), entries == "[]");
    if (entries == "[]")
        QCOMPARE(child<QLabel>(layer, "entriesEmptyLabel")->text(),
            QStringLiteral("Nenhum lançamento registrado\nneste caixa"));
    // All four footer buttons, always.
    for (const char* name :
        {"entriesCloseButton", "entriesCostButton", "entriesSangriaButton", "entriesComplementButton"})
        QVERIFY2(child<QPushButton>(layer, name)->isEnabled(), name);
}

// Compares the rows with fourEntries in the order the back-end sent them, each entry covering a
// different mix of kind, present and missing fields, and permission to delete.
void TestCashierEntries::entryRowsShowKindTitleAndBin()
{
    CashierEntriesDialog* page = openEntries();
    const QList<QWidget*> rows = page->findChildren<QWidget*>(QStringLiteral("entryRow"));
    QCOMPARE(rows.size(), 4);
    struct Expected {
        const char* title;
        const char* meta;
        const char* amount;
        QColor colour;
        bool bin;
    };
    // Sales have a colour of their own, apart from the credit and debit colours.
    const QColor blue(0x25, 0x63, 0xEB);
    // The title is "Venda" for a sale, otherwise the category, or "Lançamento" without one. A
    // missing payment method drops out together with its separator, as in "11:20 · Bia", but an
    // empty or missing charged name leaves the separator standing, as in "12:00 · ".
    const Expected expected[] = {
        // A sale never has a bin, even when the back-end allows deleting it.
        {"Venda", "09:05 · Pix · Ana", "+ R$ 30,00", blue, false},
        {"Complemento", "10:15 · Dinheiro · ", "+ R$ 20,00", CashierEntryFields::credit, true},
        {"Limpeza", "11:20 · Bia", "- R$ 15,00", CashierEntryFields::debit, false},
        {"Lançamento", "12:00 · ", "- R$ 5,00", CashierEntryFields::debit, true},
    };
    // The size check above keeps i inside the expected array, which has exactly four elements.
    for (int i = 0; i < rows.size(); ++i) {
        QWidget* row = rows.at(i);
        const Expected& e = expected[i];
        const QByteArray where = "row " + QByteArray::number(i);
        QCOMPARE(child<ElidedLabel>(row, "entryTitleLabel", where)->fullText(), QString::fromUtf8(e.title));
        QCOMPARE(child<ElidedLabel>(row, "entryMetaLabel", where)->fullText(), QString::fromUtf8(e.meta));
        QCOMPARE(child<QLabel>(row, "entryAmountLabel", where)->text(), QString::fromUtf8(e.amount));
        QCOMPARE(child<QFrame>(row, "entryStripe", where)->property("colour").value<QColor>(), e.colour);
        QCOMPARE(bool(row->findChild<QToolButton*>(QStringLiteral("entryDeleteButton"))), e.bin);
    }
    // The note label exists only for an entry with a note: the third has one, the first does not.
    QCOMPARE(child<ElidedLabel>(rows.at(2), "entryNoteLabel")->fullText(), QStringLiteral("vassoura"));
    QVERIFY(!rows.at(0)->findChild<QLabel*>(QStringLiteral("entryNoteLabel")));
    QCOMPARE(child<QToolButton>(rows.at(1), "entryDeleteButton")->toolTip(), QStringLiteral("Cancelar lançamento"));
    // The amounts stay aligned whether a row has a bin or not.
    const int right1 = child<QLabel>(rows.at(1), "entryAmountLabel")->geometry().right();
    // These edges are relative to each label's parent. Row 1 has a bin while rows 0 and 2 do not,
    // so equal values mean the bin's space is kept free when there is none.
    QCOMPARE(child<QLabel>(rows.at(0), "entryAmountLabel")->geometry().right(), right1);
    QCOMPARE(child<QLabel>(rows.at(2), "entryAmountLabel")->geometry().right(), right1);
    QVERIFY(GuiHelpers::labelsArePlain(page));
}

// The third row closes the dialog while its reload is still pending, to see that the timer does
// not outlive it.
void TestCashierEntries::deleteReloadsLaterWhateverTheOutcome_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("closeEarly");
    QTest::newRow("deleted") << 200 << false;
    QTest::newRow("refused") << 500 << false;
    QTest::newRow("closed before the reload") << 200 << true;
}

void TestCashierEntries::deleteReloadsLaterWhateverTheOutcome()
{
    QFETCH(int, status);
    QFETCH(bool, closeEarly);
    // Entry 2 is the one deleted below: the sale in the first row has no bin, so the first bin on
    // the page belongs to the second entry.
    m_fixture->backend.on("DELETE", QStringLiteral("/entries/2"), FakeBackend::Reply(status, "{}"));
    timings().successCard = std::chrono::seconds(30); // only looked at
    timings().entriesReload = entriesWatchedPause;
    CashierEntriesDialog* page = openEntries();
    // Closing destroys the layer later on. The QPointer turns null then, which the early-closing
    // row waits for; a plain pointer would be left dangling.
    QPointer<OverlayLayer> layer = OverlayLayer::containing(page);
    QTest::mouseClick(page->findChildren<QToolButton*>(QStringLiteral("entryDeleteButton")).first(), Qt::LeftButton);
    QList<OverlayLayer*> confirms = layersWith(QStringLiteral("entryDeleteConfirm"));
    QCOMPARE(confirms.size(), 1);
    OverlayLayer* confirm = confirms.first();
    QVERIFY(GuiHelpers::labelsArePlain(confirm));

    // "Cancelar" asks nothing.
    QTest::mouseClick(child<QPushButton>(confirm, "entryDeleteCancelButton"), Qt::LeftButton);
    QVERIFY(confirm->isClosed());
    QTest::mouseClick(page->findChildren<QToolButton*>(QStringLiteral("entryDeleteButton")).first(), Qt::LeftButton);
    // Looked up again because the question cancelled above is closed and the second click on the
    // bin opened a new one.
    confirm = layersWith(QStringLiteral("entryDeleteConfirm")).first();
    QElapsedTimer sinceConfirm;
    sinceConfirm.start();
    // A second click reaching the closed question in the same pass used to delete again.
    QSignalSpy deleting(&CashEntriesController::instance(), &CashEntriesController::changed);
    QTest::mouseClick(child<QPushButton>(confirm, "entryDeleteConfirmButton"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(confirm, "entryDeleteConfirmButton"), Qt::LeftButton);
    QCOMPARE(deleting.size(), 1); // a deletion starts with this signal, before it sends anything
    QVERIFY(confirm->isClosed());
    // Closed before its reload is due, however long the reply takes.
    if (closeEarly)
        layer->close();
    QTRY_COMPARE(m_fixture->backend.requestsTo("DELETE", QStringLiteral("/entries/2")).size(), 1);
    // The outcome picks the dialog: a success card for 200, an error dialog for the refusal.
    // Waiting for either also means the reply has been handled.
    if (status == 200)
        QTRY_COMPARE(layersWith(QStringLiteral("successCard")).size(), 1);
    else
        QTRY_COMPARE(layersWith(QStringLiteral("cashierErrorDialog")).size(), 1);

    if (closeEarly) {
        // The dialog gone, its reload went with it. One left behind would be due before this pause is over, and what
        // it sent before the round trip has reached the back-end when the round trip comes back.
        QTRY_VERIFY(!layer);
        outlastPause(timings().entriesReload);
        m_fixture->roundTrip();
        QCOMPARE(entryLoads(), 1);
        return;
    }
    // Holds for the refused row too: the list is fetched again even when nothing was deleted.
    QTRY_COMPARE(entryLoads(), 2);
    QVERIFY2(
        sinceConfirm.elapsed() >= timings().entriesReload.count(), qPrintable(QString::number(sinceConfirm.elapsed())));
    QTRY_VERIFY(!page->isLoading());
}

// A reload that fails must leave rows and count as they were, and stay silent: neither kind of
// error dialog may open.
void TestCashierEntries::failedLoadKeepsTheList()
{
    CashierEntriesDialog* page = openEntries();
    QCOMPARE(page->entries().size(), size_t(4));
    // Comes after openEntries(), which registers the good reply on the same path and would
    // otherwise replace this one.
    m_fixture->backend.on("GET", entriesPath, FakeBackend::Reply(500, R"({"messages": "fora do ar"})"));
    // Waits until the load is completely over, so the checks below need no retries. The count of 2
    // then proves the request really went out.
    await(page->load());
    QCOMPARE(entryLoads(), 2);
    QCOMPARE(page->findChildren<QWidget*>(QStringLiteral("entryRow")).size(), 4);
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("cashierDialogSubtitleLabel"))->text(),
        QStringLiteral("4 lançamentos"));
    QVERIFY(layersWith(QStringLiteral("errorCard")).isEmpty());
    QVERIFY(layersWith(QStringLiteral("cashierErrorDialog")).isEmpty());
}

void TestCashierEntries::withdrawalNeedsItsStoredCategory()
{
    // Used to post a withdrawal without a category when sign-in stored none.
    LocalStore::instance().remove(QString(StoreKey::pickupId));
    // init() had stored the id, so it has to be removed before the button is used. The dialog must
    // not open at all here, and an error card appears instead.
    CashierEntriesDialog* page = openEntries();
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("entriesSangriaButton")), Qt::LeftButton);
    QVERIFY(layersWith(QStringLiteral("sangriaModal")).isEmpty());
    QTRY_COMPARE(layersWith(QStringLiteral("errorCard")).size(), 1);
    // The top-up depends on its own stored id, which is still there, so it opens although the
    // withdrawal could not.
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("entriesComplementButton")), Qt::LeftButton);
    QCOMPARE(layersWith(QStringLiteral("sangriaModal")).size(), 1);
    layersWith(QStringLiteral("sangriaModal")).first()->close();
}

// Both -1 and 0 mean there is no cashier to post to, and must be refused alike.
void TestCashierEntries::noCashierPostsNothing_data()
{
    QTest::addColumn<bool>("expense");
    QTest::addColumn<qint64>("cashierId");
    QTest::newRow("expense, none open") << true << qint64(-1);
    QTest::newRow("expense, no id") << true << qint64(0);
    QTest::newRow("withdrawal, none open") << false << qint64(-1);
}

// Fills each form validly, so that the missing cashier is the only reason left to refuse it. Both
// branches set layer and message, and the checks after them are shared.
void TestCashierEntries::noCashierPostsNothing()
{
    QFETCH(bool, expense);
    QFETCH(qint64, cashierId);
    OverlayLayer* layer = nullptr;
    QLabel* message = nullptr;
    QSignalSpy asked(&CashEntriesController::instance(), &CashEntriesController::changed);
    if (expense) {
        auto* modal = new ExpenseDialog(cashierId);
        layer = Navigator::instance().showDialog(modal);
        watchCategories(layer);
        QTRY_VERIFY(!modal->isLoading());
        child<QComboBox>(layer, "costCategoryComboBox")->setCurrentIndex(0);
        QTest::keyClicks(child<QLineEdit>(layer, "costAmountLineEdit"), QStringLiteral("1234"));
        QTest::mouseClick(child<QPushButton>(layer, "costConfirmButton"), Qt::LeftButton);
        message = child<QLabel>(layer, "costErrorLabel");
    } else {
        layer = CashMovementDialog::show(cashierId, QStringLiteral("D"), QStringLiteral("Sangria"), 3);
        QTest::keyClicks(child<QLineEdit>(layer, "sangriaAmountLineEdit"), QStringLiteral("1234"));
        QTest::mouseClick(child<QPushButton>(layer, "sangriaConfirmButton"), Qt::LeftButton);
        message = child<QLabel>(layer, "sangriaErrorLabel");
    }
    QVERIFY2(!layer->isClosed(), "what was typed stays");
    QVERIFY(message->isVisible());
    // Both dialogs must show the same text, taken from the one function they share.
    QCOMPARE(message->text(), CashierEntryFields::noCashierText());
    QCOMPARE(asked.size(), 0);
    QVERIFY(posts().isEmpty());
}

// Makes pictures for people to look at and is skipped unless a folder is given. Layers are stacked
// on the open entries page, so each picture shows a dialog over the list.
void TestCashierEntries::screenshots()
{
    if (qEnvironmentVariableIsEmpty("BRISANEL_SCREENSHOT_DIR"))
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    // In the program's own look, style sheet included.
    const GuiHelpers::ProgramLook look;
    // These two replies are for the home page, which is shown next and loads by itself, so they
    // have to be in place first.
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"),
        FakeBackend::Reply(200, R"({"cashier": 9, "entries": [], "sales": []})"));
    m_fixture->backend.on("GET", QStringLiteral("/items"), FakeBackend::Reply(200, R"({"items": []})"));
    Navigator::instance().replaceAllNamed(Routes::home, 0);
    QTest::qWait(500); // a picture only: lets the counter load and lay out, no state to wait on
    // The home page maximises the window; offscreen that is the screen's size, not the app's minimum.
    m_root->showNormal();
    m_root->resize(1400, 800);
    QTest::qWait(200); // a picture only: lets layout and polish settle, no state to wait on
    // Makes sure the resize took effect, so that pictures from different runs have the same size.
    QCOMPARE(m_root->size(), QSize(1400, 800));
    openEntries();
    grab(QStringLiteral("entry_page.png"));
    OverlayLayer* layer = CashMovementDialog::show(9, QStringLiteral("D"), QStringLiteral("Sangria"), 3);
    // 5000 reads as 50,00, a valid amount, so the picture shows the confirm button enabled. The
    // green one below is taken with nothing typed.
    QTest::keyClicks(child<QLineEdit>(layer, "sangriaAmountLineEdit"), QStringLiteral("5000"));
    grab(QStringLiteral("sangria_modal_red.png"));
    layer->close();
    layer = CashMovementDialog::show(9, QStringLiteral("C"), QStringLiteral("Complemento"), 4);
    grab(QStringLiteral("sangria_modal_green.png"));
    layer->close();
    m_fixture->backend.on("GET", QStringLiteral("/categories"), FakeBackend::Reply(200, fiveCategories));
    auto* cost = new ExpenseDialog(9);
    layer = Navigator::instance().showDialog(cost);
    watchCategories(layer);
    QTRY_VERIFY(!cost->isLoading());
    // Confirming the empty form brings up its messages, so that the picture includes them.
    QTest::mouseClick(child<QPushButton>(layer, "costConfirmButton"), Qt::LeftButton);
    grab(QStringLiteral("cost_modal.png"));
    // The category list as it drops down: a window of its own, so a picture of the window with it.
    auto* category = child<QComboBox>(layer, "costCategoryComboBox");
    category->showPopup();
    QTest::qWait(200); // a picture only: the popup opens and lays out, no state to wait on
    // Grabbing the window paints only its own widgets. The popup is grabbed separately and painted
    // over this image.
    QImage picture = m_root->grab().toImage();
    QPainter painter(&picture);
    QWidget* popup = category->view()->window();
    // Takes the popup's corner to screen coordinates and from there into the window. With the
    // window at (100, 50) and the popup at (300, 400), it is drawn at (200, 350).
    painter.drawPixmap(m_root->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    // Ends the painting before the image is saved; otherwise the painter would stay active on it
    // until the end of the function.
    painter.end();
    QVERIFY(picture.save(
        QDir(qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR")).filePath(QStringLiteral("cost_category_popup.png"))));
    category->hidePopup();
}

// Supplies main() with an application object and runs the class. The moc file included below is
// needed because a class with Q_OBJECT is defined in a .cpp file, where no header brings in its
// generated code.
QTEST_MAIN(TestCashierEntries)
#include "tst_cashier_entries.moc"
