/*
 * Drives the cashier's sales dialog through real mouse and key events in a shown root window, with
 * a fake backend answering its HTTP calls. Sales are built as JSON, parsed into models and handed
 * to the dialog; widgets and overlay layers are then looked up by object name and compared with
 * the expected Portuguese texts. The cancel tests follow one path: row button, reason dialog,
 * progress layer, DELETE request, then a success or error card and a finished signal. Access
 * rights, timings, the navigator and the controller registry are process-wide, so setup and
 * teardown around each test put them in a known state.
 */
#include "app/controllers/sales_controller.h"
#include "app/helpers/access_rights.h"
#include "app/helpers/route_names.h"
#include "app/views/cashier/cashier_entry_fields.h"
#include "app/views/cashier/cashier_position_dialog.h"
#include "app/views/cashier/cashier_sales_dialog.h"
#include "app/views/sales/sale_details_dialog.h"
#include "app/widgets/elided_label.h"
#include "platform/controller_registry.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "services/store_keys.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

using GuiHelpers::child;
using GuiHelpers::layersWith;

namespace {

// Builds the smallest sale the tests need, and callers then overwrite or erase keys for their
// special case. A null status leaves the key out altogether instead of writing a JSON null.
Json saleJson(qint64 id, const char* status, double total)
{
    // Starts as an explicit object, so a later erase of a key works on a map.
    Json sale = Json::object();
    sale["id"] = id;
    if (status)
        sale["status"] = status;
    sale["total"] = total;
    sale["discount"] = 0;
    // Fixed, because the row test compares the formatted result: this value must show as
    // 10/05/2024 09:05.
    sale["created_at"] = "2024-05-10T09:05:00.000";
    // The id is part of the name, so a row can be matched to its sale by text: id 3 gives "Cliente
    // 3".
    sale["customer_name"] = "Cliente " + std::to_string(id);
    sale["professional_name"] = "Ana";
    sale["sale_items"] = Json::array();
    sale["sale_payments"] = Json::array();
    return sale;
}

// Keeps the order given. Tests pass sales oldest first, and the dialog is expected to turn them
// round, so the last element here is row 0 on screen.
std::vector<Sale> salesOf(const std::vector<Json>& list)
{
    std::vector<Sale> sales;
    for (const Json& j : list)
        sales.push_back(Sale::fromJson(j));
    return sales;
}

// For a pause a test looks into before it ends, then waits out: on a machine whose cores are all busy, a look
// meant for right after the pause starts can come a second late.
constexpr std::chrono::milliseconds salesCashierWatchedPause {1500};

} // namespace

// Qt Test runs each private slot as a test, apart from init and cleanup, which wrap every one, and
// the slots ending in _data, which feed the table of the test they are named after. Helpers
// therefore stay outside the slots section, or they would be run as tests too.
class TestCashierSalesDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void listsLastFirstWithCountsAndTotal_data();
    void listsLastFirstWithCountsAndTotal();
    void rowShowsCustomerDiscountAndStatus();
    void cancelButtonsFollowTheRight_data();
    void cancelButtonsFollowTheRight();
    void emptyReasonIsRefused();
    void canceledSaleTurnsRowAndCardClosesByHandle();
    void failedCancelShowsTheErrorCard();
    void oneCancellationPerSaleAtATime();
    void positionOpensTheSalesAndRefreshes();
    void screenshots();

private:
    // Replaces the whole stored access map, not just one key, so "sales" has to be written along
    // with the cancel right.
    void grant(bool cancel)
    {
        Json accesses = Json::object();
        accesses["cancel_sale"] = cancel;
        accesses["sales"] = true;
        LocalStore::instance().set(QString(StoreKey::accesses), accesses);
    }
    // Searches the whole subtree afresh on each call. Tests index the result as the display order,
    // with the last sale at 0, and call it again after a cancellation to read the row as it is
    // then.
    QList<QWidget*> rows(QWidget* dialog) const { return dialog->findChildren<QWidget*>(QStringLiteral("saleRow")); }
    // Takes a display index, not a sale id. The click is delivered synchronously, so the reason
    // layer can be looked up at once; a null return means that the press opened nothing.
    OverlayLayer* openReason(CashierSalesDialog* dialog, int row)
    {
        QTest::mouseClick(child<QToolButton>(rows(dialog).at(row), "saleCancelButton"), Qt::LeftButton);
        const QList<OverlayLayer*> open = layersWith(QStringLiteral("cancelSaleDialog"));
        return open.isEmpty() ? nullptr : open.first();
    }

    // Owns the fake backend and the signed-in session. A new one per test means that recorded
    // requests and canned replies don't carry over to the next.
    std::unique_ptr<BackendFixture> m_fixture;
    // Turns null by itself if the window is destroyed elsewhere, which keeps the delete in cleanup
    // harmless.
    QPointer<RootWindow> m_root;
};

// The reset of cached rights and controllers comes before any dialog exists, so nothing from the
// previous test is seen. A test that needs a longer pause or other rights sets them in its own
// body, after this has run.
void TestCashierSalesDialog::init()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 1);
    shortenTimings();
    AccessRights::resetForTests();
    ControllerRegistry::instance().clearForTests();
    m_root = GuiHelpers::showRoot();
    // Each fixture has its own backend, so the address has to be set again for every test.
    ApiCore::api = m_fixture->backend.apiUrl();
    // Cancelling is allowed by default; the test about the right overwrites this.
    grant(true);
}

// The window goes before the fixture, so widgets are torn down while the backend they talk to
// still exists.
void TestCashierSalesDialog::cleanup()
{
    ControllerRegistry::instance().clearForTests();
    delete m_root;
    m_fixture.reset();
    AccessRights::resetForTests();
}

// Each row gives the sales oldest first, then the expected ids from top to bottom, the two chip
// counts, the revenue and the subtitle.
void TestCashierSalesDialog::listsLastFirstWithCountsAndTotal_data()
{
    QTest::addColumn<std::vector<Json>>("sales");
    QTest::addColumn<QList<qint64>>("order");
    // Text columns are QString because Qt Test converts a plain literal in a row to that type; a
    // column of another type would not match the data.
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("canceled");
    QTest::addColumn<QString>("revenue");
    QTest::addColumn<QString>("count");
    // Only done sales make up the revenue: 10 + 20 + 30 = 60, with the canceled 50 left out. The
    // subtitle still counts all four.
    QTest::newRow("three done, one canceled") << std::vector<Json> {saleJson(1, "DONE", 10), saleJson(2, "DONE", 20),
        saleJson(3, "DONE", 30), saleJson(4, "CANCELED", 50)}
                                              << QList<qint64> {4, 3, 2, 1} << "3"
                                              << "1"
                                              << "R$ 60,00"
                                              << "4 vendas";
    // The open sale of 99 is listed and counted in the subtitle, but is in neither chip nor the
    // revenue: 10.1 + 0.2 shows as 10,30.
    QTest::newRow("an open sale counts nowhere")
        << std::vector<Json> {saleJson(1, "DONE", 10.1), saleJson(2, "OPEN", 99), saleJson(3, "DONE", 0.2)}
        << QList<qint64> {3, 2, 1} << "2"
        << "0"
        << "R$ 10,30"
        << "3 vendas";
    // Covers the singular "venda", and a revenue of zero when the only sale is canceled.
    QTest::newRow("one") << std::vector<Json> {saleJson(7, "CANCELED", 5)} << QList<qint64> {7} << "0"
                         << "1"
                         << "R$ 0,00"
                         << "1 venda";
    // Zero takes the plural, and this is the one row in which the empty label must be present.
    QTest::newRow("none") << std::vector<Json>() << QList<qint64>() << "0"
                          << "0"
                          << "R$ 0,00"
                          << "0 vendas";
}

void TestCashierSalesDialog::listsLastFirstWithCountsAndTotal()
{
    QFETCH(std::vector<Json>, sales);
    QFETCH(QList<qint64>, order);
    QFETCH(QString, done);
    QFETCH(QString, canceled);
    QFETCH(QString, revenue);
    QFETCH(QString, count);
    OverlayLayer* layer = CashierSalesDialog::show(salesOf(sales));
    QCOMPARE(child<QLabel>(layer, "cashierDialogTitleLabel")->text(), QStringLiteral("Vendas do Caixa"));
    QCOMPARE(child<QLabel>(layer, "cashierDialogSubtitleLabel")->text(), count);
    QList<qint64> shown;
    // Reads the id from a property on the row widget, so the order is checked without relying on
    // any visible text.
    for (QWidget* row : rows(layer))
        shown << row->property("saleId").toLongLong();
    QCOMPARE(shown, order);
    QCOMPARE(child<QLabel>(layer, "salesDoneChipCountLabel")->text(), done);
    QCOMPARE(child<QLabel>(layer, "salesCanceledChipCountLabel")->text(), canceled);
    QCOMPARE(child<QLabel>(layer, "salesRevenueLabel")->text(), revenue);
    // Compares presence with emptiness, which covers both directions: the label must exist for no
    // sales and must not exist otherwise.
    QCOMPARE(bool(layer->findChild<QLabel*>(QStringLiteral("salesEmptyLabel"))), sales.empty());
    QVERIFY2(m_fixture->backend.requests().isEmpty(), "it asks for nothing of its own");
}

// Three sales cover the special cases: no customer name with a discount, markup in the name and
// status, and a canceled one.
void TestCashierSalesDialog::rowShowsCustomerDiscountAndStatus()
{
    Json counter = saleJson(1, "DONE", 45);
    // Without a name the row must fall back to "Venda Balcão".
    counter.erase("customer_name");
    counter["discount"] = 5;
    // A status the dialog doesn't know must be shown as it came, with a grey stripe, and its tags
    // must appear as literal characters.
    Json markup = saleJson(2, "<b>RASCUNHO</b>", 10);
    markup["customer_name"] = "<b>Zé</b>";
    OverlayLayer* layer = CashierSalesDialog::show(salesOf({counter, markup, saleJson(3, "CANCELED", 20)}));
    const QList<QWidget*> shown = rows(layer);
    QCOMPARE(shown.size(), 3);
    struct Expected {
        const char* customer;
        const char* badge;
        const char* total;
        bool discount;
        QColor stripe;
    };
    // In display order, so the reverse of the list passed in: sale 3, then 2, then 1. The total of
    // sale 1 stays at 45 although it has a discount of 5; the discount is shown beside it, not
    // subtracted.
    const Expected expected[] = {
        {"Cliente 3", "Cancelada", "R$ 20,00", false, CashierEntryFields::debit},
        {"<b>Zé</b>", "<b>RASCUNHO</b>", "R$ 10,00", false, QColor(0x6B, 0x72, 0x80)},
        {"Venda Balcão", "Realizada", "R$ 45,00", true, CashierEntryFields::credit},
    };
    // The size check above keeps this index within the three expected entries.
    for (int i = 0; i < shown.size(); ++i) {
        const Expected& e = expected[i];
        QWidget* row = shown.at(i);
        // Compares the full text, since an elided label may paint a shortened one when the row is
        // narrow.
        QCOMPARE(child<ElidedLabel>(row, "saleCustomerLabel")->fullText(), QString::fromUtf8(e.customer));
        QCOMPARE(child<QLabel>(row, "saleStatusBadge")->text(), QString::fromUtf8(e.badge));
        QCOMPARE(child<QLabel>(row, "saleTotalLabel")->text(), QString::fromUtf8(e.total));
        QCOMPARE(bool(row->findChild<QLabel*>(QStringLiteral("saleDiscountLabel"))), e.discount);
        QCOMPARE(child<QFrame>(row, "saleStripe")->property("colour").value<QColor>(), e.stripe);
        QCOMPARE(child<QLabel>(row, "saleTimeLabel")->text(), QStringLiteral("10/05/2024 09:05"));
        QCOMPARE(child<QToolButton>(row, "saleDetailsButton")->toolTip(), QStringLiteral("Ver detalhes"));
    }
    QCOMPARE(child<QLabel>(shown.at(2), "saleDiscountLabel")->text(), QStringLiteral("- R$ 5,00"));
    QVERIFY(GuiHelpers::labelsArePlain(layer));

    // The detail of that one sale, over this dialog, which stays as it was.
    QTest::mouseClick(child<QToolButton>(shown.at(1), "saleDetailsButton"), Qt::LeftButton);
    const QList<OverlayLayer*> details = layersWith(QStringLiteral("salesInfo"));
    QCOMPARE(details.size(), 1);
    // Row 1 holds sale 2, so this proves that the button opens its own row's sale and not the
    // first or last one.
    QCOMPARE(qobject_cast<SaleDetailsDialog*>(details.first()->content())->sale().id, std::optional<qint64>(2));
    details.first()->close();
    QVERIFY(!layer->isClosed());
    QVERIFY(m_fixture->backend.requests().isEmpty());
}

// The right must be a JSON true inside a map. Anything else counts as denied, so no row gets a
// cancel button.
void TestCashierSalesDialog::cancelButtonsFollowTheRight_data()
{
    QTest::addColumn<Json>("accesses");
    QTest::addColumn<QList<bool>>("buttons"); // per row, last sale first
    // For sales passed as canceled, open, done, the rows read done, open, canceled. Even with the
    // right, the canceled one has no button.
    const QList<bool> allowed {true, true, false};
    Json granted = Json::object();
    granted["cancel_sale"] = true;
    Json denied = Json::object();
    denied["cancel_sale"] = false;
    QTest::newRow("with the right") << granted << allowed;
    QTest::newRow("denied") << denied << QList<bool> {false, false, false};
    // The text "true" is not a boolean and must not be taken as one.
    QTest::newRow("given as text") << json::parse(QByteArray(R"({"cancel_sale": "true"})"))
                                   << QList<bool> {false, false, false};
    // An array that merely contains the name of the right grants nothing.
    QTest::newRow("not a map") << Json::array({"cancel_sale"}) << QList<bool> {false, false, false};
}

void TestCashierSalesDialog::cancelButtonsFollowTheRight()
{
    QFETCH(Json, accesses);
    QFETCH(QList<bool>, buttons);
    // Stored before the dialog is built, and in place of the full grant made in init.
    LocalStore::instance().set(QString(StoreKey::accesses), accesses);
    OverlayLayer* layer = CashierSalesDialog::show(
        salesOf({saleJson(1, "CANCELED", 5), saleJson(2, "OPEN", 5), saleJson(3, "DONE", 5)}));
    QList<bool> shown;
    for (QWidget* row : rows(layer))
        shown << bool(row->findChild<QToolButton*>(QStringLiteral("saleCancelButton")));
    QCOMPARE(shown, buttons);
}

// Only a truly empty reason is refused; two blanks are accepted, as the test of a successful
// cancellation shows. Closing the refused dialog must leave no trace: no signal, no request, no
// progress layer.
void TestCashierSalesDialog::emptyReasonIsRefused()
{
    auto* dialog = new CashierSalesDialog(salesOf({saleJson(12, "DONE", 10)}));
    Navigator::instance().showDialog(dialog);
    OverlayLayer* reason = openReason(dialog, 0);
    QVERIFY(reason);
    QCOMPARE(child<QLabel>(reason, "cashierDialogTitleLabel")->text(), QStringLiteral("Cancelar Venda #12"));
    auto* edit = child<QPlainTextEdit>(reason, "cancelReasonTextEdit");
    // Waits, because focus may reach the edit only after the event loop has run.
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->placeholderText(), QStringLiteral("Ex: Erro no lançamento..."));
    QTest::mouseClick(child<QPushButton>(reason, "cancelSaleConfirmButton"), Qt::LeftButton);
    // The refusal keeps the dialog open, so the user can type a reason and press again.
    QVERIFY(!reason->isClosed());
    QVERIFY(child<QLabel>(reason, "cancelReasonErrorLabel")->isVisible());
    QCOMPARE(child<QLabel>(reason, "cancelReasonErrorLabel")->text(), QStringLiteral("Insira um motivo."));
    // A cancellation starts with this signal, before anything is sent.
    QSignalSpy asked(&SalesController::shared(), &SalesController::changed);
    QTest::mouseClick(child<QPushButton>(reason, "cancelSaleCloseButton"), Qt::LeftButton);
    QVERIFY(reason->isClosed());
    QCOMPARE(asked.size(), 0);
    QVERIFY(m_fixture->backend.requests().isEmpty());
    QVERIFY(layersWith(QStringLiteral("cancelSaleProgress")).isEmpty());
}

void TestCashierSalesDialog::oneCancellationPerSaleAtATime()
{
    // A second press on the row's button opened a second reason dialog, and each could send its cancellation.
    FakeBackend::Reply held(200, R"({"result": true})");
    // The backend records the request but holds its answer until releaseHeld, which lets the test
    // act while the cancellation is under way.
    held.hang = true;
    m_fixture->backend.on("DELETE", QStringLiteral("/sales/2"), held);
    auto* dialog = new CashierSalesDialog(salesOf({saleJson(1, "DONE", 10), saleJson(2, "DONE", 20)}));
    Navigator::instance().showDialog(dialog);
    QSignalSpy finished(dialog, &CashierSalesDialog::cancelFinished);
    // Row 0 is sale 2, which is why the held reply is registered for /sales/2.
    auto* cancel = child<QToolButton>(rows(dialog).at(0), "saleCancelButton"); // last first
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(layersWith(QStringLiteral("cancelSaleDialog")).size(), 1);
    OverlayLayer* reason = layersWith(QStringLiteral("cancelSaleDialog")).first();
    QTest::keyClicks(child<QPlainTextEdit>(reason, "cancelReasonTextEdit"), QStringLiteral("erro"));
    auto* confirm = child<QPushButton>(reason, "cancelSaleConfirmButton");
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTest::mouseClick(confirm, Qt::LeftButton);
    // Waits for the request to reach the backend, so the next press surely happens during the
    // cancellation. The count is taken again after the reply, when a second DELETE sent meanwhile
    // would show up.
    QTRY_COMPARE(m_fixture->backend.requestsTo("DELETE", QStringLiteral("/sales/2")).size(), 1);
    // Still on its way: the row's button opens nothing.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(layersWith(QStringLiteral("cancelSaleDialog")).isEmpty());
    m_fixture->backend.releaseHeld();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(m_fixture->backend.requestsTo("DELETE", QStringLiteral("/sales/2")).size(), 1);
}

// Follows a cancellation from the reason to the success card, and checks the dialog before, during
// and after the reply.
void TestCashierSalesDialog::canceledSaleTurnsRowAndCardClosesByHandle()
{
    FakeBackend::Reply held(200, R"({"result": true})");
    held.hang = true;
    m_fixture->backend.on("DELETE", QStringLiteral("/sales/2"), held);
    // Set after init has shortened the timings. The card must still be there when it is inspected
    // and when another dialog opens over it, and must then close within the default wait.
    timings().successCard = salesCashierWatchedPause;
    auto* dialog
        = new CashierSalesDialog(salesOf({saleJson(1, "DONE", 10), saleJson(2, "OPEN", 20), saleJson(3, "DONE", 30)}));
    Navigator::instance().showDialog(dialog);
    QSignalSpy finished(dialog, &CashierSalesDialog::cancelFinished);
    // Row 1 is sale 2, the open one, so this also shows that a sale need not be done to be
    // canceled.
    OverlayLayer* reason = openReason(dialog, 1);
    QTest::keyClicks(child<QPlainTextEdit>(reason, "cancelReasonTextEdit"), QStringLiteral("  "));
    QTest::mouseClick(child<QPushButton>(reason, "cancelSaleConfirmButton"), Qt::LeftButton);
    QVERIFY2(reason->isClosed(), "blanks pass");
    QTRY_COMPARE(layersWith(QStringLiteral("cancelSaleProgress")).size(), 1);
    QCOMPARE(child<QLabel>(layersWith(QStringLiteral("cancelSaleProgress")).first(), "cancelSaleProgressLabel")->text(),
        QStringLiteral("Cancelando venda..."));
    // A press outside the progress layer must not dismiss it while the request is pending.
    GuiHelpers::clickBarrier(layersWith(QStringLiteral("cancelSaleProgress")).first());
    QCOMPARE(layersWith(QStringLiteral("cancelSaleProgress")).size(), 1);
    QTRY_COMPARE(m_fixture->backend.requestsTo("DELETE", QStringLiteral("/sales/2")).size(), 1);
    // The request has arrived but has no answer yet, so the progress stays and nothing is reported
    // as finished.
    QCOMPARE(layersWith(QStringLiteral("cancelSaleProgress")).size(), 1);
    QCOMPARE(finished.size(), 0);
    m_fixture->backend.releaseHeld();

    QTRY_COMPARE(finished.size(), 1);
    // The signal's first argument says whether the cancellation succeeded.
    QVERIFY(finished.first().first().toBool());
    QCOMPARE(m_fixture->backend.requestsTo("DELETE", QStringLiteral("/sales/2")).size(), 1);
    // The reason is sent exactly as typed, blanks included, with no trimming.
    QCOMPARE((*m_fixture->backend.requestsTo("DELETE", QStringLiteral("/sales/2")).first().json)["reason"], Json("  "));
    QVERIFY(layersWith(QStringLiteral("cancelSaleProgress")).isEmpty());
    // Looked up again after the change instead of reusing a pointer taken before it.
    QWidget* row = rows(dialog).at(1);
    QCOMPARE(child<QLabel>(row, "saleStatusBadge")->text(), QStringLiteral("Cancelada"));
    QVERIFY(!row->findChild<QToolButton*>(QStringLiteral("saleCancelButton")));
    QCOMPARE(child<QLabel>(dialog, "salesCanceledChipCountLabel")->text(), QStringLiteral("1"));
    // 10 + 30 from the two done sales. The canceled sale was open and never part of the sum, so
    // only the canceled chip moves, from 0 to 1.
    QCOMPARE(child<QLabel>(dialog, "salesRevenueLabel")->text(), QStringLiteral("R$ 40,00"));
    QCOMPARE(layersWith(QStringLiteral("successCard")).size(), 1);
    QCOMPARE(child<QLabel>(layersWith(QStringLiteral("successCard")).first(), "successCardLabel")->text(),
        QStringLiteral("Venda cancelada com sucesso!"));

    // Used to close "the topmost dialog" after 2 s, which by then was the one opened over the card.
    auto* later = new QLabel(QStringLiteral("aberto depois"));
    later->setObjectName(QStringLiteral("openedMeanwhile"));
    // Now the topmost layer, over the success card. The guarded pointer turns null if the layer is
    // destroyed, so the check below catches both closing and deletion.
    QPointer<OverlayLayer> meanwhile = Navigator::instance().showDialog(later);
    QTRY_VERIFY(layersWith(QStringLiteral("successCard")).isEmpty());
    QVERIFY(meanwhile && !meanwhile->isClosed());
    // The sales dialog must still sit in a layer: only the card itself has gone.
    QVERIFY(OverlayLayer::containing(dialog));
}

// On a server error the finished signal carries false, the row keeps its status, and the error
// card shows a fixed sentence, not the "recusado" sent by the backend.
void TestCashierSalesDialog::failedCancelShowsTheErrorCard()
{
    m_fixture->backend.on("DELETE", QStringLiteral("/sales/1"), FakeBackend::Reply(500, R"({"messages": "recusado"})"));
    auto* dialog = new CashierSalesDialog(salesOf({saleJson(1, "DONE", 10)}));
    Navigator::instance().showDialog(dialog);
    QSignalSpy finished(dialog, &CashierSalesDialog::cancelFinished);
    OverlayLayer* reason = openReason(dialog, 0);
    QTest::keyClicks(child<QPlainTextEdit>(reason, "cancelReasonTextEdit"), QStringLiteral("engano"));
    QTest::mouseClick(child<QPushButton>(reason, "cancelSaleConfirmButton"), Qt::LeftButton);
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(!finished.first().first().toBool());
    QVERIFY(layersWith(QStringLiteral("cancelSaleProgress")).isEmpty());
    const QList<OverlayLayer*> cards = layersWith(QStringLiteral("errorCard"));
    QCOMPARE(cards.size(), 1);
    QCOMPARE(child<QLabel>(cards.first(), "errorCardMessageLabel")->text(),
        QStringLiteral("Não foi possível cancelar a venda."));
    QCOMPARE(child<QLabel>(cards.first(), "errorCardTitleLabel")->text(), QStringLiteral("Erro"));
    QCOMPARE(child<QLabel>(rows(dialog).at(0), "saleStatusBadge")->text(), QStringLiteral("Realizada"));
    QVERIFY(layersWith(QStringLiteral("successCard")).isEmpty());
}

// Opens the sales from the position dialog and checks that closing them makes it load its figures
// again.
void TestCashierSalesDialog::positionOpensTheSalesAndRefreshes()
{
    // Used twice, to build the dialog and as the backend's reply, so the sales are the same before
    // and after the reload.
    const QByteArray check = R"({"cashier": 12, "entries": [], "sales": [
        {"id": 1, "status": "DONE", "total": 10.0, "sale_items": [], "sale_payments": []},
        {"id": 2, "status": "DONE", "total": 20.0, "sale_items": [], "sale_payments": []}]})";
    // Deliberately differs from the 30 the dialog starts with: seeing 20 at the end proves that
    // the amount came from the reload.
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/12/position"),
        FakeBackend::Reply(200, R"({"id": 12, "total": 20.0, "closing": 20.0, "payments": []})"));
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"), FakeBackend::Reply(200, check));
    auto* position
        = new CashierPositionDialog({CashierPosition::fromJson(json::parse(QByteArray(R"({"id": 12, "total": 30.0,
        "closing": 30.0, "payments": []})")))},
            {CashierCheck::fromJson(json::parse(check))});
    Navigator::instance().showDialog(position);
    QSignalSpy reloaded(position, &CashierPositionDialog::reloaded);
    QTest::mouseClick(child<QPushButton>(position, "positionSalesButton"), Qt::LeftButton);
    const QList<OverlayLayer*> opened = layersWith(QStringLiteral("salesCashier"));
    QCOMPARE(opened.size(), 1);
    auto* sales = qobject_cast<CashierSalesDialog*>(opened.first()->content());
    QCOMPARE(sales->sales().size(), size_t(2));
    // The dialog's own list is already in display order, last sale first, not just its rows.
    QCOMPARE(sales->sales().front().id, std::optional<qint64>(2));
    QTest::mouseClick(child<QPushButton>(opened.first(), "salesCloseButton"), Qt::LeftButton);
    // The reload goes through the backend, so its signal has to be waited for before the label is
    // read.
    QTRY_COMPARE(reloaded.size(), 1);
    QCOMPARE(child<QLabel>(position, "closingAmountLabel")->text(), QStringLiteral("R$ 20,00"));
}

// Runs only when the environment variable is set and not empty; otherwise it is skipped. It checks
// little beyond the window size and that both pictures were saved.
void TestCashierSalesDialog::screenshots()
{
    if (qEnvironmentVariableIsEmpty("BRISANEL_SCREENSHOT_DIR"))
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    // Answers the cashier check with an open but empty cashier, for the home screen behind the
    // dialog.
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"),
        FakeBackend::Reply(200, R"({"cashier": 9, "entries": [], "sales": []})"));
    Navigator::instance().replaceAllNamed(Routes::home, 0);
    QTest::qWait(500); // a picture only: lets the counter load and lay out, no state to wait on
    m_root->showNormal();
    m_root->resize(1400, 800);
    QTest::qWait(200); // a picture only: lets layout and polish settle, no state to wait on
    // A window manager can refuse the requested size, which would make the pictures differ between
    // machines.
    QCOMPARE(m_root->size(), QSize(1400, 800));
    Json discounted = saleJson(4, "DONE", 45);
    discounted["discount"] = 5;
    Json counter = saleJson(5, "OPEN", 12.5);
    counter.erase("customer_name");
    auto* dialog = new CashierSalesDialog(
        salesOf({saleJson(1, "DONE", 10), saleJson(2, "DONE", 20), saleJson(3, "CANCELED", 50), discounted, counter}));
    Navigator::instance().showDialog(dialog);
    QTest::qWait(150); // a picture only: lets layout and polish settle, no state to wait on
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    // Saving returns false if the folder is missing or can't be written to, and that fails the
    // test.
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("sales_cashier.png"))));
    OverlayLayer* reason = openReason(dialog, 0);
    // Pressed with no reason typed, so the dialog stays open and the picture includes the error
    // text.
    QTest::mouseClick(child<QPushButton>(reason, "cancelSaleConfirmButton"), Qt::LeftButton);
    QTest::qWait(150); // a picture only: lets layout and polish settle, no state to wait on
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("sales_cashier_reason.png"))));
    reason->close();
}

// Supplies main with a QApplication, which the widgets need. The include after it is required
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestCashierSalesDialog)
#include "tst_cashier_sales_dialog.moc"
