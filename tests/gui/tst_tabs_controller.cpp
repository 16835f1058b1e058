/*
 * Runs the tabs controller, its JSON mappers and its side panel against a scripted back-end, and
 * checks what the controller keeps, what it sends and what appears on screen. A test scripts
 * replies by method and path, awaits or connects a controller coroutine, then reads the
 * controller's state, the recorded requests and the overlay layers. The controller registry is
 * emptied around each test, so the first call to TabsController::instance() builds a controller
 * without tabs or filters. Replies can be delayed or held until released, which lets a test decide
 * the order in which overlapping loads end.
 */
#include "app/controllers/sales_counter.h"
#include "app/controllers/tabs_controller.h"
#include "app/views/home/home_page.h"
#include "app/views/tabs/tabs_card_model.h"
#include "app/views/tabs/tabs_page.h"
#include "app/views/tabs/tabs_side_panel.h"
#include "platform/async.h"
#include "platform/controller_registry.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "services/store_keys.h"
#include "support/gui_helpers.h"
#include "support/json_test_helpers.h"
#include "support/test_helpers.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

using GuiHelpers::layersWith;

namespace {

// Amounts and stock are texts here, yet the mappers and the import must give numbers: "15.00"
// becomes 15.0 and "4" becomes 4.0. The combo's second part, item 13, has no entry of its own, so
// the parts have to be passed on as they stand.
const char* catalogue = R"({"items": [
    {"id": 12, "name": "Shampoo", "amount": "15.00", "item_type": "Product", "available": "4", "courtesy_id": 30},
    {"id": 20, "name": "Kit", "amount": "25.90", "item_type": "Combo",
     "items": [{"item_id": 12, "quantity": 2}, {"item_id": 13, "quantity": 1}]}]})";
// Employee 7 has no name on purpose: it leads to the fallback "Profissional #7", while 8 resolves
// to "Bruna".
const char* employees = R"({"users": [{"id": 7}, {"id": 8, "name": "Bruna"}]})";

// From now on, a change of the side panel's cards that breaks Qt's model contract fails the test.
void watchPanelCards(const OverlayLayer* panel)
{
    // A failed QVERIFY in a helper returns from the helper alone; the calling test is marked as
    // failed but runs on.
    auto* page = qobject_cast<TabsPage*>(panel->content());
    QVERIFY(page);
    // The model is also the tester's parent, so the tester lives exactly as long as the cards it
    // watches and needs no delete.
    new QAbstractItemModelTester(page->cards(), QAbstractItemModelTester::FailureReportingMode::QtTest, page->cards());
}

// An empty optional turns into an invalid QVariant, which keeps "absent" apart from 0 and from an
// empty text in the mapper rows.
QVariant opt(const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant opt(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant opt(const std::optional<QString>& v) { return v ? QVariant(*v) : QVariant(); }

// One member of a mapped tab by name; "item.x" reads the first item line.
QVariant member(const Tab& order, const QString& name)
{
    // The prefix is five characters long, hence mid(5) below; an item member that matches none of
    // the names falls through to "unknown member".
    if (name.startsWith(QLatin1String("item."))) {
        // Guards front() on an empty list. The answer is a text and not an invalid QVariant, since
        // a row that expects an absent value would otherwise pass although the item was lost.
        if (order.items.empty())
            return QStringLiteral("no items");
        const TabItem& item = order.items.front();
        const QString m = name.mid(5);
        if (m == QLatin1String("id"))
            return opt(item.id);
        if (m == QLatin1String("itemId"))
            return opt(item.itemId);
        if (m == QLatin1String("name"))
            return item.name;
        if (m == QLatin1String("quantity"))
            return item.quantity;
        if (m == QLatin1String("price"))
            return opt(item.price);
        if (m == QLatin1String("type"))
            return opt(item.itemType);
        if (m == QLatin1String("count"))
            return qint64(order.items.size());
    }
    if (name == QLatin1String("id"))
        return order.id;
    if (name == QLatin1String("dailyNumber"))
        return order.dailyNumber;
    if (name == QLatin1String("note"))
        return order.note;
    if (name == QLatin1String("status"))
        return order.status;
    if (name == QLatin1String("total"))
        return order.total;
    if (name == QLatin1String("customerId"))
        return opt(order.customerId);
    if (name == QLatin1String("professionalId"))
        return opt(order.professionalId);
    if (name == QLatin1String("saleId"))
        return opt(order.saleId);
    if (name == QLatin1String("customerName"))
        return opt(order.customerName);
    if (name == QLatin1String("professionalName"))
        return opt(order.professionalName);
    // The exact time of a mapping can't be predicted, so only its day is compared with today.
    if (name == QLatin1String("updatedToday"))
        return order.updatedAt.date() == QDate::currentDate();
    if (name == QLatin1String("itemCount"))
        return qint64(order.items.size());
    // A misspelt name in a data row comes back as this text and fails the row, where an invalid
    // QVariant could pass for an absent value.
    return QStringLiteral("unknown member");
}

// A tab with both people named and an id that reads as an integer. That id matters: canceling,
// reading details and handing over all work with the number 5, and tests overwrite it with "-" to
// get the refused case.
Tab tabWith(std::vector<TabItem> items)
{
    Tab order;
    order.id = QStringLiteral("5");
    order.dailyNumber = QStringLiteral("3");
    order.customerId = 9;
    order.customerName = QStringLiteral("Ana");
    order.professionalId = 8;
    order.professionalName = QStringLiteral("Bruna");
    order.items = std::move(items);
    return order;
}

} // namespace

// Qt Test runs init and cleanup around each test function, and around each data row of those that
// have a matching _data slot. Nothing may therefore be carried from one row to the next through
// the members; the fixture and the root window are built anew.
class TestTabsController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void oneInstanceForTheApplication();
    void mappers_data();
    void mappers();
    void mappersRefuseWhatIsNoTab();
    void missingCustomerNameIsLookedUpAndKept();
    void manyUnnamedCustomersAreLookedUpAFewAtATime();
    void newerListDropsTheQueuedNameLookups();
    void fetchTabsReusesTheLastFilters_data();
    void fetchTabsReusesTheLastFilters();
    void failedLoadKeepsListAndFilters();
    void overlappingLoadsKeepTheNewest_data();
    void overlappingLoadsKeepTheNewest();
    void searchFiltersTheLoadedTabs();
    void changingOperationsReloadOrShowTheError_data();
    void changingOperationsReloadOrShowTheError();
    void unconfirmedChangesReloadTheList_data();
    void unconfirmedChangesReloadTheList();
    void changeEndingBehindANewerLoadKeepsTheFlag();
    void cancelShowsTheConfirmationAtTheTop();
    void detailsReadTheTabAgainOrKeepTheList();
    void handOverBuildsTheImport_data();
    void handOverBuildsTheImport();
    void handOverClosesDialogsAndOpensTheCounter();
    void tabsPanelSlidesInFromTheRight();

private:
    void serveIndexes()
    {
        // The controller's items and professionals indexes are filled from these two replies. They
        // are scripted for every test because mapping a tab falls back on them for prices and
        // names.
        m_fixture->backend.on("GET", QStringLiteral("/items"), FakeBackend::Reply(200, catalogue));
        m_fixture->backend.on("GET", QStringLiteral("/users/employees"), FakeBackend::Reply(200, employees));
    }
    // Calling this again replaces the reply for later loads, which is how a test lets one load
    // succeed and the next one fail.
    void serveTabs(const QByteArray& body, int status = 200)
    {
        m_fixture->backend.on("GET", QStringLiteral("/tabs"), FakeBackend::Reply(status, body));
    }
    static QString snackbar(const char* label)
    {
        // Looks at the last snackbar in the list. With no snackbar or no such label the result is
        // an empty text, so a comparison with the expected message fails instead of reading
        // through a null pointer.
        const QList<OverlayLayer*> bars = layersWith(QStringLiteral("snackbar"));
        auto* text = bars.isEmpty() ? nullptr : bars.last()->findChild<QLabel*>(QString::fromLatin1(label));
        return text ? text->text() : QString();
    }
    // One tab a customer, none named; each customer's lookup answers with `reply` and the name "Cliente <id>".
    void serveUnnamedTabs(qint64 firstCustomer, int customers, FakeBackend::Reply reply)
    {
        // The tab id and the customer id are the same number: a call with 301 and 5 gives tabs 301
        // to 305 for customers 301 to 305.
        Json tabs = Json::array();
        for (qint64 id = firstCustomer; id < firstCustomer + customers; ++id) {
            tabs.push_back(Json {{"id", id}, {"customer_id", id}});
            // Only the body changes from one customer to the next. A delay or a hang set on the
            // reply by the caller therefore applies to each of the lookups.
            reply.body = json::dump(Json {{"customer", {{"id", id}, {"name", "Cliente " + std::to_string(id)}}}});
            m_fixture->backend.on("GET", QStringLiteral("/customers/%1").arg(id), reply);
        }
        m_fixture->backend.onJson("GET", QStringLiteral("/tabs"), 200, Json {{"tabs", tabs}});
    }
    static bool everyTabNamed(const TabsController& c)
    {
        // True for an empty list as well, so callers check the number of tabs before they rely on
        // it. The customer id is tested first because the name is built by reading through it.
        return std::all_of(c.orders().begin(), c.orders().end(), [](const Tab& order) {
            return order.customerId
                && order.customerName == std::optional<QString>(QStringLiteral("Cliente %1").arg(*order.customerId));
        });
    }
    int lookupsOf(qint64 firstCustomer, int customers) const
    {
        // Counts what was asked since the recorded requests were last cleared, repeated questions
        // included. Comparing the sum with the number of customers thus shows both missing and
        // doubled lookups.
        int asked = 0;
        for (qint64 id = firstCustomer; id < firstCustomer + customers; ++id)
            asked += int(m_fixture->backend.requestsTo("GET", QStringLiteral("/customers/%1").arg(id)).size());
        return asked;
    }
    QList<FakeBackend::Request> tabLoads() const
    {
        return m_fixture->backend.requestsTo("GET", QStringLiteral("/tabs"));
    }

    // The root is held by a QPointer, which turns null when the window is deleted, and the fixture
    // by a unique_ptr, so both can be rebuilt for the next test.
    std::unique_ptr<BackendFixture> m_fixture;
    QPointer<RootWindow> m_root;
};

// Brings up the session, the window and the back-end's address before any controller exists. Tests
// build the controller themselves, after they have scripted what they need.
void TestTabsController::init()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 1);
    m_root = GuiHelpers::showRoot();
    // Points the API at the fake back-end; without it the requests would not reach the scripted
    // replies.
    ApiCore::api = m_fixture->backend.apiUrl();
    // A controller left in the registry would bring its tabs, filters and known customer names
    // into this test.
    ControllerRegistry::instance().clearForTests();
    serveIndexes();
}

void TestTabsController::cleanup()
{
    // Controllers go first, then the window, and the fixture last, so the back-end outlives what
    // sends requests to it.
    ControllerRegistry::instance().clearForTests();
    delete m_root;
    m_fixture.reset();
}

void TestTabsController::oneInstanceForTheApplication()
{
    // to() hands out an existing controller and throws when there is none, while instance() builds
    // it on demand. This check has to come before the first instance() call.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TabsController::to());
    TabsController& first = TabsController::instance();
    QCOMPARE(&TabsController::instance(), &first);
    QCOMPARE(&TabsController::to(), &first);
    QVERIFY(first.orders().empty());
    // Building the controller asks for nothing; the indexes are loaded when something needs them.
    QVERIFY(m_fixture->backend.requests().isEmpty());
}

// Each row gives one JSON tab, the member to read and the value expected from the list mapper and
// from the detail mapper. An invalid QVariant() stands for an absent value, which differs from ""
// and from 0.
void TestTabsController::mappers_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariant>("list");
    QTest::addColumn<QVariant>("detail");

    // Only the list mapper looks inside the "tab" wrapper. The detail mapper sees an object
    // without an id and answers "-".
    QTest::newRow("list unwraps \"tab\"") << R"({"tab": {"id": 4}})"
                                          << "id" << QVariant("4") << QVariant("-");
    QTest::newRow("number id as text") << R"({"id": 12})"
                                       << "id" << QVariant("12") << QVariant("12");
    // "-" is no integer, and the operations that need a numeric id refuse it without sending a
    // request.
    QTest::newRow("no id") << "{}"
                           << "id" << QVariant("-") << QVariant("-");
    QTest::newRow("no daily number") << "{}"
                                     << "dailyNumber" << QVariant("-") << QVariant("-");
    QTest::newRow("no note") << "{}"
                             << "note" << QVariant("") << QVariant("");
    QTest::newRow("status upper-cased in the list only") << R"({"status": "open"})"
                                                         << "status" << QVariant("OPEN") << QVariant("open");
    QTest::newRow("total as number") << R"({"total": 12})"
                                     << "total" << QVariant(12.0) << QVariant(12.0);
    // Spaces around the number are ignored and the point is the decimal sign.
    QTest::newRow("total as point text") << R"({"total": " 35.5 "})"
                                         << "total" << QVariant(35.5) << QVariant(35.5);
    // A comma is not read as a decimal sign: "35,5" gives 0.0, neither 35.5 nor 35.
    QTest::newRow("total as comma text") << R"({"total": "35,5"})"
                                         << "total" << QVariant(0.0) << QVariant(0.0);
    QTest::newRow("total null") << R"({"total": null})"
                                << "total" << QVariant(0.0) << QVariant(0.0);
    QTest::newRow("id integer") << R"({"customer_id": 12})"
                                << "customerId" << QVariant(12) << QVariant(12);
    QTest::newRow("id as text") << R"({"customer_id": "12"})"
                                << "customerId" << QVariant(12) << QVariant(12);
    // Ids are accepted as JSON integers or as integer text. "12.0" and the real 12.0 in the next
    // row are both treated as absent, unlike quantities, which are cut to an integer.
    QTest::newRow("id as decimal text") << R"({"sale_id": "12.0"})"
                                        << "saleId" << QVariant() << QVariant();
    QTest::newRow("id as real") << R"({"professional_id": 12.0})"
                                << "professionalId" << QVariant() << QVariant();
    QTest::newRow("professional name from the index") << R"({"professional_id": 8})"
                                                      << "professionalName" << QVariant("Bruna") << QVariant("Bruna");
    // An empty name counts as missing when there is an id to go by. Employee 7 is in the index but
    // nameless, so the name is made from the id.
    QTest::newRow("nameless employee") << R"({"professional_id": 7, "professional_name": ""})"
                                       << "professionalName" << QVariant("Profissional #7")
                                       << QVariant("Profissional #7");
    // An id that the index doesn't hold gives no name at all, not "Profissional #70".
    QTest::newRow("unknown professional") << R"({"professional_id": 70})"
                                          << "professionalName" << QVariant() << QVariant();
    // With no customer id there is nobody to look up, so the empty text is kept and doesn't become
    // absent.
    QTest::newRow("empty name without id stays empty") << R"({"customer_name": ""})"
                                                       << "customerName" << QVariant("") << QVariant("");
    QTest::newRow("no update time is now") << "{}"
                                           << "updatedToday" << QVariant(true) << QVariant(true);
    // A time that can't be read is treated like a missing one and doesn't make the tab unreadable.
    QTest::newRow("unreadable update time is now") << R"({"updated_at": "ontem"})"
                                                   << "updatedToday" << QVariant(true) << QVariant(true);
    // The two mappers name such an item differently: the list writes "Item #12" whatever the type,
    // the detail view puts the type in front.
    QTest::newRow("nameless item with a type") << R"({"tab_items": [{"item_id": "12", "item_type": "Service"}]})"
                                               << "item.name" << QVariant("Item #12") << QVariant("Service #12");
    QTest::newRow("item with nothing") << R"({"tab_items": [{}]})"
                                       << "item.name" << QVariant("Item #?") << QVariant("Item #?");
    // The name comes from the nested "item" object, and a name found there wins over one made from
    // the id.
    QTest::newRow("named item") << R"({"tab_items": [{"item": {"name": "Corte"}, "item_id": 3}]})"
                                << "item.name" << QVariant("Corte") << QVariant("Corte");
    QTest::newRow("item id as text") << R"({"tab_items": [{"item_id": "12"}]})"
                                     << "item.itemId" << QVariant(12) << QVariant(12);
    QTest::newRow("tab item id") << R"({"tab_items": [{"tab_item_id": 44}]})"
                                 << "item.id" << QVariant(44) << QVariant(44);
    QTest::newRow("quantity as text") << R"({"tab_items": [{"quantity": "3"}]})"
                                      << "item.quantity" << QVariant(3) << QVariant(3);
    // 2.7 becomes 2, not 3.
    QTest::newRow("quantity cut toward zero") << R"({"tab_items": [{"quantity": 2.7}]})"
                                              << "item.quantity" << QVariant(2) << QVariant(2);
    // Text that is no number counts as one piece, the same as a missing quantity.
    QTest::newRow("quantity unreadable") << R"({"tab_items": [{"quantity": "dois"}]})"
                                         << "item.quantity" << QVariant(1) << QVariant(1);
    QTest::newRow("no quantity") << R"({"tab_items": [{}]})"
                                 << "item.quantity" << QVariant(1) << QVariant(1);
    QTest::newRow("price as text") << R"({"tab_items": [{"price": "9.5"}]})"
                                   << "item.price" << QVariant(9.5) << QVariant(9.5);
    // A null price is a missing price, so item 12 takes its catalogue amount, 15.00.
    QTest::newRow("price from the catalogue") << R"({"tab_items": [{"item_id": 12, "price": null}]})"
                                              << "item.price" << QVariant(15.0) << QVariant(15.0);
    // The price stays absent and doesn't become 0.0; the hand-over to the counter is where a
    // missing price turns into zero.
    QTest::newRow("no price, not in the catalogue") << R"({"tab_items": [{"item_id": 99}]})"
                                                    << "item.price" << QVariant() << QVariant();
    // Two empty objects still count as two items, so nothing is dropped for lack of data.
    QTest::newRow("items under the other key") << R"({"tab_items_attributes": [{}, {}]})"
                                               << "itemCount" << QVariant(2) << QVariant(2);
    // Null is taken as an empty list, whereas an object in the same place is refused as no tab.
    QTest::newRow("no items") << R"({"tab_items": null})"
                              << "itemCount" << QVariant(0) << QVariant(0);
}

void TestTabsController::mappers()
{
    QFETCH(QString, tab);
    QFETCH(QString, member);
    QFETCH(QVariant, list);
    QFETCH(QVariant, detail);
    TabsController& c = TabsController::instance();
    // Both indexes must be there before mapping: without them the rows that expect "Bruna" or 15.0
    // would find no name and no price.
    await(c.ensureItemsIndex());
    await(c.ensureProfessionalsIndex());
    const Json object = json::parse(tab);

    // Compares as text, so an int 12 in a row equals a qint64 12 from the mapper. Validity is
    // checked first because an invalid QVariant also reads as "", which would let an absent name
    // pass for an empty one.
    auto same = [](const QVariant& actual, const QVariant& expected) {
        if (!expected.isValid())
            return !actual.isValid();
        return actual.isValid() && actual.toString() == expected.toString();
    };
    // The leading :: is needed: the fetched column "member" hides the function of the same name.
    const QVariant fromList = ::member(c.mapListTab(object), member);
    const QVariant fromDetail = ::member(c.mapDetailTab(object), member);
    QVERIFY2(same(fromList, list), qPrintable(QStringLiteral("list: ") + fromList.toString()));
    QVERIFY2(same(fromDetail, detail), qPrintable(QStringLiteral("detail: ") + fromDetail.toString()));
}

// Both mappers must refuse a bare number, an object where the item list belongs, and a list
// holding something other than objects. Refusing keeps half-read tabs out of the list, as a failed
// load shows further down.
void TestTabsController::mappersRefuseWhatIsNoTab()
{
    TabsController& c = TabsController::instance();
    for (const char* bad : {"3", R"({"tab_items": {"id": 1}})", R"({"tab_items": [5]})"}) {
        const Json object = json::parse(QByteArray(bad));
        QVERIFY2(!reads([&] { c.mapListTab(object); }), bad);
        QVERIFY2(!reads([&] { c.mapDetailTab(object); }), bad);
    }
}

void TestTabsController::missingCustomerNameIsLookedUpAndKept()
{
    m_fixture->backend.on(
        "GET", QStringLiteral("/customers/9"), FakeBackend::Reply(200, R"({"customer": {"name": "Ana"}})"));
    // One tab lacks the name and the other has an empty one. Both count as unnamed, and both
    // belong to customer 9.
    serveTabs(R"({"tabs": [{"id": 1, "customer_id": 9}, {"id": 2, "customer_id": 9, "customer_name": ""}]})");
    TabsController& c = TabsController::instance();
    // Attached before the load, so that it counts the load's own signal as well as the one after
    // the lookup.
    QSignalSpy changed(&c, &TabsController::tabsChanged);
    await(c.fetchTabs());
    // fetchTabs ends without waiting for names, so the name is polled for here and not compared at
    // once.
    QTRY_COMPARE(c.orders().at(1).customerName, std::optional<QString>(QStringLiteral("Ana")));
    QCOMPARE(c.orders().at(0).customerName, std::optional<QString>(QStringLiteral("Ana")));
    // The load, then the one lookup: a customer is asked once however many of its tabs lack the name (a list of
    // 100,000 tabs would otherwise send as many requests).
    QCOMPARE(changed.size(), 2);
    QCOMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/customers/9")).size(), 1);
    QCOMPARE(c.customersIndex().value(9), QStringLiteral("Ana"));
    // The search finds a tab by the name it was given later.
    c.setFilter(QStringLiteral("an"));
    QCOMPARE(c.filteredTabs().size(), size_t(2));
    c.setFilter(QString());

    // Known now: the next load names the tab at once and asks nobody.
    m_fixture->backend.clearRequests();
    await(c.fetchTabs());
    QCOMPARE(c.orders().at(0).customerName, std::optional<QString>(QStringLiteral("Ana")));
    QVERIFY(m_fixture->backend.requestsTo("GET", QStringLiteral("/customers/9")).isEmpty());
}

// A page of thousands of unnamed customers must not send thousands of lookups at once: a few travel at a time, the
// rest wait their turn, and every name still reaches its tab.
void TestTabsController::manyUnnamedCustomersAreLookedUpAFewAtATime()
{
    // Ten times the four lookups that may travel together, so a missing limit shows clearly.
    constexpr int customers = 40;
    FakeBackend::Reply late;
    late.delayMs = 20; // long enough for lookups sent together to be waiting together
    serveUnnamedTabs(101, customers, late);
    TabsController& c = TabsController::instance();
    await(c.fetchTabs());
    // Checked before the names, because everyTabNamed would accept an empty list.
    QCOMPARE(c.orders().size(), size_t(customers));
    QTRY_VERIFY_WITH_TIMEOUT(everyTabNamed(c), 20000);
    // The highest number of requests waiting at the same moment, not the number at the end, so
    // even a short burst above four is caught.
    QVERIFY2(m_fixture->backend.mostAwaitingAtOnce() <= 4,
        qPrintable(QStringLiteral("%1 at once").arg(m_fixture->backend.mostAwaitingAtOnce())));
    // Customers 101 to 140, one lookup each: the queue neither loses nor repeats anyone.
    QCOMPARE(lookupsOf(101, customers), customers);
}

// The lookups still waiting their turn were for tabs a newer list has replaced: they are never sent.
void TestTabsController::newerListDropsTheQueuedNameLookups()
{
    FakeBackend::Reply held;
    // The first lookups get no answer until released, so they keep all the places and the rest of
    // the first list has to stay in the queue.
    held.hang = true;
    serveUnnamedTabs(101, 20, held);
    TabsController& c = TabsController::instance();
    await(c.fetchTabs());
    // The second list has other customers, 301 to 305, which makes it possible to count the
    // lookups of each list separately.
    serveUnnamedTabs(301, 5, FakeBackend::Reply());
    await(c.fetchTabs());
    QCOMPARE(c.orders().size(), size_t(5));
    // The first list's lookups on their way now answer, and any still travelling answers at once.
    serveUnnamedTabs(101, 20, FakeBackend::Reply());
    serveUnnamedTabs(301, 5, FakeBackend::Reply());
    // Frees the places taken by the first list. Were its queue still alive, it would move on from
    // here.
    m_fixture->backend.releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(everyTabNamed(c), 20000);
    QCOMPARE(lookupsOf(301, 5), 5);
    // Of the twenty customers in the first list, the four already on their way were asked and the
    // other sixteen were dropped.
    QCOMPARE(lookupsOf(101, 20), 4);
}

// The first load of each row asks for open tabs of 5 March 2025 and professional 7; the rows say
// what a second load sends, with and without reuse.
void TestTabsController::fetchTabsReusesTheLastFilters_data()
{
    QTest::addColumn<bool>("reuse");
    QTest::addColumn<bool>("professionalAgain"); // the second load names the professional
    QTest::addColumn<QString>("query"); // of the second load

    QTest::newRow("reuse repeats every filter") << true << false << "status=OPEN&date=2025-03-05&professional_id=7";
    // A filter given in the second call wins over the remembered one, 8 over 7, and the gaps are
    // filled from the first call.
    QTest::newRow("reuse keeps a given filter") << true << true << "status=OPEN&date=2025-03-05&professional_id=8";
    // Without reuse an empty filter means no filter: the request goes out with no query at all.
    QTest::newRow("no reuse clears what is left out") << false << false << "";
    QTest::newRow("no reuse, professional only") << false << true << "professional_id=8";
}

void TestTabsController::fetchTabsReusesTheLastFilters()
{
    QFETCH(bool, reuse);
    QFETCH(bool, professionalAgain);
    QFETCH(QString, query);
    serveTabs(R"({"tabs": []})");
    TabsController& c = TabsController::instance();
    const QDate day(2025, 3, 5);
    // The range covers a single day, from midnight to 23:59:59, and reaches the back-end as one
    // date.
    await(c.fetchTabs(
        TabsFilter {QStringLiteral("OPEN"), QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59, 59)), 7}));
    TabsFilter second;
    if (professionalAgain)
        second.professionalId = 8;
    await(c.fetchTabs(second, reuse));

    const QList<FakeBackend::Request> loads = tabLoads();
    QCOMPARE(loads.size(), 2);
    QCOMPARE(loads.first().queryValue(QStringLiteral("date")), QStringLiteral("2025-03-05"));
    // Joins the complete query in the order sent, so a stray parameter or a changed order fails
    // the row too.
    QStringList sent;
    for (const auto& [name, value] : loads.last().query)
        sent << name + QLatin1Char('=') + value;
    QCOMPARE(sent.join(QLatin1Char('&')), query);
    // The second load ends with a professional either because 7 was reused or because 8 was given.
    // Only with neither is the remembered filter empty.
    QCOMPARE(c.lastFilters().professionalId.has_value(), reuse || professionalAgain);
    QVERIFY(!c.isLoading());
}

void TestTabsController::failedLoadKeepsListAndFilters()
{
    serveTabs(R"({"tabs": [{"id": 1}]})");
    TabsController& c = TabsController::instance();
    await(c.fetchTabs());
    QCOMPARE(c.orders().size(), size_t(1));

    serveTabs(R"({"messages": "Sem acesso"})", 403);
    // The DONE filter is remembered although this load is refused; the loads with reuse below
    // depend on that.
    await(c.fetchTabs(TabsFilter {QStringLiteral("DONE"), std::nullopt, std::nullopt, std::nullopt}));
    QCOMPARE(c.orders().size(), size_t(1));
    QCOMPARE(snackbar("snackbarTitleLabel"), QStringLiteral("Erro"));
    QCOMPARE(snackbar("snackbarMessageLabel"), QStringLiteral("Sem acesso"));
    // Errors show in the lower half of the window, while the cancel confirmation shows in the
    // upper half.
    QVERIFY(layersWith(QStringLiteral("snackbar")).last()->geometry().bottom() > m_root->height() / 2);
    QVERIFY(!c.isLoading());

    // A message of 10 MB shows its head and its length: laid out whole, it held the page for 20 s.
    serveTabs(QByteArray(R"({"messages": ")") + QByteArray(10 * 1024 * 1024, 'x') + QByteArray(R"("})"), 500);
    await(c.fetchTabs({}, true));
    const QString head = snackbar("snackbarMessageLabel");
    // 2,000 characters are shown, followed by the note on the length, which leaves the whole below
    // 2,100.
    QVERIFY2(head.size() < 2100, qPrintable(QString::number(head.size())));
    QVERIFY(head.startsWith(QString(1000, QLatin1Char('x'))));
    QVERIFY(head.endsWith(QStringLiteral("(mostrados 2.000 de 10.485.760 caracteres)")));

    // The failed load's filters are the last ones.
    serveTabs(R"({"tabs": []})");
    // An empty filter with reuse repeats DONE, even after two failed loads in a row.
    await(c.fetchTabs({}, true));
    QCOMPARE(tabLoads().last().queryValue(QStringLiteral("status")), QStringLiteral("DONE"));

    // A list that is not made of tabs fails the load as a whole.
    serveTabs(R"({"tabs": [{"id": 1}, 7]})");
    await(c.fetchTabs());
    // The list is empty from the successful load just before. Tab 1 was readable, but it isn't
    // taken in, because the 7 beside it spoils the whole reply.
    QVERIFY(c.orders().empty());
    QCOMPARE(snackbar("snackbarTitleLabel"), QStringLiteral("Erro"));
}

void TestTabsController::overlappingLoadsKeepTheNewest_data()
{
    QTest::addColumn<bool>("olderLast"); // the older reply held until the newer one has landed, or the other way round
    QTest::newRow("older answers last") << true;
    QTest::newRow("older answers first") << false;
}

// Two loads are in flight together and exactly one reply is held. In either order of arrival, the
// list, the filters and the loading flag must be those of the load started last.
void TestTabsController::overlappingLoadsKeepTheNewest()
{
    QFETCH(bool, olderLast);
    TabsController& c = TabsController::instance();
    // Loading the indexes first leaves the two tab requests as the traffic whose order matters
    // here.
    await(c.ensureItemsIndex());
    await(c.ensureProfessionalsIndex());

    FakeBackend::Reply olderReply(200, R"({"tabs": [{"id": 1}, {"id": 2}]})");
    olderReply.hang = olderLast;
    m_fixture->backend.on("GET", QStringLiteral("/tabs"), olderReply);
    bool olderDone = false;
    QCoro::Task<void> older = c.fetchTabs(TabsFilter {QStringLiteral("OPEN"), {}, {}, {}});
    // Connected and not awaited, since awaiting a held reply would stop the test before the second
    // load could start.
    QCoro::connect(std::move(older), this, [&olderDone] { olderDone = true; });
    // The older request must have reached the back-end before the reply is scripted anew, or it
    // could be answered with the newer list.
    QTRY_COMPARE(tabLoads().size(), 1);
    FakeBackend::Reply newerReply(200, R"({"tabs": [{"id": 3}]})");
    newerReply.hang = !olderLast;
    m_fixture->backend.on("GET", QStringLiteral("/tabs"), newerReply);
    bool newerDone = false;
    QCoro::connect(
        c.fetchTabs(TabsFilter {QStringLiteral("DONE"), {}, {}, {}}), this, [&newerDone] { newerDone = true; });

    // The load whose reply isn't held ends first; the other one is still waiting at this point.
    QTRY_VERIFY(olderLast ? newerDone : olderDone);
    if (!olderLast)
        QVERIFY2(c.isLoading(), "the newest load is still running");
    // Both requests have to be at the back-end before the release. One that arrived afterwards
    // would be held with nothing left to free it.
    QTRY_COMPARE(tabLoads().size(), 2);
    m_fixture->backend.releaseHeld();
    QTRY_VERIFY(olderDone && newerDone);
    QCOMPARE(c.orders().size(), size_t(1));
    // Tab 3 comes from the newer reply. When the older one answers last, its tabs 1 and 2 must not
    // replace it.
    QCOMPARE(c.orders().front().id, QStringLiteral("3"));
    QVERIFY(!c.isLoading());
    QCOMPARE(c.lastFilters().status, std::optional<QString>(QStringLiteral("DONE")));
}

void TestTabsController::searchFiltersTheLoadedTabs()
{
    serveTabs(R"({"tabs": [{"id": 1, "customer_name": "Ana Paula"}, {"id": 2, "professional_name": "JOANA"},
                           {"id": 3, "customer_name": "Bia", "sale_id": 77}]})");
    TabsController& c = TabsController::instance();
    await(c.fetchTabs());
    QSignalSpy filterChanged(&c, &TabsController::filterChanged);
    QCOMPARE(c.setFilter(QStringLiteral("ana")), QStringLiteral("ana"));
    // "ana" is found in "Ana Paula" and inside "JOANA": upper and lower case don't matter, any
    // part of a name counts, and professionals are searched like customers.
    QCOMPARE(c.filteredTabs().size(), size_t(2));
    c.setFilter(QStringLiteral("77"));
    // A sale id can be searched for as well, here 77 on the tab of "Bia".
    QCOMPARE(c.filteredTabs().front()->id, QStringLiteral("3"));
    c.setFilter(QString());
    QCOMPARE(c.filteredTabs().size(), size_t(3));
    // One signal for each of the three changes, clearing the text included.
    QCOMPARE(filterChanged.size(), 3);
    // The filter works on the tabs already loaded and sends no request of its own.
    QCOMPARE(tabLoads().size(), 1);
}

// Each row names the request an operation sends, a refusal and the message expected for it. The
// text comes from "errors" or "messages" in the reply; an empty object leads to the operation's
// own wording. The last number selects the call in the test's switch, so the two have to be kept
// in step.
void TestTabsController::changingOperationsReloadOrShowTheError_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("failure");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("operation");

    QTest::newRow("create") << QByteArray("POST") << "/tabs" << QByteArray(R"({"errors": "cliente inválido"})")
                            << "cliente inválido" << 0;
    QTest::newRow("add item") << QByteArray("POST") << "/tabs/5/tab_items" << QByteArray("{}")
                              << "Falha ao adicionar item" << 1;
    QTest::newRow("change item") << QByteArray("PATCH") << "/tab_items/44" << QByteArray(R"({"messages": "esgotado"})")
                                 << "esgotado" << 2;
    QTest::newRow("remove item") << QByteArray("DELETE") << "/tab_items/44" << QByteArray("{}")
                                 << "Falha ao remover item" << 3;
    QTest::newRow("cancel") << QByteArray("POST") << "/tabs/5/cancel" << QByteArray("{}") << "Falha ao cancelar comanda"
                            << 4;
}

void TestTabsController::changingOperationsReloadOrShowTheError()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, failure);
    QFETCH(QString, shown);
    QFETCH(int, operation);
    serveTabs(R"({"tabs": []})");
    TabsController& c = TabsController::instance();
    // Leaves OPEN as the remembered filter, which the reload after a change has to repeat.
    await(c.fetchTabs(TabsFilter {QStringLiteral("OPEN"), {}, {}, {}}));
    // Attached after the first load, so the first signal it records belongs to the operation.
    QSignalSpy loading(&c, &TabsController::loadingChanged);

    // Brings the different results to one bool, so the same call can be run once against a success
    // and once against a refusal.
    auto run = [&]() -> bool {
        switch (operation) {
        case 0:
            return await(c.createTab(9, QStringLiteral("nota"), 8, std::nullopt)).has_value();
        case 1:
            return await(c.addItemToTab(5, 12, QStringLiteral("Product"), 15.0));
        case 2:
            return await(c.updateItemInTab(44, 2));
        case 3:
            return await(c.removeItemFromTab(44));
        default:
            return await(c.cancelTab(tabWith({}), QStringLiteral("desistiu")));
        }
    };

    m_fixture->backend.on(method, path, FakeBackend::Reply(200, R"({"tab": {"id": 5}})"));
    m_fixture->backend.clearRequests();
    QVERIFY(run());
    // A change that worked causes exactly one reload, with the filters in use before it.
    QCOMPARE(tabLoads().size(), 1);
    QCOMPARE(tabLoads().first().queryValue(QStringLiteral("status")), QStringLiteral("OPEN"));
    QVERIFY(!c.isLoading());
    // The flag goes on and off again at least once. The count is a lower bound because the change
    // and its reload may both signal.
    QVERIFY(loading.size() >= 2);
    QCOMPARE(loading.first().first().toBool(), true);

    // A 422 is a definite refusal: nothing was stored, so the list on screen is still right and
    // needs no reload.
    m_fixture->backend.on(method, path, FakeBackend::Reply(422, failure));
    m_fixture->backend.clearRequests();
    QVERIFY(!run());
    QVERIFY2(tabLoads().isEmpty(), "no reload after a failure");
    QCOMPARE(snackbar("snackbarTitleLabel"), QStringLiteral("Erro"));
    QCOMPARE(snackbar("snackbarMessageLabel"), shown);
    QVERIFY(!c.isLoading());
}

// Three outcomes that leave open whether the tab was stored: a dropped connection, a gateway
// timeout and an acceptance without a body.
void TestTabsController::unconfirmedChangesReloadTheList_data()
{
    QTest::addColumn<int>("status"); // 0: the connection dropped with no reply
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("new tab, no reply") << 0 << QByteArray();
    QTest::newRow("new tab, 504") << 504 << QByteArray("<html>Gateway Timeout</html>");
    QTest::newRow("new tab, 202") << 202 << QByteArray();
}

void TestTabsController::unconfirmedChangesReloadTheList()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // Told as failed with no reload, a new tab the back-end stored was made again by the operator.
    serveTabs(R"({"tabs": []})");
    TabsController& c = TabsController::instance();
    await(c.fetchTabs(TabsFilter {QStringLiteral("OPEN"), {}, {}, {}}));
    FakeBackend::Reply reply(status, body);
    // Status 0 is this table's mark for a dropped connection; the back-end then closes without
    // sending a status.
    reply.drop = status == 0;
    m_fixture->backend.on("POST", QStringLiteral("/tabs"), reply);
    m_fixture->backend.clearRequests();
    // The caller gets no tab, as after a refusal. The difference lies in the message and in the
    // reload that follows.
    QVERIFY(!await(c.createTab(9, QStringLiteral("nota"), 8, std::nullopt)).has_value());
    QCOMPARE(snackbar("snackbarTitleLabel"), QStringLiteral("Não confirmado"));
    QVERIFY(snackbar("snackbarMessageLabel").contains(QStringLiteral("confirmar")));
    // The reload shows the operator whether the tab exists after all.
    QCOMPARE(tabLoads().size(), 1);
    QCOMPARE(tabLoads().first().queryValue(QStringLiteral("status")), QStringLiteral("OPEN"));
    // The creation itself isn't sent a second time, as that could store the tab twice.
    QCOMPARE(m_fixture->backend.requestsTo("POST", QStringLiteral("/tabs")).size(), 1);
    QVERIFY(!c.isLoading());
    // Gives the window a fixed size, so a requested screenshot has the same layout each time.
    m_root->resize(1400, 800);
    GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("tab_change_unconfirmed"));
}

// A change reloads the list, and another load starts while that reload is still out. When the
// change ends, it must leave the flag and the list to the newer load.
void TestTabsController::changeEndingBehindANewerLoadKeepsTheFlag()
{
    TabsController& c = TabsController::instance();
    await(c.ensureItemsIndex());
    await(c.ensureProfessionalsIndex());
    m_fixture->backend.on("PATCH", QStringLiteral("/tab_items/44"), FakeBackend::Reply(200, R"({"tab": {"id": 5}})"));
    FakeBackend::Reply reloadReply(200, R"({"tabs": [{"id": 1}]})");
    reloadReply.hang = true;
    m_fixture->backend.on("GET", QStringLiteral("/tabs"), reloadReply);
    bool changeDone = false;
    QCoro::connect(c.updateItemInTab(44, 2), this, [&changeDone](bool) { changeDone = true; });
    // Waits until the change has been accepted and its reload is held at the back-end, so the load
    // below really is the newer one.
    QTRY_COMPARE(tabLoads().size(), 1);

    FakeBackend::Reply newerReply(200, R"({"tabs": [{"id": 3}]})");
    newerReply.hang = true;
    m_fixture->backend.on("GET", QStringLiteral("/tabs"), newerReply);
    bool newerDone = false;
    QCoro::connect(
        c.fetchTabs(TabsFilter {QStringLiteral("DONE"), {}, {}, {}}), this, [&newerDone] { newerDone = true; });
    // The back-end reads the newer request only once events run: this answers the change's reload alone.
    m_fixture->backend.releaseHeld();
    QTRY_VERIFY(changeDone);
    // It used to clear the flag here, so the list showed while the newer load was still out.
    QVERIFY2(c.isLoading(), "the newer load is still on its way");
    // Tab 1 from the change's reload is discarded, because a newer load had already started when
    // it arrived.
    QVERIFY(c.orders().empty());

    // The newer request has now been read by the back-end and is held, so this second release
    // reaches it.
    QTRY_COMPARE(tabLoads().size(), 2);
    m_fixture->backend.releaseHeld();
    QTRY_VERIFY(newerDone);
    QCOMPARE(c.orders().size(), size_t(1));
    QCOMPARE(c.orders().front().id, QStringLiteral("3"));
    QVERIFY(!c.isLoading());
}

void TestTabsController::cancelShowsTheConfirmationAtTheTop()
{
    serveTabs(R"({"tabs": []})");
    m_fixture->backend.on("POST", QStringLiteral("/tabs/5/cancel"), FakeBackend::Reply(200, "{}"));
    TabsController& c = TabsController::instance();
    QVERIFY(await(c.cancelTab(tabWith({}))));
    QCOMPARE(snackbar("snackbarTitleLabel"), QStringLiteral("Cancelado com sucesso!"));
    QVERIFY(layersWith(QStringLiteral("snackbar")).last()->geometry().top() < m_root->height() / 2);
    // The table of changing operations cancels with a reason; here none is given and the request
    // goes out without a body.
    QVERIFY2(m_fixture->backend.requestsTo("POST", QStringLiteral("/tabs/5/cancel")).first().body.isEmpty(),
        "no reason, no body");

    // A tab whose id is no integer cannot be canceled: no request, no message.
    Navigator::instance().closeSnackbar();
    m_fixture->backend.clearRequests();
    Tab dash = tabWith({});
    // This is the id the mappers give to a tab that came without one.
    dash.id = QStringLiteral("-");
    QVERIFY(!await(c.cancelTab(dash)));
    QVERIFY(m_fixture->backend.requests().isEmpty());
    QVERIFY(!Navigator::instance().isSnackbarOpen());
    QVERIFY(!c.isLoading());
}

void TestTabsController::detailsReadTheTabAgainOrKeepTheList()
{
    TabsController& c = TabsController::instance();
    std::vector<Tab> shown;
    // The presenter is swapped for one that records each tab it is given, so no dialog opens. It
    // refers to a local vector, which is why the controller must not use it after this test;
    // cleanup clears the registry.
    c.setDetailsPresenter([&shown](const Tab& order) { shown.push_back(order); });
    m_fixture->backend.on("GET", QStringLiteral("/tabs/5"),
        FakeBackend::Reply(200, R"({"tab": {"id": 5, "status": "open", "note": "nova"}})"));
    Tab listed = tabWith({});
    // The list writes the status in capitals and the detail mapper leaves "open" as it came, so
    // the case of the status tells which of the two tabs was returned.
    listed.status = QStringLiteral("OPEN");

    Tab read = await(c.openTabDetails(listed));
    QCOMPARE(read.note, QStringLiteral("nova"));
    QCOMPARE(read.status, QStringLiteral("open"));

    m_fixture->backend.on("GET", QStringLiteral("/tabs/5"), FakeBackend::Reply(500, "{}"));
    // When the read fails, the tab from the list is shown unchanged instead of nothing.
    QCOMPARE(await(c.openTabDetails(listed)).status, QStringLiteral("OPEN"));
    m_fixture->backend.clearRequests();
    Tab dash = listed;
    dash.id = QStringLiteral("-");
    QCOMPARE(await(c.openTabDetails(dash)).id, QStringLiteral("-"));
    QVERIFY(m_fixture->backend.requestsTo("GET", QStringLiteral("/tabs/-")).isEmpty());
    // Details were presented all three times: after a good read, after a failed one and for the
    // tab without a usable id.
    QCOMPARE(shown.size(), size_t(3));
}

// Each row describes one item line and the exact JSON the counter should receive. The line's own
// values come first, then the catalogue's, then fixed defaults.
void TestTabsController::handOverBuildsTheImport_data()
{
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QVariant>("itemId");
    QTest::addColumn<QVariant>("tabItemId");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expected"); // the item map

    // The line's 12.5 wins over the catalogue's 15.00, and its "Service" over "Product". Courtesy
    // 30 and the stock of 4.0 still come from the catalogue entry of item 12.
    QTest::newRow("price of the line")
        << QVariant(12.5) << QVariant(12) << QVariant(44) << "Service"
        << R"({"name":"Linha","quantity":2,"price":12.5,"id":12,"type":"Service","point":0,"courtesy":30,)"
           R"("discountReason":"","available":4.0,"items":null})";
    // With no price or type of its own, the line takes 25.90 and "Combo" from item 20, together
    // with the combo's parts. That entry has no stock or courtesy, so both become zero.
    QTest::newRow("price of the catalogue")
        << QVariant() << QVariant(20) << QVariant() << ""
        << R"({"name":"Linha","quantity":2,"price":25.9,"id":20,"type":"Combo","point":0,"courtesy":0,)"
           R"("discountReason":"","available":0.0,"items":[{"item_id":12,"quantity":2},{"item_id":13,"quantity":1}]})";
    // Nothing to fall back on: the price is 0.0 and the type "Product".
    QTest::newRow("not in the catalogue")
        << QVariant() << QVariant(99) << QVariant() << ""
        << R"({"name":"Linha","quantity":2,"price":0.0,"id":99,"type":"Product","point":0,"courtesy":0,)"
           R"("discountReason":"","available":0.0,"items":null})";
    // Without an item id the tab item's id, 44, takes its place.
    QTest::newRow("id of the tab item")
        << QVariant() << QVariant() << QVariant(44) << ""
        << R"({"name":"Linha","quantity":2,"price":0.0,"id":44,"type":"Product","point":0,"courtesy":0,)"
           R"("discountReason":"","available":0.0,"items":null})";
    // The type given by the line is kept even when there is no id to look it up by, and the id
    // itself becomes 0.
    QTest::newRow("no id at all")
        << QVariant() << QVariant() << QVariant() << "Service"
        << R"({"name":"Linha","quantity":2,"price":0.0,"id":0,"type":"Service","point":0,"courtesy":0,)"
           R"("discountReason":"","available":0.0,"items":null})";
}

void TestTabsController::handOverBuildsTheImport()
{
    QFETCH(QVariant, price);
    QFETCH(QVariant, itemId);
    QFETCH(QVariant, tabItemId);
    QFETCH(QString, type);
    QFETCH(QString, expected);
    TabItem line;
    line.name = QStringLiteral("Linha");
    line.quantity = 2;
    // An invalid column leaves the optional empty, which is what makes the hand-over look in the
    // catalogue.
    if (price.isValid())
        line.price = price.toDouble();
    if (itemId.isValid())
        line.itemId = itemId.toLongLong();
    if (tabItemId.isValid())
        line.id = tabItemId.toLongLong();
    if (!type.isEmpty())
        line.itemType = type;

    TabsController& c = TabsController::instance();
    // An id left from an earlier hand-over. It must be replaced by 5, or a sale could be tied to
    // the wrong tab.
    LocalStore::instance().set(QString(StoreKey::salesSourceTabId), 9);
    await(c.sendToCounter(tabWith({line})));

    QVERIFY(SalesCounter::hasPendingImport());
    // No counter has taken it yet: the queued map is the one handed over.
    auto* home = qobject_cast<HomePage*>(Navigator::instance().currentPage());
    QVERIFY(home);
    QCOMPARE(home->selectedIndex(), 0);
    // The home page stands alone in the stack after the hand-over, with nothing left beneath it to
    // go back to.
    QCOMPARE(Navigator::instance().pageCount(), 1);
    // The tab's id is the text "5", but it is stored as the number 5.
    QCOMPARE(LocalStore::instance().get(QString(StoreKey::salesSourceTabId)), std::optional<Json>(Json(5)));
    const Json import = c.importFor(tabWith({line})).toJson();
    QCOMPARE(keysOf(import),
        QStringList(
            {"customerId", "customerName", "professionalId", "professionalName", "tabId", "dailyNumber", "items"}));
    QCOMPARE(import["tabId"], Json(5));
    QCOMPARE(import["customerName"], Json("Ana"));
    // Compares the text and not the values, so the order of the keys and the form of the numbers,
    // such as 4.0 or null, are part of the contract.
    QCOMPARE(json::dump(import["items"][0]), QByteArray(expected.toUtf8()));
}

void TestTabsController::handOverClosesDialogsAndOpensTheCounter()
{
    Navigator& nav = Navigator::instance();
    // Started without awaiting, because the call ends when the panel closes and the test needs it
    // open.
    spawn(TabsSidePanel::show());
    QCOMPARE(layersWith(QStringLiteral("section_OrdersPage")).size(), 1);
    watchPanelCards(layersWith(QStringLiteral("section_OrdersPage")).first());
    auto* details = new QLabel(QStringLiteral("detalhes"));
    details->setObjectName(QStringLiteral("tabDetails"));
    // Two dialogs are opened on top of the panel, so closing just the topmost layer wouldn't be
    // enough.
    nav.showDialog(details);
    auto* nested = new QLabel(QStringLiteral("item"));
    nested->setObjectName(QStringLiteral("nested"));
    nav.showDialog(nested);

    Tab order = tabWith({});
    // The tab has neither customer nor professional; the hand-over must work without them.
    order.customerId.reset();
    order.customerName.reset();
    order.professionalId.reset();
    order.professionalName.reset();
    await(TabsController::instance().sendToCounter(order));
    // The dialogs and the panel beneath them are all gone, not merely covered by the home page.
    QVERIFY(!nav.isDialogOpen());
    QVERIFY(layersWith(QStringLiteral("section_OrdersPage")).isEmpty());
    QCOMPARE(nav.pageCount(), 1);
    QCOMPARE(qobject_cast<HomePage*>(nav.currentPage())->selectedIndex(), 0);
    // The source tab is already remembered as 5, while the checks below show that it isn't yet
    // released for closing.
    QCOMPARE(SalesCounter::peekSourceTabId(), std::optional<qint64>(5));
    // No counter with an open register took it: it stays queued, and no sale may close the tab yet.
    QVERIFY(SalesCounter::hasPendingImport());
    QVERIFY(!SalesCounter::sourceTabToClose());
}

void TestTabsController::tabsPanelSlidesInFromTheRight()
{
    Navigator& nav = Navigator::instance();
    bool closed = false;
    QCoro::connect(TabsSidePanel::show(), this, [&closed] { closed = true; });
    const QList<OverlayLayer*> panels = layersWith(QStringLiteral("section_OrdersPage"));
    QCOMPARE(panels.size(), 1);
    watchPanelCards(panels.first());
    QWidget* page = panels.first()->content();
    // 560 is the left edge at rest, so a larger value means that the slide has only begun.
    QVERIFY2(page->geometry().left() > 560, "starts off to the right");
    // Polled because the panel is still moving. At rest it is 840 wide and spans 560 to 1400, the
    // full height of 800.
    QTRY_COMPARE(page->geometry(), QRect(560, 0, 840, 800));
    // The panel is an overlay of its own kind and doesn't count as an open dialog.
    QVERIFY(!nav.isDialogOpen());

    GuiHelpers::clickBarrier(panels.first());
    QTRY_VERIFY(closed);
    // The coroutine ends before the page has left the screen. A QPointer is needed to follow it,
    // since the page is deleted after sliding out and a plain pointer would dangle.
    QPointer<QWidget> leaving = page;
    QVERIFY2(leaving && leaving->isVisible(), "slides out before it goes");
    QTRY_VERIFY(!leaving);
}

// Supplies main() with an application object and runs the slots. The moc include after it is
// needed because the Q_OBJECT class is defined in a .cpp file, whose generated code has to be
// compiled along with it.
QTEST_MAIN(TestTabsController)
#include "tst_tabs_controller.moc"
