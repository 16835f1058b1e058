/*
 * Presses through the counter's payment against a scripted back-end and counts the requests that
 * reach POST /sales. openCounter gives a home page with one row of 80.00, payAndFinalize pays it
 * by Pix, and posts() counts what was sent. Between the two stands the pending_sale record in the
 * store: written before the post, it is compared with the sales of /cashiers/check when a reply is
 * lost or the program starts again. A reply has to be scripted before the press that asks for it,
 * and tests that change the register check first wait for the start-up one to arrive.
 */
#include "app/controllers/pending_sale.h"
#include "app/controllers/sales_controller.h"
#include "app/controllers/sales_counter.h"
#include "app/controllers/sales_counter_state.h"
#include "app/helpers/access_rights.h"
#include "app/helpers/route_names.h"
#include "app/services/global_error_dialog.h"
#include "app/views/sales/payment_dialog.h"
#include "app/views/sales/sales_counter_screen.h"
#include "platform/controller_registry.h"
#include "platform/local_store.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "services/store_keys.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

// One post per sale, whatever is pressed, lost or crashed: the counter's payment runs, error replies the back-end may
// have stored anyway, and the record of a sale on its way that the next start looks up.

using GuiHelpers::child;
using GuiHelpers::layersWith;

namespace {

// One service of 80.00: what the counter's rows become.
const QByteArray postingCatalogue = json::dump(Json {
    {"items", Json::array({{{"id", 1}, {"name", "Corte masculino"}, {"amount", "80.00"}, {"item_type", "Service"}}})}});

// A register with no sales. Once this reply is in, cashierCheck() is no longer empty, which is
// what the tests wait for before they script another one.
const QByteArray openCheck = R"({"cashier": 42, "entries": [], "sales": []})";

// The wire name of the record of a sale on its way.
const QString pendingKey = QStringLiteral("pending_sale");

// The register's sale that the counter's row paid by Pix becomes.
Json listedSale(qint64 id)
{
    // Agrees with pendingRecord field by field, though not in form: the total is the number 80.0
    // here and the text "80.00" there, and the payment method is 2 here and "2" there. The lookup
    // therefore has to compare values, not raw JSON.
    return Json {{"id", id}, {"cashier_id", 42}, {"status", "DONE"}, {"customer_id", nullptr}, {"professional_id", 4},
        {"charged_id", 7}, {"discount", 0.0}, {"total", 80.0},
        {"sale_items",
            Json::array({{{"id", 1}, {"item_type", "Service"}, {"item_id", 1}, {"quantity", 1}, {"amount", "80.00"}}})},
        {"sale_payments",
            Json::array({{{"id", 1}, {"payment_method_id", 2}, {"payment_method_name", "Pix"}, {"amount", "80.00"}}})}};
}

// The same sale as a register check that lists no items and no payments.
Json bareListedSale(qint64 id)
{
    // The keys are removed, not set to empty arrays. A list that is missing can neither confirm
    // nor rule out the sale, and the tests expect "não confirmada" for it instead of "não
    // registrada".
    Json sale = listedSale(id);
    sale.erase("sale_items");
    sale.erase("sale_payments");
    return sale;
}

// Wraps a JSON array of sales as a register check of cashier 42, the same cashier the pending
// records name.
QByteArray cashierCheck(Json sales)
{
    return json::dump(Json {{"cashier", 42}, {"entries", Json::array()}, {"sales", std::move(sales)}});
}

// The listed sale with one value changed.
Json listedWith(qint64 id, const char* key, Json value)
{
    // Changing one field at a time shows that this field alone is enough to make a sale a
    // different one.
    Json sale = listedSale(id);
    sale[key] = std::move(value);
    return sale;
}

// What the counter's sale left in the store by an earlier version: without who sold it and its discount.
Json olderPendingRecord(std::optional<qint64> lastKnown)
{
    // Without professional_id, charged_id and discount there is nothing to compare those fields of
    // a listed sale with.
    return Json {{"cashier_id", 42}, {"customer_id", nullptr}, {"total", "80.00"},
        {"items", Json::array({{{"item_type", "Service"}, {"item_id", 1}, {"quantity", 1}}})},
        {"payments", Json::array({{{"payment_method_id", "2"}, {"amount", "80.00"}}})},
        {"last_sale_id", lastKnown ? Json(*lastKnown) : Json(nullptr)}};
}

// What the counter's sale leaves in the store while it is on its way.
Json pendingRecord(std::optional<qint64> lastKnown)
{
    // recordIsKeptWhileTheSaleIsOnItsWay compares this with the stored record as a whole, so a
    // field added to the record has to be added here too. last_sale_id is the newest sale known
    // before the post, or null when none was known; a candidate must be newer than it.
    return Json {{"cashier_id", 42}, {"customer_id", nullptr}, {"professional_id", 4}, {"charged_id", 7},
        {"discount", "0.00"}, {"total", "80.00"},
        {"items", Json::array({{{"item_type", "Service"}, {"item_id", 1}, {"quantity", 1}}})},
        {"payments", Json::array({{{"payment_method_id", "2"}, {"amount", "80.00"}}})},
        {"last_sale_id", lastKnown ? Json(*lastKnown) : Json(nullptr)}};
}

// Reads a label of the topmost layer of that name. A missing layer or label gives a readable
// placeholder such as "<no errorCard>", so a failed comparison says what was not there instead of
// crashing.
QString layerText(const QString& layer, const char* label)
{
    const auto layers = layersWith(layer);
    if (layers.isEmpty())
        return QStringLiteral("<no ") + layer + QLatin1Char('>');
    auto* found = layers.last()->content()->findChild<QLabel*>(QString::fromLatin1(label));
    return found ? found->text() : QStringLiteral("<no label>");
}

} // namespace

class TestSalePosting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first init, while init and cleanup run around each data row.
    void initTestCase() { GlobalErrorDialog::install(); }
    void init();
    void cleanup();
    void onePaymentDialogPerCounter_data();
    void onePaymentDialogPerCounter();
    void aDialogWhoseSaleWentNeverPosts_data();
    void aDialogWhoseSaleWentNeverPosts();
    void errorRepliesAreLookedUp_data();
    void errorRepliesAreLookedUp();
    void acceptedRepliesAreLookedUp_data();
    void acceptedRepliesAreLookedUp();
    void uncomparableCheckHoldsTheRetryBehindAConfirmation();
    void recordIsKeptWhileTheSaleIsOnItsWay();
    void unwritableRecordPostsNothing();
    void crashMidPostIsToldAtTheNextStart_data();
    void crashMidPostIsToldAtTheNextStart();
    void unreadableCashierAtStartMayBePutOff();
    void lookupTakesOnlyASaleThatAgreesInAll_data();
    void lookupTakesOnlyASaleThatAgreesInAll();
    void crashedSaleWithACustomerIsFound();
    void olderRecordIsReadButNotConfirmed();
    void storeFailureAfterALookupEndsThePosting();
    void refusedPostLeavesNoRecord();
    void controllerRefusesASaleAlreadyPosted();
    void negativeTotalIsNeverPosted_data();
    void negativeTotalIsNeverPosted();
    void tabNotClosedNamesTheTabByItsNumber();

private:
    // The home page at the counter with one row, its catalogue in and its register check as scripted.
    SalesCounterScreen* openCounter(const FakeBackend::Reply& check = FakeBackend::Reply(200, openCheck));
    // The dialog of the topmost payment layer, or null when there is none.
    PaymentDialog* shownDialog() const;
    // Pix for all of it, then "Finalizar Venda".
    void payAndFinalize(PaymentDialog* modal);
    // Counts requests as the back-end received them, so a post that was refused, failed or is
    // still held counts as well. The tests rely on this to tell a second attempt from a first one.
    int posts() const { return int(m_fixture->backend.requestsTo("POST", QStringLiteral("/sales")).size()); }
    // Does nothing unless the screenshot folder is given in the environment, so an ordinary run
    // skips the fixed wait and the file.
    void shootIfAsked(const QString& name)
    {
        const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        m_root->resize(1400, 800);
        QTest::qWait(200); // screenshots only: the card's layout settles before the grab
        QVERIFY(m_root->grab().save(QDir(dir).filePath(name)));
    }

    std::unique_ptr<BackendFixture> m_fixture;
    // Turns null if the window is destroyed elsewhere, so the delete in cleanup does no harm then.
    QPointer<RootWindow> m_root;
};

void TestSalePosting::init()
{
    // A fresh back-end for each row, so the request counts start at zero and no scripted reply
    // carries over.
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 1);
    AccessRights::resetForTests();
    // The registry is shared by the whole process; clearing it keeps a controller of the previous
    // row, and the posting state it may hold, out of this one.
    ControllerRegistry::instance().clearForTests();
    // The signed-in operator. The same 7 stands as charged_id in the pending record and in
    // listedSale, so a sale made in these tests agrees with the listed one.
    LocalStore::instance().set(QString(StoreKey::operatorId), 7);
    LocalStore::instance().set(QString(StoreKey::operatorName), "Caio Operador");
    m_root = GuiHelpers::showRoot();
    m_root->resize(1400, 800);
    // Points the requests at the fake back-end; it has to be set before openCounter loads the
    // first page.
    ApiCore::api = m_fixture->backend.apiUrl();
    FakeBackend& backend = m_fixture->backend;
    // The id 2 becomes part of the button name paymentMethod_2 that payAndFinalize looks for, and
    // is the payment method in the records.
    backend.onJson("GET", QStringLiteral("/payment_methods"), 200,
        Json {{"payment_methods", Json::array({{{"id", 2}, {"name", "Pix"}}})}});
    backend.onJson("GET", QStringLiteral("/tabs"), 200, Json::array());
    // Details for the two sale ids the tests use: 456 for the first sale and 470 for one posted
    // after it.
    backend.onJson("GET", QStringLiteral("/sales/456"), 200,
        Json {{"sale", {{"id", 456}, {"status", "DONE"}, {"sale_items", Json::array()}}}});
    backend.onJson("GET", QStringLiteral("/sales/470"), 200,
        Json {{"sale", {{"id", 470}, {"status", "DONE"}, {"sale_items", Json::array()}}}});
}

void TestSalePosting::cleanup()
{
    ApiCore::inactivityLimit = std::chrono::seconds(60);
    // An empty function takes away the write failure a test may have installed, even if that test
    // stopped halfway.
    LocalStore::instance().setWriteFailureForTests({});
    // The window goes while the controllers and the back-end still exist, and the back-end goes
    // last.
    delete m_root;
    ControllerRegistry::instance().clearForTests();
    m_fixture.reset();
    AccessRights::resetForTests();
}

// Loads the home page and puts one service on the counter. Returns null when the screen, the
// catalogue or the row is missing, so callers check the result first. It waits for the catalogue
// but not for the register check, which lets a test hold that check back or make it fail.
SalesCounterScreen* TestSalePosting::openCounter(const FakeBackend::Reply& check)
{
    // Both replies are set before the navigation below, because the page asks for them as it
    // opens.
    m_fixture->backend.on("GET", QStringLiteral("/items"), FakeBackend::Reply(200, postingCatalogue));
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"), check);
    Navigator::instance().replaceAllNamed(Routes::home, 0);
    auto* view = m_root->findChild<SalesCounterScreen*>();
    if (!view)
        return nullptr;
    SalesCounterState* state = view->state();
    // QTRY macros return without a value on failure, which this function with its return type
    // cannot use, so the wait is written out.
    if (!QTest::qWaitFor([state] { return !state->cardProducts().empty(); }, TestWaits::limitMs))
        return nullptr;
    // Professional 4 is chosen before the item is tapped; it is the professional_id of both the
    // record and the listed sale.
    state->handleSelectedProfessional(4, QStringLiteral("Bia"), std::nullopt);
    state->tapItem(state->cardProducts().front());
    return state->rows().size() == 1 ? view : nullptr;
}

PaymentDialog* TestSalePosting::shownDialog() const
{
    const auto layers = layersWith(QStringLiteral("salesModal"));
    return layers.isEmpty() ? nullptr : qobject_cast<PaymentDialog*>(layers.last()->content());
}

// The payment buttons appear once the payment methods have been loaded, hence the wait. One press
// on Pix must cover the whole total, since the finish button is expected to be enabled straight
// after it. The function returns once the button is pressed; callers wait for the outcome.
void TestSalePosting::payAndFinalize(PaymentDialog* modal)
{
    QTRY_VERIFY(modal->findChild<QPushButton*>(QStringLiteral("paymentMethod_2")));
    child<QPushButton>(modal, "paymentMethod_2")->click();
    QVERIFY(modal->finalizeButton()->isEnabled());
    modal->finalizeButton()->click();
}

// In the first row the press joins a check that is still running; in the second it has to start a
// new one.
void TestSalePosting::onePaymentDialogPerCounter_data()
{
    QTest::addColumn<bool>("failsFirst"); // the start-up check fails; else it is slow
    QTest::newRow("slow start-up check") << false;
    QTest::newRow("start-up check failed once") << true;
}

void TestSalePosting::onePaymentDialogPerCounter()
{
    QFETCH(bool, failsFirst);
    // Two presses a second apart used to open two payment dialogs once the check settled; the one left over after
    // "Nova Venda" posted the same rows again.
    FakeBackend& backend = m_fixture->backend;
    // A reply marked hang is held until releaseHeld, which keeps the counter waiting for as long
    // as the test needs.
    FakeBackend::Reply held(200, openCheck);
    held.hang = true;
    SalesCounterScreen* view = openCounter(failsFirst ? FakeBackend::Reply(503, "{}") : held);
    QVERIFY(view);
    QTRY_COMPARE(backend.requestsTo("GET", QStringLiteral("/cashiers/check")).size(), 1);
    if (failsFirst) {
        QTRY_VERIFY(!layersWith(QStringLiteral("errorCard")).isEmpty());
        // The error card of the failed start-up check is closed first, and the held reply put in
        // place before the press asks again.
        OverlayLayer::closeContaining(layersWith(QStringLiteral("errorCard")).last()->content());
        QTRY_VERIFY(layersWith(QStringLiteral("errorCard")).isEmpty());
        backend.on("GET", QStringLiteral("/cashiers/check"), held);
    }
    auto* pay = child<QPushButton>(view, "paymentButton");
    // The first press waits for the register and the second must be swallowed; neither may open a
    // dialog while the check is out.
    pay->click();
    QVERIFY(view->isPaymentPending());
    pay->click();
    QVERIFY(layersWith(QStringLiteral("salesModal")).isEmpty());
    // Counts show whether the second press started anything: one request when the press shares the
    // slow start-up check, and two (the failed one and one new) when that check has failed. A
    // press let through in the failed case would make it three.
    QTRY_COMPARE(backend.requestsTo("GET", QStringLiteral("/cashiers/check")).size(), failsFirst ? 2 : 1);
    backend.releaseHeld();
    QTRY_COMPARE(layersWith(QStringLiteral("salesModal")).size(), 1);
    // The one press awaited has opened its dialog: nothing else is on its way to open another.
    QTRY_VERIFY(!view->isPaymentPending());
    // Looked at again once nothing is pending, because a second dialog could have come after the
    // first was counted.
    QCOMPARE(layersWith(QStringLiteral("salesModal")).size(), 1);
    // A press while the dialog is shown does nothing either: no check is even started.
    pay->click();
    QVERIFY(!view->isPaymentPending());
    QCOMPARE(layersWith(QStringLiteral("salesModal")).size(), 1);
    shootIfAsked(QStringLiteral("posting_one_dialog.png"));

    backend.onJson("POST", QStringLiteral("/sales"), 200, Json {{"id", 456}});
    payAndFinalize(shownDialog());
    QTRY_COMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 1);
    QVERIFY(layersWith(QStringLiteral("salesModal")).isEmpty());
    // Starting a new sale must empty the counter and leave no older payment dialog behind that
    // could post the same rows.
    child<QPushButton>(layersWith(QStringLiteral("saleCompletedCard")).first(), "saleCompletedNewSaleButton")->click();
    QTRY_VERIFY(view->state()->rows().empty());
    QCOMPARE(child<QLabel>(view, "totalValueLabel")->text(), QStringLiteral("R$ 0,00"));
    QVERIFY(layersWith(QStringLiteral("salesModal")).isEmpty());
    // One post over the whole run, in spite of three presses on the payment button.
    QCOMPARE(posts(), 1);
}

// The three ways in which a sale leaves its counter while another dialog still holds a copy of it.
void TestSalePosting::aDialogWhoseSaleWentNeverPosts_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("posted by the other dialog") << "posted";
    QTest::newRow("posted, then a new sale") << "posted and new sale";
    QTest::newRow("the counter reset") << "reset";
}

void TestSalePosting::aDialogWhoseSaleWentNeverPosts()
{
    QFETCH(QString, how);
    // A second dialog over the same counter (however it came) used to post the same rows again.
    FakeBackend& backend = m_fixture->backend;
    backend.onJson("POST", QStringLiteral("/sales"), 200, Json {{"id", 456}});
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    SalesCounterState* state = view->state();
    QTRY_VERIFY(!state->cashierCheck().empty());
    // Copies the rows and totals at the time of the call, so both dialogs hold the same sale,
    // while the counter they point to is shared. That pointer is what can tell a dialog that its
    // sale is gone.
    auto charge = [state] {
        PaymentDialog::Charge sale;
        sale.rows = state->rowsJson();
        sale.totals = state->totals();
        sale.professionalId = 4;
        sale.chargedId = 7;
        sale.cashierId = 42;
        sale.counter = state;
        return sale;
    };
    // Built by hand because the screen itself refuses a second dialog.
    auto* first = new PaymentDialog(charge(), [] {});
    Navigator::instance().showDialog(first);
    auto* second = new PaymentDialog(charge(), [] {});
    Navigator::instance().showDialog(second);
    // The second dialog may be closed, and deleted, before the test reaches it; the QPointer shows
    // this as null.
    QPointer<PaymentDialog> late {second};
    QTRY_VERIFY(second->findChild<QPushButton*>(QStringLiteral("paymentMethod_2")));
    // The second dialog is brought to where one press would post, before the first one finishes,
    // so nothing but the state of the counter can stop it.
    child<QPushButton>(second, "paymentMethod_2")->click();
    QVERIFY(second->finalizeButton()->isEnabled());

    if (how == QLatin1String("reset")) {
        state->resetSale();
    } else {
        payAndFinalize(first);
        QTRY_COMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 1);
        QCOMPARE(posts(), 1);
        if (how == QLatin1String("posted and new sale")) {
            child<QPushButton>(layersWith(QStringLiteral("saleCompletedCard")).first(), "saleCompletedNewSaleButton")
                ->click();
            QTRY_VERIFY(state->rows().empty());
        }
    }
    // Its sale is gone: the dialog goes too, and nothing it held can be posted.
    if (late)
        late->finalizeButton()->click();
    // The dialog must go in all three cases, whether it closed by itself or after the press.
    QTRY_VERIFY(!late);
    // Nothing was started by the press: no post is on its way for this counter.
    QVERIFY(!SalesController::shared().isPosting(state));
    // With a reset neither dialog posted, so zero; otherwise the single post is that of the first
    // dialog.
    QCOMPARE(posts(), how == QLatin1String("reset") ? 0 : 1);
}

// For a 5xx reply the sale may or may not have been stored, so the register decides.
void TestSalePosting::errorRepliesAreLookedUp_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("500") << 500;
    QTest::newRow("502") << 502;
    QTest::newRow("503") << 503;
}

void TestSalePosting::errorRepliesAreLookedUp()
{
    QFETCH(int, status);
    // Used to say "Não foi possível realizar a venda!" and let a retry post the stored sale again.
    FakeBackend& backend = m_fixture->backend;
    // The last sale known before this post. Sale 456 is newer and so may be the lost one.
    LocalStore::instance().set(QString(StoreKey::lastSaleId), 450);
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    // The start-up check has to be in before the register is changed below; otherwise 456 could
    // count as known before the post.
    QTRY_VERIFY(!view->state()->cashierCheck().empty());
    backend.on("POST", QStringLiteral("/sales"), FakeBackend::Reply(status, R"({"messages": ["Erro interno"]})"));
    // The next check, the one made after the failed post, finds the sale in the register.
    backend.on("GET", QStringLiteral("/cashiers/check"),
        FakeBackend::Reply(200, cashierCheck(Json::array({listedSale(456)}))));
    child<QPushButton>(view, "paymentButton")->click();
    QTRY_VERIFY(shownDialog());
    QPointer<PaymentDialog> modal {shownDialog()};
    payAndFinalize(modal);
    QTRY_COMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 1);
    // The id comes from the register, since the error reply holds none.
    QCOMPARE(layerText(QStringLiteral("saleCompletedCard"), "saleCompletedBadge"), QStringLiteral("Venda #456"));
    QVERIFY(layersWith(QStringLiteral("errorCard")).isEmpty());
    QVERIFY(!modal);
    QCOMPARE(posts(), 1);
    // A sale found by lookup counts like a confirmed one: its id replaces 450 as the last known
    // sale, and the record is gone, so the next start has nothing to ask about.
    QCOMPARE(LocalStore::instance().get(QString(StoreKey::lastSaleId)), std::optional<Json>(Json(456)));
    QVERIFY(!LocalStore::instance().contains(pendingKey));
}

// Success statuses whose empty body gives no sale id, so the sale has to be found in the register.
void TestSalePosting::acceptedRepliesAreLookedUp_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("201") << 201;
    QTest::newRow("202") << 202;
    QTest::newRow("204") << 204;
}

void TestSalePosting::acceptedRepliesAreLookedUp()
{
    QFETCH(int, status);
    // An empty 2xx used to show "Não foi possível realizar a venda!" with the JSON library's parse error.
    FakeBackend& backend = m_fixture->backend;
    LocalStore::instance().set(QString(StoreKey::lastSaleId), 450);
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    QTRY_VERIFY(!view->state()->cashierCheck().empty());
    // The body is empty although the type says JSON, so the reply can be neither parsed nor asked
    // for an id.
    backend.onText("POST", QStringLiteral("/sales"), status, QByteArray(), "application/json");
    backend.on("GET", QStringLiteral("/cashiers/check"),
        FakeBackend::Reply(200, cashierCheck(Json::array({listedSale(456)}))));
    child<QPushButton>(view, "paymentButton")->click();
    QTRY_VERIFY(shownDialog());
    QPointer<PaymentDialog> modal {shownDialog()};
    payAndFinalize(modal);
    QTRY_COMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 1);
    // Number 456 can have come from the register only, as the reply was empty.
    QCOMPARE(layerText(QStringLiteral("saleCompletedCard"), "saleCompletedBadge"), QStringLiteral("Venda #456"));
    QVERIFY(layersWith(QStringLiteral("errorCard")).isEmpty());
    QCOMPARE(posts(), 1);
    QVERIFY(!LocalStore::instance().contains(pendingKey));
}

void TestSalePosting::uncomparableCheckHoldsTheRetryBehindAConfirmation()
{
    // A check whose sales carry no items or payments used to be read as "não foi registrada".
    FakeBackend& backend = m_fixture->backend;
    // Sale 456 is newer than 450, so it cannot be dismissed as old; without items and payments it
    // cannot be recognised either.
    LocalStore::instance().set(QString(StoreKey::lastSaleId), 450);
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    QTRY_VERIFY(!view->state()->cashierCheck().empty());
    backend.onText("POST", QStringLiteral("/sales"), 504, "<html>Gateway Timeout</html>", "text/html");
    backend.on("GET", QStringLiteral("/cashiers/check"),
        FakeBackend::Reply(200, cashierCheck(Json::array({bareListedSale(456)}))));
    child<QPushButton>(view, "paymentButton")->click();
    QTRY_VERIFY(shownDialog());
    QPointer<PaymentDialog> modal {shownDialog()};
    payAndFinalize(modal);
    QTRY_VERIFY(!layersWith(QStringLiteral("errorCard")).isEmpty());
    QCOMPARE(layerText(QStringLiteral("errorCard"), "errorCardTitleLabel"), QStringLiteral("Venda não confirmada"));
    // Saying that the sale was not registered would invite a second post of a stored sale, so the
    // text must send the operator to the register position instead.
    const QString told = layerText(QStringLiteral("errorCard"), "errorCardMessageLabel");
    QVERIFY2(!told.contains(QStringLiteral("não foi registrada")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("POSIÇÃO DO CAIXA")), qPrintable(told));
    shootIfAsked(QStringLiteral("posting_unconfirmable.png"));
    OverlayLayer::closeContaining(layersWith(QStringLiteral("errorCard")).last()->content());
    // The payment dialog stays and may be used again, but the next press is no longer a plain
    // post.
    QTRY_VERIFY(modal && modal->finalizeButton()->isEnabled());
    QCOMPARE(posts(), 1);

    // "Finalizar Venda" again asks first; "Cancelar" posts nothing.
    modal->finalizeButton()->click();
    QTRY_COMPARE(layersWith(QStringLiteral("unconfirmedRetryDialog")).size(), 1);
    shootIfAsked(QStringLiteral("posting_retry_confirmation.png"));
    // Cancelling must give the finish button back without posting, and the question has to come
    // again at the next press.
    child<QPushButton>(layersWith(QStringLiteral("unconfirmedRetryDialog")).last(), "unconfirmedRetryCancelButton")
        ->click();
    QTRY_VERIFY(layersWith(QStringLiteral("unconfirmedRetryDialog")).isEmpty());
    QTRY_VERIFY(modal->finalizeButton()->isEnabled());
    QCOMPARE(posts(), 1);

    // Confirmed: posted again.
    backend.onJson("POST", QStringLiteral("/sales"), 200, Json {{"id", 470}});
    modal->finalizeButton()->click();
    QTRY_COMPARE(layersWith(QStringLiteral("unconfirmedRetryDialog")).size(), 1);
    child<QPushButton>(layersWith(QStringLiteral("unconfirmedRetryDialog")).last(), "unconfirmedRetryConfirmButton")
        ->click();
    QTRY_COMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 1);
    QCOMPARE(layerText(QStringLiteral("saleCompletedCard"), "saleCompletedBadge"), QStringLiteral("Venda #470"));
    // The first, unanswered post and the confirmed one; the cancelled attempt added none.
    QCOMPARE(posts(), 2);
}

void TestSalePosting::recordIsKeptWhileTheSaleIsOnItsWay()
{
    FakeBackend& backend = m_fixture->backend;
    LocalStore::instance().set(QString(StoreKey::lastSaleId), 450);
    // The register already lists 452 while the store says 450. The record is expected to carry
    // 452, so that a sale known from the register is not later taken for the lost one.
    SalesCounterScreen* view = openCounter(FakeBackend::Reply(200, cashierCheck(Json::array({listedSale(452)}))));
    QVERIFY(view);
    QTRY_VERIFY(!view->state()->cashierCheck().empty());
    // The held reply keeps the sale on its way while the store file is read.
    FakeBackend::Reply held(200, R"({"id": 456})");
    held.hang = true;
    backend.on("POST", QStringLiteral("/sales"), held);
    child<QPushButton>(view, "paymentButton")->click();
    QTRY_VERIFY(shownDialog());
    payAndFinalize(shownDialog());
    QTRY_COMPARE(posts(), 1);
    // In the file before the request left: what the lookup compares and the newest sale known before it.
    const Json onDisk = Json::parse(m_fixture->storeFileText().toStdString());
    QVERIFY(onDisk.contains(pendingKey.toStdString()));
    QCOMPARE(onDisk[pendingKey.toStdString()], pendingRecord(452));
    backend.releaseHeld();
    QTRY_COMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 1);
    // With the reply in, the outcome is known and the record must be gone.
    QVERIFY(!LocalStore::instance().contains(pendingKey));
}

void TestSalePosting::unwritableRecordPostsNothing()
{
    FakeBackend& backend = m_fixture->backend;
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    QTRY_VERIFY(!view->state()->cashierCheck().empty());
    // The post would succeed if it were sent, so a count of zero shows that it was held back and
    // did not merely fail.
    backend.onJson("POST", QStringLiteral("/sales"), 200, Json {{"id", 456}});
    // Writes fail for the pending record alone; the other keys are still written.
    LocalStore::instance().setWriteFailureForTests([](const QString& key) { return key == pendingKey; });
    child<QPushButton>(view, "paymentButton")->click();
    QTRY_VERIFY(shownDialog());
    QPointer<PaymentDialog> modal {shownDialog()};
    payAndFinalize(modal);
    QTRY_VERIFY(!layersWith(QStringLiteral("errorCard")).isEmpty());
    QCOMPARE(layerText(QStringLiteral("errorCard"), "errorCardTitleLabel"), QStringLiteral("Venda não enviada"));
    // Nothing was sent, so the dialog stays open and the sale can be tried again.
    QTRY_VERIFY(modal && modal->finalizeButton()->isEnabled());
    QCOMPARE(posts(), 0);
}

void TestSalePosting::crashMidPostIsToldAtTheNextStart_data()
{
    QTest::addColumn<Json>("listed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("told"); // in the card's text
    QTest::addColumn<QString>("picture");
    // 440 is not newer than the record's 450 and drops out; 456 is newer and agrees in every
    // field, so it is the sale.
    QTest::newRow("posted") << Json::array({listedSale(440), listedSale(456)}) << "Venda registrada"
                            << "registrada como venda #456"
                            << "posting_restart_posted.png";
    // Nothing newer than 450 is listed, so the sale can be told as not registered for certain.
    QTest::newRow("not posted") << Json::array({listedSale(440)}) << "Venda não registrada"
                                << "não foi registrada"
                                << "posting_restart_not_posted.png";
    // 456 is new enough but lists nothing to compare, so neither answer would be certain.
    QTest::newRow("not confirmable") << Json::array({bareListedSale(456)}) << "Venda não confirmada"
                                     << "não foi possível confirmar"
                                     << "posting_restart_unconfirmable.png";
    // Another desk's look-alike used to be told as this sale, registered.
    QTest::newRow("another professional's look-alike")
        << Json::array({listedWith(456, "professional_id", 9)}) << "Venda não registrada"
        << "não foi registrada"
        << "";
    // A field that is present and different rules a sale out, which is why the title is "não
    // registrada" and not "não confirmada".
    QTest::newRow("another operator's look-alike")
        << Json::array({listedWith(456, "charged_id", 9)}) << "Venda não registrada"
        << "não foi registrada"
        << "";
    // The last sale known when the post began is from before it.
    QTest::newRow("the identical sale at the last known id") << Json::array({listedSale(450)}) << "Venda não registrada"
                                                             << "não foi registrada"
                                                             << "";
    // Both are newer than 450 and agree in every field, so neither can be picked over the other.
    QTest::newRow("two look-alikes") << Json::array({listedSale(455), listedSale(456)}) << "Venda não confirmada"
                                     << "mais de uma venda"
                                     << "posting_restart_two_candidates.png";
}

void TestSalePosting::crashMidPostIsToldAtTheNextStart()
{
    QFETCH(Json, listed);
    QFETCH(QString, title);
    QFETCH(QString, told);
    QFETCH(QString, picture);
    // The program ended while its sale was on its way: the next start used to show an empty counter and nothing else.
    LocalStore::instance().set(pendingKey, pendingRecord(450));
    // The store is filled before openCounter, so the page opens as it would after a restart in the
    // middle of a post.
    LocalStore::instance().set(QString(StoreKey::lastSaleId), 450);
    SalesCounterScreen* view = openCounter(FakeBackend::Reply(200, cashierCheck(listed)));
    QVERIFY(view);
    QTRY_COMPARE(layersWith(QStringLiteral("pendingSaleDialog")).size(), 1);
    OverlayLayer* card = layersWith(QStringLiteral("pendingSaleDialog")).last();
    QCOMPARE(child<QLabel>(card, "dialogTitleLabel", "the card")->text(), title);
    const QString text = child<QLabel>(card, "pendingSaleText", "the card")->text();
    QVERIFY2(text.contains(told), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("R$ 80,00")), qPrintable(text));
    // The words "não foi registrada" are allowed in the card only where the register could rule
    // the sale out.
    if (title != QStringLiteral("Venda não registrada"))
        QVERIFY2(!text.contains(QStringLiteral("não foi registrada")), qPrintable(text));
    if (!picture.isEmpty())
        shootIfAsked(picture);
    // Told once: the record is gone, and a sale found is the last one posted.
    QVERIFY(!LocalStore::instance().contains(pendingKey));
    // The last known id moves to 456 when the sale was found. In the other cases it stays at 450,
    // since none of the listed sales was taken as ours.
    QCOMPARE(LocalStore::instance().get(QString(StoreKey::lastSaleId)),
        std::optional<Json>(Json(title == QLatin1String("Venda registrada") ? 456 : 450)));
    // Neither the barrier nor Esc takes the card away.
    GuiHelpers::clickBarrier(card);
    QTest::keyClick(card, Qt::Key_Escape);
    QVERIFY(!card->isClosed());
    child<QPushButton>(card, "pendingSaleButton")->click();
    QTRY_VERIFY(layersWith(QStringLiteral("pendingSaleDialog")).isEmpty());
    // Looking a sale up must not send it.
    QCOMPARE(posts(), 0);

    // Entering the same sale again: a sale that could not be confirmed goes only when confirmed.
    FakeBackend& backend = m_fixture->backend;
    backend.onJson("POST", QStringLiteral("/sales"), 200, Json {{"id", 470}});
    child<QPushButton>(view, "paymentButton")->click();
    QTRY_VERIFY(shownDialog());
    payAndFinalize(shownDialog());
    // An unconfirmed outcome is remembered after the card closes, although the stored record is
    // gone. In the other cases the outcome was certain and the sale goes without a question.
    if (title == QStringLiteral("Venda não confirmada")) {
        QTRY_COMPARE(layersWith(QStringLiteral("unconfirmedRetryDialog")).size(), 1);
        QCOMPARE(posts(), 0);
        child<QPushButton>(layersWith(QStringLiteral("unconfirmedRetryDialog")).last(), "unconfirmedRetryConfirmButton")
            ->click();
    }
    QTRY_COMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 1);
    // Counts the sale entered just now; the one from before the restart was not sent again.
    QCOMPARE(posts(), 1);
}

void TestSalePosting::unreadableCashierAtStartMayBePutOff()
{
    // The register cannot be read at the start: the operator may put the lookup off, and it comes back before the
    // next sale is posted.
    FakeBackend& backend = m_fixture->backend;
    // The record says a sale was under way, while the register check below fails, so nothing can
    // be looked up yet.
    LocalStore::instance().set(pendingKey, pendingRecord(450));
    LocalStore::instance().set(QString(StoreKey::lastSaleId), 450);
    SalesCounterScreen* view = openCounter(FakeBackend::Reply(500, "{}"));
    QVERIFY(view);
    // A different card from the one that tells an outcome: this one has a close button and tells
    // none.
    QTRY_COMPARE(layersWith(QStringLiteral("unconfirmedSaleDialog")).size(), 1);
    OverlayLayer* card = layersWith(QStringLiteral("unconfirmedSaleDialog")).last();
    QVERIFY(child<QLabel>(card, "unconfirmedSaleText", "the card")->text().contains(QStringLiteral("R$ 80,00")));
    shootIfAsked(QStringLiteral("posting_restart_unread.png"));
    child<QPushButton>(card, "unconfirmedSaleCloseButton")->click();
    QTRY_VERIFY(layersWith(QStringLiteral("unconfirmedSaleDialog")).isEmpty());
    // Put off is not settled, so the record has to stay; without it the lookup could not be made
    // later.
    QVERIFY(LocalStore::instance().contains(pendingKey));

    // The register can be read again and lists the earlier sale.
    backend.on("GET", QStringLiteral("/cashiers/check"),
        FakeBackend::Reply(200, cashierCheck(Json::array({listedSale(456)}))));
    backend.onJson("POST", QStringLiteral("/sales"), 200, Json {{"id", 470}});
    // Close any error card the counter's own check left.
    while (!layersWith(QStringLiteral("errorCard")).isEmpty()) {
        // The wait makes sure the card is gone before the loop asks again; a layer may take a
        // moment to close.
        OverlayLayer::closeContaining(layersWith(QStringLiteral("errorCard")).last()->content());
        QTRY_VERIFY(layersWith(QStringLiteral("errorCard")).isEmpty());
    }
    child<QPushButton>(view, "paymentButton")->click();
    QTRY_VERIFY(shownDialog());
    QPointer<PaymentDialog> modal {shownDialog()};
    payAndFinalize(modal);
    // Pressing finish settles the earlier sale first. It turns out to be registered, so the
    // operator is told and the new sale waits for another press.
    QTRY_COMPARE(layersWith(QStringLiteral("pendingSaleDialog")).size(), 1);
    QCOMPARE(
        child<QLabel>(layersWith(QStringLiteral("pendingSaleDialog")).last(), "dialogTitleLabel", "the card")->text(),
        QStringLiteral("Venda registrada"));
    QTRY_VERIFY(modal && modal->finalizeButton()->isEnabled());
    // Still zero: neither the earlier sale nor the new one was sent.
    QCOMPARE(posts(), 0);
    QVERIFY(!LocalStore::instance().contains(pendingKey));
}

// The lookup has three outcomes here: a sale that agrees in all fields is ours, one that differs
// in a field is someone else's, and a missing field or a second match leaves it open.
void TestSalePosting::lookupTakesOnlyASaleThatAgreesInAll_data()
{
    QTest::addColumn<Json>("known"); // the register's sales when "Realizar Pagamento" was pressed
    QTest::addColumn<Json>("listed"); // the register's sales after the lost reply
    QTest::addColumn<QString>("title"); // the card told; empty: "Venda concluída!" of sale 456

    QTest::newRow("ours") << Json::array() << Json::array({listedSale(456)}) << QString();
    // Two desks selling the same haircut by Pix: the other desk's sale used to be taken for ours.
    QTest::newRow("another professional")
        << Json::array() << Json::array({listedWith(456, "professional_id", 9)}) << "Venda não registrada";
    QTest::newRow("another operator") << Json::array() << Json::array({listedWith(456, "charged_id", 9)})
                                      << "Venda não registrada";
    // Just the discount differs while the total stays at 80.00, so matching totals must not be
    // enough.
    Json discounted = listedWith(456, "discount", 10.0);
    QTest::newRow("another discount") << Json::array() << Json::array({discounted}) << "Venda não registrada";
    // Compare with the row "another professional": there the field differs and rules the sale out,
    // here it is missing and decides nothing.
    Json noProfessional = listedSale(456);
    noProfessional.erase("professional_id");
    QTest::newRow("no professional listed") << Json::array() << Json::array({noProfessional}) << "Venda não confirmada";
    // The newest one used to be taken.
    QTest::newRow("two look-alikes") << Json::array() << Json::array({listedSale(455), listedSale(456)})
                                     << "Venda não confirmada";
    // Sale 452 was known before the post: whatever is not newer than it is from before too.
    QTest::newRow("older than the newest known sale")
        << Json::array({listedWith(452, "total", 30.0)})
        << Json::array({listedSale(451), listedWith(452, "total", 30.0)}) << "Venda não registrada";
}

void TestSalePosting::lookupTakesOnlyASaleThatAgreesInAll()
{
    QFETCH(Json, known);
    QFETCH(Json, listed);
    QFETCH(QString, title);
    FakeBackend& backend = m_fixture->backend;
    // The stored id is not the only lower bound. In the last row 451 is newer than this 450, but
    // 452 was in the register before the post, so 451 is ruled out as well.
    LocalStore::instance().set(QString(StoreKey::lastSaleId), 450);
    SalesCounterScreen* view = openCounter(FakeBackend::Reply(200, cashierCheck(known)));
    QVERIFY(view);
    QTRY_VERIFY(!view->state()->cashierCheck().empty());
    backend.on("POST", QStringLiteral("/sales"), FakeBackend::Reply(502, "<html>Bad Gateway</html>"));
    // Set after the start-up check is in, so known is what the counter saw before the post and
    // listed is what the lookup sees after it.
    backend.on("GET", QStringLiteral("/cashiers/check"), FakeBackend::Reply(200, cashierCheck(listed)));
    child<QPushButton>(view, "paymentButton")->click();
    QTRY_VERIFY(shownDialog());
    QPointer<PaymentDialog> modal {shownDialog()};
    payAndFinalize(modal);
    // The single row without a title is the one where the sale is ours; it ends here with the
    // completed card.
    if (title.isEmpty()) {
        QTRY_COMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 1);
        QCOMPARE(layerText(QStringLiteral("saleCompletedCard"), "saleCompletedBadge"), QStringLiteral("Venda #456"));
        QCOMPARE(posts(), 1);
        return;
    }
    QTRY_VERIFY(!layersWith(QStringLiteral("errorCard")).isEmpty());
    QCOMPARE(layerText(QStringLiteral("errorCard"), "errorCardTitleLabel"), title);
    const QString told = layerText(QStringLiteral("errorCard"), "errorCardMessageLabel");
    // As long as the outcome is open, the text must not claim that the sale was not registered.
    if (title == QStringLiteral("Venda não confirmada"))
        QVERIFY2(!told.contains(QStringLiteral("não foi registrada")), qPrintable(told));
    if (QByteArray(QTest::currentDataTag()) == "two look-alikes") {
        QVERIFY2(told.contains(QStringLiteral("mais de uma venda")), qPrintable(told));
        shootIfAsked(QStringLiteral("posting_two_candidates.png"));
    }
    QVERIFY(layersWith(QStringLiteral("saleCompletedCard")).isEmpty());
    // A sale that is not taken as ours must not be opened either: its details are not asked for
    // and the last known id stays at 450.
    QVERIFY(m_fixture->backend.requestsTo("GET", QStringLiteral("/sales/456")).isEmpty());
    QCOMPARE(LocalStore::instance().get(QString(StoreKey::lastSaleId)), std::optional<Json>(Json(450)));
    // A lookup without a match does not post again by itself.
    QCOMPARE(posts(), 1);
}

void TestSalePosting::crashedSaleWithACustomerIsFound()
{
    // The record of a sale with a customer, as the post writes it, read back at the next start.
    SalePosting posting;
    posting.customerId = 5;
    posting.cashierId = 42;
    posting.professionalId = 4;
    posting.operatorId = 7;
    // Cents counts hundredths: 8000 is the 80.00 of the listed sale.
    posting.total = Cents(8000);
    posting.subtotal = Cents(8000);
    SaleRow row;
    row.itemType = QStringLiteral("Service");
    row.itemId = 1;
    row.quantity = 1;
    row.amount = 80.0;
    posting.items.push_back(row);
    PaymentEntry pix;
    pix.methodId = QStringLiteral("2");
    pix.amount = Cents(8000);
    posting.payments.push_back(pix);
    // 450 goes into the record as the last sale known, so the three sales listed below are all new
    // enough.
    PendingSale::write(posting, 450);
    LocalStore::instance().set(QString(StoreKey::lastSaleId), 450);
    m_fixture->backend.onJson("GET", QStringLiteral("/customers/5"), 200, Json {{"customer", {{"id", 5}}}});
    // They differ in the customer alone: none for 455, 5 for 456 and 6 for 457. If the customer
    // were ignored there would be three matches and no answer.
    SalesCounterScreen* view = openCounter(FakeBackend::Reply(200,
        cashierCheck(
            Json::array({listedSale(455), listedWith(456, "customer_id", 5), listedWith(457, "customer_id", 6)}))));
    QVERIFY(view);
    QTRY_COMPARE(layersWith(QStringLiteral("pendingSaleDialog")).size(), 1);
    OverlayLayer* card = layersWith(QStringLiteral("pendingSaleDialog")).last();
    QCOMPARE(child<QLabel>(card, "dialogTitleLabel", "the card")->text(), QStringLiteral("Venda registrada"));
    const QString text = child<QLabel>(card, "pendingSaleText", "the card")->text();
    QVERIFY2(text.contains(QStringLiteral("registrada como venda #456")), qPrintable(text));
    QVERIFY(!LocalStore::instance().contains(pendingKey));
}

void TestSalePosting::olderRecordIsReadButNotConfirmed()
{
    // A record written before it kept who sold the sale: read, but no listed sale can be confirmed as it.
    LocalStore::instance().set(pendingKey, olderPendingRecord(450));
    // The listed sale 456 is newer than this and would be taken as ours if the record had its
    // newer fields.
    LocalStore::instance().set(QString(StoreKey::lastSaleId), 450);
    SalesCounterScreen* view = openCounter(FakeBackend::Reply(200, cashierCheck(Json::array({listedSale(456)}))));
    QVERIFY(view);
    QTRY_COMPARE(layersWith(QStringLiteral("pendingSaleDialog")).size(), 1);
    OverlayLayer* card = layersWith(QStringLiteral("pendingSaleDialog")).last();
    QCOMPARE(child<QLabel>(card, "dialogTitleLabel", "the card")->text(), QStringLiteral("Venda não confirmada"));
    const QString text = child<QLabel>(card, "pendingSaleText", "the card")->text();
    QVERIFY2(text.contains(QStringLiteral("R$ 80,00")), qPrintable(text));
    // The record is removed once told, even without an answer, so the same card does not come back
    // at each start.
    QVERIFY(!LocalStore::instance().contains(pendingKey));
    // An unconfirmed sale must not become the last known one.
    QCOMPARE(LocalStore::instance().get(QString(StoreKey::lastSaleId)), std::optional<Json>(Json(450)));
}

void TestSalePosting::storeFailureAfterALookupEndsThePosting()
{
    // The found sale's id could not be stored: the counter used to stay posting, "Realizar Pagamento" dead until a
    // restart.
    FakeBackend& backend = m_fixture->backend;
    // Stored before the failing writes are switched on below, which would stop this one too.
    LocalStore::instance().set(QString(StoreKey::lastSaleId), 450);
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    SalesCounterState* state = view->state();
    QTRY_VERIFY(!state->cashierCheck().empty());
    backend.on("POST", QStringLiteral("/sales"), FakeBackend::Reply(502, "<html>Bad Gateway</html>"));
    backend.on("GET", QStringLiteral("/cashiers/check"),
        FakeBackend::Reply(200, cashierCheck(Json::array({listedSale(456)}))));
    // Fails for the last sale id alone, the write that follows a successful lookup; the pending
    // record uses another key and can still be removed.
    LocalStore::instance().setWriteFailureForTests(
        [](const QString& key) { return key == QString(StoreKey::lastSaleId); });
    child<QPushButton>(view, "paymentButton")->click();
    QTRY_VERIFY(shownDialog());
    payAndFinalize(shownDialog());
    // The sale is registered whether or not its id could be stored, so the operator must see it as
    // completed.
    QTRY_COMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 1);
    QCOMPARE(layerText(QStringLiteral("saleCompletedCard"), "saleCompletedBadge"), QStringLiteral("Venda #456"));
    // The posting mark has to be cleared on this path as well; while it stands, the counter takes
    // no further payment.
    QVERIFY(!SalesController::shared().isPosting(state));
    QVERIFY(!LocalStore::instance().contains(pendingKey));
    LocalStore::instance().setWriteFailureForTests({});

    // The next sale goes.
    backend.onJson("POST", QStringLiteral("/sales"), 200, Json {{"id", 470}});
    child<QPushButton>(layersWith(QStringLiteral("saleCompletedCard")).first(), "saleCompletedNewSaleButton")->click();
    QTRY_VERIFY(state->rows().empty());
    // A new sale starts without rows, so the professional and the item are chosen again as in
    // openCounter.
    state->handleSelectedProfessional(4, QStringLiteral("Bia"), std::nullopt);
    state->tapItem(state->cardProducts().front());
    child<QPushButton>(view, "paymentButton")->click();
    QTRY_VERIFY(shownDialog());
    payAndFinalize(shownDialog());
    // The post whose reply was lost, and the one for the new sale.
    QTRY_COMPARE(posts(), 2);
    QTRY_COMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 1);
}

void TestSalePosting::refusedPostLeavesNoRecord()
{
    FakeBackend& backend = m_fixture->backend;
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    QTRY_VERIFY(!view->state()->cashierCheck().empty());
    // A 422 is a definite refusal, unlike the 5xx replies of the other tests: the sale was not
    // stored and there is nothing to look up.
    backend.onJson("POST", QStringLiteral("/sales"), 422, Json {{"messages", {"Caixa fechado"}}});
    child<QPushButton>(view, "paymentButton")->click();
    QTRY_VERIFY(shownDialog());
    QPointer<PaymentDialog> modal {shownDialog()};
    payAndFinalize(modal);
    QTRY_VERIFY(!layersWith(QStringLiteral("errorCard")).isEmpty());
    QCOMPARE(layerText(QStringLiteral("errorCard"), "errorCardTitleLabel"), QStringLiteral("Erro na venda"));
    // Refused: nothing is left to look up.
    QVERIFY(!LocalStore::instance().contains(pendingKey));
    OverlayLayer::closeContaining(layersWith(QStringLiteral("errorCard")).last()->content());
    QTRY_VERIFY(modal && modal->finalizeButton()->isEnabled());

    backend.onJson("POST", QStringLiteral("/sales"), 200, Json {{"id", 456}});
    // The second press goes straight to the post. A record left by the refusal would bring up a
    // lookup card first.
    modal->finalizeButton()->click();
    QTRY_COMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 1);
    QVERIFY(layersWith(QStringLiteral("pendingSaleDialog")).isEmpty());
    // Both requests reached the back-end; the first was refused.
    QCOMPARE(posts(), 2);
}

void TestSalePosting::controllerRefusesASaleAlreadyPosted()
{
    FakeBackend& backend = m_fixture->backend;
    backend.onJson("POST", QStringLiteral("/sales"), 200, Json {{"id", 456}});
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    SalesCounterState* state = view->state();
    QTRY_VERIFY(!state->cashierCheck().empty());
    // A normal sale first, so that the counter is marked as posted. "Nova Venda" is not pressed,
    // so its rows are still there for the second attempt.
    child<QPushButton>(view, "paymentButton")->click();
    QTRY_VERIFY(shownDialog());
    payAndFinalize(shownDialog());
    QTRY_COMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 1);
    QCOMPARE(posts(), 1);

    // Past every dialog: the controller itself does not post that counter's sale again.
    SalePosting again;
    again.cashierId = 42;
    again.professionalId = 4;
    again.operatorId = 7;
    again.total = Cents(8000);
    again.subtotal = Cents(8000);
    // The same rows the counter has just posted, handed straight to the controller.
    again.items = state->rows();
    PaymentEntry pix;
    pix.methodId = QStringLiteral("2");
    pix.amount = Cents(8000);
    again.payments.push_back(pix);
    // This pointer ties the posting to the counter whose sale has already gone, which is the
    // ground for refusing it.
    again.counter = state;
    // The back-end would accept the post, so the false result and the unchanged count come from
    // the controller.
    QVERIFY(!await(SalesController::shared().create(again)));
    QCOMPARE(posts(), 1);
}

void TestSalePosting::negativeTotalIsNeverPosted_data()
{
    QTest::addColumn<qint64>("cents");
    // The smallest amount below zero, to check the limit itself.
    QTest::newRow("one cent below zero") << qint64(-1);
    QTest::newRow("eighty reais below zero") << qint64(-8000);
}

void TestSalePosting::negativeTotalIsNeverPosted()
{
    QFETCH(qint64, cents);
    // The back-end is ready to accept, so a negative total that got through would show up as a
    // post.
    m_fixture->backend.onJson("POST", QStringLiteral("/sales"), 200, Json {{"id", 456}});
    SalePosting posting;
    posting.cashierId = 42;
    posting.total = Cents(cents);
    // No counter, rows or payments are given, so the refusal has to come from the total itself.
    posting.subtotal = Cents(0);
    QVERIFY(!await(SalesController::shared().create(posting)));
    QTRY_VERIFY(!layersWith(QStringLiteral("errorCard")).isEmpty());
    QCOMPARE(layerText(QStringLiteral("errorCard"), "errorCardMessageLabel"),
        QStringLiteral("O total da venda não pode ser negativo."));
    QCOMPARE(posts(), 0);
    // Refused before anything is sent, so no record may be left for the next start to ask about.
    QVERIFY(!LocalStore::instance().contains(pendingKey));
}

void TestSalePosting::tabNotClosedNamesTheTabByItsNumber()
{
    // The operator knows the tab by its number, as the counter's badge shows it, not by the back-end's id.
    FakeBackend& backend = m_fixture->backend;
    backend.onJson("POST", QStringLiteral("/sales"), 200, Json {{"id", 456}});
    // The sale succeeds but closing the tab fails, so both facts have to be told in one text.
    backend.onJson("PATCH", QStringLiteral("/tabs/77"), 500, Json {{"message", "x"}});
    backend.on("GET", QStringLiteral("/items"), FakeBackend::Reply(200, postingCatalogue));
    backend.on("GET", QStringLiteral("/cashiers/check"), FakeBackend::Reply(200, openCheck));
    // Queued before the page opens, so the counter can take the import as it starts. The id 77 and
    // the daily number 12 differ on purpose: a text that used the wrong one would fail below.
    SalesCounter::queueImport(TabImport::fromJson(Json {{"professionalId", 4}, {"professionalName", "Bia"},
        {"tabId", 77}, {"dailyNumber", "12"},
        {"items",
            Json::array({{{"name", "Corte masculino"}, {"quantity", 1}, {"price", 80.0}, {"id", 1}, {"type", "Service"},
                {"point", 0}, {"courtesy", 0}, {"discountReason", ""}, {"available", 0}, {"items", nullptr}}})}}));
    // openCounter is not used here, because the row comes from the tab and not from a tap on the
    // catalogue.
    Navigator::instance().replaceAllNamed(Routes::home, 0);
    auto* view = m_root->findChild<SalesCounterScreen*>();
    QVERIFY(view);
    QTRY_COMPARE(view->state()->rows().size(), size_t(1));
    // The counter has to know that it closes the tab; without that the payment would send no PATCH
    // and no warning would come.
    QTRY_VERIFY(view->state()->closesSourceTab());
    QTRY_VERIFY(!view->state()->cashierCheck().empty());
    child<QPushButton>(view, "paymentButton")->click();
    QTRY_VERIFY(shownDialog());
    payAndFinalize(shownDialog());
    QTRY_VERIFY(!layersWith(QStringLiteral("tabNotClosedDialog")).isEmpty());
    // The sale is named by the id from the reply and the tab by its daily number; the 77 from the
    // request must not appear.
    QCOMPARE(layerText(QStringLiteral("tabNotClosedDialog"), "tabNotClosedText"),
        QStringLiteral("A venda #456 foi registrada, mas a comanda #12 não pôde ser fechada."));
    shootIfAsked(QStringLiteral("posting_tab_not_closed.png"));
}

QTEST_MAIN(TestSalePosting)
#include "tst_sale_posting.moc"
