/*
 * Drives the tabs page through its own widgets against a fake back-end, and checks the requests it
 * sends, the texts it shows and where its buttons lead. init() sets up a signed-in fixture, a
 * pinned clock and default replies. A test then puts its own replies in place and opens the page,
 * either alone with openPage() or as a panel over the sales counter with openCounter() followed by
 * openPanel(). Replies have to be registered before the page opens, because opening it starts the
 * load. Controllers, navigator, clock and local store are shared by the whole process, so init()
 * and cleanup() reset state between tests.
 */
#include "app/controllers/sales_counter.h"
#include "app/controllers/sales_counter_state.h"
#include "app/controllers/tabs_controller.h"
#include "app/helpers/access_rights.h"
#include "app/helpers/route_names.h"
#include "app/views/sales/sale_details_dialog.h"
#include "app/views/sales/sales_counter_screen.h"
#include "app/views/tabs/tab_card_look.h"
#include "app/views/tabs/tabs_card_delegate.h"
#include "app/views/tabs/tabs_card_grid.h"
#include "app/views/tabs/tabs_card_model.h"
#include "app/views/tabs/tabs_page.h"
#include "app/widgets/date_picker_card.h"
#include "platform/clock.h"
#include "platform/controller_registry.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "services/store_keys.h"
#include "support/gui_helpers.h"
#include "support/painted_texts.h"
#include "support/test_helpers.h"
#include "support/time_zone.h"

#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using GuiHelpers::child;
using GuiHelpers::layersWith;
using Part = TabsCardDelegate::Part;

namespace {

// Local noon. In the zone that initTestCase() pins, three hours behind UTC, this is 15:00 UTC, so
// the 14:00Z stamp in tabJson() reads as 11:00 and one hour old.
const QDateTime pageNow(QDate(2025, 3, 5), QTime(12, 0));

const char* employeesBody = R"({"users": [{"id": 3, "name": "Ana", "profile": "PROFESSIONAL"},
    {"id": 4, "name": "Bia", "profile": "OPERATOR"}, {"id": 6, "profile": "PROFESSIONAL"}]})";

// An open tab of customer 9 and professional 3, updated an hour before the pinned now.
Json tabJson(int id, const QString& customer = QStringLiteral("Carla"))
{
    // The total of 10 deliberately has nothing to do with the 2 x 50.00 of the line, and the price
    // is sent as text while the total is a number. Professional 3 is the Ana of employeesBody, so
    // filtering by her name has an id to send.
    return Json {{"id", id}, {"daily_number", id}, {"status", "OPEN"}, {"total", 10}, {"customer_id", 9},
        {"customer_name", customer.toStdString()}, {"professional_id", 3}, {"professional_name", "Ana"},
        {"updated_at", "2025-03-05T14:00:00Z"},
        {"tab_items",
            Json::array({{{"id", 70}, {"item_id", 1}, {"quantity", 2}, {"price", "50.00"}, {"item_type", "Service"},
                {"item", {{"name", "Corte masculino"}}}}})}};
}

// Ids run from 1 to count, so the id on a card tells its place in the list. The first four tabs
// belong to Marta: a search for her in 25 tabs leaves 4, which fit on one page.
Json tabsOf(int count)
{
    Json tabs = Json::array();
    for (int id = 1; id <= count; ++id)
        tabs.push_back(tabJson(id, id <= 4 ? QStringLiteral("Marta") : QStringLiteral("Carla")));
    return tabs;
}

// Picks an entry the way a user would. A text that is not in the box fails the test and leaves
// this helper before the box is touched, but the caller still runs on.
void choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    // setCurrentIndex() does not send activated(), which Qt keeps for a user's choice, so it is
    // sent by hand. It also goes out when the entry was already the current one, which the "same
    // size" row of pageSize() needs.
    Q_EMIT box->activated(index);
}

// The id 1 is the item_id of the line in tabJson(). openCounter() takes a catalogue of exactly one
// product as the sign that this reply has landed, so a second item here would make it time out.
const QByteArray counterItems = R"({"items": [
    {"id": 1, "name": "Corte masculino", "amount": "50.00", "item_type": "Service"}]})";

// From now on, a change of the page's cards that breaks Qt's model contract fails the test.
void watchTabsCards(TabsPage* page)
{
    // The model is also the tester's parent, so the tester lives exactly as long as the model it
    // watches. Only changes made after this call are checked, which is why openPage() calls it
    // before the page is pushed.
    new QAbstractItemModelTester(page->cards(), QAbstractItemModelTester::FailureReportingMode::QtTest, page->cards());
}

} // namespace

// QtTest runs init() and cleanup() around each data row, not just around each test function, so a
// row starts with its own window, replies and clock. A slot ending in _data supplies the rows for
// the slot of the same name without that ending.
class TestTabsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Has to come before the tests, since the expected dates and times are local ones and would
    // otherwise depend on the machine.
    void initTestCase() { pinLocalTimeZone("America/Sao_Paulo"); }
    void init();
    void cleanup();
    void firstLoadAsksForTheOpenTabsOfToday();
    void filtersAskForOneDay_data();
    void filtersAskForOneDay();
    void pagingClampsToTheFilteredList();
    void pageSize_data();
    void pageSize();
    void loadingThenEmpty();
    void cardShowsTheTab_data();
    void cardShowsTheTab();
    void itemSummary_data();
    void itemSummary();
    void saleButtonOpensTheSale_data();
    void saleButtonOpensTheSale();
    void detailsButtonReadsTheTabAgain();
    void payWithoutCustomerOrProfessional_data();
    void payWithoutCustomerOrProfessional();
    void resetAfterCreation_data();
    void resetAfterCreation();
    void panelTapBesideClosesIt();
    void panelPayLandsOnTheCounterWithTheTabsRows();
    void itemLinesScrollInsideACardTooSmallForThem();
    void cardShapeFollowsStatusAndSize_data();
    void cardShapeFollowsStatusAndSize();
    void peopleThatFitAreNotCut_data();
    void peopleThatFitAreNotCut();
    void screenshots();

private:
    // Opens the page on its own, with the given tabs as the answer to its first load. The reply
    // goes in first and takes the place of the empty list from init(). On return both the tabs and
    // the professionals have landed, so a test can compare texts at once.
    TabsPage* openPage(const Json& tabs)
    {
        m_fixture->backend.onJson("GET", QStringLiteral("/tabs"), 200, tabs);
        auto* page = new TabsPage;
        watchTabsCards(page);
        Navigator::instance().push(page);
        settle(page);
        return page;
    }
    // Two separate loads have to end: isLoading() covers the tabs, while the professionals show
    // only in the number of entries in their box. Without the second wait, choosing "Ana" could
    // come before she is listed.
    void settle(TabsPage* page)
    {
        QTRY_VERIFY(!TabsController::instance().isLoading());
        QTRY_COMPARE(child<QComboBox>(page, "ordersProfessionalComboBox")->count(), 3);
    }
    // Holds the list loads of the test so far in order of arrival. Tests compare its size to see
    // that a new load has gone out and take last() as the newest.
    QList<FakeBackend::Request> tabLoads() const
    {
        return m_fixture->backend.requestsTo("GET", QStringLiteral("/tabs"));
    }
    static QString text(const QWidget* root, const char* name) { return child<QLabel>(root, name)->text(); }
    // Reads a label of the newest snackbar. With no snackbar, or none with that label, it gives a
    // null string instead of failing, so QTRY_COMPARE can poll it until the message appears.
    static QString snackbar(const char* label)
    {
        const QList<OverlayLayer*> bars = layersWith(QStringLiteral("snackbar"));
        auto* shown = bars.isEmpty() ? nullptr : bars.last()->findChild<QLabel*>(QString::fromLatin1(label));
        return shown ? shown->text() : QString();
    }
    // The buttons on a card are areas of the grid and not widgets, so the click goes to the
    // viewport at the middle of the part's rectangle. A part the card does not offer has an empty
    // rectangle, and clicking it fails the test here.
    static void clickPart(TabsPage* page, int row, Part part)
    {
        const QRect rect = page->grid()->partRect(row, part);
        QVERIFY(!rect.isEmpty());
        QTest::mouseClick(page->grid()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Brings up the home page with the sales counter and waits until its data is there. QVERIFY
    // cannot be used in a function that returns a value, so trouble is reported as a warning and a
    // null pointer, which the caller has to check.
    SalesCounterScreen* openCounter()
    {
        // Replaces the empty catalogue from init(), and has to stand before the home page is
        // opened, since the counter asks for its items on its own.
        m_fixture->backend.on("GET", QStringLiteral("/items"), FakeBackend::Reply(200, counterItems));
        m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"),
            FakeBackend::Reply(200, R"({"cashier": 42, "entries": [], "sales": []})"));
        // With 0 the home page holds the sales counter; screenshots() passes 10 to the same route
        // and finds the tabs page there.
        Navigator::instance().replaceAllNamed(Routes::home, 0);
        windowAtMinimumSize();
        auto* view = m_root->findChild<SalesCounterScreen*>();
        // Its catalogue and its register check have landed.
        if (!view
            || !QTest::qWaitFor(
                [view] { return view->state()->cardProducts().size() == 1 && !view->state()->cashierCheck().empty(); },
                TestWaits::limitMs)) {
            qWarning("the counter did not load its catalogue and register check");
            return nullptr;
        }
        return view;
    }
    // Opens the tabs as a panel through the counter's own button. It registers no reply for the
    // tabs, so a test that needs some has to do so before calling this. As in openCounter(), null
    // means failure and the reason is in the warning.
    TabsPage* openPanel(SalesCounterScreen* counter)
    {
        QTest::mouseClick(child<QPushButton>(counter, "tabsButton"), Qt::LeftButton);
        const QList<OverlayLayer*> panels = layersWith(QStringLiteral("section_OrdersPage"));
        if (panels.size() != 1) {
            qWarning("panels: %d", int(panels.size()));
            return nullptr;
        }
        auto* page = qobject_cast<TabsPage*>(panels.first()->content());
        watchTabsCards(page);
        // Slid in: 60 % of the window at its right edge.
        if (!QTest::qWaitFor([page] { return page->geometry() == QRect(560, 0, 840, 800); }, TestWaits::limitMs)) {
            qWarning() << "panel at" << page->geometry();
            return nullptr;
        }
        // The slide and the loads are independent, so a panel that has reached its place may still
        // be waiting for its tabs.
        settle(page);
        return page;
    }
    // The home page maximizes the window, which offscreen is the 800 x 800 screen.
    void windowAtMinimumSize()
    {
        // Wait for the maximizing first: if it came after the resize below, it would undo the
        // size.
        QTRY_VERIFY(m_root->windowState() & Qt::WindowMaximized);
        m_root->showNormal();
        // openPanel() counts on these numbers: 60 % of 1400 is 840, which leaves 560 to the left
        // of the panel, and the height of 800 is the panel's too.
        m_root->resize(1400, 800);
        QTRY_COMPARE(m_root->size(), QSize(1400, 800));
    }
    void shoot(const QString& name)
    {
        // Only for the pictures: lets a repaint or an image still on its way land; nothing to wait on.
        QTest::qWait(200);
        // save() returns false when the file cannot be written, for example because the folder
        // does not exist, and that fails the test.
        QVERIFY(m_root->grab().save(QDir(qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR")).filePath(name)));
    }

    // Owns the fake back-end. It is made anew in init() and has to outlive the window, whose pages
    // may still have requests under way.
    std::unique_ptr<BackendFixture> m_fixture;
    // Owned by the test although the pointer does not say so: cleanup() deletes it. QPointer turns
    // null when the window goes by another way, which makes that delete harmless.
    QPointer<RootWindow> m_root;
};

void TestTabsPage::init()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 1);
    // Pinned before a page exists, because the page takes its first date from the clock.
    Clock::setNow(pageNow);
    // Rights and controllers are kept outside the window and would carry over from the test
    // before, so they are cleared before the operator and his rights are stored.
    AccessRights::resetForTests();
    ControllerRegistry::instance().clearForTests();
    LocalStore::instance().set(QString(StoreKey::operatorId), 7);
    LocalStore::instance().set(QString(StoreKey::operatorName), "Caio Operador");
    LocalStore::instance().set(QString(StoreKey::accesses), Json {{"tab_permission", true}});
    m_root = GuiHelpers::showRoot();
    m_root->resize(1400, 800);
    ApiCore::api = m_fixture->backend.apiUrl();
    // Default answers for what the pages ask on opening. Registering the same path again replaces
    // the answer, which is how openPage(), openCounter() and single tests supply their own.
    m_fixture->backend.on("GET", QStringLiteral("/items"), FakeBackend::Reply(200, R"({"items": []})"));
    m_fixture->backend.on("GET", QStringLiteral("/users/employees"), FakeBackend::Reply(200, employeesBody));
    m_fixture->backend.on("GET", QStringLiteral("/tabs"), FakeBackend::Reply(200, "[]"));
}

// The order matters: the window goes first, while the controllers and the back-end its pages use
// are still there, then the controllers, and the fixture last. The clock gets a null time in place
// of the pinned one.
void TestTabsPage::cleanup()
{
    delete m_root;
    ControllerRegistry::instance().clearForTests();
    m_fixture.reset();
    Clock::setNow(QDateTime());
}

void TestTabsPage::firstLoadAsksForTheOpenTabsOfToday()
{
    // The controller searched before: the new page starts from its own empty field.
    TabsController::instance().setFilter(QStringLiteral("zzz"));
    TabsPage* page = openPage(tabsOf(2));
    // Exactly one: filling the filter boxes while the page is built must not send a load of its
    // own.
    QCOMPARE(tabLoads().size(), 1);
    const FakeBackend::Request load = tabLoads().first();
    QCOMPARE(load.query.size(), size_t(2));
    QCOMPARE(load.queryValue(QStringLiteral("status")), QStringLiteral("OPEN"));
    QCOMPARE(load.queryValue(QStringLiteral("date")), QStringLiteral("2025-03-05"));
    QCOMPARE(TabsController::instance().filter(), QString());
    QCOMPARE(text(page, "ordersCountLabel"), QStringLiteral("2 Comanda(s)"));
    QCOMPARE(text(page, "ordersDateLabel"), QStringLiteral("05/03/2025"));
    QCOMPARE(child<QComboBox>(page, "ordersStatusComboBox")->currentText(), QStringLiteral("Aberta"));
    auto* professionals = child<QComboBox>(page, "ordersProfessionalComboBox");
    QStringList names;
    for (int i = 0; i < professionals->count(); ++i)
        names << professionals->itemText(i);
    QCOMPARE(names, QStringList({"Todos", "Ana", "Sem nome"}));
    QCOMPARE(professionals->currentIndex(), 0);
    // At the window width of 1400 set in init(). Another width could give another number of
    // columns.
    QCOMPARE(page->grid()->columns(), 4);
    QVERIFY(page->grid()->cardSize().width() <= TabsCardGrid::maxCardWidth);
    QVERIFY(GuiHelpers::labelsArePlain(page));
}

// Steps are carried out from left to right, and the other columns describe the last request only.
void TestTabsPage::filtersAskForOneDay_data()
{
    QTest::addColumn<QStringList>("steps"); // "status:X", "professional:X", "day:yyyy-MM-dd"
    QTest::addColumn<QString>("status"); // empty: none sent
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("professional"); // empty: none sent
    QTest::newRow("Todos as status") << QStringList {"status:Todos"} << ""
                                     << "2025-03-05"
                                     << "";
    QTest::newRow("Fechada") << QStringList {"status:Fechada"} << "DONE"
                             << "2025-03-05"
                             << "";
    QTest::newRow("a professional") << QStringList {"professional:Ana"} << "OPEN"
                                    << "2025-03-05"
                                    << "3";
    QTest::newRow("Todos as professional") << QStringList {"professional:Ana", "professional:Todos"} << "OPEN"
                                           << "2025-03-05"
                                           << "";
    // The day comes last, so its request has to repeat the two filters set before it: CANCELED,
    // professional 3 and 2025-03-04 together.
    QTest::newRow("a picked day keeps the filters")
        << QStringList {"status:Cancelada", "professional:Ana", "day:2025-03-04"} << "CANCELED"
        << "2025-03-04"
        << "3";
}

void TestTabsPage::filtersAskForOneDay()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, status);
    QFETCH(QString, date);
    QFETCH(QString, professional);
    TabsPage* page = openPage(tabsOf(1));
    for (const QString& step : steps) {
        // Takes everything after the first colon, so "day:2025-03-04" gives "2025-03-04".
        const QString value = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QLatin1String("status:"))) {
            choose(child<QComboBox>(page, "ordersStatusComboBox"), value);
        } else if (step.startsWith(QLatin1String("professional:"))) {
            choose(child<QComboBox>(page, "ordersProfessionalComboBox"), value);
        } else {
            QTest::mouseClick(child<QPushButton>(page, "ordersDateButton"), Qt::LeftButton);
            const QList<OverlayLayer*> pickers = layersWith(QStringLiteral("datePicker"));
            QCOMPARE(pickers.size(), 1);
            auto* picker = qobject_cast<DatePickerCard*>(pickers.first()->content());
            // No day after today can be picked.
            QCOMPARE(picker->calendar()->maximumDate(), QDate(2025, 3, 5));
            QCOMPARE(picker->calendar()->selectedDate(), QDate(2025, 3, 5));
            picker->calendar()->setSelectedDate(QDate::fromString(value, Qt::ISODate));
            QTest::mouseClick(child<QPushButton>(picker, "datePickerOkButton"), Qt::LeftButton);
        }
        // One load from openPage() plus one for each step so far: 2 after the first step, 4 after
        // the third. indexOf() finds the first equal entry, so a row must not hold the same step
        // twice.
        QTRY_COMPARE(tabLoads().size(), steps.indexOf(step) + 2);
        QTRY_VERIFY(!TabsController::instance().isLoading());
    }
    const FakeBackend::Request last = tabLoads().last();
    QCOMPARE(last.queryValue(QStringLiteral("status")), status);
    QCOMPARE(last.queryValue(QStringLiteral("date")), date);
    QCOMPARE(last.queryValue(QStringLiteral("professional_id")), professional);
    // The page filters by a single date, so no start of a range may be sent beside it.
    QVERIFY(last.queryValue(QStringLiteral("start_date")).isEmpty());
    QCOMPARE(page->currentPage(), 1);
    // The label is checked only for a row that ends with a day, and the expected text is fixed to
    // the one day used there. A row with another day needs this line changed as well.
    if (steps.last().startsWith(QLatin1String("day:")))
        QCOMPARE(text(page, "ordersDateLabel"), QStringLiteral("04/03/2025"));
}

void TestTabsPage::pagingClampsToTheFilteredList()
{
    TabsPage* page = openPage(tabsOf(25));
    QCOMPARE(text(page, "ordersShowingLabel"), QStringLiteral("Mostrando 10 de 25 (página 1 de 3)"));
    auto* previous = child<QToolButton>(page, "ordersPreviousPageButton");
    auto* next = child<QToolButton>(page, "ordersNextPageButton");
    QVERIFY(!previous->isEnabled());
    QCOMPARE(previous->toolTip(), QStringLiteral("Página anterior"));
    QCOMPARE(next->toolTip(), QStringLiteral("Próxima página"));
    // 25 tabs at 10 a page make pages of 10, 10 and 5. Two clicks lead from page 1 to page 3,
    // which begins with tab 21.
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(text(page, "ordersShowingLabel"), QStringLiteral("Mostrando 5 de 25 (página 3 de 3)"));
    QCOMPARE(text(page, "ordersPageLabel"), QStringLiteral("Página 3 de 3"));
    QVERIFY(previous->isEnabled());
    QVERIFY(!next->isEnabled());
    QCOMPARE(page->cards()->rowCount(), 5);
    QCOMPARE(page->cards()->index(0).data(TabsCardModel::TitleRole).toString(), QStringLiteral("Comanda 21"));
    QCOMPARE(page->currentPage(), 3);

    // The search runs over the loaded tabs: no request, and the page clamps to the one page left.
    const qsizetype asked = m_fixture->backend.requests().size();
    // Typed in capitals while the customer is "Marta", so the search has to ignore case. Page 3 no
    // longer exists once 4 tabs are left.
    QTest::keyClicks(child<QLineEdit>(page, "ordersSearchLineEdit"), QStringLiteral("MARTA"));
    QCOMPARE(text(page, "ordersShowingLabel"), QStringLiteral("Mostrando 4 de 4 (página 1 de 1)"));
    QCOMPARE(text(page, "ordersCountLabel"), QStringLiteral("4 Comanda(s)"));
    QVERIFY(!previous->isEnabled());
    QVERIFY(!next->isEnabled());
    // The labels are compared at once, but the page number is given time to follow. It has to be 1
    // before the field is cleared, since the full list is then expected on page 1 and not back on
    // page 3.
    QTRY_COMPARE(page->currentPage(), 1);
    child<QLineEdit>(page, "ordersSearchLineEdit")->clear();
    QCOMPARE(text(page, "ordersShowingLabel"), QStringLiteral("Mostrando 10 de 25 (página 1 de 3)"));
    // Covers typing and clearing alike: neither of them asked the back-end for anything.
    QCOMPARE(m_fixture->backend.requests().size(), asked);
}

// The test stands on page 2 when the size is chosen. 25 tabs make 2 pages of 20 or 5 pages of 5,
// and both start again at page 1; choosing the current 10 has to leave page 2 of 3 in view.
void TestTabsPage::pageSize_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("showing");
    QTest::newRow("another size goes to page 1") << "20"
                                                 << "Mostrando 20 de 25 (página 1 de 2)";
    QTest::newRow("the same size keeps the page") << "10"
                                                  << "Mostrando 10 de 25 (página 2 de 3)";
    QTest::newRow("the smallest") << "5"
                                  << "Mostrando 5 de 25 (página 1 de 5)";
}

void TestTabsPage::pageSize()
{
    QFETCH(QString, size);
    QFETCH(QString, showing);
    TabsPage* page = openPage(tabsOf(25));
    auto* sizes = child<QComboBox>(page, "ordersPageSizeComboBox");
    QStringList offered;
    for (int i = 0; i < sizes->count(); ++i)
        offered << sizes->itemText(i);
    QCOMPARE(offered, QStringList({"5", "10", "15", "20", "30", "50"}));
    // Leaves page 1 first, as a return to page 1 could not be told from staying there otherwise.
    QTest::mouseClick(child<QToolButton>(page, "ordersNextPageButton"), Qt::LeftButton);
    choose(sizes, size);
    QCOMPARE(text(page, "ordersShowingLabel"), showing);
    QCOMPARE(page->pageSize(), size.toInt());
}

// Opens the page by hand, because openPage() returns only after loading has ended and the loading
// state would be missed.
void TestTabsPage::loadingThenEmpty()
{
    FakeBackend::Reply held(200, "[]");
    // The back-end keeps this answer back until releaseHeld(), so the page stays in its loading
    // state for as long as the checks need.
    held.hang = true;
    m_fixture->backend.on("GET", QStringLiteral("/tabs"), held);
    auto* page = new TabsPage;
    watchTabsCards(page);
    Navigator::instance().push(page);
    auto* stack = page->findChild<QStackedWidget*>();
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("ordersLoadingState"));
    QVERIFY(stack->currentWidget()->findChildren<QLabel*>().last()->text() == QStringLiteral("Carregando comandas..."));
    // The request has to reach the back-end before the release; until then there is no held answer
    // to let go.
    QTRY_COMPARE(tabLoads().size(), 1);
    m_fixture->backend.releaseHeld();
    QTRY_COMPARE(stack->currentWidget()->objectName(), QStringLiteral("ordersEmptyState"));
    QStringList shown;
    for (const QLabel* label : stack->currentWidget()->findChildren<QLabel*>())
        shown << label->text();
    QVERIFY(shown.contains(QStringLiteral("Nenhuma comanda encontrada")));
    QVERIFY(shown.contains(QStringLiteral("Tente ajustar os filtros ou crie uma nova comanda")));
    // An empty list has nothing to page through, so the paging controls are hidden and not merely
    // disabled.
    QVERIFY(!child<QComboBox>(page, "ordersPageSizeComboBox")->isVisible());
    QVERIFY(!child<QToolButton>(page, "ordersNextPageButton")->isVisible());
    QCOMPARE(text(page, "ordersCountLabel"), QStringLiteral("0 Comanda(s)"));
}

// An invalid saleId means that the tab is sent without a sale, and a transparent border means that
// the card has none.
void TestTabsPage::cardShowsTheTab_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QVariant>("saleId");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("pill");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<bool>("pay");
    const QColor blueGrey = QColor::fromRgba(0xFF607D8B);
    QTest::newRow("open") << "OPEN" << QVariant() << "Aberta" << QColor::fromRgba(0xFF4CAF50)
                          << QColor::fromRgba(0xFF4CAF50) << true;
    QTest::newRow("done, with its sale") << "DONE" << QVariant(88) << "Fechada" << QColor::fromRgba(0xFF9E9E9E)
                                         << QColor::fromRgba(0xFF9E9E9E) << false;
    QTest::newRow("canceled") << "CANCELED" << QVariant() << "Cancelada" << QColor::fromRgba(0xFFF44336)
                              << QColor::fromRgba(0xFFF44336) << false;
    // A status the page does not know is shown by its own text in capitals, on a blue-grey pill
    // and without a border.
    QTest::newRow("unknown, sent in lower case")
        << "pending" << QVariant() << "PENDING" << blueGrey << QColor(Qt::transparent) << false;
    // Its head only: a pill as wide as the whole text held the page for seconds.
    QTest::newRow("unknown, 100,000 characters long")
        << QString(100000, QLatin1Char('Z')) << QVariant() << QString(39, QLatin1Char('Z')) + QChar(0x2026) << blueGrey
        << QColor(Qt::transparent) << false;
}

void TestTabsPage::cardShowsTheTab()
{
    QFETCH(QString, status);
    QFETCH(QVariant, saleId);
    QFETCH(QString, label);
    QFETCH(QColor, pill);
    QFETCH(QColor, border);
    QFETCH(bool, pay);
    Json tab = tabJson(5);
    tab["status"] = status.toStdString();
    // Sent as text with one decimal, and unlike the 100 the lines add up to: the card has to show
    // the tab's own total, padded to "1234.50".
    tab["total"] = "1234.5";
    if (saleId.isValid())
        tab["sale_id"] = saleId.toInt();
    TabsPage* page = openPage(Json::array({tab}));
    const QModelIndex card = page->cards()->index(0);
    QCOMPARE(card.data(TabsCardModel::TitleRole).toString(), QStringLiteral("Comanda 5"));
    QCOMPARE(card.data(TabsCardModel::CustomerRole).toString(), QStringLiteral("Cliente: Carla"));
    QCOMPARE(card.data(TabsCardModel::ProfessionalRole).toString(), QStringLiteral("Profissional: Ana"));
    QCOMPARE(card.data(TabsCardModel::TotalRole).toString(), QStringLiteral("Total: R$ 1234.50"));
    QCOMPARE(card.data(TabsCardModel::UpdatedRole).toString(), QStringLiteral("Atualizado: 05/03/2025 11:00 (1h)"));
    QCOMPARE(card.data(TabsCardModel::StatusLabelRole).toString(), label);
    QCOMPARE(card.data(TabsCardModel::StatusColorRole).value<QColor>(), pill);
    // Transparency is compared first, and the full colour only for a visible border, because the
    // other channels of a transparent colour do not matter.
    QCOMPARE(card.data(TabsCardModel::BorderColorRole).value<QColor>().alpha(), border.alpha());
    if (border.alpha() > 0)
        QCOMPARE(card.data(TabsCardModel::BorderColorRole).value<QColor>(), border);
    // Of these rows only the open tab can be paid. The sale button depends on whether the tab
    // carries a sale id, and the details button is there in each row.
    QCOMPARE(!page->grid()->partRect(0, Part::Pay).isEmpty(), pay);
    QCOMPARE(!page->grid()->partRect(0, Part::Sale).isEmpty(), saleId.isValid());
    QVERIFY(!page->grid()->partRect(0, Part::Details).isEmpty());
    if (status == QLatin1String("pending"))
        QCOMPARE(TabsPage::statusDisplay(QStringLiteral("PENDING")).mark, StatusDisplay::Mark::Question);
}

// The summary has room for four rows of text. Four lines fill it; with five, the last row is
// needed for the count, so 3 lines are shown and 5 - 3 = 2 are counted.
void TestTabsPage::itemSummary_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("more");
    QTest::newRow("4 lines, all shown") << 4 << QStringList {"L1", "L2", "L3", "L4"} << "";
    QTest::newRow("5 lines, 3 and the rest counted") << 5 << QStringList {"L1", "L2", "L3"} << "... e mais 2 item(ns)";
}

void TestTabsPage::itemSummary()
{
    QFETCH(int, lines);
    QFETCH(QStringList, shown);
    QFETCH(QString, more);
    Json tab = tabJson(5);
    Json items = Json::array();
    // The quantity equals the line's number. That lets the loop below check each quantity, and
    // that the lines kept their order, without a list of expected values.
    for (int i = 1; i <= lines; ++i)
        items.push_back(
            {{"id", 100 + i}, {"item_id", i}, {"quantity", i}, {"item", {{"name", "L" + std::to_string(i)}}}});
    tab["tab_items"] = items;
    TabsPage* page = openPage(Json::array({tab}));
    // The title counts all lines of the tab, also when the summary shows only three of them.
    QCOMPARE(page->cards()->index(0).data(TabsCardModel::ItemsTitleRole).toString(),
        QStringLiteral("Itens (%1)").arg(lines));
    const ItemsSummary summary = TabsPage::itemsSummary(page->cards()->order(0));
    QStringList names;
    for (const auto& [name, quantity] : summary.lines) {
        names << name;
        // The name has just been added, so the size is the number of this line: 1 for L1, 2 for
        // L2.
        QCOMPARE(quantity, qint64(names.size()));
    }
    QCOMPARE(names, shown);
    QCOMPARE(summary.more(), more);
}

void TestTabsPage::saleButtonOpensTheSale_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("loaded") << 200;
    QTest::newRow("refused") << 500;
}

void TestTabsPage::saleButtonOpensTheSale()
{
    QFETCH(int, status);
    Json tab = tabJson(5);
    tab["status"] = "DONE";
    tab["sale_id"] = 88;
    TabsPage* page = openPage(Json::array({tab}));
    // Registered before the click, which sends the request. The second row answers 500, so the
    // page has to report the failure instead of opening the dialog.
    m_fixture->backend.onJson("GET", QStringLiteral("/sales/88"), status,
        status == 200 ? Json {{"sale", {{"id", 88}, {"status", "DONE"}, {"total", 100}}}} : Json {{"messages", "x"}});
    clickPart(page, 0, Part::Sale);
    if (status == 200) {
        QTRY_COMPARE(layersWith(QStringLiteral("salesInfo")).size(), 1);
        QCOMPARE(
            qobject_cast<SaleDetailsDialog*>(layersWith(QStringLiteral("salesInfo")).first()->content())->sale().id,
            std::optional<qint64>(88));
    } else {
        QTRY_COMPARE(snackbar("snackbarTitleLabel"), QStringLiteral("Erro"));
        // Needs no wait of its own: the title was waited for, and it belongs to the same snackbar.
        QCOMPARE(snackbar("snackbarMessageLabel"), QStringLiteral("Não foi possível abrir a venda #88"));
        QVERIFY(layersWith(QStringLiteral("salesInfo")).isEmpty());
    }
    // Holds for both rows: one click asks once, and a refusal is not tried again.
    QCOMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/sales/88")).size(), 1);
}

void TestTabsPage::detailsButtonReadsTheTabAgain()
{
    TabsPage* page = openPage(Json::array({tabJson(5)}));
    std::vector<Tab> shown;
    // Takes the place of the dialog and records the tab it would have shown.
    TabsController::instance().setDetailsPresenter([&shown](const Tab& order) { shown.push_back(order); });
    Json fresh = tabJson(5);
    // Only the second answer carries a note, so finding it proves that the presenter got the tab
    // as read again and not the one from the list.
    fresh["note"] = "lida de novo";
    m_fixture->backend.onJson("GET", QStringLiteral("/tabs/5"), 200, Json {{"tab", fresh}});
    clickPart(page, 0, Part::Details);
    QTRY_COMPARE(shown.size(), size_t(1));
    QCOMPARE(shown.front().note, QStringLiteral("lida de novo"));
    // The presenter writes into a vector local to this function, so it must not stay set once the
    // function returns.
    TabsController::instance().setDetailsPresenter({});
}

void TestTabsPage::payWithoutCustomerOrProfessional_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("no professional") << "professional_id";
    QTest::newRow("no customer") << "customer_id";
}

void TestTabsPage::payWithoutCustomerOrProfessional()
{
    QFETCH(QString, missing);
    Json tab = tabJson(5);
    // Removes the id but leaves the name, so the card still shows a customer and a professional.
    // It is the id that decides whether the tab can be paid.
    tab.erase(missing.toStdString());
    TabsPage* page = openPage(Json::array({tab}));
    // Counted after the page has settled, so a later difference can only come from the click on
    // the pay button.
    const qsizetype asked = m_fixture->backend.requests().size();
    clickPart(page, 0, Part::Pay);
    const QList<OverlayLayer*> cards = layersWith(QStringLiteral("ordersRequiredDataCard"));
    QCOMPARE(cards.size(), 1);
    QCOMPARE(child<QLabel>(cards.first(), "ordersRequiredDataText")->text(),
        QStringLiteral("Selecione cliente e profissional antes de pagar."));
    QCOMPARE(qobject_cast<DialogCard*>(cards.first()->content())->titleLabel()->text(),
        QStringLiteral("Dados obrigatórios"));
    QTest::mouseClick(child<QPushButton>(cards.first(), "ordersRequiredDataCloseButton"), Qt::LeftButton);
    QTRY_VERIFY(layersWith(QStringLiteral("ordersRequiredDataCard")).isEmpty());
    // A hand-over would ask for the catalogue first: give that request the time to reach the back-end.
    m_fixture->roundTrip();
    QCOMPARE(Navigator::instance().currentPage(), page);
    QVERIFY(!SalesCounter::hasPendingImport());
    QCOMPARE(m_fixture->backend.requests().size(), asked);
}

// The status in view before the reset decides. From another status the professional and the search
// are dropped; a page already showing open tabs keeps both and changes only its date.
void TestTabsPage::resetAfterCreation_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("expectedProfessional"); // sent and shown after the reset; empty: "Todos"
    QTest::addColumn<QString>("expectedSearch");
    QTest::newRow("from Cancelada: everything back") << "Cancelada"
                                                     << ""
                                                     << "";
    QTest::newRow("from Aberta: professional and search stay") << "Aberta"
                                                               << "3"
                                                               << "mar";
}

void TestTabsPage::resetAfterCreation()
{
    QFETCH(QString, status);
    QFETCH(QString, expectedProfessional);
    QFETCH(QString, expectedSearch);
    TabsPage* page = openPage(tabsOf(6));
    choose(child<QComboBox>(page, "ordersStatusComboBox"), status);
    choose(child<QComboBox>(page, "ordersProfessionalComboBox"), QStringLiteral("Ana"));
    QTest::keyClicks(child<QLineEdit>(page, "ordersSearchLineEdit"), QStringLiteral("mar"));
    QTRY_VERIFY(!TabsController::instance().isLoading());
    // Moves to the next day after the page has opened, to show that the reset reads the clock
    // again instead of keeping the page's date.
    Clock::setNow(pageNow.addDays(1));

    // What the new-tab dialog does after creating a tab.
    await(TabsController::instance().showOpenTabsOfToday());
    // The load has finished by now, so the last request is the reset's own and not one sent by the
    // choices above.
    const FakeBackend::Request last = tabLoads().last();
    QCOMPARE(last.queryValue(QStringLiteral("status")), QStringLiteral("OPEN"));
    QCOMPARE(last.queryValue(QStringLiteral("date")), QStringLiteral("2025-03-06"));
    QCOMPARE(last.queryValue(QStringLiteral("professional_id")), expectedProfessional);
    QCOMPARE(child<QComboBox>(page, "ordersStatusComboBox")->currentText(), QStringLiteral("Aberta"));
    QCOMPARE(child<QComboBox>(page, "ordersProfessionalComboBox")->currentText(),
        expectedProfessional.isEmpty() ? QStringLiteral("Todos") : QStringLiteral("Ana"));
    QCOMPARE(child<QLineEdit>(page, "ordersSearchLineEdit")->text(), expectedSearch);
    // The field and the controller each hold the search text, and the two have to agree after the
    // reset.
    QCOMPARE(TabsController::instance().filter(), expectedSearch);
    QCOMPARE(text(page, "ordersDateLabel"), QStringLiteral("06/03/2025"));
}

void TestTabsPage::panelTapBesideClosesIt()
{
    SalesCounterScreen* counter = openCounter();
    QVERIFY(counter);
    TabsPage* page = openPanel(counter);
    QVERIFY(page);
    QCOMPARE(tabLoads().last().queryValue(QStringLiteral("date")), QStringLiteral("2025-03-05"));
    // Taken before the panel closes, to show further down that closing it leaves the sale at the
    // counter as it was.
    const qsizetype rows = qsizetype(counter->state()->rows().size());

    GuiHelpers::clickBarrier(OverlayLayer::containing(page));
    QTRY_VERIFY(layersWith(QStringLiteral("section_OrdersPage")).isEmpty());
    // The panel lies over the counter instead of replacing it, so the very same screen has to be
    // there afterwards. For the same reason the navigator still counts one page.
    QVERIFY(Navigator::instance().currentPage()->isAncestorOf(counter));
    QVERIFY(m_root->findChild<SalesCounterScreen*>() == counter);
    QCOMPARE(qsizetype(counter->state()->rows().size()), rows);
    QCOMPARE(Navigator::instance().pageCount(), 1);
    QVERIFY(!SalesCounter::hasPendingImport());
}

void TestTabsPage::panelPayLandsOnTheCounterWithTheTabsRows()
{
    // Set before the counter opens, as openPanel() brings no tabs of its own. The card in row 0 is
    // tab 5.
    m_fixture->backend.onJson("GET", QStringLiteral("/tabs"), 200, Json::array({tabJson(5)}));
    // The customer of tabJson(), answered here in case the hand-over reads him.
    m_fixture->backend.on("GET", QStringLiteral("/customers/9"), FakeBackend::Reply(200, R"({"customer": {"id": 9}})"));
    // Paying replaces this screen while the test still refers to it. QPointer turns null when the
    // old screen is deleted; a plain pointer would dangle, and could even equal the new screen's
    // address.
    QPointer<SalesCounterScreen> counter = openCounter();
    QVERIFY(counter);
    QVERIFY(counter->state()->rows().empty());
    TabsPage* page = openPanel(counter);
    QVERIFY(page);
    clickPart(page, 0, Part::Pay);
    QTRY_VERIFY(layersWith(QStringLiteral("section_OrdersPage")).isEmpty());
    SalesCounterScreen* imported = nullptr;
    // Waits for a counter that is not the old one and already holds the tab's single row. Checking
    // for a counter alone could catch the old screen before it is gone.
    QTRY_VERIFY((imported = m_root->findChild<SalesCounterScreen*>()) && imported != counter
        && imported->state()->rows().size() == 1);
    const SaleRow& row = imported->state()->rows().front();
    QCOMPARE(row.name, QStringLiteral("Corte masculino"));
    QCOMPARE(row.quantity, qint64(2));
    // The price of one piece, read from the text "50.00". It is not multiplied by the quantity of
    // 2.
    QCOMPARE(row.amount, 50.0);
    // The counter has to remember which tab its rows came from.
    QCOMPARE(SalesCounter::peekSourceTabId(), std::optional<qint64>(5));
    QCOMPARE(Navigator::instance().pageCount(), 1);
}

void TestTabsPage::itemLinesScrollInsideACardTooSmallForThem()
{
    Json tab = tabJson(5);
    Json items = Json::array();
    // Five lines make the summary three lines and a count, its tallest form in itemSummary().
    for (int i = 1; i <= 5; ++i)
        items.push_back({{"id", 100 + i}, {"item_id", i}, {"item", {{"name", "L" + std::to_string(i)}}}});
    tab["tab_items"] = items;
    Json tabs = Json::array({tab});
    // Nine more tabs make ten, a full page of cards. The grid needs more rows than fit in the
    // panel, or it would have nothing to scroll in the last check.
    for (int id = 6; id <= 14; ++id)
        tabs.push_back(tabJson(id));
    m_fixture->backend.onJson("GET", QStringLiteral("/tabs"), 200, tabs);
    SalesCounterScreen* counter = openCounter();
    QVERIFY(counter);
    TabsPage* page = openPanel(counter);
    QVERIFY(page);
    TabsCardGrid* grid = page->grid();
    const QModelIndex card = page->cards()->index(0);
    const QRect lines = TabsCardDelegate::layoutFor(grid->visualRect(card), card).summary;
    // A precondition of the test: if the whole summary fitted the card, the wheel would have no
    // lines to move and the checks below would mean nothing.
    QVERIFY2(lines.height() < TabsCardDelegate::summaryHeight(TabsPage::itemsSummary(page->cards()->order(0))),
        "the panel's cards are too small for 3 lines and the rest");
    // Sends one notch downwards, 120 units with a minus sign, straight to the viewport.
    // sendEvent() returns after the event is handled, so the offsets can be read at once.
    auto wheel = [grid](QPoint at) {
        QWheelEvent event(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
    };
    wheel(lines.center());
    // The lines take the wheel for themselves: they move while the grid stays at the top.
    QVERIFY(grid->summaryOffset(0) > 0);
    QCOMPARE(grid->verticalScrollBar()->value(), 0);
    // Over the rest of the card the grid itself scrolls.
    wheel(grid->visualRect(card).topLeft() + QPoint(20, 20));
    QVERIFY(grid->verticalScrollBar()->value() > 0);
}

void TestTabsPage::cardShapeFollowsStatusAndSize_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("border");
    QTest::newRow("open") << QStringLiteral("OPEN") << tabsGreen;
    QTest::newRow("closed") << QStringLiteral("DONE") << tabsGrey;
    QTest::newRow("canceled") << QStringLiteral("CANCELED") << tabsRed;
    // White is the card's own colour, so finding it where a border would be means that there is
    // none.
    QTest::newRow("unknown: no border") << QStringLiteral("PENDING") << QColor(Qt::white);
}

void TestTabsPage::cardShapeFollowsStatusAndSize()
{
    // The card shapes are painted once and kept: a status or a size must never show another's.
    QFETCH(QString, status);
    QFETCH(QColor, border);
    Json tabs = tabsOf(3);
    for (Json& tab : tabs)
        tab["status"] = status.toStdString();
    TabsPage* page = openPage(tabs);
    TabsCardGrid* grid = page->grid();
    QTRY_COMPARE(page->cards()->rowCount(), 3);
    // The window is 1400 wide from the start, so the first round checks the shapes as first
    // painted and the second those for cards of another size.
    for (const int width : {1400, 1800}) {
        const QSize before = grid->cardSize();
        m_root->resize(width, 800);
        QTRY_COMPARE(m_root->width(), width);
        // Only the second round has to change the card size. The first keeps the window's width
        // and would wait in vain.
        QTRY_VERIFY(width == 1400 || grid->cardSize() != before);
        const QRect card = grid->visualRect(page->cards()->index(0));
        // visualRect() counts from the viewport's corner. Cutting the picture to the viewport lets
        // the same coordinates be used for its pixels.
        const QPoint origin = grid->viewport()->mapTo(m_root, QPoint(0, 0));
        // The whole lambda runs again on each try, so a repaint that comes late is still picked
        // up.
        QTRY_VERIFY([&] {
            const QImage shot = m_root->grab(QRect(origin, grid->viewport()->size())).toImage();
            const int y = card.center().y();
            // Three points at half the card's height: 2 pixels inside the left edge for the
            // border, 2 inside the right edge for the plain card, and the middle of the gap, which
            // has to differ from the card.
            return shot.pixelColor(card.left() + 2, y) == border && shot.pixelColor(card.right() - 2, y) == Qt::white
                && shot.pixelColor(card.right() + TabsCardGrid::gap / 2, y) != Qt::white;
        }());
    }
}

void TestTabsPage::peopleThatFitAreNotCut_data()
{
    QTest::addColumn<QString>("customer");
    QTest::newRow("short") << QStringLiteral("Carla");
    QTest::newRow("with a digit") << QStringLiteral("Cliente 1");
    QTest::newRow("two names") << QStringLiteral("Maria Aparecida");
    QTest::newRow("accented") << QStringLiteral("João Conceição");
}

// Paints one card onto a device that records the texts drawn. A shortened name would be recorded
// in its shortened form, so the search for the full text would fail.
void TestTabsPage::peopleThatFitAreNotCut()
{
    QFETCH(QString, customer);
    TabsPage* page = openPage(Json::array({tabJson(5, customer)}));
    TabsCardGrid* grid = page->grid();
    const QModelIndex card = page->cards()->index(0);
    QStyleOptionViewItem option;
    // Takes font and palette from the viewport, since whether a name fits depends on the font it
    // is measured in.
    option.initFrom(grid->viewport());
    option.rect = grid->visualRect(card);
    QVERIFY(option.rect.width() > 300); // room for both names on the page's cards
    PaintedTexts painted;
    {
        // The painter lives in a block of its own so that it has finished before the recorded
        // texts are read.
        QPainter painter(&painted);
        grid->itemDelegate()->paint(&painter, option, card);
    }
    const QStringList texts = painted.texts();
    // On failure the message lists the texts that were painted, which shows how the name came out.
    QVERIFY2(texts.contains(QStringLiteral("Cliente: ") + customer), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(texts.contains(card.data(TabsCardModel::ProfessionalRole).toString()),
        qPrintable(texts.join(QLatin1Char('|'))));
}

void TestTabsPage::screenshots()
{
    // Without a folder to write to there is nothing to do, so a normal run skips this test.
    if (qEnvironmentVariableIsEmpty("BRISANEL_SCREENSHOT_DIR"))
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    // In the program's own look, style sheet included.
    const GuiHelpers::ProgramLook look;
    // A page shows ten of the twelve, so the special cases sit among the first seven: closed with
    // a sale, canceled, an unknown status, a long name with six lines, four lines, and a tab
    // updated two days earlier.
    Json tabs = tabsOf(12);
    tabs[1]["status"] = "DONE";
    tabs[1]["sale_id"] = 88;
    tabs[2]["status"] = "CANCELED";
    tabs[3]["status"] = "PENDING";
    tabs[4]["customer_name"] = "Ana Paula Ferreira de Albuquerque Cavalcanti";
    Json items = Json::array();
    for (int i = 1; i <= 6; ++i)
        items.push_back({{"id", 200 + i}, {"item_id", i}, {"quantity", i},
            {"item", {{"name", "Escova progressiva " + std::to_string(i)}}}});
    tabs[4]["tab_items"] = items;
    Json four = Json::array();
    for (int i = 1; i <= 4; ++i)
        four.push_back(
            {{"id", 300 + i}, {"item_id", i}, {"quantity", 1}, {"item", {{"name", "Manicure " + std::to_string(i)}}}});
    tabs[5]["tab_items"] = four;
    tabs[6]["updated_at"] = "2025-03-03T10:00:00Z";
    m_fixture->backend.onJson("GET", QStringLiteral("/tabs"), 200, tabs);
    // Reached through the home page and not with openPage(), so the picture shows the page with
    // what surrounds it in the program.
    Navigator::instance().replaceAllNamed(Routes::home, 10);
    windowAtMinimumSize();
    auto* page = m_root->findChild<TabsPage*>();
    QVERIFY(page);
    watchTabsCards(page);
    settle(page);
    shoot(QStringLiteral("orders-page.png"));

    // Opens the home page anew at the counter. The reply for the tabs is still registered, so the
    // panel shows the same twelve tabs as the picture before.
    SalesCounterScreen* counter = openCounter();
    QVERIFY(counter);
    QVERIFY(openPanel(counter));
    shoot(QStringLiteral("orders-panel.png"));
}

// Supplies main() with the application object that widgets need. The include after it is required
// because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestTabsPage)
#include "tst_tabs_page.moc"
