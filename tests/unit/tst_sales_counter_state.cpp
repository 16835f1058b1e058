/*
 * Drives a real SalesCounterState against a fake back-end and checks its rows, totals, points,
 * customer changes and tab imports. startState() sets the replies, hooks a Presenter that records
 * into m_shown, and starts the state. Replies are handled in the event loop, so a test that
 * depends on them waits with startAnswered(), a QTRY macro or a signal spy before it compares.
 * Imports are queued through SalesCounter before the state starts. init() and cleanup() rebuild
 * the fixture, registry and records for each data row.
 */
#include "app/controllers/sales_counter.h"
#include "app/controllers/sales_counter_state.h"
#include "platform/controller_registry.h"
#include "platform/format.h"
#include "platform/local_store.h"
#include "services/store_keys.h"
#include "support/test_helpers.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// What the state asked the screen to show.
struct Shown {
    QStringList errors; // "title | message"
    int cashModals = 0;
    // One entry for each card shown, holding that card's item names, so a second card would not
    // pass as a longer first one.
    QList<QStringList> unavailable;
    int stockAlerts = 0;
    QStringList alerts;
};

// The amount goes out as JSON text, such as "50.00", and not as a number. Components matter for
// combos and stay null otherwise.
Json catalogueItem(qint64 id, const char* type, std::optional<double> available, const char* amount = "50.00",
    Json components = nullptr)
{
    Json item {{"id", id}, {"name", std::string("Item ") + std::to_string(id)}, {"amount", amount}, {"item_type", type},
        {"courtesy_id", nullptr}, {"items", components}};
    item["available"] = json::opt(available);
    return item;
}

QByteArray catalogue(const std::vector<Json>& items) { return json::dump(Json {{"items", json::array(items)}}); }

// The price is a number here, unlike the catalogue's text. The line says available 0, so an
// imported row that ends with 3.0 has taken its stock from the catalogue.
Json importLine(const char* name, qint64 quantity, qint64 id, const char* type, double price = 10.0)
{
    return Json {{"name", name}, {"quantity", quantity}, {"price", price}, {"id", id}, {"type", type}, {"point", 0},
        {"courtesy", 0}, {"discountReason", ""}, {"available", 0}, {"items", nullptr}};
}

// The professional, tab 12 and daily number "3" are the values import() expects to find on the
// state afterwards.
TabImport importOf(Json items, std::optional<qint64> tabId = 12)
{
    return TabImport::fromJson(Json {{"customerId", nullptr}, {"customerName", nullptr}, {"professionalId", 4},
        {"professionalName", "Bia"}, {"tabId", json::opt(tabId)}, {"dailyNumber", "3"}, {"items", std::move(items)}});
}

QString money(qint64 cents) { return Format::moneyCents(cents); }

// A row of the totals table: unit price and quantity.
Json priced(double price, qint64 quantity) { return Json::array({price, quantity}); }

// Counts from here the replies handled after this point. Each count is raised by a call queued just after its
// reply's effect, so the calls already queued run first.
void markHandledFromNow(BackendFixture& fixture)
{
    QCoreApplication::sendPostedEvents();
    fixture.markHandled();
}

} // namespace

class TestSalesCounterState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void totalsFollowTheRows();
    void totalsAreRoundedToTheCent_data();
    void totalsAreRoundedToTheCent();
    void unreadablePricesCountAsZero_data();
    void unreadablePricesCountAsZero();
    void insanePricesAreNotSold_data();
    void insanePricesAreNotSold();
    void cashierCheckStoresTheOpenCashier_data();
    void cashierCheckStoresTheOpenCashier();
    void catalogueFailureShowsItsCard();
    void addingMergesOnItemAndType_data();
    void addingMergesOnItemAndType();
    void tilesAddOnlyWhatIsAvailable_data();
    void tilesAddOnlyWhatIsAvailable();
    void steppers_data();
    void steppers();
    void pointDiscountSpendsTheBalance();
    void removingGivesPointsAndDesignsBack();
    void customerChange_data();
    void customerChange();
    void lateCustomerReplyIsDropped();
    void import_data();
    void import();
    void importLeavesOutImpossibleQuantities_data();
    void importLeavesOutImpossibleQuantities();
    void importWaitsForAnOpenCashier();
    void emptiedSaleTakesNoLateImportRows();
    void restartForgetsAStoredTabWithoutItsRows();

private:
    // A started state over the fake back-end; the catalogue and the check are answered.
    SalesCounterState* startState(const QByteArray& items = catalogue({}),
        const QByteArray& check = R"({"cashier": 42, "entries": [], "sales": []})", int itemsStatus = 200,
        int checkStatus = 200);
    // Runs the event loop until the state has applied the catalogue's and the check's replies (or shown their cards).
    bool startAnswered(const SalesCounterState* state);
    bool errorShown(const QString& title) const;

    std::unique_ptr<BackendFixture> m_fixture;
    // Parent of every state a test starts, so resetting it deletes them. It is declared after the
    // fixture and is therefore destroyed before it, the same order cleanup() uses.
    std::unique_ptr<QObject> m_owner;
    Shown m_shown;
    // Counts catalogueChanged over all states of one test; init() puts it back to 0.
    int m_catalogues = 0;
};

void TestSalesCounterState::init()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 1);
    ControllerRegistry::instance().clearForTests();
    LocalStore::instance().set(QString(StoreKey::operatorId), 7);
    LocalStore::instance().set(QString(StoreKey::operatorName), "Caio");
    m_owner = std::make_unique<QObject>();
    // init() runs before each data row as well, so the cards and counts of one row do not leak
    // into the next.
    m_shown = Shown {};
    m_catalogues = 0;
}

void TestSalesCounterState::cleanup()
{
    // The states go first, while the back-end they send requests to is still there; the fixture
    // goes last.
    m_owner.reset();
    ControllerRegistry::instance().clearForTests();
    m_fixture.reset();
}

// Compares the title together with the separator, so a title that merely begins like another one
// does not match.
bool TestSalesCounterState::errorShown(const QString& title) const
{
    return std::any_of(m_shown.errors.cbegin(), m_shown.errors.cend(),
        [&title](const QString& error) { return error.startsWith(title + QStringLiteral(" | ")); });
}

// Each of the two requests counts as answered by its success or by its error card. The catalogue
// is recognised by the signal count, since cardProducts() stays empty for an empty catalogue. That
// count also covers earlier states of the same test, so a second state needs another wait, such as
// a spy on importFinished. Returns false when the time runs out.
bool TestSalesCounterState::startAnswered(const SalesCounterState* state)
{
    return QTest::qWaitFor(
        [this, state] {
            const bool catalogue = m_catalogues > 0 || errorShown(QStringLiteral("Erro ao carregar itens"));
            const bool check = !state->cashierCheck().empty() || errorShown(QStringLiteral("Erro ao verificar caixa"));
            return catalogue && check;
        },
        TestWaits::limitMs);
}

SalesCounterState* TestSalesCounterState::startState(
    const QByteArray& items, const QByteArray& check, int itemsStatus, int checkStatus)
{
    // The routes must exist before start() sends the requests. Calling on() again for a route
    // replaces its reply, which a second state in the same test relies on.
    m_fixture->backend.on("GET", QStringLiteral("/items"), FakeBackend::Reply(itemsStatus, items));
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"), FakeBackend::Reply(checkStatus, check));
    auto* state = new SalesCounterState(m_owner.get());
    // Connected before start(), so that the first catalogue is counted too.
    connect(state, &SalesCounterState::catalogueChanged, this, [this] { ++m_catalogues; });
    SalesCounterState::Presenter presenter;
    // The callback gets the message before the title; the record turns them round to "title |
    // message", the form errorShown() searches. The third argument is not kept.
    presenter.showError = [this](const QString& message, const QString& title, const QString&) {
        m_shown.errors << title + QStringLiteral(" | ") + message;
    };
    presenter.openCashier = [this] { ++m_shown.cashModals; };
    presenter.showUnavailable = [this](const QStringList& names) { m_shown.unavailable << names; };
    presenter.showStockAlert = [this] { ++m_shown.stockAlerts; };
    presenter.showAlert = [this](const QString& message) { m_shown.alerts << message; };
    state->setPresenter(std::move(presenter));
    // The state comes back before its replies are handled. Tests that only add rows can use it at
    // once, the others have to run the event loop first.
    state->start();
    return state;
}

void TestSalesCounterState::totalsFollowTheRows()
{
    SalesCounterState* state = startState();
    QCOMPARE(money(state->totalPriceCents()), QStringLiteral("R$ 0,00"));
    QCOMPARE(state->discountCents(), 0);
    QCOMPARE(money(state->totalCents()), QStringLiteral("R$ 0,00"));

    // The arguments start with name, quantity, item id and type; after one more number come the
    // unit price, the stock and the courtesy item's id. The two rows make 2 x 50.00 + 60.00 =
    // 160.00, and the discount of 10.00 leaves 150.00.
    state->addSaleRow(QStringLiteral("Corte"), 2, 1, QStringLiteral("Service"), 0, 50.0, 0, 0, QString(), std::nullopt);
    state->addSaleRow(
        QStringLiteral("Pomada"), 1, 2, QStringLiteral("Product"), 0, 60.0, 5, 0, QString(), std::nullopt);
    state->setRowDiscount(0, 10.0, QStringLiteral("fidelidade"));
    QCOMPARE(money(state->totalPriceCents()), QStringLiteral("R$ 160,00"));
    QCOMPARE(money(state->discountCents()), QStringLiteral("R$ 10,00"));
    QCOMPARE(money(state->totalCents()), QStringLiteral("R$ 150,00"));
    // The reason given with the discount has to reach the JSON form of the row as well.
    QCOMPARE(state->rowsJson()[0]["discount_reason"], Json("fidelidade"));

    // Cents, not reals: three rows of 0.10 and one of 0.20 make 0.50 exactly.
    state->resetSale();
    state->addSaleRow(QStringLiteral("A"), 3, 5, QStringLiteral("Service"), 0, 0.1, 0, 0, QString(), std::nullopt);
    state->addSaleRow(QStringLiteral("B"), 1, 6, QStringLiteral("Service"), 0, 0.2, 0, 0, QString(), std::nullopt);
    QCOMPARE(state->totalCents(), 50);
}

void TestSalesCounterState::totalsAreRoundedToTheCent_data()
{
    QTest::addColumn<Json>("rows"); // [[price, quantity]]
    QTest::addColumn<double>("discount"); // given to the first row
    QTest::addColumn<qint64>("price");
    QTest::addColumn<qint64>("discountAfter");
    QTest::addColumn<qint64>("total");

    // 1.15 and 0.29 are held just under their cents (1.15 as 1.1499999...): cut instead of rounded, a cent goes.
    QTest::newRow("3 x 1.15") << Json::array({priced(1.15, 3)}) << 0.0 << qint64(345) << qint64(0) << qint64(345);
    // Cut, 0.29 x 100 gives 28 cents and three units 84; rounded for the unit first, it gives 29
    // and 87. The same cut would make 3 x 1.15 come to 342 instead of 345.
    QTest::newRow("0.29 x 3") << Json::array({priced(0.29, 3)}) << 0.0 << qint64(87) << qint64(0) << qint64(87);
    QTest::newRow("1.15 and 0.29") << Json::array({priced(1.15, 1), priced(0.29, 1)}) << 0.0 << qint64(144) << qint64(0)
                                   << qint64(144);
    // Price and discount are both rounded before they are subtracted: 345 - 29 = 316.
    QTest::newRow("0.29 off 3 x 1.15") << Json::array({priced(1.15, 3)}) << 0.29 << qint64(345) << qint64(29)
                                       << qint64(316);
    QTest::newRow("1.15 off 10 x 0.29") << Json::array({priced(0.29, 10)}) << 1.15 << qint64(290) << qint64(115)
                                        << qint64(175);
    // The counter state caps it on its own, whoever gives it.
    QTest::newRow("a discount above the row is cut to the row")
        << Json::array({priced(30.0, 1), priced(0.29, 1)}) << 100.0 << qint64(3029) << qint64(3000) << qint64(29);
    // The discount is capped, not refused: 5.00 against 3.45 becomes 345 cents and the total is 0,
    // where the plain difference would be -155.
    QTest::newRow("a discount above 3 x 1.15 is cut to 3.45")
        << Json::array({priced(1.15, 3)}) << 5.0 << qint64(345) << qint64(345) << qint64(0);
}

void TestSalesCounterState::totalsAreRoundedToTheCent()
{
    QFETCH(Json, rows);
    QFETCH(double, discount);
    QFETCH(qint64, price);
    QFETCH(qint64, discountAfter);
    QFETCH(qint64, total);

    SalesCounterState* state = startState();
    // Each row gets an id of its own, because rows with the same id and type would merge into one.
    for (size_t i = 0; i < rows.size(); ++i)
        state->addSaleRow(QStringLiteral("Linha %1").arg(i), rows[i][1].get<qint64>(), qint64(i) + 1,
            QStringLiteral("Service"), 0, rows[i][0].get<double>(), 0, 0, QString(), std::nullopt);
    if (discount > 0)
        state->setRowDiscount(0, discount, QString());
    QCOMPARE(state->totalPriceCents(), price);
    QCOMPARE(state->discountCents(), discountAfter);
    QCOMPARE(state->totalCents(), total);
    const SaleRow& first = state->rows().front();
    // The cap has to be in the row itself and not just in the sum, since the row's subtotal is
    // worked out from it.
    QCOMPARE(Format::cents(first.discount), discountAfter);
    QVERIFY(first.subtotal >= 0.0);
}

void TestSalesCounterState::unreadablePricesCountAsZero_data()
{
    QTest::addColumn<QString>("price"); // as the catalogue sends it
    QTest::addColumn<qint64>("cents"); // each row's unit price
    QTest::addColumn<bool>("sold"); // the tile sells it

    QTest::newRow("35.90") << "35.90" << qint64(3590) << true;
    // The highest price still accepted; the rows that follow are above it or negative.
    QTest::newRow("the bound") << "1000000000.00" << qint64(100000000000) << true;
    QTest::newRow("1e17") << "1e17" << qint64(0) << false;
    QTest::newRow("1e308") << "1e+308" << qint64(0) << false;
    // As a double this becomes 92233720368547760, and its cents, 9223372036854776000, are more
    // than a qint64 holds.
    QTest::newRow("beyond the cents of a qint64") << "92233720368547758.07" << qint64(0) << false;
    QTest::newRow("negative") << "-50.00" << qint64(0) << false;
}

// Sends one price in by three ways: a tapped tile, addRow() with JSON and addSaleRow() with plain
// arguments. Only the tile turns an unusable price away; the other two keep their rows and count
// them at 0.
void TestSalesCounterState::unreadablePricesCountAsZero()
{
    // Used to wrap the cents into a negative total, or to sell at a negative price.
    QFETCH(QString, price);
    QFETCH(qint64, cents);
    QFETCH(bool, sold);

    SalesCounterState* state = startState();
    CatalogueItem tile;
    tile.id = 1;
    tile.name = QStringLiteral("Corte");
    tile.amount = price;
    tile.itemType = QStringLiteral("Service");
    state->tapItem(tile);
    // The item picker's row and a tab's line carry the price as a number.
    state->addRow(Json {{"name", "Barba"}, {"quantity", 2}, {"amount", price.toDouble()}, {"item_id", 2},
        {"item_type", "Service"}, {"discount", 0}, {"point", 0}, {"courtesy", 0}, {"available", 0}});
    state->addSaleRow(
        QStringLiteral("Pé"), 1, 3, QStringLiteral("Service"), 0, price.toDouble(), 0, 0, QString(), std::nullopt);
    // The tile's row is missing when it was not sold, which leaves the rows of addRow() and
    // addSaleRow().
    QCOMPARE(int(state->rows().size()), sold ? 3 : 2);
    for (const SaleRow& row : state->rows())
        QCOMPARE(Format::cents(row.amount), cents);
    // Units, not rows: the tile gives 1, "Barba" 2 and "Pé" 1, so 4 when sold and 3 otherwise. At
    // 35.90 that is 4 x 3590 = 14360 cents.
    QCOMPARE(state->totalCents(), (sold ? 4 : 3) * cents);
    QCOMPARE(state->totalPriceCents(), (sold ? 4 : 3) * cents);
}

void TestSalesCounterState::insanePricesAreNotSold_data()
{
    QTest::addColumn<Json>("amount"); // as the catalogue sends it; null: absent
    QTest::addColumn<bool>("sold");

    QTest::newRow("80.00") << Json("80.00") << true;
    QTest::newRow("zero") << Json("0.00") << true;
    // An absent amount is sold like a zero one. Only an amount that is present and unusable stops
    // the sale.
    QTest::newRow("absent") << Json(nullptr) << true;
    QTest::newRow("negative") << Json("-80.00") << false;
    QTest::newRow("largest real") << Json(1e308) << false;
    QTest::newRow("NaN") << Json("NaN") << false;
    QTest::newRow("9.3e18") << Json("9.3e18") << false;
    // Far beyond the largest double, which is about 1.8e308, though every character is a digit.
    QTest::newRow("400 digits") << Json(std::string(400, '9')) << false;
    QTest::newRow("not a number") << Json("oitenta") << false;
}

// Takes the price along the whole way: from the catalogue's reply to the tile, and from the tap to
// either a row or an alert.
void TestSalesCounterState::insanePricesAreNotSold()
{
    // Used to show the tile at R$ 0,00 and post the item at 0.0: "Venda concluída!" for nothing.
    QFETCH(Json, amount);
    QFETCH(bool, sold);
    Json item {{"id", 1}, {"name", "Corte"}, {"item_type", "Service"}};
    // The null of the data row means that the key is left out altogether, not that a null is sent.
    if (!amount.is_null())
        item["amount"] = amount;
    SalesCounterState* state = startState(catalogue({item}));
    // The tiles exist only once the catalogue's reply has been applied.
    QVERIFY(startAnswered(state));
    // An item with an unusable price is still listed; it just cannot be sold.
    QCOMPARE(int(state->cardProducts().size()), 1);
    const CatalogueItem& tile = state->cardProducts().front();
    QCOMPARE(SalesCounterState::tileAvailable(tile), sold);
    state->tapItem(tile);
    QCOMPARE(int(state->rows().size()), sold ? 1 : 0);
    // A refusal over the price must not show the stock alert, which would give the wrong reason.
    QCOMPARE(m_shown.stockAlerts, 0);
    if (sold) {
        QVERIFY(m_shown.alerts.isEmpty());
        return;
    }
    // One tap gives exactly one alert, and its text has to name the price.
    QCOMPARE(m_shown.alerts.size(), 1);
    QVERIFY2(m_shown.alerts.front().contains(QStringLiteral("preço")), qPrintable(m_shown.alerts.front()));
    QCOMPARE(state->totalCents(), 0);
}

void TestSalesCounterState::cashierCheckStoresTheOpenCashier_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QVariant>("stored"); // invalid: not written; null: stored as none
    QTest::addColumn<int>("cashModals");
    QTest::addColumn<bool>("card");

    // A cashier of -1 means none is open: the id is stored as it came and the screen is asked to
    // open one.
    QTest::newRow("none open") << 200 << QByteArray(R"({"cashier": -1, "entries": [], "sales": []})") << QVariant(-1)
                               << 1 << false;
    QTest::newRow("open") << 200 << QByteArray(R"({"cashier": 42, "entries": [], "sales": []})") << QVariant(42) << 0
                          << false;
    // A reply without the key is still a success. The old id is overwritten with null, but neither
    // the cashier dialog nor an error card appears.
    QTest::newRow("no cashier in the reply") << 200 << QByteArray(R"({"result": "?", "entries": [], "sales": []})")
                                             << QVariant::fromValue(nullptr) << 0 << false;
    QTest::newRow("failure") << 500 << QByteArray(R"({"messages": "x"})") << QVariant() << 0 << true;
}

void TestSalesCounterState::cashierCheckStoresTheOpenCashier()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QVariant, stored);
    QFETCH(int, cashModals);
    QFETCH(bool, card);

    // An older id is put in first, so a key that was left alone (99) differs from one that was
    // overwritten with null.
    LocalStore::instance().set(QString(StoreKey::cashierId), 99);
    SalesCounterState* state = startState(catalogue({}), body, 200, status);
    QVERIFY(startAnswered(state));

    const std::optional<Json> kept = LocalStore::instance().get(QString(StoreKey::cashierId));
    // isValid() has to be asked first, because an invalid QVariant is null too.
    // QVariant::fromValue(nullptr) is valid and null, and stands for a stored null.
    if (!stored.isValid())
        QCOMPARE(kept, std::optional<Json>(Json(99)));
    else if (stored.isNull())
        QCOMPARE(kept, std::optional<Json>(Json(nullptr)));
    else
        QCOMPARE(kept, std::optional<Json>(Json(stored.toInt())));
    QCOMPARE(m_shown.cashModals, cashModals);
    QCOMPARE(m_shown.errors,
        card ? QStringList {QStringLiteral("Erro ao verificar caixa | Não foi possível verificar o status do caixa.")}
             : QStringList());
    // The check's reply is kept after every success, even one without a cashier, and stays empty
    // after a failure. startAnswered() relies on this.
    QCOMPARE(state->cashierCheck().empty(), card);
}

void TestSalesCounterState::catalogueFailureShowsItsCard()
{
    SalesCounterState* state
        = startState(R"({"messages": "fora"})", R"({"cashier": 42, "entries": [], "sales": []})", 500);
    // Waits for the cashier check as well, so the comparison below would also notice a second
    // card. The failed catalogue must give its own card and nothing else.
    QVERIFY(startAnswered(state));
    QVERIFY(state->cardProducts().empty());
    QCOMPARE(m_shown.errors,
        QStringList {QStringLiteral("Erro ao carregar itens | Não foi possível carregar produtos e serviços.")});
}

void TestSalesCounterState::addingMergesOnItemAndType_data()
{
    QTest::addColumn<Json>("first"); // [id, type, courtesy]
    QTest::addColumn<bool>("firstIsCourtesy");
    QTest::addColumn<Json>("second");
    QTest::addColumn<int>("rows");
    QTest::addColumn<qint64>("firstQuantity");

    // The quantities add up on the first row: 1 + 2 = 3.
    QTest::newRow("same item merges") << Json {1, "Product", 0} << false << Json {1, "Product", 0} << 1 << qint64(3);
    // The id alone is not enough to merge: the same id under another type stays a separate row,
    // and the first one keeps its quantity of 1.
    QTest::newRow("service and product of one id")
        << Json {1, "Service", 0} << false << Json {1, "Product", 0} << 2 << qint64(1);
    // A courtesy row carries its courtesy item's id; the paid item added after it is a row of its own.
    QTest::newRow("after a courtesy") << Json {1, "Service", 9} << true << Json {9, "Service", 0} << 2 << qint64(1);
}

void TestSalesCounterState::addingMergesOnItemAndType()
{
    QFETCH(Json, first);
    QFETCH(bool, firstIsCourtesy);
    QFETCH(Json, second);
    QFETCH(int, rows);
    QFETCH(qint64, firstQuantity);

    SalesCounterState* state = startState();
    state->addSaleRow(QStringLiteral("Corte"), 1, first[0].get<qint64>(), QString::fromStdString(first[1]), 0, 30.0, 5,
        first[2].get<qint64>(), QString(), std::nullopt);
    // False makes this a courtesy that is not charged to the customer; the tests of customer
    // courtesies pass true.
    if (firstIsCourtesy)
        state->applyCourtesy(0, false);
    state->setRowDiscount(0, firstIsCourtesy ? 0.0 : 5.0, QString());
    // The spy starts after the setup, so it sees the second addSaleRow() alone. That call must
    // announce one change, whether it merges or appends.
    QSignalSpy changes(state, &SalesCounterState::rowsChanged);
    state->addSaleRow(QStringLiteral("Outro"), 2, second[0].get<qint64>(), QString::fromStdString(second[1]), 0, 99.0,
        5, second[2].get<qint64>(), QString(), std::nullopt);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(int(state->rows().size()), rows);
    const SaleRow& row = state->rows().front();
    QCOMPARE(row.quantity, firstQuantity);
    if (rows == 1) {
        // The merged row keeps its own price and discount.
        QCOMPARE(row.amount, 30.0);
        // 3 units at the first price less the discount: 3 x 30.00 - 5.00 = 85.00. The 99.00 and
        // the name given with the second call are dropped.
        QCOMPARE(row.subtotal, 85.0);
        QCOMPARE(row.name, QStringLiteral("Corte"));
    }
    if (firstIsCourtesy)
        QCOMPARE(row.subtotal, 0.0);
}

void TestSalesCounterState::tilesAddOnlyWhatIsAvailable_data()
{
    QTest::addColumn<Json>("item");
    QTest::addColumn<int>("taps");
    QTest::addColumn<int>("alerts");
    QTest::addColumn<qint64>("quantity"); // 0: no row

    QTest::newRow("product out of stock") << catalogueItem(1, "Product", 0.0) << 1 << 1 << qint64(0);
    // A product whose stock is null counts as out of stock, whereas combos and services with a
    // null stock are sold.
    QTest::newRow("product without stock") << catalogueItem(1, "Product", std::nullopt) << 1 << 1 << qint64(0);
    // A tap only asks whether there is stock at all, not whether the row already uses it up: with
    // 2 in stock, three taps give 3 units and no alert. The limit is applied by the plus stepper.
    QTest::newRow("taps pass the stock") << catalogueItem(1, "Product", 2.0) << 3 << 0 << qint64(3);
    QTest::newRow("combo") << catalogueItem(2, "Combo", std::nullopt) << 1 << 0 << qint64(1);
    QTest::newRow("service") << catalogueItem(3, "Service", std::nullopt) << 2 << 0 << qint64(2);
    // Not the stock: the price, which the alert tells (insanePricesAreNotSold).
    QTest::newRow("unreadable price is not sold")
        << catalogueItem(4, "Service", std::nullopt, "abc") << 1 << 0 << qint64(0);
    QTest::newRow("zero price sells at 0") << catalogueItem(4, "Service", std::nullopt, "0.00") << 1 << 0 << qint64(1);
}

void TestSalesCounterState::tilesAddOnlyWhatIsAvailable()
{
    QFETCH(Json, item);
    QFETCH(int, taps);
    QFETCH(int, alerts);
    QFETCH(qint64, quantity);

    SalesCounterState* state = startState();
    // Reads the tile from JSON directly, so the test need not wait for a catalogue.
    const CatalogueItem entry = CatalogueItem::fromJson(item);
    for (int i = 0; i < taps; ++i)
        state->tapItem(entry);
    QCOMPARE(m_shown.stockAlerts, alerts);
    QCOMPARE(state->rows().empty(), quantity == 0);
    // With no row there is no front() to read.
    if (quantity) {
        QCOMPARE(state->rows().front().quantity, quantity);
        // The tile's text amount is parsed again for the expected value: three taps at "50.00"
        // make 150.00.
        QCOMPARE(state->rows().front().subtotal, double(quantity) * json::parseDecimal(*entry.amount).value_or(0.0));
    }
}

void TestSalesCounterState::steppers_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("available");
    // Number of applyPoints() calls made before the step; each takes 10.00 off the row and 4000
    // from the balance.
    QTest::addColumn<int>("pointPresses");
    QTest::addColumn<double>("manualDiscount");
    QTest::addColumn<int>("step"); // +1 or -1
    QTest::addColumn<qint64>("quantityAfter"); // 0: the row is gone
    QTest::addColumn<double>("discountAfter");
    QTest::addColumn<qint64>("pointAfter");
    QTest::addColumn<qint64>("balanceAfter");

    // Already at its stock of 2, so the plus step changes nothing.
    QTest::newRow("product at its stock")
        << "Product" << qint64(2) << 8.0 << 2.0 << 0 << 0.0 << 1 << qint64(2) << 0.0 << qint64(0) << qint64(9000);
    QTest::newRow("product below its stock")
        << "Product" << qint64(1) << 8.0 << 2.0 << 0 << 0.0 << 1 << qint64(2) << 0.0 << qint64(0) << qint64(9000);
    // A stock of 0 does not limit a combo: 50 becomes 51.
    QTest::newRow("combo without bound") << "Combo" << qint64(50) << 8.0 << 0.0 << 0 << 0.0 << 1 << qint64(51) << 0.0
                                         << qint64(0) << qint64(9000);
    // Two units still cost 16.00, which is more than the 10.00 off, so the discount stays whole.
    QTest::newRow("one less keeps a discount that fits")
        << "Service" << qint64(3) << 8.0 << 0.0 << 0 << 10.0 << -1 << qint64(2) << 10.0 << qint64(0) << qint64(9000);
    // Used to leave 2 x 8.00 less 10.00 at 1 unit costing -2.00.
    QTest::newRow("one less cuts a manual discount")
        << "Service" << qint64(2) << 8.0 << 0.0 << 0 << 10.0 << -1 << qint64(1) << 8.0 << qint64(0) << qint64(9000);
    // The press took 10.00 off 2 x 8.00 and left a balance of 5000. Going down a unit first
    // returns those 4000 points, so one unit remains at its full 8.00 and the balance is 9000
    // again.
    QTest::newRow("one less gives points back first")
        << "Service" << qint64(2) << 8.0 << 0.0 << 1 << 0.0 << -1 << qint64(1) << 0.0 << qint64(0) << qint64(9000);
    // The two presses left a balance of 1000. Removing the last unit removes the row, and its 8000
    // points go back to make 9000.
    QTest::newRow("one less at one unit removes with points")
        << "Service" << qint64(1) << 30.0 << 0.0 << 2 << 0.0 << -1 << qint64(0) << 0.0 << qint64(0) << qint64(9000);
}

void TestSalesCounterState::steppers()
{
    QFETCH(QString, type);
    QFETCH(qint64, quantity);
    QFETCH(double, amount);
    QFETCH(double, available);
    QFETCH(int, pointPresses);
    QFETCH(double, manualDiscount);
    QFETCH(int, step);
    QFETCH(qint64, quantityAfter);
    QFETCH(double, discountAfter);
    QFETCH(qint64, pointAfter);
    QFETCH(qint64, balanceAfter);

    // A balance of 9000 pays for two presses of 4000 and leaves 1000, which is not enough for a
    // third.
    m_fixture->backend.on("GET", QStringLiteral("/customers/5"),
        FakeBackend::Reply(200, R"({"customer": {"id": 5, "balance": 9000, "design_count": 3}})"));
    SalesCounterState* state = startState();
    state->handleSelectedCustomer(5, QStringLiteral("Ana"));
    // The points are taken from the customer's details, so those must have arrived before
    // applyPoints() is called.
    QTRY_COMPARE(state->customerDetails().value("balance", 0), 9000);
    state->addSaleRow(QStringLiteral("Linha"), quantity, 1, type, 0, amount, available, 0, QString(), std::nullopt);
    if (manualDiscount > 0)
        state->setRowDiscount(0, manualDiscount, QString());
    for (int i = 0; i < pointPresses; ++i)
        state->applyPoints(0);
    if (step > 0)
        state->increaseQuantity(0);
    else
        state->decreaseQuantity(0);

    // Compared before the rows, because the balance has to be right even when the step has removed
    // the row.
    QCOMPARE(state->customerDetails()["balance"], Json(balanceAfter));
    if (quantityAfter == 0) {
        QVERIFY(state->rows().empty());
        return;
    }
    const SaleRow& row = state->rows().front();
    QCOMPARE(row.quantity, quantityAfter);
    QCOMPARE(row.discount, discountAfter);
    QCOMPARE(row.point, pointAfter);
    // Compared in cents, so the binary error of the reals does not matter: 2 x 8.00 - 10.00 is 600
    // on both sides.
    QCOMPARE(Format::cents(row.subtotal), Format::cents(double(quantityAfter) * amount - discountAfter));
    QVERIFY(row.subtotal >= 0.0);
}

void TestSalesCounterState::pointDiscountSpendsTheBalance()
{
    m_fixture->backend.on(
        "GET", QStringLiteral("/customers/5"), FakeBackend::Reply(200, R"({"customer": {"id": 5, "balance": 9000}})"));
    SalesCounterState* state = startState();
    state->handleSelectedCustomer(5, QStringLiteral("Ana"));
    QTRY_VERIFY(state->customerDetails().contains("balance"));
    state->addSaleRow(QStringLiteral("Corte"), 1, 1, QStringLiteral("Service"), 0, 30.0, 0, 0, QString(), std::nullopt);
    QVERIFY(state->canApplyPoints(0));
    // Two presses take the balance from 9000 to 5000 and then to 1000, and the row from 30.00 to
    // 10.00.
    state->applyPoints(0);
    state->applyPoints(0);
    const SaleRow& row = state->rows().front();
    QCOMPARE(row.discount, 20.0);
    QCOMPARE(row.point, 8000);
    QCOMPARE(row.subtotal, 10.0);
    QCOMPARE(state->customerDetails()["balance"], Json(1000));
    // The row still costs 10.00, which would qualify, so it is the 1000 left in the balance that
    // stops a third press.
    QVERIFY(!state->canApplyPoints(0));

    // 9.99 does not qualify, 10.00 does.
    state->addSaleRow(QStringLiteral("Barba"), 1, 2, QStringLiteral("Service"), 0, 9.99, 0, 0, QString(), std::nullopt);
    state->addSaleRow(
        QStringLiteral("Sobrancelha"), 1, 3, QStringLiteral("Service"), 0, 10.0, 0, 0, QString(), std::nullopt);
    state->destroyRow(0); // 8000 back: 9000
    QCOMPARE(state->customerDetails()["balance"], Json(9000));
    // Removing the first row moves the others up: index 0 is now the 9.99 row and index 1 the
    // 10.00 one. The balance would pay for either, so only the price decides.
    QVERIFY(!state->canApplyPoints(0));
    QVERIFY(state->canApplyPoints(1));
    state->applyPoints(1);
    // One press takes the whole 10.00, and the row goes down to exactly 0.
    QCOMPARE(state->rows()[1].subtotal, 0.0);
}

void TestSalesCounterState::removingGivesPointsAndDesignsBack()
{
    m_fixture->backend.on("GET", QStringLiteral("/customers/5"),
        FakeBackend::Reply(200, R"({"customer": {"id": 5, "balance": 4000, "design_count": 12}})"));
    SalesCounterState* state = startState();
    state->handleSelectedCustomer(5, QStringLiteral("Ana"));
    QTRY_VERIFY(state->customerDetails().contains("balance"));
    // The 9 is the id of the courtesy item, which the row needs for applyCourtesy() below.
    state->addSaleRow(QStringLiteral("Corte"), 1, 1, QStringLiteral("Service"), 0, 30.0, 0, 9, QString(), std::nullopt);
    // True charges the courtesy to the customer: it uses 10 designs, so 12 become 2.
    state->applyCourtesy(0, true);
    QCOMPARE(state->rows().front().name, QStringLiteral("Corte(cortesia)"));
    QCOMPARE(state->customerDetails()["design_count"], Json(2));
    // At one unit the minus step removes the row, and the 10 designs must come back just as they
    // do when a row is destroyed.
    state->decreaseQuantity(0);
    QVERIFY(state->rows().empty());
    QCOMPARE(state->customerDetails()["design_count"], Json(12));

    // Without customer details nothing is written into them.
    QVERIFY(state->handleSelectedCustomer(std::nullopt, std::nullopt));
    state->addSaleRow(
        QStringLiteral("Corte"), 1, 1, QStringLiteral("Service"), 4000, 30.0, 0, 9, QString(), std::nullopt);
    // Removing a row normally writes into the details; here they must stay empty instead of
    // gaining a balance or a design count.
    state->destroyRow(0);
    QVERIFY(state->customerDetails().empty());
}

void TestSalesCounterState::customerChange_data()
{
    QTest::addColumn<QVariant>("next"); // the customer chosen next; invalid: none
    QTest::addColumn<bool>("clientCourtesy");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("discountAfter");
    QTest::addColumn<qint64>("balanceAfter"); // -1: no details

    // The balance is the one customer 6 brings, with nothing added from the points spent for
    // customer 5.
    QTest::newRow("another") << QVariant(6) << false << true << 2.5 << qint64(4000);
    // Choosing the same customer again also takes the points off the row, so the balance is back
    // at its full 8000.
    QTest::newRow("the same again") << QVariant(5) << false << true << 2.5 << qint64(8000);
    QTest::newRow("none") << QVariant() << false << true << 2.5 << qint64(-1);
    // The refused case returns before the discount and balance are compared, so its last two
    // values have no effect.
    QTest::newRow("client courtesy on the sale") << QVariant(6) << true << false << 0.0 << qint64(-2);
}

// Spends points or a courtesy of customer 5 on a row and then changes the customer. Points belong
// to the customer, so they must leave the row; a courtesy blocks the change until it is removed.
void TestSalesCounterState::customerChange()
{
    QFETCH(QVariant, next);
    QFETCH(bool, clientCourtesy);
    QFETCH(bool, accepted);
    QFETCH(double, discountAfter);
    QFETCH(qint64, balanceAfter);

    m_fixture->backend.on("GET", QStringLiteral("/customers/5"),
        FakeBackend::Reply(200, R"({"customer": {"id": 5, "balance": 8000, "design_count": 10}})"));
    m_fixture->backend.on(
        "GET", QStringLiteral("/customers/6"), FakeBackend::Reply(200, R"({"customer": {"id": 6, "balance": 4000}})"));
    SalesCounterState* state = startState();
    state->handleSelectedCustomer(5, QStringLiteral("Ana"));
    QTRY_VERIFY(state->customerDetails().contains("balance"));
    state->addSaleRow(QStringLiteral("Corte"), 1, 1, QStringLiteral("Service"), 0, 30.0, 0, 9, QString(), std::nullopt);
    if (clientCourtesy) {
        state->applyCourtesy(0, true);
    } else {
        state->setRowDiscount(0, 2.5, QString()); // a manual part that stays
        // Two presses add 20.00 to the manual 2.50 and use up the balance of 8000.
        state->applyPoints(0);
        state->applyPoints(0);
        QCOMPARE(state->customerDetails()["balance"], Json(0));
    }

    const std::optional<qint64> id = next.isValid() ? std::optional<qint64>(next.toLongLong()) : std::nullopt;
    QCOMPARE(state->handleSelectedCustomer(id, id ? std::optional<QString>(QStringLiteral("Outro")) : std::nullopt),
        accepted);
    if (!accepted) {
        QCOMPARE(
            m_shown.alerts, QStringList {QStringLiteral("Remova a cortesia do cliente antes de trocar o cliente.")});
        QCOMPARE(state->customerId(), std::optional<qint64>(5));
        // A refused change alters nothing: customer 5 stays and the row keeps its courtesy.
        QVERIFY(state->rows().front().isClientCourtesy());
        return;
    }
    const SaleRow& row = state->rows().front();
    // Checked without waiting for the new customer's reply: the points come off during the change
    // itself. Of the 22.50 only the manual 2.50 is left, so the row costs 27.50.
    QCOMPARE(row.point, 0);
    QCOMPARE(row.discount, discountAfter);
    QCOMPARE(row.subtotal, 30.0 - discountAfter);
    if (balanceAfter < 0) {
        QVERIFY(state->customerDetails().empty());
        return;
    }
    QTRY_VERIFY(state->customerDetails().contains("balance"));
    QCOMPARE(state->customerDetails()["balance"], Json(balanceAfter));
}

void TestSalesCounterState::lateCustomerReplyIsDropped()
{
    FakeBackend::Reply slow(200, R"({"customer": {"id": 5, "balance": 8000}})");
    // The back-end keeps this reply back until releaseHeld() is called, which makes it arrive
    // after the one for customer 6.
    slow.hang = true;
    m_fixture->backend.on("GET", QStringLiteral("/customers/5"), slow);
    m_fixture->backend.on(
        "GET", QStringLiteral("/customers/6"), FakeBackend::Reply(200, R"({"customer": {"id": 6, "balance": 100}})"));
    SalesCounterState* state = startState();
    // Gets the catalogue's and the check's replies out of the way, so they cannot be taken for the
    // late one further down.
    QVERIFY(startAnswered(state));
    state->handleSelectedCustomer(5, QStringLiteral("Ana"));
    // The request for customer 5 must have reached the back-end before the customer changes, or
    // there would be no late reply to drop.
    QTRY_COMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/customers/5")).size(), 1);
    state->handleSelectedCustomer(6, QStringLiteral("Bruno"));
    QTRY_VERIFY(state->customerDetails().contains("balance"));
    // Every other reply is in: the next one handled is the late one.
    markHandledFromNow(*m_fixture);
    m_fixture->backend.releaseHeld();
    // Waits until the late reply has really been handled. Without this the comparisons below could
    // pass simply because it had not arrived yet.
    QVERIFY(m_fixture->waitForHandled(1));
    QCOMPARE(state->customerDetails()["id"], Json(6));
    QCOMPARE(state->customerDetails()["balance"], Json(100));
}

void TestSalesCounterState::import_data()
{
    QTest::addColumn<Json>("catalogue");
    QTest::addColumn<Json>("items");
    QTest::addColumn<QStringList>("unavailable");
    QTest::addColumn<bool>("failed"); // the import error card
    QTest::addColumn<Json>("rows"); // [[item_id, quantity, available]]

    const Json shampoo = catalogueItem(1, "Product", 3.0);
    // The combo has no stock of its own; it is the component "Gel" at 0 that makes it unavailable,
    // although "Pente" has 4.
    const Json comboSoldOut = catalogueItem(2, "Combo", std::nullopt, "90.00",
        Json::array({{{"name", "Gel"}, {"available", 0}}, {{"name", "Pente"}, {"available", 4}}}));

    QTest::newRow("stock 3 covers 3") << Json::array({shampoo}) << Json::array({importLine("Shampoo", 3, 1, "Product")})
                                      << QStringList() << false << Json {{1, 3, 3.0}};
    // A line that asks for more than the stock is left out whole, not cut down to the 2 units
    // there are.
    QTest::newRow("stock 2 against 3") << Json::array({catalogueItem(1, "Product", 2.0)})
                                       << Json::array({importLine("Shampoo", 3, 1, "Product")})
                                       << QStringList {"Shampoo"} << false << Json::array();
    // A product missing from the catalogue counts as unavailable, while a missing combo is let
    // through with a stock of 0.
    QTest::newRow("product gone") << Json::array() << Json::array({importLine("Shampoo", 1, 1, "Product")})
                                  << QStringList {"Shampoo"} << false << Json::array();
    QTest::newRow("combo gone passes") << Json::array() << Json::array({importLine("Kit", 1, 2, "Combo")})
                                       << QStringList() << false << Json {{2, 1, 0.0}};
    QTest::newRow("combo component at 0")
        << Json::array({comboSoldOut}) << Json::array({importLine("Kit", 1, 2, "Combo")}) << QStringList {"Kit"}
        << false << Json::array();
    // Services have no stock to check, so the empty catalogue does not matter.
    QTest::newRow("service unchecked") << Json::array() << Json::array({importLine("Corte", 1, 8, "Service")})
                                       << QStringList() << false << Json {{8, 1, 0.0}};
    Json nameless = importLine("x", 1, 1, "Product");
    // Without a type the line is held to the product rule: with an empty catalogue a service or
    // combo would have passed. Without a name the card lists it as "Item".
    nameless.erase("name");
    nameless.erase("type");
    QTest::newRow("no name, no type") << Json::array() << Json::array({nameless}) << QStringList {"Item"} << false
                                      << Json::array();
    // 2 + 1 = 3 units fit the stock of 5 and end up in a single row, which carries the catalogue's
    // stock.
    QTest::newRow("two lines merge") << Json::array({catalogueItem(1, "Product",
        5.0)}) << Json::array({importLine("Shampoo", 2, 1, "Product"), importLine("Shampoo", 1, 1, "Product")})
                                     << QStringList() << false << Json {{1, 3, 5.0}};
    // Each line alone fits the stock of 3; together they do not.
    QTest::newRow("2 + 2 against 3") << Json::array(
        {shampoo}) << Json::array({importLine("Shampoo", 2, 1, "Product"), importLine("Shampoo", 2, 1, "Product")})
                                     << QStringList {"Shampoo"} << false << Json::array();
    // Used to add the lines before the bad one and stop without a word.
    Json malformed = importLine("Barba", 1, 9, "Service");
    // Text where a number belongs makes the import fail as a whole, so the good "Corte" line is
    // not added either.
    malformed["price"] = "dez";
    QTest::newRow("a malformed line adds nothing")
        << Json::array() << Json::array({importLine("Corte", 1, 8, "Service"), malformed}) << QStringList() << true
        << Json::array();
}

void TestSalesCounterState::import()
{
    QFETCH(Json, catalogue);
    QFETCH(Json, items);
    QFETCH(QStringList, unavailable);
    QFETCH(bool, failed);
    QFETCH(Json, rows);

    // Queued before the state starts, as when the user comes from the tab's screen; the state
    // takes it once the cashier check has found an open cashier.
    SalesCounter::queueImport(importOf(items));
    SalesCounterState* state = startState(json::dump(Json {{"items", catalogue}}));
    // The spy can be set after start() because the import finishes only when replies are handled,
    // and the event loop has not run yet.
    QSignalSpy finished(state, &SalesCounterState::importFinished);
    QVERIFY(finished.wait(10000));

    // Professional, tab and daily number are taken over in every case, even when no line could be
    // imported.
    QCOMPARE(state->professionalName(), std::optional<QString>(QStringLiteral("Bia")));
    QCOMPARE(state->tabId(), std::optional<qint64>(12));
    QCOMPARE(state->dailyNumber(), std::optional<QString>(QStringLiteral("3")));
    QCOMPARE(m_shown.unavailable, unavailable.isEmpty() ? QList<QStringList>() : QList<QStringList> {unavailable});
    QCOMPARE(m_shown.errors,
        failed
            ? QStringList {QStringLiteral("Erro ao importar comanda | Não foi possível importar os itens da comanda.")}
            : QStringList());
    // The counts are compared first, because the loop below indexes the state's rows by the
    // expected ones.
    QCOMPARE(int(state->rows().size()), int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(state->rows()[i].itemId, rows[i][0].get<qint64>());
        QCOMPARE(state->rows()[i].quantity, rows[i][1].get<qint64>());
        QCOMPARE(state->rows()[i].available, rows[i][2].get<double>());
    }
    // Only a sale holding the tab's rows closes the tab; a failed import waits for the next counter.
    QCOMPARE(SalesCounter::saleHoldsImport(), !rows.empty());
    QCOMPARE(state->closesSourceTab(), !rows.empty());
    // When every line is unavailable, both this and the hold are false: the import is used up and
    // the sale closes no tab. Only a failed one goes back to waiting.
    QCOMPARE(SalesCounter::hasPendingImport(), failed);
    // Emptying the sale must also end its hold on the tab, or the next sale would close it.
    state->resetSale();
    QVERIFY(!SalesCounter::saleHoldsImport());
}

void TestSalesCounterState::importLeavesOutImpossibleQuantities_data()
{
    QTest::addColumn<Json>("items");
    QTest::addColumn<QStringList>("leftOut"); // the lines the card lists
    QTest::addColumn<Json>("rows"); // [[item_id, quantity]]

    // A good line placed beside the bad ones, to show that these are left out one by one and do
    // not stop the import.
    const Json corte = importLine("Corte", 1, 8, "Service");
    const QString badQuantity = QStringLiteral("a quantidade não é válida");
    const QString badPrice = QStringLiteral("o preço não é válido");
    // Builds the text the card shows for one line: name, the quantity that was asked for, and the
    // reason.
    auto line = [](const char* name, qint64 quantity, const QString& why) {
        return QStringLiteral("%1 (quantidade %2): %3").arg(QString::fromUtf8(name)).arg(quantity).arg(why);
    };
    // Used to become "-R$ 35,00" on the counter and be posted as a quantity of -1.
    QTest::newRow("below one") << Json::array(
        {corte, importLine("Barba", -1, 9, "Service", 35.0), importLine("Sobrancelha", 0, 10, "Service")})
                               << QStringList {line("Barba", -1, badQuantity), line("Sobrancelha", 0, badQuantity)}
                               << Json {{8, 1}};
    // Used to overflow the sale's cents.
    QTest::newRow("beyond any count") << Json::array({importLine("Barba", 1'000'000'000'000'000, 9, "Service", 35.0),
        importLine("Pintura", 1'000'000'000'000'000, 11, "Service", 80.0), corte})
                                      << QStringList {line("Barba", 1'000'000'000'000'000, badQuantity),
                                             line("Pintura", 1'000'000'000'000'000, badQuantity)}
                                      << Json {{8, 1}};
    // The bound itself is still a valid quantity.
    QTest::newRow("at the bound") << Json::array({importLine("Corte", SaleRow::maxQuantity, 8, "Service")})
                                  << QStringList() << Json {{8, SaleRow::maxQuantity}};
    // Used to say only "Corte", as if its quantity were wrong.
    QTest::newRow("merged beyond the bound")
        << Json::array({importLine("Corte", SaleRow::maxQuantity, 8, "Service"), importLine("Corte", 1, 8, "Service")})
        << QStringList {line("Corte", 1,
               QStringLiteral("somada à do mesmo item na venda, a quantidade passaria do limite de %1")
                   .arg(SaleRow::maxQuantity))}
        << Json {{8, SaleRow::maxQuantity}};
    // With every line left out the sale is empty and closes no tab, yet the import is not queued
    // again, unlike after a failed one.
    QTest::newRow("nothing left") << Json::array({importLine("Barba", -3, 9, "Service")})
                                  << QStringList {line("Barba", -3, badQuantity)} << Json::array();
    // Two lines of one name used to be listed as the same name twice.
    QTest::newRow("two lines of one name")
        << Json::array({importLine("Barba", -1, 9, "Service"), importLine("Barba", 0, 9, "Service"), corte})
        << QStringList {line("Barba", -1, badQuantity), line("Barba", 0, badQuantity)} << Json {{8, 1}};
    // A price no sale can have used to be imported at R$ 0,00.
    QTest::newRow("negative price") << Json::array({corte, importLine("Pomada", 2, 9, "Service", -80.0)})
                                    << QStringList {line("Pomada", 2, badPrice)} << Json {{8, 1}};
    // A finite number and a valid real, but more than a price may be. Such a price costs only its
    // own line, whereas a price given as text fails the whole import.
    QTest::newRow("price beyond any amount") << Json::array({importLine("Pomada", 1, 9, "Service", 9.3e18), corte})
                                             << QStringList {line("Pomada", 1, badPrice)} << Json {{8, 1}};
    QTest::newRow("largest real price") << Json::array({importLine("Pomada", 1, 9, "Service", 1e308), corte})
                                        << QStringList {line("Pomada", 1, badPrice)} << Json {{8, 1}};
    // Zero is a valid price here and is imported without a word on the card.
    QTest::newRow("zero price is a courtesy")
        << Json::array({importLine("Cortesia", 1, 9, "Service", 0.0)}) << QStringList() << Json {{9, 1}};
}

void TestSalesCounterState::importLeavesOutImpossibleQuantities()
{
    QFETCH(Json, items);
    QFETCH(QStringList, leftOut);
    QFETCH(Json, rows);

    SalesCounter::queueImport(importOf(items));
    // The lines are all services, which are not looked up in the catalogue, so an empty one is
    // enough.
    SalesCounterState* state = startState(catalogue({}));
    QSignalSpy finished(state, &SalesCounterState::importFinished);
    QVERIFY(finished.wait(10000));

    // All the lines left out share one card, each on its own text line and in the order they have
    // in the tab.
    QCOMPARE(m_shown.errors,
        leftOut.isEmpty() ? QStringList()
                          : QStringList {QStringLiteral("Erro ao importar comanda | Estes itens da comanda não foram "
                                                        "importados:\n")
                              + leftOut.join(QLatin1Char('\n'))});
    QCOMPARE(int(state->rows().size()), int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(state->rows()[i].itemId, rows[i][0].get<qint64>());
        QCOMPARE(state->rows()[i].quantity, rows[i][1].get<qint64>());
    }
    // Guards against sums that wrap: 10^15 units at 35.00 and at 80.00 are 3.5e18 and 8e18 cents.
    // Each fits a qint64, but together they make 1.15e19, which does not.
    QVERIFY(state->totalPriceCents() >= 0);
    // What was imported is the sale of the tab; nothing is left waiting for another counter.
    QCOMPARE(SalesCounter::saleHoldsImport(), !rows.empty());
    QVERIFY(!SalesCounter::hasPendingImport());
}

// Covers the two cases in which an import must stay queued: no cashier is open, or the catalogue
// needed to check its lines could not be loaded.
void TestSalesCounterState::importWaitsForAnOpenCashier()
{
    SalesCounter::queueImport(importOf(Json::array({importLine("Corte", 1, 8, "Service")})));
    SalesCounterState* state = startState(catalogue({}), R"({"cashier": -1, "entries": [], "sales": []})");
    QVERIFY(startAnswered(state));
    QCOMPARE(m_shown.cashModals, 1);
    QVERIFY(SalesCounter::hasPendingImport());
    QVERIFY(state->rows().empty());
    // Nothing of the import is shown yet: the professional is taken over together with the rows,
    // not before.
    QVERIFY(!state->professionalId());
    // The queued tab stays the source tab, but no badge: a sale posted here would not close it.
    QCOMPARE(state->tabId(), std::optional<qint64>(12));
    QVERIFY(!state->closesSourceTab());
    // Removes the first counter before the next one starts. A deleted QObject leaves its parent's
    // list of children, so m_owner does not delete it again.
    delete state;

    // The failed catalogue of an import leaves it queued too.
    SalesCounterState* next = startState(R"({"messages": "x"})", R"({"cashier": 42, "entries": [], "sales": []})", 500);
    QSignalSpy finished(next, &SalesCounterState::importFinished);
    // Waits on the spy because startAnswered() would count the first state's catalogue as this
    // one's. The signal comes after a failed import as well.
    QVERIFY(finished.wait(10000));
    QVERIFY(SalesCounter::hasPendingImport());
    QVERIFY(next->rows().empty());
    // Looks for this card among the others instead of comparing the whole list, since the failed
    // catalogue of the counter itself has a card of its own.
    QVERIFY(m_shown.errors.contains(
        QStringLiteral("Erro ao importar comanda | Não foi possível importar os itens da comanda.")));
}

// Starts a new sale in the short time between taking an import and receiving the catalogue that
// its rows wait for.
void TestSalesCounterState::emptiedSaleTakesNoLateImportRows()
{
    SalesCounter::queueImport(importOf(Json::array({importLine("Corte", 1, 8, "Service")})));
    SalesCounterState* state = startState();
    FakeBackend::Reply held(200, catalogue({}));
    held.hang = true;
    // Replaces the route before the event loop runs. The import asks for its catalogue only after
    // the cashier check is answered, so its request meets the held reply.
    m_fixture->backend.on("GET", QStringLiteral("/items"), held);
    QSignalSpy taken(state, &SalesCounterState::importTaken);
    QSignalSpy finished(state, &SalesCounterState::importFinished);
    // Marks the moment the test needs: the import has left the queue, but its rows are not in the
    // sale.
    QTRY_COMPARE(taken.size(), 1);
    // The counter's own catalogue and the import's.
    QTRY_COMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/items")).size(), 2);

    // "Nova Venda" while the import's rows are on their way: they used to land in the new sale, which then closed
    // the tab.
    SalesCounter::startNewSale();
    m_fixture->backend.releaseHeld();
    // importFinished still comes, once, although the rows are thrown away, so a listener waiting
    // for it is not left hanging.
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(state->rows().empty());
    QVERIFY(!SalesCounter::saleHoldsImport());
    QVERIFY(!state->closesSourceTab());
    // Dropping the rows is what the new sale asked for, so no error card may appear.
    QVERIFY(m_shown.errors.isEmpty());
}

void TestSalesCounterState::restartForgetsAStoredTabWithoutItsRows()
{
    // Used to show "Comanda de origem: #12" while the posted sale left tab 12 open.
    LocalStore::instance().set(QString(StoreKey::salesSourceTabId), 12);
    SalesCounterState* state = startState();
    // Read straight after start(), without running the event loop: the stored tab has to be
    // dropped before any reply is handled.
    QVERIFY(!state->tabId());
    QVERIFY(!state->dailyNumber());
    QVERIFY(!SalesCounter::peekSourceTabId());
    // The key must also leave the store, or the next counter would find tab 12 again.
    QVERIFY(!LocalStore::instance().get(QString(StoreKey::salesSourceTabId)));
}

QTEST_GUILESS_MAIN(TestSalesCounterState)
#include "tst_sales_counter_state.moc"
