/*
 * Follows a tab's import through SalesCounter's static calls: queueImport() keeps the import and
 * its tab id, an attached counter takes the import, and only then may a sale close the tab. A fake
 * screen records what reaches it, and the local store is read directly to see what was written.
 * Store and registry are shared by the whole process, so they are reset around every test.
 */
#include "app/controllers/sales_counter.h"
#include "platform/controller_registry.h"
#include "platform/local_store.h"
#include "services/store_keys.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Stands in for the counter screen.
class FakeCounter : public SalesCounterLink {
public:
    void addRow(Json row) override { rows.push_back(std::move(row)); }
    // Leaves the tab alone on purpose: when startNewSale() later has to empty it, only a call to
    // forgetSourceTab() can have done so.
    void resetSale() override
    {
        rows.clear();
        ++resets;
    }
    std::optional<qint64> tabId() const override { return tab; }
    void forgetSourceTab() override { tab.reset(); }

    std::vector<Json> rows;
    int resets = 0;
    std::optional<qint64> tab;
};

// Goes through TabImport::fromJson, so the queue gets an import read from JSON. Only the tab id
// varies between tests.
TabImport importWithTab(std::optional<qint64> tabId)
{
    Json import = Json::object();
    import["customerId"] = 3;
    import["customerName"] = "Ana";
    import["professionalId"] = nullptr;
    import["professionalName"] = nullptr;
    import["tabId"] = json::opt(tabId);
    import["dailyNumber"] = "7";
    import["items"] = Json::array();
    return TabImport::fromJson(import);
}

// Gives the raw Json, so an absent key can be told from a stored null; peekSourceTabId() answers
// both with an empty optional.
std::optional<Json> stored() { return LocalStore::instance().get(QString(StoreKey::salesSourceTabId)); }

} // namespace

class TestSalesCounter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void queueImportReplacesTheSourceTab_data();
    void queueImportReplacesTheSourceTab();
    void peekReadsTheStoredId_data();
    void peekReadsTheStoredId();
    void callsWithoutACounterDoNothing();
    void callsReachTheLiveCounterOnly();
    void importWaitsForACounterWithAnOpenCashier();

private:
    // One directory serves the whole run: init() points the store at the same file in it before
    // each test and data row.
    QTemporaryDir m_dir;
};

void TestSalesCounter::init()
{
    LocalStore::instance().resetForTests(m_dir.filePath(QStringLiteral("store.json")));
    ControllerRegistry::instance().clearForTests();
}

// Runs after a failed test too. A failing QCOMPARE leaves its function early, and the next test
// must not find that one's counter.
void TestSalesCounter::cleanup() { ControllerRegistry::instance().clearForTests(); }

void TestSalesCounter::queueImportReplacesTheSourceTab_data()
{
    // An invalid QVariant stands for "no id" in all three columns.
    QTest::addColumn<QVariant>("olderStored"); // written before, as a stale sale would have left it
    QTest::addColumn<QVariant>("tabId");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("tab id stored") << QVariant() << QVariant(5) << QVariant(5);
    QTest::newRow("tab id replaces an older one") << QVariant(9) << QVariant(5) << QVariant(5);
    // Used to leave 9 behind, so the next sale closed tab 9 as "DONE".
    QTest::newRow("no tab id removes an older one") << QVariant(9) << QVariant() << QVariant();
    QTest::newRow("no tab id, nothing stored") << QVariant() << QVariant() << QVariant();
}

void TestSalesCounter::queueImportReplacesTheSourceTab()
{
    QFETCH(QVariant, olderStored);
    QFETCH(QVariant, tabId);
    QFETCH(QVariant, expected);
    if (olderStored.isValid())
        LocalStore::instance().set(QString(StoreKey::salesSourceTabId), olderStored.toLongLong());

    SalesCounter::queueImport(
        importWithTab(tabId.isValid() ? std::optional<qint64>(tabId.toLongLong()) : std::nullopt));

    QVERIFY(SalesCounter::hasPendingImport());
    const std::optional<qint64> peeked = SalesCounter::peekSourceTabId();
    if (expected.isValid()) {
        QCOMPARE(stored(), std::optional<Json>(Json(expected.toLongLong())));
        QCOMPARE(peeked, std::optional<qint64>(expected.toLongLong()));
    } else {
        // The key itself must be gone: a null left in the store would still make stored() hold a
        // value.
        QVERIFY(!stored());
        QVERIFY(!peeked);
    }
}

void TestSalesCounter::peekReadsTheStoredId_data()
{
    QTest::addColumn<QString>("value"); // JSON; empty: absent
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("integer") << "12" << QVariant(12);
    QTest::newRow("numeric text") << "\"12\"" << QVariant(12);
    QTest::newRow("text that is no number") << "\"doze\"" << QVariant();
    // A real is refused even when it is whole: 12.0 gives nothing, while 12 and the text "12" both
    // give 12.
    QTest::newRow("real") << "12.0" << QVariant();
    QTest::newRow("boolean") << "true" << QVariant();
    QTest::newRow("null") << "null" << QVariant();
    QTest::newRow("absent") << "" << QVariant();
}

void TestSalesCounter::peekReadsTheStoredId()
{
    QFETCH(QString, value);
    QFETCH(QVariant, expected);
    if (!value.isEmpty())
        LocalStore::instance().set(QString(StoreKey::salesSourceTabId), json::parse(value));
    // No counter is attached and nothing is queued here, so the answer can only come from the
    // store.
    const std::optional<qint64> peeked = SalesCounter::peekSourceTabId();
    QCOMPARE(peeked.has_value(), expected.isValid());
    if (peeked)
        QCOMPARE(*peeked, expected.toLongLong());
}

void TestSalesCounter::callsWithoutACounterDoNothing()
{
    SalesCounter::queueImport(importWithTab(5));
    SalesCounter::addRow(Json {{"name", "Corte"}});
    SalesCounter::startNewSale();
    // Without a counter, startNewSale() must not forget the tab: id 5 and its import both stay for
    // the counter that comes later.
    QCOMPARE(SalesCounter::peekSourceTabId(), std::optional<qint64>(5));
    QVERIFY(SalesCounter::hasPendingImport());
    QVERIFY(!SalesCounter::takeImport());
    QVERIFY(!SalesCounter::saleHoldsImport());
}

void TestSalesCounter::callsReachTheLiveCounterOnly()
{
    auto older = std::make_unique<FakeCounter>();
    auto counter = std::make_unique<FakeCounter>();
    SalesCounter::attach(older.get());
    SalesCounter::attach(counter.get());
    // The older screen leaving does not detach the newer one.
    SalesCounter::detach(older.get());
    QCOMPARE(SalesCounter::liveCounter(), counter.get());

    SalesCounter::addRow(Json {{"name", "Corte"}, {"quantity", 1}});
    QCOMPARE(counter->rows.size(), size_t(1));
    QVERIFY(older->rows.empty());

    // With nothing queued or stored, the screen's own tab answers.
    counter->tab = 8;
    QCOMPARE(SalesCounter::peekSourceTabId(), std::optional<qint64>(8));

    // The id is now both on the screen and in the store. A new sale has to clear the two, or
    // peekSourceTabId() would go on answering 8.
    LocalStore::instance().set(QString(StoreKey::salesSourceTabId), 8);
    SalesCounter::startNewSale();
    QCOMPARE(counter->resets, 1);
    QVERIFY(counter->rows.empty());
    QVERIFY(!counter->tab);
    QVERIFY(!stored());
    QVERIFY(!SalesCounter::peekSourceTabId());

    // The screen is destroyed without a detach() call, and liveCounter() must then be null instead
    // of pointing at the dead object.
    counter.reset();
    QVERIFY(!SalesCounter::liveCounter());
}

void TestSalesCounter::importWaitsForACounterWithAnOpenCashier()
{
    SalesCounter::queueImport(importWithTab(5));

    // A counter without an open register leaves the import queued; a sale posted there closes no tab.
    auto withoutCashier = std::make_unique<FakeCounter>();
    // What makes this a counter without an open register is that it does not call takeImport():
    // attaching alone hands nothing over.
    SalesCounter::attach(withoutCashier.get());
    QVERIFY(SalesCounter::hasPendingImport());
    QVERIFY(!SalesCounter::saleHoldsImport());
    QVERIFY(!SalesCounter::sourceTabToClose());
    QCOMPARE(SalesCounter::peekSourceTabId(), std::optional<qint64>(5));
    withoutCashier.reset();

    // The next counter, with its register open, takes it; only its sale closes the tab.
    auto counter = std::make_unique<FakeCounter>();
    SalesCounter::attach(counter.get());
    // Taking moves the import from the queue to the sale: nothing is pending any more, the sale
    // holds it, and tab 5 becomes the one to close.
    const std::optional<TabImport> taken = SalesCounter::takeImport();
    QVERIFY(taken);
    QCOMPARE(taken->tabId, std::optional<qint64>(5));
    QVERIFY(!SalesCounter::hasPendingImport());
    QVERIFY(SalesCounter::saleHoldsImport());
    QCOMPARE(SalesCounter::sourceTabToClose(), std::optional<qint64>(5));

    // Leaving the screen loses its rows: the stored tab id alone closes nothing.
    counter.reset();
    auto afterRestart = std::make_unique<FakeCounter>();
    // Id 5 is still stored, so peekSourceTabId() answers it, but the hold on the import ended with
    // the counter that took it.
    SalesCounter::attach(afterRestart.get());
    QCOMPARE(SalesCounter::peekSourceTabId(), std::optional<qint64>(5));
    QVERIFY(!SalesCounter::sourceTabToClose());

    // Forgetting the source tab also drops an import still queued for it.
    SalesCounter::queueImport(importWithTab(6));
    SalesCounter::clearSourceTabId();
    QVERIFY(!SalesCounter::hasPendingImport());
    QVERIFY(!SalesCounter::peekSourceTabId());
}

// No window is opened, so a QCoreApplication is enough. The .moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSalesCounter)
#include "tst_sales_counter.moc"
