/*
 * Drives the sales counter against a fake back-end and checks how an item on the sale is turned
 * into a courtesy. openCounter() opens the screen, waits for the catalogue and puts one item on
 * the sale; openCourtesy() then taps a row and returns the dialog. The tests type a reason, tap an
 * option or close the dialog, and read the outcome from the screen's shared state: rows, design
 * count and balance. init() builds a fresh back-end and root window for each data row, and
 * cleanup() takes them down, window first.
 */
#include "app/controllers/sales_counter_state.h"
#include "app/helpers/access_rights.h"
#include "app/helpers/route_names.h"
#include "app/services/global_error_dialog.h"
#include "app/views/sales/courtesy_dialog.h"
#include "app/views/sales/sale_rows_table.h"
#include "app/views/sales/sales_counter_screen.h"
#include "platform/controller_registry.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "services/store_keys.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

using GuiHelpers::child;
using GuiHelpers::layersWith;

namespace {
// The two ids of an item differ so that a test can see the swap: a courtesy on item 1 leaves the
// row with itemId 9. The order matters too, since openCounter() taps the front product and the
// tests expect "Corte masculino" there.
const QByteArray courtesyCatalogue = R"({"items": [
    {"id": 1, "name": "Corte masculino", "amount": "50.00", "item_type": "Service", "courtesy_id": 9},
    {"id": 2, "name": "Barba", "amount": "30.00", "item_type": "Service", "courtesy_id": 8}]})";
const QString insufficient = QStringLiteral("Saldo insuficiente (mín. 10 pontos)");
const QString needsReason = QStringLiteral("Insira um motivo antes de aplicar a cortesia.");
const QString noBalance = QStringLiteral("O cliente não tem saldo suficiente.");
} // namespace

class TestCourtesyDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once for the whole test program, unlike init() and cleanup(), which QtTest calls around
    // each test and each of its data rows.
    void initTestCase() { GlobalErrorDialog::install(); }
    void init();
    void cleanup();
    void options_data();
    void options();
    void pointRowBecomesAFreeRowOfEveryUnit();
    void closingChangesNothing_data();
    void closingChangesNothing();
    void screenshots();

private:
    // The counter with the customer of these details chosen (none when empty) and one Corte on the sale.
    SalesCounterScreen* openCounter(const QByteArray& details)
    {
        m_fixture->backend.on("GET", QStringLiteral("/items"), FakeBackend::Reply(200, courtesyCatalogue));
        m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"),
            FakeBackend::Reply(200, R"({"cashier": 42, "entries": [], "sales": []})"));
        Navigator::instance().replaceAllNamed(Routes::home, 0);
        auto* view = m_root->findChild<SalesCounterScreen*>();
        if (!view)
            return nullptr;
        // Qt's model contract, checked on every change of the rows from now on.
        QAbstractItemModel* rows = view->rowsTable()->rowsModel();
        // The model is the tester's parent, so the tester lives as long as the rows it watches and
        // needs no delete. In QtTest mode a broken model rule fails the running test.
        new QAbstractItemModelTester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest, rows);
        // A timeout gives a null pointer, which the callers catch with QVERIFY. Without this wait,
        // front() below could be called on an empty product list.
        if (!QTest::qWaitFor([view] { return !view->state()->cardProducts().empty(); }, TestWaits::limitMs))
            return nullptr;
        if (!details.isEmpty()) {
            // The details are wrapped as the reply's "customer" object: a design count of 10
            // arrives as {"customer": {"id": 5, "balance": 0, "design_count": 10}}. This path and
            // the selection below must use the same id.
            m_fixture->backend.on("GET", QStringLiteral("/customers/5"),
                FakeBackend::Reply(200, QByteArray(R"({"customer": )") + details + "}"));
            view->state()->handleSelectedCustomer(5, QStringLiteral("Ana"));
            if (!QTest::qWaitFor([view] { return !view->state()->customerDetails().empty(); }, TestWaits::limitMs))
                return nullptr;
        }
        view->state()->tapItem(view->state()->cardProducts().front());
        return view;
    }
    // A tap on the row's courtesy action, as the operator does it.
    CourtesyDialog* openCourtesy(SalesCounterScreen* view, int row)
    {
        SaleRowsTable* table = view->rowsTable();
        // The click goes to the viewport because a scroll area's contents take their mouse events
        // there, and partRect() is used in those coordinates.
        QTest::mouseClick(
            table->viewport(), Qt::LeftButton, {}, table->partRect(row, SaleRowsDelegate::Part::Courtesy).center());
        const QList<OverlayLayer*> layers = layersWith(QStringLiteral("courtesyDialog"));
        // Null unless exactly one dialog is open, so a tap that opens none or two fails in the
        // caller's QVERIFY. The layers are read without waiting, so the dialog has to open within
        // the click itself.
        return layers.size() == 1 ? qobject_cast<CourtesyDialog*>(layers.first()->content()) : nullptr;
    }

    std::unique_ptr<BackendFixture> m_fixture;
    QPointer<RootWindow> m_root;
};

void TestCourtesyDialog::init()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 1);
    // Rights and controllers are shared by the whole process, so what an earlier test left is
    // dropped before the new root is shown.
    AccessRights::resetForTests();
    ControllerRegistry::instance().clearForTests();
    LocalStore::instance().set(QString(StoreKey::operatorId), 7);
    LocalStore::instance().set(QString(StoreKey::accesses), Json {{"discount_permission", true}});
    m_root = GuiHelpers::showRoot();
    ApiCore::api = m_fixture->backend.apiUrl();
}

void TestCourtesyDialog::cleanup()
{
    // The window goes first, while the controllers and the fake back-end its widgets work with
    // still exist.
    delete m_root;
    ControllerRegistry::instance().clearForTests();
    m_fixture.reset();
    AccessRights::resetForTests();
}

void TestCourtesyDialog::options_data()
{
    QTest::addColumn<QByteArray>("details"); // empty: no customer
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("byClient"); // the option tapped
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<bool>("businessLook");
    QTest::addColumn<bool>("clientLook");
    QTest::addColumn<QString>("alert"); // empty: the courtesy applies

    // 9 and 10 stand on either side of the limit; the third record leaves the key out, which has
    // to count as too few designs and not as an error.
    const QByteArray nine = R"({"id": 5, "balance": 0, "design_count": 9})";
    const QByteArray ten = R"({"id": 5, "balance": 0, "design_count": 10})";
    const QByteArray absent = R"({"id": 5, "balance": 0})";
    QTest::newRow("9 designs") << nine << "aniversario" << true << insufficient << true << false << noBalance;
    QTest::newRow("designs absent") << absent << "fidelidade" << true << insufficient << true << false << noBalance;
    QTest::newRow("no customer") << QByteArray() << "fidelidade" << true << insufficient << true << false << noBalance;
    QTest::newRow("10 designs, by the client")
        << ten << "fidelidade" << true << "Saldo: 10 pontos" << true << true << QString();
    QTest::newRow("10 designs, by the business")
        << ten << "fidelidade" << false << "Saldo: 10 pontos" << true << true << QString();
    QTest::newRow("no customer, by the business")
        << QByteArray() << "cliente vip" << false << insufficient << true << false << QString();
    // Blanks count as no reason: even with 10 designs both options still look disabled, and a tap
    // asks for the reason.
    QTest::newRow("spaces only, by the business")
        << ten << "   " << false << "Saldo: 10 pontos" << false << false << needsReason;
    QTest::newRow("spaces only, by the client")
        << ten << "  " << true << "Saldo: 10 pontos" << false << false << needsReason;
}

void TestCourtesyDialog::options()
{
    QFETCH(QByteArray, details);
    QFETCH(QString, reason);
    QFETCH(bool, byClient);
    QFETCH(QString, subtitle);
    QFETCH(bool, businessLook);
    QFETCH(bool, clientLook);
    QFETCH(QString, alert);

    SalesCounterScreen* view = openCounter(details);
    QVERIFY(view);
    SalesCounterState* state = view->state();
    const qint64 designsBefore = state->designCount();
    QPointer<CourtesyDialog> dialog = openCourtesy(view, 0);
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->reasonEdit()->hasFocus());
    QCOMPARE(dialog->businessOption()->subtitle(), QStringLiteral("Item zerado sem descontar saldo do cliente"));
    // With no reason typed yet the option looks disabled, but it still takes clicks: that is how
    // the rows with blanks get their alert.
    QVERIFY(!dialog->businessOption()->looksEnabled());
    QTest::keyClicks(dialog->reasonEdit(), reason);
    QCOMPARE(dialog->clientOption()->subtitle(), subtitle);
    QCOMPARE(dialog->businessOption()->looksEnabled(), businessLook);
    QCOMPARE(dialog->clientOption()->looksEnabled(), clientLook);

    CourtesyOption* option = byClient ? dialog->clientOption() : dialog->businessOption();
    QTest::mouseClick(option, Qt::LeftButton);
    if (!alert.isEmpty()) {
        const QList<OverlayLayer*> alerts = layersWith(QStringLiteral("courtesyAlert"));
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(child<QLabel>(alerts.first(), "courtesyAlertText")->text(), alert);
        QTest::mouseClick(child<QPushButton>(alerts.first(), "courtesyAlertButton"), Qt::LeftButton);
        QTRY_VERIFY(layersWith(QStringLiteral("courtesyAlert")).isEmpty());
        // The dialog stays with what was typed, the row as it was.
        QVERIFY(dialog);
        QCOMPARE(dialog->reasonEdit()->toPlainText(), reason);
        QCOMPARE(state->rows().front().name, QStringLiteral("Corte masculino"));
        QCOMPARE(state->rows().front().itemId, 1);
        QCOMPARE(state->designCount(), designsBefore);
        return;
    }
    // The QPointer turns null when the dialog is destroyed, so this waits for the real end of the
    // dialog, not just for it to be hidden.
    QTRY_VERIFY(!dialog);
    // A reference into the state's rows: it is last read before destroyRow(0) below takes the row
    // away.
    const SaleRow& row = state->rows().front();
    QCOMPARE(row.name, QStringLiteral("Corte masculino(cortesia)"));
    QCOMPARE(row.itemId, 9);
    QCOMPARE(row.subtotal, 0.0);
    QCOMPARE(row.discountReason, reason.trimmed());
    QCOMPARE(row.isClientCourtesy(), byClient);
    // A client courtesy costs 10 designs, so 10 becomes 0; one given by the business leaves the
    // count at 10.
    QCOMPARE(state->designCount(), designsBefore - (byClient ? 10 : 0));
    QVERIFY(view->rowsTable()->partRect(0, SaleRowsDelegate::Part::Courtesy).isEmpty());
    // Removing the row gives a client courtesy's designs back, and nothing else.
    state->destroyRow(0);
    QCOMPARE(state->designCount(), designsBefore);
}

void TestCourtesyDialog::pointRowBecomesAFreeRowOfEveryUnit()
{
    SalesCounterScreen* view = openCounter(R"({"id": 5, "balance": 8000, "design_count": 0})");
    QVERIFY(view);
    SalesCounterState* state = view->state();
    state->increaseQuantity(0);
    state->increaseQuantity(0);
    // Three units are on the row by now. The points take 4000 off the balance of 8000 and give a
    // discount of 10, and both must be undone when the row becomes free.
    state->applyPoints(0);
    QCOMPARE(state->customerDetails()["balance"], Json(4000));
    QCOMPARE(state->rows().front().discount, 10.0);
    // A reason the row already carries stays.
    state->addSaleRow(
        QStringLiteral("Barba"), 1, 2, QStringLiteral("Service"), 0, 30.0, 0, 8, QStringLiteral("vip"), std::nullopt);

    // Row 0 has no reason and takes the typed one, trimmed to "fidelidade"; row 1 came with "vip"
    // and keeps it.
    for (int row : {0, 1}) {
        CourtesyDialog* dialog = openCourtesy(view, row);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->reasonEdit(), QStringLiteral(" fidelidade "));
        QTest::mouseClick(dialog->businessOption(), Qt::LeftButton);
        QTRY_VERIFY(layersWith(QStringLiteral("courtesyDialog")).isEmpty());
    }
    const SaleRow& corte = state->rows()[0];
    QCOMPARE(corte.quantity, 3);
    QCOMPARE(corte.amount, 0.0);
    QCOMPARE(corte.discount, 0.0);
    QCOMPARE(corte.subtotal, 0.0);
    QCOMPARE(corte.point, 0);
    QCOMPARE(corte.discountReason, QStringLiteral("fidelidade"));
    QCOMPARE(state->rows()[1].discountReason, QStringLiteral("vip"));
    QCOMPARE(state->customerDetails()["balance"], Json(8000));
    // A fourth unit on the free row must stay free: 4 times 0 is still 0, and the total on the
    // screen stays at zero.
    state->increaseQuantity(0);
    QCOMPARE(state->rows()[0].subtotal, 0.0);
    QCOMPARE(child<QLabel>(view, "totalValueLabel")->text(), QStringLiteral("R$ 0,00"));
}

void TestCourtesyDialog::closingChangesNothing_data()
{
    QTest::addColumn<int>("how");
    // The numbers pick the branch in closingChangesNothing(): a value other than 0 or 1 is a click
    // on the barrier outside the dialog.
    QTest::newRow("Fechar") << 0;
    QTest::newRow("header close") << 1;
    QTest::newRow("tap outside") << 2;
}

void TestCourtesyDialog::closingChangesNothing()
{
    QFETCH(int, how);

    // 12 designs are enough for a client courtesy, so an unwanted one would show up as 2 in the
    // count below.
    SalesCounterScreen* view = openCounter(R"({"id": 5, "balance": 0, "design_count": 12})");
    QVERIFY(view);
    QPointer<CourtesyDialog> dialog = openCourtesy(view, 0);
    QVERIFY(dialog);
    QTest::keyClicks(dialog->reasonEdit(), QStringLiteral("aniversario"));
    if (how == 0)
        QTest::mouseClick(dialog->footerCloseButton(), Qt::LeftButton);
    else if (how == 1)
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    else
        GuiHelpers::clickBarrier(OverlayLayer::containing(dialog));
    QTRY_VERIFY(!dialog);
    QCOMPARE(view->state()->rows().front().name, QStringLiteral("Corte masculino"));
    QCOMPARE(view->state()->designCount(), 12);
    // The reason is forgotten with the dialog.
    dialog = openCourtesy(view, 0);
    QVERIFY(dialog);
    QVERIFY(dialog->reasonEdit()->toPlainText().isEmpty());
}

void TestCourtesyDialog::screenshots()
{
    if (qEnvironmentVariableIsEmpty("BRISANEL_SCREENSHOT_DIR"))
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    const QDir dir(qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR"));
    SalesCounterScreen* view = openCounter(R"({"id": 5, "balance": 4000, "design_count": 12})");
    QVERIFY(view);
    m_root->resize(1400, 800);
    CourtesyDialog* dialog = openCourtesy(view, 0);
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->reasonEdit()->hasFocus());
    QTest::qWait(300); // screenshots only: the dialog's layout and the caret settle before the grab
    QVERIFY(m_root->grab().save(dir.filePath(QStringLiteral("courtesy-empty.png"))));
    QTest::mouseClick(dialog->businessOption(), Qt::LeftButton);
    QTRY_COMPARE(layersWith(QStringLiteral("courtesyAlert")).size(), 1);
    QVERIFY(m_root->grab().save(dir.filePath(QStringLiteral("courtesy-alert.png"))));
    QTest::mouseClick(
        child<QPushButton>(layersWith(QStringLiteral("courtesyAlert")).first(), "courtesyAlertButton"), Qt::LeftButton);
    // Inserted directly because of the accent, which key clicks can't type.
    dialog->reasonEdit()->insertPlainText(QStringLiteral("Aniversário"));
    QTest::qWait(300); // screenshots only: the options take their enabled look before the grab
    QVERIFY(m_root->grab().save(dir.filePath(QStringLiteral("courtesy-ready.png"))));
}

QTEST_MAIN(TestCourtesyDialog)
#include "tst_courtesy_dialog.moc"
