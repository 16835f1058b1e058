/*
 * Runs the payment dialog, the credit card dialog and the sales controller in a real window
 * against a fake HTTP back-end, and checks both what the screen shows and what is sent. Each test
 * gets its own back-end and root window: replies are registered first, a dialog is opened,
 * payments are made through its widgets, then its texts, its payments and the recorded requests
 * are compared. The later tests follow a sale past the POST: read-back, fiscal documents, closing
 * of the tab, and the lookup in the register when the reply was lost. The helpers share fixed ids
 * and amounts, so a change to one fixture has to be carried into the others.
 */
#include "app/controllers/sales_controller.h"
#include "app/controllers/sales_counter_state.h"
#include "app/views/sales/credit_card_dialog.h"
#include "app/views/sales/payment_dialog.h"
#include "platform/app_info.h"
#include "platform/controller_registry.h"
#include "platform/format.h"
#include "platform/local_store.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "services/store_keys.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QtTest>

using GuiHelpers::child;
using GuiHelpers::layersWith;

namespace {

// Builds one row as the dialog receives it. The discount belongs to the whole row and not to each
// unit: 2 x 50.00 with a discount of 10.00 gives a subtotal of 90.00.
Json paymentRow(const char* type, qint64 id, double amount, qint64 quantity, double discount)
{
    return Json {{"name", "Item"}, {"quantity", quantity}, {"amount", amount}, {"item_id", id}, {"item_type", type},
        {"discount", discount}, {"subtotal", amount * double(quantity) - discount}, {"point", 0}, {"courtesy", 0},
        {"discount_reason", ""}, {"available", 10.0}, {"items", nullptr}};
}

// 2 x 50.00 less 10.00 and 1 x 60.00: 150.00 to pay.
Json standardRows()
{
    return Json::array({paymentRow("Product", 5, 50.0, 2, 10.0), paymentRow("Service", 8, 60.0, 1, 0.0)});
}

// Ids 1 and 5 differ only in the case of the first letter, which lets the tests prove that cash is
// recognised by the exact name. The ids also end up in the object names of the cards, such as
// paymentMethod_1.
Json paymentMethods()
{
    return Json {{"payment_methods",
        Json::array({{{"id", 1}, {"name", "Dinheiro"}}, {{"id", 2}, {"name", "Pix"}},
            {{"id", 3}, {"name", "Cartão de Crédito"}}, {{"id", 4}, {"name", "Cartão de Débito"}},
            {{"id", 5}, {"name", "dinheiro"}}})}};
}

// Reads a label, found by object name, from the last layer of the given name. A missing layer or
// label gives a marker text instead of a null access, so the failing comparison prints which of
// the two was absent.
QString layerText(const QString& layer, const char* label)
{
    const auto layers = layersWith(layer);
    if (layers.isEmpty())
        return QStringLiteral("<no ") + layer + QLatin1Char('>');
    auto* found = layers.last()->content()->findChild<QLabel*>(QString::fromLatin1(label));
    return found ? found->text() : QStringLiteral("<no label>");
}

// The register's sale that the standard rows paid by Pix become; "sale_items" and "sale_payments" as listed.
Json listedSale(qint64 id)
{
    // The ids repeat what openModal() charges: cashier 77, professional 3, charged 4. The lookup
    // tests need this sale to equal the posted one, so a change in standardRows() or openModal()
    // must be made here too. The types differ on purpose from the posted body: amounts are text
    // here and the method id is a number, while the body sends item amounts as numbers and the
    // method id as text.
    return Json {{"id", id}, {"cashier_id", 77}, {"status", "DONE"}, {"customer_id", nullptr}, {"professional_id", 3},
        {"charged_id", 4}, {"discount", 10.0}, {"total", 150.0},
        {"sale_items",
            Json::array({{{"id", 1}, {"item_type", "Product"}, {"item_id", 5}, {"quantity", 2}, {"amount", "50.00"}},
                {{"id", 2}, {"item_type", "Service"}, {"item_id", 8}, {"quantity", 1}, {"amount", "60.00"}}})},
        {"sale_payments",
            Json::array(
                {{{"id", 1}, {"payment_method_id", 2}, {"payment_method_name", "Pix"}, {"amount", "150.00"}}})}};
}

// The reply of the register check. Its cashier is the 77 that openModal() charges to, and the
// sales passed in are the ones a lost sale is searched among.
Json cashierCheck(Json sales)
{
    return Json {{"cashier", 77}, {"entries", Json::array()}, {"sales", std::move(sales)}};
}

// A reply that breaks the connection in place of answering. The request still reaches the back-end
// and is recorded, so the client cannot tell whether the sale was made.
FakeBackend::Reply droppedReply()
{
    FakeBackend::Reply reply;
    reply.drop = true;
    return reply;
}

// Gives the recorded requests as "METHOD path" in their order of arrival. Comparing the whole list
// catches a missing request as well as an extra or misplaced one.
QStringList requestLines(const FakeBackend& backend)
{
    QStringList lines;
    for (const auto& request : backend.requests())
        lines << request.method + QLatin1Char(' ') + request.path;
    return lines;
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data supplies
// the rows for the test of the same name. init() and cleanup() run around each row, not just
// around each test, so rows cannot lean on what an earlier one left behind.
class TestPayment : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnTheRoundedTotal();
    void chargesWhatTheCounterShows_data();
    void chargesWhatTheCounterShows();
    void cardEnabling_data();
    void cardEnabling();
    void recordsPayments_data();
    void recordsPayments();
    void cashGivesChangeAndRemovalUndoesIt();
    void removingAPaymentWithoutChangeKeepsTheChange();
    void creditCardPayment_data();
    void creditCardPayment();
    void creditDialog();
    void installmentShare_data();
    void installmentShare();
    void finalizePostsOnceAndWaits();
    void refusedPostKeepsThePayments();
    void postedTotalIsTheSumOfTheLines_data();
    void postedTotalIsTheSumOfTheLines();
    void postingChain_data();
    void postingChain();
    void tabCloseFailureOffersRetry();
    void lostReplyIsLookedUpBeforeARetry_data();
    void lostReplyIsLookedUpBeforeARetry();
    void lostSaleIsFoundByWhatItHolds_data();
    void lostSaleIsFoundByWhatItHolds();
    void unreadableCashierHoldsTheRetry();
    void manyMethodsAreMadeAsScrolled();
    void screenshot();

private:
    PaymentDialog* openModal(Json rows = standardRows(), std::optional<qint64> sourceTab = std::nullopt);
    QPushButton* card(PaymentDialog* modal, int id);
    // Enters one payment as an operator would. A null text keeps the amount the field already
    // offers, which is what remains to be paid.
    void pay(PaymentDialog* modal, int methodId, const QString& typed = QString());

    // Owns the fake back-end with its replies and recorded requests. It is rebuilt for each row,
    // so request counts start from zero.
    std::unique_ptr<BackendFixture> m_fx;
    // Deleted by hand in cleanup(). As a QPointer it turns null if the window is destroyed
    // earlier, and deleting null does nothing.
    QPointer<RootWindow> m_root;
};

// Prepares the state the dialogs rely on: a signed-in session, a visible window and replies for
// the two lists they load. A test that needs another reply registers the same method and path
// again before it opens its dialog.
void TestPayment::init()
{
    m_fx = std::make_unique<BackendFixture>();
    m_fx->signIn(QStringLiteral("tok"), 7);
    m_root = GuiHelpers::showRoot();
    m_root->resize(1400, 800);
    // Set again for each row, because one row of the lost reply test points the address at a
    // closed port.
    ApiCore::api = m_fx->backend.apiUrl();
    m_fx->backend.onJson("GET", QStringLiteral("/payment_methods"), 200, paymentMethods());
    // The pictures are addressed to the local machine, so showing the flags fetches nothing from
    // outside. The flag without a picture is there for the null case in creditCardPayment().
    m_fx->backend.onJson("GET", QStringLiteral("/credit_card_flags"), 200,
        Json::array({{{"id", 11}, {"name", "Visa"}, {"image_url", "http://127.0.0.1:1/visa.png"}},
            {{"id", 12}, {"name", "Master"}, {"image_url", "http://127.0.0.1:1/master.png"}},
            {{"id", 13}, {"name", "Elo"}, {"image_url", nullptr}}}));
}

void TestPayment::cleanup()
{
    // One row shortens this limit to 1.5 seconds. It is restored here and not at the end of that
    // test, since a failed check returns from the test function at once and would leave the short
    // limit to the rows after it.
    ApiCore::inactivityLimit = std::chrono::seconds(60);
    // The window goes before the controllers and the back-end, so its dialogs are destroyed while
    // what they may still refer to exists.
    delete m_root;
    ControllerRegistry::instance().clearForTests();
    m_fx.reset();
}

// Shows a payment dialog for the given rows and returns once its method cards exist. The dialog is
// destroyed when it closes, so a test that goes on past a finished sale keeps a QPointer instead
// of trusting the returned pointer.
PaymentDialog* TestPayment::openModal(Json rows, std::optional<qint64> sourceTab)
{
    PaymentDialog::Charge charge;
    charge.rows = std::move(rows);
    charge.professionalId = 3;
    charge.chargedId = 4;
    charge.cashierId = 77;
    charge.sourceTabId = sourceTab;
    auto* modal = new PaymentDialog(std::move(charge), [] {});
    Navigator::instance().showDialog(modal);
    // The methods arrive by a request, so the cards are not there right after showing. On failure
    // QTRY_VERIFY executes a plain return, which would not compile in a function that returns a
    // pointer, hence the lambda without a result. After a timeout the test is marked as failed,
    // yet this function still goes on and returns the dialog. It waits for id 1, so a list of
    // methods given to a test must contain that id.
    [&] { QTRY_VERIFY(modal->findChild<QPushButton*>(QStringLiteral("paymentMethod_1"))); }();
    return modal;
}

QPushButton* TestPayment::card(PaymentDialog* modal, int id)
{
    // The temporary byte array lives until the end of the whole expression, so the pointer taken
    // from it stays valid during the call. Storing that pointer in a variable first would leave it
    // dangling.
    return child<QPushButton>(modal, QStringLiteral("paymentMethod_%1").arg(id).toLatin1().constData());
}

void TestPayment::pay(PaymentDialog* modal, int methodId, const QString& typed)
{
    // Tests for null and not for empty: only a null text means that the offered amount stays.
    if (!typed.isNull()) {
        // Selecting all makes the first key replace the offered amount instead of adding digits to
        // it.
        modal->valueEdit()->selectAll();
        // The field reads digits as cents and sets the comma itself: "100,00" is typed as 10000
        // and shows as 100,00 again.
        QTest::keyClicks(modal->valueEdit(), QString(typed).remove(QLatin1Char(',')));
    }
    QPushButton* button = card(modal, methodId);
    // A failed check leaves only this function. The click is skipped and the failure is recorded,
    // but the calling test continues with one payment fewer.
    QVERIFY2(button->isEnabled(), qPrintable(button->text()));
    button->click();
}

// The subtotal is before discounts, 2 x 50.00 + 60.00 = 160.00, and the total is after them,
// 150.00. The whole total is offered and selected, so typing replaces it, and nothing can be
// finalized before a payment is made.
void TestPayment::opensOnTheRoundedTotal()
{
    PaymentDialog* modal = openModal();
    QCOMPARE(child<QLabel>(modal, "summarySubtotal")->text(), QStringLiteral("R$ 160,00"));
    QCOMPARE(child<QLabel>(modal, "summaryDiscount")->text(), QStringLiteral("- R$ 10,00"));
    QCOMPARE(child<QLabel>(modal, "summaryTotal")->text(), QStringLiteral("R$ 150,00"));
    QCOMPARE(child<QLabel>(modal, "paymentStatusTitle")->text(), QStringLiteral("A pagar"));
    QCOMPARE(modal->valueEdit()->text(), QStringLiteral("150,00"));
    // Polled, since the selection need not be in place at the moment the text is.
    QTRY_COMPARE(modal->valueEdit()->selectedText(), QStringLiteral("150,00"));
    QCOMPARE(child<QLabel>(modal, "noPaymentsLabel")->text(), QStringLiteral("Nenhum pagamento\nadicionado"));
    QVERIFY(!modal->finalizeButton()->isEnabled());
    QVERIFY(GuiHelpers::labelsArePlain(modal));
}

void TestPayment::chargesWhatTheCounterShows_data()
{
    QTest::addColumn<QList<double>>("prices"); // one row of one unit each
    QTest::addColumn<double>("discount"); // on the first row
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("total");
    // Each row is rounded before the sum: 0.125 becomes 0.13, twice that is 0.26. Adding first and
    // rounding once would give 0.25.
    QTest::newRow("two rows of half a cent over") << QList<double> {0.125, 0.125} << 0.0 << "R$ 0,26"
                                                  << "R$ 0,26";
    QTest::newRow("three rows of 1.15") << QList<double> {1.15, 1.15, 1.15} << 0.0 << "R$ 3,45"
                                        << "R$ 3,45";
    // The rows round to 10.13 and 0.11, which add up to 10.24. The discount of 0.125 is rounded by
    // itself to 0.13, leaving 10.11.
    QTest::newRow("with a discount") << QList<double> {10.125, 0.105} << 0.125 << "R$ 10,24"
                                     << "R$ 10,11";
}

// Fills the state behind the sales counter, reads its totals, then opens the dialog from that same
// state. The two must agree in text and in cents, because the operator has already told the
// customer the figure on the counter.
void TestPayment::chargesWhatTheCounterShows()
{
    QFETCH(QList<double>, prices);
    QFETCH(double, discount);
    QFETCH(QString, subtotal);
    QFETCH(QString, total);

    SalesCounterState state;
    // The rows get item ids of their own, 100, 101 and so on, so the result does not hang on how
    // rows of the same item would be treated.
    for (qsizetype i = 0; i < prices.size(); ++i)
        state.addSaleRow(QStringLiteral("Item"), 1, 100 + i, QStringLiteral("Service"), 0, prices[i], 10.0, 0,
            QString(), std::nullopt);
    if (discount > 0.0)
        state.setRowDiscount(0, discount, QStringLiteral("motivo"));
    QCOMPARE(Format::moneyCents(state.totalPriceCents()), subtotal);
    QCOMPARE(Format::moneyCents(state.totalCents()), total);

    // Goes through the static open() and not openModal(), so the conversion from counter state to
    // charge is tested too.
    PaymentDialog::open(state, 77);
    QTRY_COMPARE(layersWith(QStringLiteral("salesModal")).size(), 1);
    auto* modal = qobject_cast<PaymentDialog*>(layersWith(QStringLiteral("salesModal")).first()->content());
    QVERIFY(modal);
    QCOMPARE(child<QLabel>(modal, "summarySubtotal")->text(), subtotal);
    QCOMPARE(child<QLabel>(modal, "summaryTotal")->text(), total);
    QCOMPARE(modal->totalCents(), state.totalCents());
    QCOMPARE(modal->remainingCents(), state.totalCents());
    // A discount of zero is shown as a plain amount, without the minus sign in front.
    QCOMPARE(child<QLabel>(modal, "summaryDiscount")->text(),
        state.discountCents() > 0 ? QStringLiteral("- ") + Format::moneyCents(state.discountCents())
                                  : Format::moneyCents(0));
    modal->closeCard();
}

void TestPayment::cardEnabling_data()
{
    // Amounts are in cents, so 15000 stands for 150,00. A card is enabled when something is typed
    // and something is still due, and the typed amount may exceed what is due for cash only, as
    // only cash gives change.
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("typed");
    QTest::addColumn<qint64>("remaining");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("pix, all of it") << "Pix" << qint64(15000) << qint64(15000) << true;
    QTest::newRow("pix, over") << "Pix" << qint64(20000) << qint64(15000) << false;
    QTest::newRow("cash, over") << "Dinheiro" << qint64(20000) << qint64(15000) << true;
    QTest::newRow("lower-case dinheiro is not cash") << "dinheiro" << qint64(20000) << qint64(15000) << false;
    QTest::newRow("nothing typed") << "Dinheiro" << qint64(0) << qint64(15000) << false;
    QTest::newRow("nothing left") << "Dinheiro" << qint64(100) << qint64(0) << false;
}

// The rule is a static function of three values, so it is checked without a window or a request.
void TestPayment::cardEnabling()
{
    QFETCH(QString, name);
    QFETCH(qint64, typed);
    QFETCH(qint64, remaining);
    QFETCH(bool, enabled);
    QCOMPARE(PaymentDialog::cardEnabled(name, typed, remaining), enabled);
}

void TestPayment::recordsPayments_data()
{
    // A difference of one cent counts as paid, while two cents remain due: 1.11 less 1.10 finishes
    // the sale and 1.12 less 1.10 leaves 0,02 open. The last row guards against binary fractions,
    // where 0.30 - 0.20 comes out slightly under 0.10.
    QTest::addColumn<double>("price");
    QTest::addColumn<QStringList>("steps"); // "method:typed", typed empty: as offered
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("finalize");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("change"); // "Troco" shown; empty: none
    QTest::newRow("pix for all") << 150.0 << QStringList {"2:"} << "0,00" << true << "Pago completo"
                                 << "";
    // The second step types nothing, so cash takes the 50,00 offered after the debit payment of
    // 100,00.
    QTest::newRow("split debit then cash")
        << 150.0 << QStringList {"4:100,00", "1:"} << "0,00" << true << "Pago completo"
        << "";
    // The change is what the cash leaves over the 50,00 still due, not over the sale's 150,00.
    QTest::newRow("split debit then cash over")
        << 150.0 << QStringList {"4:100,00", "1:80,00"} << "0,00" << true << "Pago completo"
        << "R$ 30,00";
    QTest::newRow("one cent left") << 1.11 << QStringList {"2:1,10"} << "0,00" << true << "Pago completo"
                                   << "";
    QTest::newRow("two cents left") << 1.12 << QStringList {"2:1,10"} << "0,02" << false << "A pagar"
                                    << "";
    QTest::newRow("ten cents left") << 0.30 << QStringList {"2:0,20"} << "0,10" << false << "A pagar"
                                    << "";
}

void TestPayment::recordsPayments()
{
    QFETCH(double, price);
    QFETCH(QStringList, steps);
    QFETCH(QString, field);
    QFETCH(bool, finalize);
    QFETCH(QString, status);
    QFETCH(QString, change);
    PaymentDialog* modal = openModal(Json::array({paymentRow("Product", 5, price, 1, 0.0)}));
    for (const QString& step : steps) {
        // "4:100,00" splits into method 4 and its amount. "2:" splits into the method and an empty
        // text, which the next line turns into a null string so that pay() keeps the offered
        // amount.
        const QStringList parts = step.split(QLatin1Char(':'));
        pay(modal, parts[0].toInt(), parts[1].isEmpty() ? QString() : parts[1]);
    }
    QCOMPARE(modal->valueEdit()->text(), field);
    QCOMPARE(modal->finalizeButton()->isEnabled(), finalize);
    QCOMPARE(child<QLabel>(modal, "paymentStatusTitle")->text(), status);
    // Without change the whole frame must be absent, not merely show zero.
    if (change.isEmpty())
        QVERIFY(!modal->findChild<QFrame*>(QStringLiteral("paymentChange")));
    else
        QCOMPARE(child<QLabel>(modal, "paymentChangeValue")->text(), change);
    QCOMPARE(modal->payments().size(), size_t(steps.size()));
    // Only the row that pays everything by Pix has these steps. The comparison is on the dumped
    // text, so the order of the keys counts, and so do the forms of the values: id and amounts as
    // text, and a single space in each card field that does not apply.
    if (steps == QStringList {"2:"}) {
        QCOMPARE(json::dump(modal->payments().front()),
            QByteArray(R"({"payment_method_id":"2","amount":"150.00","change_amount":"0.00","parcels":" ",)"
                       R"("credit_card_flag_id":" ","nsu":" ","creditType":" "})"));
    }
    // Both rows with two steps end with the same amounts. When 80,00 is handed over for the 50,00
    // due, the payment still records 50.00.
    if (steps.size() == 2) {
        QCOMPARE(modal->payments()[0]["payment_method_id"], Json("4"));
        QCOMPARE(modal->payments()[0]["amount"], Json("100.00"));
        QCOMPARE(modal->payments()[1]["payment_method_id"], Json("1"));
        QCOMPARE(modal->payments()[1]["amount"], Json("50.00"));
    }
}

// Cash of 200,00 for a sale of 150,00 is kept as two figures, an amount of 150.00 and a change of
// 50.00. The paid sum therefore never exceeds the total, and removing the payment has to restore
// both figures.
void TestPayment::cashGivesChangeAndRemovalUndoesIt()
{
    PaymentDialog* modal = openModal();
    modal->valueEdit()->selectAll();
    QTest::keyClicks(modal->valueEdit(), QStringLiteral("20000"));
    QCOMPARE(modal->valueEdit()->text(), QStringLiteral("200,00"));
    // With 200,00 typed and 150,00 due, a method that gives no change must be disabled.
    QVERIFY(!card(modal, 2)->isEnabled());
    QVERIFY(!card(modal, 5)->isEnabled()); // "dinheiro" is not the cash method
    pay(modal, 1);
    QCOMPARE(modal->payments().front()["amount"], Json("150.00"));
    QCOMPARE(modal->payments().front()["change_amount"], Json("50.00"));
    QCOMPARE(child<QLabel>(modal, "paymentChangeTitle")->text(), QStringLiteral("Troco"));
    QCOMPARE(child<QLabel>(modal, "paymentChangeValue")->text(), QStringLiteral("R$ 50,00"));
    QCOMPARE(child<QLabel>(modal, "summaryPaid")->text(), QStringLiteral("R$ 150,00"));

    child<QPushButton>(modal, "removePaymentButton")->click();
    QCOMPARE(modal->remainingCents(), qint64(15000));
    QCOMPARE(modal->changeCents(), qint64(0));
    QCOMPARE(modal->valueEdit()->text(), QStringLiteral("150,00"));
    // Polled because the frame may outlive the click until the event loop has run.
    QTRY_VERIFY(!modal->findChild<QFrame*>(QStringLiteral("paymentChange")));
    QCOMPARE(child<QLabel>(modal, "paymentStatusTitle")->text(), QStringLiteral("A pagar"));
}

void TestPayment::removingAPaymentWithoutChangeKeepsTheChange()
{
    // 30,00 by card, then 200,00 cash for the 70,00 left: 130,00 of change, which the card never gave.
    PaymentDialog* modal = openModal(Json::array({paymentRow("Service", 8, 100.0, 1, 0.0)}));
    pay(modal, 4, QStringLiteral("30,00"));
    pay(modal, 1, QStringLiteral("200,00"));
    QCOMPARE(child<QLabel>(modal, "paymentChangeValue")->text(), QStringLiteral("R$ 130,00"));
    // The buttons are expected in the order of the payments, so the first one removes the card
    // payment and leaves the cash.
    const QList<QPushButton*> removes = modal->findChildren<QPushButton*>(QStringLiteral("removePaymentButton"));
    QCOMPARE(removes.size(), 2);
    removes.first()->click();
    QCOMPARE(modal->payments().size(), size_t(1));
    QCOMPARE(modal->payments().front()["payment_method_id"], Json("1"));
    // The cash still covers 70,00 and its change stays at 130,00. Only the 30,00 of the removed
    // card becomes due again; the change is not used to cover it.
    QCOMPARE(modal->changeCents(), qint64(13000));
    QTRY_COMPARE(child<QLabel>(modal, "paymentChangeValue")->text(), QStringLiteral("R$ 130,00"));
    QCOMPARE(modal->remainingCents(), qint64(3000));
}

void TestPayment::creditCardPayment_data()
{
    // The flag is a position in the list loaded by init(), counted from zero, and not an id:
    // position 1 is the flag with id 12. The picture's address is what goes out as creditType, and
    // a flag without one sends the text "null".
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("flagId");
    QTest::addColumn<QString>("creditType");
    QTest::newRow("second flag") << 1 << "12"
                                 << "http://127.0.0.1:1/master.png";
    QTest::newRow("flag without image") << 2 << "13"
                                        << "null";
}

void TestPayment::creditCardPayment()
{
    QFETCH(int, flag);
    QFETCH(QString, flagId);
    QFETCH(QString, creditType);
    PaymentDialog* modal = openModal();
    // The credit method does not record a payment by itself. It opens a second dialog, and the
    // payment is added to this one after that dialog is confirmed.
    pay(modal, 3);
    QTRY_VERIFY(!layersWith(QStringLiteral("creditDialog")).isEmpty());
    auto* credit = qobject_cast<CreditCardDialog*>(layersWith(QStringLiteral("creditDialog")).last()->content());
    QVERIFY(credit);
    // The flags come by a request of their own. Waiting for the last of the three positions makes
    // sure that either row's flag can be chosen.
    QTRY_VERIFY(credit->findChild<QPushButton*>(QStringLiteral("creditFlag_2")));
    // The count starts at 1, so two clicks give the 3 instalments expected in the payment and in
    // the badge.
    for (int i = 0; i < 2; ++i)
        child<QPushButton>(credit, "installmentsPlusButton")->click();
    credit->chooseFlag(flag);
    QTest::keyClicks(credit->nsuEdit(), QStringLiteral("ab12"));
    credit->confirmButton()->click();
    QTRY_VERIFY(layersWith(QStringLiteral("creditDialog")).isEmpty());
    QCOMPARE(modal->payments().size(), size_t(1));
    const Json payment = modal->payments().front();
    QCOMPARE(payment["payment_method_id"], Json("3"));
    QCOMPARE(payment["amount"], Json("150.00"));
    QCOMPARE(payment["parcels"], Json("3"));
    QCOMPARE(payment["credit_card_flag_id"], Json(flagId.toStdString()));
    QCOMPARE(payment["nsu"], Json("ab12"));
    QCOMPARE(payment["creditType"], Json(creditType.toStdString()));
    QCOMPARE(child<QLabel>(modal, "parcelsBadge")->text(), QStringLiteral("3x"));
}

// Covers the dialog's own rules: the share of each instalment, the range from 1 to 36, the filter
// on the NSU field and the refusal to confirm without a flag. No payment dialog takes part, so the
// confirm callbacks are empty.
void TestPayment::creditDialog()
{
    auto* credit = new CreditCardDialog(QStringLiteral("150.00"), [](const CreditCardDetails&) {});
    Navigator::instance().showDialog(credit);
    QCOMPARE(child<QLabel>(credit, "creditValueLabel")->text(), QStringLiteral("R$ 150,00"));
    QCOMPARE(credit->installmentLine(), QStringLiteral("R$ 150,00 × 1 = R$ 150,00"));
    QVERIFY(!child<QPushButton>(credit, "installmentsMinusButton")->isEnabled());
    // Three clicks from 1 give 4, and 150.00 / 4 = 37.50.
    for (int i = 0; i < 3; ++i)
        child<QPushButton>(credit, "installmentsPlusButton")->click();
    QCOMPARE(child<QLabel>(credit, "installmentsCountLabel")->text(), QStringLiteral("4×"));
    QCOMPARE(credit->installmentLine(), QStringLiteral("R$ 37,50 × 4 = R$ 150,00"));
    // 36 is accepted as the upper limit. 37 is ignored and the count stays where it was.
    credit->setInstallments(36);
    credit->setInstallments(37);
    QCOMPARE(credit->installments(), 36);
    QVERIFY(!child<QPushButton>(credit, "installmentsPlusButton")->isEnabled());

    // The share is rounded for display, but the end of the line keeps the real value: 3 x 33,33
    // would make 99,99, and 100,00 is shown. This dialog lives on the stack and is never handed to
    // the navigator.
    CreditCardDialog thirds(QStringLiteral("100.00"), [](const CreditCardDetails&) {});
    thirds.setInstallments(3);
    QCOMPARE(child<QLabel>(&thirds, "installmentShareLabel")->text(), QStringLiteral("R$ 33,33"));
    QCOMPARE(thirds.installmentLine(), QStringLiteral("R$ 33,33 × 3 = R$ 100,00"));

    // Pasting must pass the same filter as typing. Hyphen, space, dot and the non-ASCII letter are
    // dropped, which leaves 1234ab.
    QApplication::clipboard()->setText(QStringLiteral("12-34 ab.ç"));
    credit->nsuEdit()->paste();
    QCOMPARE(credit->nsuEdit()->text(), QStringLiteral("1234ab"));
    QTest::keyClicks(credit->nsuEdit(), QStringLiteral("x y-9"));
    QCOMPARE(credit->nsuEdit()->text(), QStringLiteral("1234abxy9"));

    // No flag chosen: the alert, nothing confirmed.
    QVERIFY(!credit->confirmButton()->isEnabled());
    // Called directly, because a click on the disabled button would do nothing and the check
    // inside confirm() would stay untested.
    credit->confirm();
    QCOMPARE(layerText(QStringLiteral("creditFlagAlert"), "creditFlagAlertText"),
        QStringLiteral("Selecione uma bandeira para continuar."));

    // A failed flags request looks like an empty list.
    m_fx->backend.onJson("GET", QStringLiteral("/credit_card_flags"), 500, Json::object());
    CreditCardDialog failed(QStringLiteral("10.00"), [](const CreditCardDetails&) {});
    QTRY_VERIFY(failed.findChild<QLabel*>(QStringLiteral("noFlagsLabel")));
    QCOMPARE(child<QLabel>(&failed, "noFlagsLabel")->text(), QStringLiteral("Nenhuma bandeira disponível"));
}

void TestPayment::installmentShare_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("share");
    QTest::addColumn<QString>("line");
    // Rounded to the nearest cent, as the currency format shows it, not cut.
    QTest::newRow("200.00 in 3") << "200.00" << 3 << "R$ 66,67"
                                 << "R$ 66,67 × 3 = R$ 200,00";
    // 0.50 / 3 is 0.1666..., shown as 0,17 where cutting would give 0,16. Three such shares make
    // 0,51, yet the line still ends with the real 0,50.
    QTest::newRow("0.50 in 3") << "0.50" << 3 << "R$ 0,17"
                               << "R$ 0,17 × 3 = R$ 0,50";
}

void TestPayment::installmentShare()
{
    QFETCH(QString, value);
    QFETCH(int, count);
    QFETCH(QString, share);
    QFETCH(QString, line);
    CreditCardDialog credit(value, [](const CreditCardDetails&) {});
    credit.setInstallments(count);
    QCOMPARE(child<QLabel>(&credit, "installmentShareLabel")->text(), share);
    QCOMPARE(child<QLabel>(&credit, "installmentLineLabel")->text(), line);
}

// The reply to the POST is held back so that the state in between can be observed. The dialog must
// refuse further clicks while it waits, then close once the reply arrives and give way to the card
// of the completed sale. After that the posted body is checked field by field.
void TestPayment::finalizePostsOnceAndWaits()
{
    // The lambda is called on the spot to build a reply with its hang flag set. It is not sent
    // before releaseHeld().
    m_fx->backend.on("POST", QStringLiteral("/sales"), [] {
        FakeBackend::Reply reply(200, R"({"id":456})");
        reply.hang = true;
        return reply;
    }());
    m_fx->backend.onJson("GET", QStringLiteral("/sales/456"), 200,
        Json {{"sale", {{"id", 456}, {"status", "DONE"}, {"sale_items", Json::array()}}}});
    PaymentDialog* modal = openModal();
    QPointer<PaymentDialog> guard {modal};
    pay(modal, 2);
    // A double click followed by a further click gives several chances to post twice. Only one
    // POST may arrive.
    QTest::mouseDClick(modal->finalizeButton(), Qt::LeftButton);
    modal->finalizeButton()->click();
    QTRY_COMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/sales")).size(), 1);
    QCOMPARE(modal->finalizeButton()->text(), QStringLiteral("Finalizando..."));
    QVERIFY(!modal->finalizeButton()->isEnabled());
    m_fx->backend.releaseHeld();
    QTRY_VERIFY(!guard);
    QTRY_VERIFY(!layersWith(QStringLiteral("saleCompletedCard")).isEmpty());
    QCOMPARE(layerText(QStringLiteral("saleCompletedCard"), "saleCompletedBadge"), QStringLiteral("Venda #456"));
    // Counted once more after the sale is complete, in case a second POST was merely queued while
    // the first one was waiting.
    QCOMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/sales")).size(), 1);

    const Json sale = (*m_fx->backend.requestsTo("POST", QStringLiteral("/sales")).first().json)["sale"];
    // The dump separates 150.0 from 150, so this also pins that the totals are sent as real
    // numbers.
    QCOMPARE(json::dump(sale["total"]), QByteArray("150.0"));
    QCOMPARE(json::dump(sale["subtotal"]), QByteArray("160.0"));
    QCOMPARE(json::dump(sale["discount"]), QByteArray("10.0"));
    QCOMPARE(sale["cashier_id"], Json(77));
    QCOMPARE(sale["professional_id"], Json(3));
    QCOMPARE(sale["charged_id"], Json(4));
    // The amount is the price of one unit and the discount is that of the whole line. The back-end
    // therefore gets 50.0 with quantity 2, not a line total of 100.0.
    QCOMPARE(json::dump(sale["sale_items"]),
        QByteArray(R"([{"item_type":"Product","item_id":5,"amount":50.0,"quantity":2,"discount":10.0,)"
                   R"("discount_reason":"","used_points":0},{"item_type":"Service","item_id":8,"amount":60.0,)"
                   R"("quantity":1,"discount":0.0,"discount_reason":"","used_points":0}])"));
    QCOMPARE(sale["reset_design"], Json(0));
    QCOMPARE(json::dump(sale["sale_payments"]),
        QByteArray(R"([{"payment_method_id":"2","amount":"150.00","change_amount":"0.00","parcels":" ",)"
                   R"("credit_card_flag_id":" ","nsu":" ","creditType":" "}])"));
    QCOMPARE(sale["customer_id"], Json(nullptr));
    QCOMPARE(sale["status"], Json("DONE"));
    QCOMPARE(sale["version"], Json(AppInfo::version().toStdString()));
    // Two empty strings would also be equal, so the comparison above proves something only if the
    // version is not empty.
    QVERIFY(!AppInfo::version().isEmpty());
}

// A refusal is a definite answer: the sale was not made. The dialog stays open with its payment
// and the button returns to its first text, so the operator can try again without entering
// anything twice.
void TestPayment::refusedPostKeepsThePayments()
{
    m_fx->backend.onJson("POST", QStringLiteral("/sales"), 422, Json {{"messages", {"Caixa fechado"}}});
    PaymentDialog* modal = openModal();
    pay(modal, 2);
    modal->finalizeButton()->click();
    QTRY_VERIFY(!layersWith(QStringLiteral("errorCard")).isEmpty());
    QCOMPARE(layerText(QStringLiteral("errorCard"), "errorCardTitleLabel"), QStringLiteral("Erro na venda"));
    QVERIFY(!layersWith(QStringLiteral("salesModal")).isEmpty());
    QCOMPARE(modal->payments().size(), size_t(1));
    QTRY_VERIFY(modal->finalizeButton()->isEnabled());
    QCOMPARE(modal->finalizeButton()->text(), QStringLiteral("Finalizar Venda"));
}

void TestPayment::postedTotalIsTheSumOfTheLines_data()
{
    QTest::addColumn<Json>("rows");
    QTest::addColumn<QString>("total"); // shown and posted; empty: nothing is posted

    QTest::newRow("150.00") << standardRows() << "150.0";
    // Summed as reals and rounded once, two lines of 1.00 (1.005 held just under) made 2.01.
    QTest::newRow("two lines of 1.005") << Json::array(
        {paymentRow("Service", 1, 1.005, 1, 0.0), paymentRow("Service", 2, 1.005, 1, 0.0)})
                                        << "2.0";
    // Used to say "Pago completo" with no payment and post a total of -50.0.
    QTest::newRow("below zero") << Json::array({paymentRow("Service", 1, -50.0, 1, 0.0)}) << "";
}

// Posts each set of rows and adds up the posted lines again, in cents, to compare them with the
// posted total. A total that differs from its own lines by a cent would fail here even if the
// screen looked right.
void TestPayment::postedTotalIsTheSumOfTheLines()
{
    QFETCH(Json, rows);
    QFETCH(QString, total);

    m_fx->backend.onJson("POST", QStringLiteral("/sales"), 200, Json {{"id", 456}});
    m_fx->backend.onJson("GET", QStringLiteral("/sales/456"), 200,
        Json {{"sale", {{"id", 456}, {"status", "DONE"}, {"sale_items", Json::array()}}}});
    QPointer<PaymentDialog> modal = openModal(rows);
    // A total below zero leaves nothing to pay, so the method cards are disabled and pay() would
    // fail. In that row the finalize button is already enabled and is pressed without a payment.
    if (!modal->finalizeButton()->isEnabled())
        pay(modal, 2);
    modal->finalizeButton()->click();
    // The sale is stopped before any request: the error card is shown, the dialog stays and no
    // POST is recorded.
    if (total.isEmpty()) {
        QTRY_VERIFY(!layersWith(QStringLiteral("errorCard")).isEmpty());
        QCOMPARE(layerText(QStringLiteral("errorCard"), "errorCardTitleLabel"), QStringLiteral("Erro na venda"));
        QVERIFY(modal);
        QVERIFY(m_fx->backend.requestsTo("POST", QStringLiteral("/sales")).isEmpty());
        return;
    }
    QTRY_VERIFY(!modal);
    const auto posts = m_fx->backend.requestsTo("POST", QStringLiteral("/sales"));
    QCOMPARE(posts.size(), 1);
    const Json sale = (*posts.first().json)["sale"];
    QCOMPARE(QString::fromUtf8(json::dump(sale["total"])), total);
    // Each line is rounded to cents after price times quantity, and its discount is taken off
    // separately. For the standard rows that is 10000 - 1000 + 6000 = 15000.
    qint64 lines = 0;
    for (const Json& item : sale["sale_items"])
        lines += Format::cents(item["quantity"].get<double>() * item["amount"].get<double>())
            - Format::cents(item["discount"].get<double>());
    QCOMPARE(Format::cents(sale["total"].get<double>()), lines);
}

void TestPayment::postingChain_data()
{
    // Each row pairs the unit's fiscal settings and the items of the sale with the full list of
    // requests expected and the outcome on screen. In short, products call for the NFC-e, and
    // services call for the NFS-e if the customer has a tax id.
    QTest::addColumn<Json>("unit");
    QTest::addColumn<Json>("items"); // of the sale read back
    QTest::addColumn<bool>("taxId");
    QTest::addColumn<QByteArray>("postReply");
    QTest::addColumn<int>("getStatus");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("error"); // title of the error card, empty for none
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QStringList>("buttons"); // of "Venda concluída!"; empty: not shown

    const Json product = Json::array({{{"id", 1}, {"item_type", "Product"}, {"quantity", 1}, {"amount", "10.00"}}});
    const Json service = Json::array({{{"id", 2}, {"item_type", "Service"}, {"quantity", 1}, {"amount", "50.00"}}});
    const Json combo = Json::array({{{"id", 3}, {"item_type", "Combo"}, {"quantity", 1}, {"amount", "50.00"}}});
    Json both = product;
    both.push_back(service[0]);
    const Json manual = {{"enabled", true}, {"emission_mode", "MANUAL"}};
    const Json automatic = {{"enabled", true}, {"emission_mode", "AUTO"}};
    const QString post = QStringLiteral("POST /sales");
    const QString get = QStringLiteral("GET /sales/456");
    const QStringList nfceButton {"saleCompletedNfceButton", "saleCompletedNewSaleButton"};
    const QStringList nfseButton {"saleCompletedNfseButton", "saleCompletedNewSaleButton"};
    const QStringList bothButtons {"saleCompletedNfceButton", "saleCompletedNfseButton", "saleCompletedNewSaleButton"};
    const QStringList newSale {"saleCompletedNewSaleButton"};
    const QByteArray ok = R"({"id":456})";

    QTest::newRow("products, NFC-e manual") << Json {{"nfce", manual}} << product << false << ok << 200
                                            << QStringList {post, get} << QString() << "Venda #456" << nfceButton;
    // An automatic emission reads the sale a second time before it sends the document, hence two
    // GETs in a row.
    QTest::newRow("products, NFC-e AUTO")
        << Json {{"nfce", automatic}} << product << false << ok << 200
        << QStringList {post, get, get, "POST /sales/456/send_danfe"} << QString() << QString() << QStringList();
    QTest::newRow("both AUTO: only the NFC-e")
        << Json {{"nfce", automatic}, {"nfse", automatic}} << both << true << ok << 200
        << QStringList {post, get, get, "POST /sales/456/send_danfe"} << QString() << QString() << QStringList();
    // As soon as the NFC-e has to be issued by hand, the NFS-e is not sent automatically either.
    // Both are offered as buttons.
    QTest::newRow("both, NFC-e manual") << Json {{"nfce", manual}, {"nfse", automatic}} << both << true << ok << 200
                                        << QStringList {post, get} << QString() << "Venda #456" << bothButtons;
    QTest::newRow("services with tax id, NFS-e manual")
        << Json {{"nfse", manual}} << service << true << ok << 200 << QStringList {post, get} << QString()
        << "Venda #456" << nfseButton;
    QTest::newRow("services without tax id") << Json {{"nfse", automatic}} << service << false << ok << 200
                                             << QStringList {post, get} << QString() << "Venda #456" << newSale;
    QTest::newRow("combo alone") << Json {{"nfce", manual}} << combo << false << ok << 200 << QStringList {post, get}
                                 << QString() << "Venda #456" << newSale;
    QTest::newRow("NFC-e disabled") << Json {{"nfce", {{"enabled", false}, {"emission_mode", "AUTO"}}}} << product
                                    << false << ok << 200 << QStringList {post, get} << QString() << "Venda #456"
                                    << newSale;
    QTest::newRow("lower-case auto is manual")
        << Json {{"nfce", {{"enabled", true}, {"emission_mode", "auto"}}}} << product << false << ok << 200
        << QStringList {post, get} << QString() << "Venda #456" << nfceButton;
    QTest::newRow("no NFC-e, NFS-e AUTO, services")
        << Json {{"nfse", automatic}} << service << true << ok << 200
        << QStringList {post, get, get, "POST /sales/456/send_nfse"} << QString() << QString() << QStringList();
    // The POST succeeded but its body holds no id. The sale cannot be read back, so there is no
    // GET, no number in the badge and no button for a document.
    QTest::newRow("unreadable id") << Json {{"nfce", manual}} << product << false << QByteArray("ok") << 200
                                   << QStringList {post} << "Venda registrada" << QString() << newSale;
    // The items and the customer are unknown when the read-back fails, so a button is offered for
    // each enabled document, although this sale holds a product only and no tax id.
    QTest::newRow("read-back fails") << Json {{"nfce", manual}, {"nfse", manual}} << product << false << ok << 500
                                     << QStringList {post, get} << "Venda registrada"
                                     << "Venda #456" << bothButtons;
}

// Drives the controller directly with a small posting. The items and the tax id that decide about
// documents come from the sale that is read back, not from what was posted.
void TestPayment::postingChain()
{
    QFETCH(Json, unit);
    QFETCH(Json, items);
    QFETCH(bool, taxId);
    QFETCH(QByteArray, postReply);
    QFETCH(int, getStatus);
    QFETCH(QStringList, requests);
    QFETCH(QString, error);
    QFETCH(QString, badge);
    QFETCH(QStringList, buttons);

    unit["id"] = 7;
    LocalStore::instance().set(StoreKey::unit, unit);
    // Registered as raw text, because one row answers with a body that is not JSON.
    m_fx->backend.onText("POST", QStringLiteral("/sales"), 200, postReply, "application/json");
    Json sale {{"id", 456}, {"status", "DONE"}, {"total", 60}, {"sale_items", items}};
    if (taxId) {
        sale["customer_id"] = 9;
        sale["customer_federal_tax_id"] = "12345678909";
    }
    m_fx->backend.onJson("GET", QStringLiteral("/sales/456"), getStatus, Json {{"sale", sale}});
    // Both emissions fail, so a row with an automatic one ends in an error card that the test can
    // wait for.
    m_fx->backend.onJson("POST", QStringLiteral("/sales/456/send_danfe"), 500, Json {{"message", "x"}});
    m_fx->backend.onJson("POST", QStringLiteral("/sales/456/send_nfse"), 500, Json {{"message", "x"}});

    SalesController& controller = SalesController::shared();
    // The controller is a shared object, so it has to take in the unit settings stored just above.
    controller.reloadUnit();
    SalePosting posting;
    posting.total = Cents(30); // 3 x 0.10 goes out as 0.3
    posting.subtotal = Cents(30);
    QVERIFY(await(controller.create(posting)));
    QTRY_COMPARE(requestLines(m_fx->backend), requests);
    QCOMPARE(json::dump((*m_fx->backend.requests().first().json)["sale"]["total"]), QByteArray("0.3"));
    if (!error.isEmpty()) {
        QTRY_VERIFY(!layersWith(QStringLiteral("errorCard")).isEmpty());
        QCOMPARE(layerText(QStringLiteral("errorCard"), "errorCardTitleLabel"), error);
    }
    if (buttons.isEmpty()) {
        // An automatic emission: its own failure card, then the dialog with only the failed document.
        QTRY_VERIFY(!layersWith(QStringLiteral("errorCard")).isEmpty());
        return;
    }
    QTRY_VERIFY(!layersWith(QStringLiteral("saleCompletedCard")).isEmpty());
    QWidget* completed = layersWith(QStringLiteral("saleCompletedCard")).last()->content();
    QStringList names;
    // The names are gathered in child order, so the check covers the order of the buttons as well
    // as their presence.
    for (auto* button : completed->findChildren<QPushButton*>())
        names << button->objectName();
    QCOMPARE(names, buttons);
    auto* shownBadge = completed->findChild<QLabel*>(QStringLiteral("saleCompletedBadge"));
    QCOMPARE(shownBadge ? shownBadge->text() : QString(), badge);
}

// The sale is recorded first and the tab is closed afterwards, so a failure to close must not look
// like a failed sale. The retry repeats only the closing, and the card of the completed sale waits
// until that has worked.
void TestPayment::tabCloseFailureOffersRetry()
{
    m_fx->backend.onJson("POST", QStringLiteral("/sales"), 200, Json {{"id", 456}});
    m_fx->backend.onJson("PATCH", QStringLiteral("/tabs/12"), 500, Json {{"message", "x"}});
    m_fx->backend.onJson("GET", QStringLiteral("/sales/456"), 200,
        Json {{"sale", {{"id", 456}, {"status", "DONE"}, {"sale_items", Json::array()}}}});
    SalePosting posting;
    posting.total = Cents(100);
    posting.sourceTabId = 12;
    QVERIFY(await(SalesController::shared().create(posting)));
    QTRY_VERIFY(!layersWith(QStringLiteral("tabNotClosedDialog")).isEmpty());
    QCOMPARE(layerText(QStringLiteral("tabNotClosedDialog"), "tabNotClosedText"),
        QStringLiteral("A venda #456 foi registrada, mas a comanda #12 não pôde ser fechada."));
    QVERIFY(layersWith(QStringLiteral("saleCompletedCard")).isEmpty());

    m_fx->backend.onJson("PATCH", QStringLiteral("/tabs/12"), 200, Json {{"tab", {{"id", 12}}}});
    child<QPushButton>(layersWith(QStringLiteral("tabNotClosedDialog")).last()->content(), "tabNotClosedRetryButton")
        ->click();
    QTRY_VERIFY(!layersWith(QStringLiteral("saleCompletedCard")).isEmpty());
    // A single POST among these requests shows that the retry did not sell twice. The outer
    // parentheses are needed because the macro would otherwise split its arguments at the commas
    // inside the braces.
    QCOMPARE(requestLines(m_fx->backend),
        (QStringList {"POST /sales", "PATCH /tabs/12", "PATCH /tabs/12", "GET /sales/456"}));
    const Json patch = *m_fx->backend.requestsTo("PATCH", QStringLiteral("/tabs/12")).last().json;
    // The closing request must carry both the final status and the number of the sale that settled
    // the tab. It is searched as text, so the place of these values in the body is not fixed here.
    QVERIFY(json::dump(patch).contains("\"DONE\""));
    QVERIFY(json::dump(patch).contains("456"));
    QVERIFY(layersWith(QStringLiteral("tabNotClosedDialog")).isEmpty());
}

void TestPayment::lostReplyIsLookedUpBeforeARetry_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("lookedUp"); // the register's sales read before anything is told
    // The first two rows are certain failures: the back-end said no, or the request never left. In
    // the other three the sale may exist although no usable reply came, so the register has to be
    // read first.
    QTest::newRow("refused by the back-end") << "refused" << false;
    QTest::newRow("no connection made") << "unreachable" << false;
    QTest::newRow("connection dropped after sending") << "dropped" << true;
    QTest::newRow("silent past the limit") << "silent" << true;
    QTest::newRow("gateway gave up waiting") << "gateway" << true;
}

void TestPayment::lostReplyIsLookedUpBeforeARetry()
{
    QFETCH(QString, failure);
    QFETCH(bool, lookedUp);
    // Used to say "Erro na venda" for a reply that never came and let the same rows be posted again.
    FakeBackend& backend = m_fx->backend;
    // Both listed sales match what is posted, but 440 is not newer than the last known sale, 450.
    // The lookup must therefore settle on 456.
    LocalStore::instance().set(QString(StoreKey::lastSaleId), 450);
    backend.onJson(
        "GET", QStringLiteral("/cashiers/check"), 200, cashierCheck(Json::array({listedSale(440), listedSale(456)})));
    backend.onJson("GET", QStringLiteral("/sales/456"), 200,
        Json {{"sale", {{"id", 456}, {"status", "DONE"}, {"sale_items", Json::array()}}}});
    if (failure == QLatin1String("refused")) {
        backend.onJson("POST", QStringLiteral("/sales"), 422, Json {{"messages", {"Caixa fechado"}}});
    } else if (failure == QLatin1String("dropped")) {
        backend.on("POST", QStringLiteral("/sales"), droppedReply());
    } else if (failure == QLatin1String("silent")) {
        // Short enough to keep the test quick. The held reply is never released, so only this
        // limit ends the wait.
        ApiCore::inactivityLimit = std::chrono::milliseconds(1500);
        FakeBackend::Reply held(200, R"({"id":456})");
        held.hang = true;
        backend.on("POST", QStringLiteral("/sales"), held);
    } else if (failure == QLatin1String("gateway")) {
        backend.onText("POST", QStringLiteral("/sales"), 504, "<html>Gateway Timeout</html>", "text/html");
    }
    PaymentDialog* modal = openModal();
    QPointer<PaymentDialog> guard {modal};
    pay(modal, 2);
    // Done after the dialog has opened, because its methods still have to load from the fake
    // back-end. Listening and closing yields a port number that was free a moment ago, so the
    // connection is refused.
    if (failure == QLatin1String("unreachable")) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        ApiCore::api = QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port);
    }
    modal->finalizeButton()->click();
    if (lookedUp) {
        QTRY_VERIFY(!layersWith(QStringLiteral("saleCompletedCard")).isEmpty());
        QCOMPARE(layerText(QStringLiteral("saleCompletedCard"), "saleCompletedBadge"), QStringLiteral("Venda #456"));
        QVERIFY(!guard);
        QVERIFY(layersWith(QStringLiteral("errorCard")).isEmpty());
        // The sale that was found becomes the last known one, so that a later lookup will not take
        // it for a new sale.
        QCOMPARE(LocalStore::instance().get(QString(StoreKey::lastSaleId)), std::optional<Json>(Json(456)));
        QCOMPARE(backend.requestsTo("GET", QStringLiteral("/cashiers/check")).size(), 1);
        // Finding the sale replaces posting it again: the only POST is the one whose reply was
        // lost.
        QCOMPARE(backend.requestsTo("POST", QStringLiteral("/sales")).size(), 1);
        return;
    }
    QTRY_VERIFY(!layersWith(QStringLiteral("errorCard")).isEmpty());
    QCOMPARE(layerText(QStringLiteral("errorCard"), "errorCardTitleLabel"), QStringLiteral("Erro na venda"));
    QTRY_VERIFY(modal->finalizeButton()->isEnabled());
    QCOMPARE(modal->payments().size(), size_t(1));
    // For a certain failure the register is not read at all. The error is told at once and the
    // button works again.
    QVERIFY(backend.requestsTo("GET", QStringLiteral("/cashiers/check")).isEmpty());
}

void TestPayment::lostSaleIsFoundByWhatItHolds_data()
{
    QTest::addColumn<Json>("listed"); // the open register's sales
    QTest::addColumn<qint64>("found"); // 0: not there

    // Returns a matching sale with one field changed, so that a row fails to match for one reason
    // only.
    auto with = [](qint64 id, const char* key, Json value) {
        Json sale = listedSale(id);
        sale[key] = std::move(value);
        return sale;
    };
    Json otherQuantity = listedSale(456);
    otherQuantity["sale_items"][0]["quantity"] = 3;
    Json otherMethod = listedSale(456);
    otherMethod["sale_payments"][0]["payment_method_id"] = "4";
    Json reordered = listedSale(456);
    std::swap(reordered["sale_items"][0], reordered["sale_items"][1]);

    QTest::newRow("listed") << Json::array({listedSale(456)}) << qint64(456);
    QTest::newRow("among other sales") << Json::array({with(451, "total", 90.0), listedSale(456)}) << qint64(456);
    QTest::newRow("items listed in another order") << Json::array({reordered}) << qint64(456);
    // Equal in content, but 440 lies below the stored last sale id of 450, so it was there before
    // this attempt.
    QTest::newRow("an identical sale from before the last one posted") << Json::array({listedSale(440)}) << qint64(0);
    QTest::newRow("canceled") << Json::array({with(456, "status", "CANCELED")}) << qint64(0);
    QTest::newRow("another customer") << Json::array({with(456, "customer_id", 9)}) << qint64(0);
    QTest::newRow("another register") << Json::array({with(456, "cashier_id", 78)}) << qint64(0);
    QTest::newRow("another quantity") << Json::array({otherQuantity}) << qint64(0);
    QTest::newRow("another payment method") << Json::array({otherMethod}) << qint64(0);
    QTest::newRow("no sales") << Json::array() << qint64(0);
}

// The POST always loses its reply first, and the listed sales decide what follows. A match
// completes the sale under the id that was found. Without a match the payments are kept and a
// second POST is allowed.
void TestPayment::lostSaleIsFoundByWhatItHolds()
{
    QFETCH(Json, listed);
    QFETCH(qint64, found);
    FakeBackend& backend = m_fx->backend;
    LocalStore::instance().set(QString(StoreKey::lastSaleId), 450);
    backend.on("POST", QStringLiteral("/sales"), droppedReply());
    backend.onJson("GET", QStringLiteral("/cashiers/check"), 200, cashierCheck(listed));
    backend.onJson("GET", QStringLiteral("/sales/%1").arg(found), 200,
        Json {{"sale", {{"id", found}, {"status", "DONE"}, {"sale_items", Json::array()}}}});
    PaymentDialog* modal = openModal();
    QPointer<PaymentDialog> guard {modal};
    pay(modal, 2);
    modal->finalizeButton()->click();
    if (found) {
        QTRY_VERIFY(!layersWith(QStringLiteral("saleCompletedCard")).isEmpty());
        QCOMPARE(layerText(QStringLiteral("saleCompletedCard"), "saleCompletedBadge"),
            QStringLiteral("Venda #%1").arg(found));
        QVERIFY(!guard);
        return;
    }
    // Not there: the operator is told, keeps the payments and may post again.
    QTRY_VERIFY(!layersWith(QStringLiteral("errorCard")).isEmpty());
    QCOMPARE(layerText(QStringLiteral("errorCard"), "errorCardTitleLabel"), QStringLiteral("Venda não registrada"));
    if (const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QTest::qWait(200); // screenshots only: the card's layout settles before the grab
        QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("payment_not_registered.png"))));
    }
    QTRY_VERIFY(modal->finalizeButton()->isEnabled());
    QCOMPARE(modal->payments().size(), size_t(1));
    QVERIFY(layersWith(QStringLiteral("saleCompletedCard")).isEmpty());
    // Since nothing was found, the mark must stay at 450. Moving it would make a later lookup skip
    // sales.
    QCOMPARE(LocalStore::instance().get(QString(StoreKey::lastSaleId)), std::optional<Json>(Json(450)));
    // Replaces the dropped reply, so the second attempt goes through as sale 470.
    backend.onJson("POST", QStringLiteral("/sales"), 200, Json {{"id", 470}});
    backend.onJson("GET", QStringLiteral("/sales/470"), 200,
        Json {{"sale", {{"id", 470}, {"status", "DONE"}, {"sale_items", Json::array()}}}});
    modal->finalizeButton()->click();
    QTRY_VERIFY(!layersWith(QStringLiteral("saleCompletedCard")).isEmpty());
    QCOMPARE(layerText(QStringLiteral("saleCompletedCard"), "saleCompletedBadge"), QStringLiteral("Venda #470"));
    // The lost POST and the deliberate repeat. A third would mean that something was sent without
    // the operator asking for it.
    QCOMPARE(backend.requestsTo("POST", QStringLiteral("/sales")).size(), 2);
}

// When the register cannot be read either, nobody knows whether the sale exists. The only way on
// is to read it again, so the card cannot be dismissed and the payment dialog behind it stays
// locked. Posting at this point could record the same sale twice.
void TestPayment::unreadableCashierHoldsTheRetry()
{
    FakeBackend& backend = m_fx->backend;
    backend.on("POST", QStringLiteral("/sales"), droppedReply());
    backend.onJson("GET", QStringLiteral("/cashiers/check"), 500, Json::object());
    backend.onJson("GET", QStringLiteral("/sales/456"), 200,
        Json {{"sale", {{"id", 456}, {"status", "DONE"}, {"sale_items", Json::array()}}}});
    PaymentDialog* modal = openModal();
    QPointer<PaymentDialog> guard {modal};
    pay(modal, 2);
    modal->finalizeButton()->click();
    QTRY_VERIFY(!layersWith(QStringLiteral("unconfirmedSaleDialog")).isEmpty());
    OverlayLayer* card = layersWith(QStringLiteral("unconfirmedSaleDialog")).last();
    QCOMPARE(child<QLabel>(card, "dialogTitleLabel", "the card")->text(), QStringLiteral("Venda não confirmada"));
    QVERIFY(child<QLabel>(card, "unconfirmedSaleText")->text().contains(QStringLiteral("pode ter sido registrada")));
    // Neither the card nor the payment dialog goes away, and nothing can be posted meanwhile.
    GuiHelpers::clickBarrier(card);
    QTest::keyClick(card, Qt::Key_Escape);
    QVERIFY(!card->isClosed());
    QVERIFY(guard);
    QVERIFY(!modal->finalizeButton()->isEnabled());
    QVERIFY(layersWith(QStringLiteral("errorCard")).isEmpty());
    if (const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QTest::qWait(200); // screenshots only: the card's layout settles before the grab
        QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("payment_unconfirmed.png"))));
    }

    // The register becomes readable before the retry and now lists the sale. The retry button
    // reads it a second time and does not post.
    backend.onJson("GET", QStringLiteral("/cashiers/check"), 200, cashierCheck(Json::array({listedSale(456)})));
    child<QPushButton>(card, "unconfirmedSaleRetryButton")->click();
    QTRY_VERIFY(!layersWith(QStringLiteral("saleCompletedCard")).isEmpty());
    QCOMPARE(layerText(QStringLiteral("saleCompletedCard"), "saleCompletedBadge"), QStringLiteral("Venda #456"));
    QVERIFY(layersWith(QStringLiteral("unconfirmedSaleDialog")).isEmpty());
    QVERIFY(!guard);
    QCOMPARE(backend.requestsTo("GET", QStringLiteral("/cashiers/check")).size(), 2);
    QCOMPARE(backend.requestsTo("POST", QStringLiteral("/sales")).size(), 1);
}

void TestPayment::manyMethodsAreMadeAsScrolled()
{
    // Thousands of methods: only the cards in view and near it are made; the last one is reached by scrolling and
    // chosen by a click as any other.
    Json methods = Json::array();
    const int count = 3000;
    // The first method gets id 1 because openModal() waits for the card of that id.
    for (int i = 1; i <= count; ++i)
        methods.push_back({{"id", i}, {"name", i == 1 ? std::string("Pix") : "Forma " + std::to_string(i)}});
    m_fx->backend.onJson("GET", QStringLiteral("/payment_methods"), 200, {{"payment_methods", methods}});
    PaymentDialog* modal = openModal();
    const auto cards = [modal] {
        return modal->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^paymentMethod_"))).size();
    };
    // The bound is far below the 3000 methods and leaves room for a larger view. It checks that
    // cards are made on demand, not an exact number.
    QVERIFY2(cards() < 120, qPrintable(QString::number(cards())));
    auto* scroll = child<QScrollArea>(modal, "paymentMethodsScroll");
    // As an operator dragging the bar to the end: the end may move while the cards there are made.
    const auto lastInView = [&] {
        // Set anew at each poll, since the maximum can grow between two polls and a single jump
        // would stop short of the end.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        auto* last = modal->findChild<QPushButton*>(QStringLiteral("paymentMethod_3000"));
        // The card counts as reached when the middle of its left edge lies inside the viewport.
        // Merely existing is not enough, as cards just outside the view are made too. The number
        // in the name is the value of count and has to change with it.
        return last
            && scroll->viewport()->rect().contains(last->mapTo(scroll->viewport(), QPoint(0, last->height() / 2)));
    };
    QTRY_VERIFY(lastInView());
    QVERIFY(cards() < 120);
    QPushButton* last = card(modal, count);
    // A real mouse click at the position of the card, unlike click(), which would also work on a
    // card that is out of sight.
    QTest::mouseClick(last, Qt::LeftButton);
    QTRY_COMPARE(modal->entries().size(), std::size_t(1));
    QCOMPARE(modal->entries().front().methodId, QStringLiteral("3000"));
}

void TestPayment::screenshot()
{
    // Saved only where screens are asked for; the dialogs are built either way.
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    // Does nothing without a directory. The check inside leaves only the lambda, so one picture
    // that cannot be saved marks the test as failed while the remaining dialogs are still built.
    auto shoot = [&](const QString& name) {
        if (dir.isEmpty())
            return;
        QTest::qWait(200); // screenshots only: the dialog's layout and pictures settle before the grab
        QVERIFY(m_root->grab().save(QDir(dir).filePath(name)));
    };
    PaymentDialog* modal = openModal();
    modal->valueEdit()->selectAll();
    // 100,00 on debit, then 80,00 in cash for the 50,00 left, which puts two payments and a change
    // of 30,00 in the picture.
    QTest::keyClicks(modal->valueEdit(), QStringLiteral("10000"));
    pay(modal, 4);
    pay(modal, 1, QStringLiteral("80,00"));
    shoot(QStringLiteral("payment_split.png"));
    modal->closeCard();
    auto* credit = new CreditCardDialog(QStringLiteral("150.00"), [](const CreditCardDetails&) {});
    Navigator::instance().showDialog(credit);
    // chooseFlag() takes a position in the loaded list, so the flags must have arrived first.
    QTRY_VERIFY(credit->findChild<QPushButton*>(QStringLiteral("creditFlag_1")));
    credit->setInstallments(3);
    credit->chooseFlag(1);
    shoot(QStringLiteral("payment_credit.png"));
    credit->closeCard();
    QTRY_VERIFY(layersWith(QStringLiteral("creditDialog")).isEmpty());

    FiscalDocConfig manual;
    manual.enabled = true;
    manual.emissionMode = QStringLiteral("MANUAL");
    SalesController& controller = SalesController::shared();
    // Opened directly with made-up settings, so no sale has to be posted to get this picture.
    controller.showSaleCompletedDialog(456, manual, manual, true, true);
    QTRY_COMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 1);
    shoot(QStringLiteral("sale_completed.png"));
    // The card is closed and awaited before the next layer is shown, otherwise it would still be
    // in the following picture.
    OverlayLayer::closeContaining(layersWith(QStringLiteral("saleCompletedCard")).first()->content());
    QTRY_VERIFY(layersWith(QStringLiteral("saleCompletedCard")).isEmpty());
    OverlayLayer* processing = controller.showProcessingNfse();
    QVERIFY(processing);
    shoot(QStringLiteral("nfse_processing.png"));
    // Takes the layer returned by showProcessingNfse(), so the caller has to keep that pointer
    // until the work is done.
    SalesController::hideProcessing(processing);
}

// Creates the application object and runs the slots. The include after it is required because a
// class with Q_OBJECT is declared in a source file, and its generated code has to be compiled
// together with it.
QTEST_MAIN(TestPayment)
#include "tst_payment.moc"
