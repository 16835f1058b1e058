/*
 * Drives the customer search page and the customer detail layer through real widgets against a
 * fake back-end, then checks what is shown and which requests went out. init() builds a fresh
 * fixture, root window and default replies before each test row, and cleanup() takes the window
 * down first and the fixture last. A test types or clicks, lets the event loop deliver the reply
 * by waiting on a condition, and then reads labels, the model and the recorded requests. Tests
 * about overlapping searches hold one reply back, type something newer, and check that the older
 * search changes nothing once it has ended.
 */
#include "app/services/global_error_dialog.h"
#include "app/views/customer/customer_card_delegate.h"
#include "app/views/customer/customer_details.h"
#include "app/views/customer/customer_list_model.h"
#include "app/views/customer/customers_screen.h"
#include "app/views/sales/sale_details_dialog.h"
#include "platform/async.h"
#include "platform/controller_registry.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"
#include "support/time_zone.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using GuiHelpers::child;
using GuiHelpers::layersWith;

namespace {

// An empty vector gives a reply without customers, which the tests use for the nothing-found case.
Json customersReply(const std::vector<Json>& customers) { return Json {{"customers", Json(customers)}}; }

// The default reply to a customer search, whatever text was sent. The lower-case name lets a test
// see that the initial is upper-cased, and the second row has an empty name and no other details.
Json customersAna()
{
    return customersReply({Json {{"id", 7}, {"name", "ana souza"}, {"federal_tax_id", "12345678901"},
                               {"phone", "11999990000"}, {"email", "ana@exemplo.com"}},
        Json {{"id", 8}, {"name", ""}}});
}

// Search texts in the order the back-end received them. The list grows over the whole test, so
// expected sizes are running totals, and a request whose reply is held already counts once it has
// arrived.
QStringList searchesSent(const FakeBackend& backend)
{
    QStringList sent;
    for (const auto& request : backend.requestsTo("GET", QStringLiteral("/customers")))
        sent << request.queryValue(QStringLiteral("search"));
    return sent;
}

// Set once the layer's closing has been handed to those who wait for it; they are told in the order they began to wait.
QCoro::Task<void> noteClosed(QPointer<OverlayLayer> layer, std::shared_ptr<bool> closed)
{
    // Both parameters are taken by value: the coroutine has its own share of the flag and can set
    // it even if the test that started it has already returned.
    co_await Navigator::closedResult(layer.data());
    *closed = true;
}

// A sale row for the detail layer. The time carries no zone, so its day reads 05/03/2024 without
// any shift, and the blanks around the professional's name are deliberate input.
Json detailSale(qint64 id)
{
    return Json {{"id", id}, {"created_at", "2024-03-05T14:00:00"}, {"professional_name", " Bia "}, {"total", 80}};
}

} // namespace

// Qt Test calls the private slots by itself: initTestCase() once, then init() and cleanup() around
// each row that the matching _data slot supplies. Tests share nothing but the two members, and
// both are rebuilt every time.
class TestCustomers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void searchRunsFromThreeCharacters();
    void olderReplyNeverReplacesANewerList_data();
    void olderReplyNeverReplacesANewerList();
    void supersededSearchStopsOnItsWay_data();
    void supersededSearchStopsOnItsWay();
    void resultsShowCardsOrNothingFound();
    void failedSearchKeepsTheListAndTheText_data();
    void failedSearchKeepsTheListAndTheText();
    void newCustomerSearchesAgain_data();
    void newCustomerSearchesAgain();
    void cardOpensDetailOrForm();
    void detailReadings_data();
    void detailReadings();
    void detailShowsTheCustomer();
    void failedLoadShowsTheEmptyCustomer();
    void saleEyeOpensTheSale();
    void cardFrameLooksTheSameAtAnyWidth_data();
    void cardFrameLooksTheSameAtAnyWidth();
    void longNamesStayInTheirColumnShare();
    void screenshots();

private:
    // Puts a new page on the navigator, so the root window of init() must exist already. The tests
    // only borrow the returned pointer and do not delete it. The model tester is a child of the
    // page and goes with it.
    CustomersScreen* showPage()
    {
        auto* page = new CustomersScreen;
        // Before the first search fills it: a list that breaks the model contract fails the test.
        new QAbstractItemModelTester(page->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, page);
        Navigator::instance().push(page);
        return page;
    }
    // Opens customer 5 and runs the event loop until its load ends. The reply is registered before
    // show(), since the load can start there. Returns null when no layer or a layer with other
    // content comes up. A load that runs out of time only logs a warning, because QVERIFY cannot
    // return from a function with a result, so callers check the pointer, and isLoading() where it
    // matters.
    CustomerDetails* openDetail(const Json& customer)
    {
        m_fixture->backend.onJson("GET", QStringLiteral("/customers/5"), 200, Json {{"customer", customer}});
        OverlayLayer* layer = CustomerDetails::show(5);
        auto* info = layer ? qobject_cast<CustomerDetails*>(layer->content()) : nullptr;
        if (info && !QTest::qWaitFor([info] { return !info->isLoading(); }, TestWaits::limitMs))
            qWarning("the customer did not load");
        return info;
    }
    // Handled replies counted from here, with the count of those already handled raised: it is raised in the event
    // after the handling, and a reply of an earlier test may have landed meanwhile.
    void countHeldReplyFromHere()
    {
        // Call this before the step that may end the held request. If that request is stopped at
        // once, its end must fall after the mark, or waitForHandled() would miss it.
        QCoreApplication::processEvents();
        m_fixture->markHandled();
    }
    void grab(const QString& name)
    {
        // A failed save is recorded as a failure, but QVERIFY leaves only this helper, so the
        // calling test runs on.
        QVERIFY(m_root->grab().save(QDir(qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR")).filePath(name)));
    }

    // Must outlive the window, whose pages may still have requests under way.
    std::unique_ptr<BackendFixture> m_fixture;
    // Deleted by cleanup(). The guarded pointer turns null if the window goes earlier, and
    // deleting null does nothing.
    QPointer<RootWindow> m_root;
};

// The date rows compare local days, so they need a fixed zone to give the same text on every
// machine.
void TestCustomers::initTestCase() { pinLocalTimeZone("America/Sao_Paulo"); }

// Gives each test row the same start: signed in, an empty controller registry, a window of known
// size and replies for the paths that the page and the form ask for.
void TestCustomers::init()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 1);
    shortenTimings();
    ControllerRegistry::instance().clearForTests();
    m_root = GuiHelpers::showRoot();
    m_root->resize(1400, 800);
    // Set afresh each time, because one test points it at an address with no server.
    ApiCore::api = m_fixture->backend.apiUrl();
    // A default only: a test that registers another reply for the same path replaces it for the
    // requests that follow.
    m_fixture->backend.onJson("GET", QStringLiteral("/customers"), 200, customersAna());
    m_fixture->backend.onJson("GET", QStringLiteral("/channels"), 200, Json {{"channels", Json::array()}});
}

void TestCustomers::cleanup()
{
    // The window goes first, so that its pages are destroyed while the registry and the back-end
    // still exist.
    delete m_root;
    ControllerRegistry::instance().clearForTests();
    m_fixture.reset();
}

// Follows the page through its states: Prompt below three characters, Loading from the keystroke
// that makes a search possible, List once the reply is in, and back to Prompt when the text gets
// too short again.
void TestCustomers::searchRunsFromThreeCharacters()
{
    CustomersScreen* page = showPage();
    QCOMPARE(page->state(), CustomersScreen::State::Prompt);
    QLineEdit* field = page->searchField();
    QTest::keyClicks(field, QStringLiteral("ab"));
    QVERIFY(searchesSent(m_fixture->backend).isEmpty());
    QCOMPARE(page->state(), CustomersScreen::State::Prompt);
    // A search for "a" or "ab" would have gone out before the one for "abc": the lists below would hold it.
    QTest::keyClicks(field, QStringLiteral("c"));
    // Read without waiting: the state changes within the keystroke itself, before the reply can
    // arrive.
    QCOMPARE(page->state(), CustomersScreen::State::Loading);
    QTRY_COMPARE(page->state(), CustomersScreen::State::List);
    QCOMPARE(searchesSent(m_fixture->backend), (QStringList {"abc"}));
    QTest::keyClicks(field, QStringLiteral("d"));
    QCOMPARE(page->state(), CustomersScreen::State::Loading);
    QTRY_COMPARE(page->state(), CustomersScreen::State::List);
    QCOMPARE(searchesSent(m_fixture->backend), (QStringList {"abc", "abcd"}));

    // Back to two characters while a search is held: the prompt at once, and the superseded search (stopped on its
    // way, or its late reply) changes nothing.
    FakeBackend::Reply held(200, json::dump(customersAna()));
    // The request is received and recorded, but stays unanswered until releaseHeld().
    held.hang = true;
    m_fixture->backend.on("GET", QStringLiteral("/customers"), held);
    QTest::keyClicks(field, QStringLiteral("e"));
    // The text is now "abcde" and this is the third search. The test waits until the back-end has
    // it, since a request stopped before it arrived would leave nothing held.
    QTRY_COMPARE(searchesSent(m_fixture->backend).size(), 3);
    QCOMPARE(page->state(), CustomersScreen::State::Loading);
    countHeldReplyFromHere();
    field->setText(QStringLiteral("ab"));
    QCOMPARE(page->state(), CustomersScreen::State::Prompt);
    QCOMPARE(page->model()->rowCount(), 0);
    m_fixture->backend.releaseHeld();
    // Whether the search was stopped or answered late, it ends exactly once. Only after that end
    // do the next two checks prove that it changed nothing.
    QVERIFY(m_fixture->waitForHandled(1));
    QCOMPARE(page->state(), CustomersScreen::State::Prompt);
    QCOMPARE(page->model()->rowCount(), 0);

    // Blanks count and are sent as typed.
    m_fixture->backend.onJson("GET", QStringLiteral("/customers"), 200, customersReply({}));
    // Three blanks make three characters: the length is taken without trimming.
    field->setText(QStringLiteral("   "));
    // The last search is still "abcde" at first, so the comparison has to wait for the new
    // request.
    QTRY_COMPARE(searchesSent(m_fixture->backend).last(), QStringLiteral("   "));
    // Checks the raw target as well, so that the parameter itself is known to have been sent.
    QVERIFY(m_fixture->backend.requestsTo("GET", QStringLiteral("/customers"))
                .last()
                .target.contains(QStringLiteral("search=")));
}

// The older search ends in a list in one row and in a server error in the other. Neither outcome
// may reach the page.
void TestCustomers::olderReplyNeverReplacesANewerList_data()
{
    QTest::addColumn<bool>("olderFails");
    QTest::newRow("older list") << false;
    QTest::newRow("older failure") << true;
}

// Starts "ant" with a held reply, lets "anto" finish, then ends the older search and checks that
// "Nova" is still shown.
void TestCustomers::olderReplyNeverReplacesANewerList()
{
    QFETCH(bool, olderFails);
    GlobalErrorDialog::install();
    // A failed comparison returns from the test at once. The guard takes the error handler off on
    // that path too, so it does not stay behind for the next test.
    const auto restore = qScopeGuard([] { UncaughtErrors::setHandler({}); });
    CustomersScreen* page = showPage();
    FakeBackend::Reply slow(olderFails ? 500 : 200,
        olderFails ? QByteArray(R"({"messages":"Serviço indisponível"})")
                   : json::dump(customersReply({Json {{"id", 1}, {"name", "Antiga"}}})));
    slow.hang = true; // answered once the newer search is shown, unless it is stopped on its way
    m_fixture->backend.on("GET", QStringLiteral("/customers"), slow);
    page->searchField()->setText(QStringLiteral("ant"));
    // The older request must be at the back-end before the reply is replaced below, or it would be
    // answered with the newer list.
    QTRY_COMPARE(searchesSent(m_fixture->backend).size(), 1);
    m_fixture->backend.onJson(
        "GET", QStringLiteral("/customers"), 200, customersReply({Json {{"id", 2}, {"name", "Nova"}}}));
    // Counting starts before the newer text is typed, because typing may already end the older
    // request.
    countHeldReplyFromHere();
    page->searchField()->setText(QStringLiteral("anto"));
    // The newer list is on screen while the older request is still held or already stopped, which
    // is the order this test needs.
    QTRY_COMPARE(page->state(), CustomersScreen::State::List);
    QCOMPARE(page->model()->customers().at(0).name, std::optional<QString>(QStringLiteral("Nova")));
    m_fixture->backend.releaseHeld();
    QVERIFY(m_fixture->waitForHandled(2)); // the newer reply and the older one's end
    QCOMPARE(page->state(), CustomersScreen::State::List);
    QCOMPARE(page->model()->rowCount(), 1);
    QCOMPARE(page->model()->customers().at(0).name, std::optional<QString>(QStringLiteral("Nova")));
    // Nor is a failure of a search no longer asked for shown. (Only its own text counts: a request of the test
    // before, cut off by its end, may report here.)
    QCoreApplication::sendPostedEvents(); // the error dialog is shown through a queued call: deliver it now
    // Looks at the text of each error dialog rather than at their number, and passes when there is
    // none.
    for (OverlayLayer* layer : layersWith(QStringLiteral("globalErrorDialog")))
        QVERIFY(!child<QLabel>(layer, "errorMessageLabel")->text().contains(QStringLiteral("Serviço indisponível")));
}

// The second column lists the searches expected after "ant". Two characters start none, so that
// row's list is empty.
void TestCustomers::supersededSearchStopsOnItsWay_data()
{
    QTest::addColumn<QString>("typedNext");
    QTest::addColumn<QStringList>("stillAsked");
    QTest::newRow("a further character") << QStringLiteral("anto") << QStringList {"anto"};
    QTest::newRow("back to two characters") << QStringLiteral("an") << QStringList {};
}

void TestCustomers::supersededSearchStopsOnItsWay()
{
    // Typing over a large base started a full search a keystroke, and each ran on to its 100,000 rows.
    QFETCH(QString, typedNext);
    QFETCH(QStringList, stillAsked);
    CustomersScreen* page = showPage();
    FakeBackend::Reply held(200, json::dump(customersReply({Json {{"id", 1}, {"name", "Antiga"}}})));
    held.hang = true;
    m_fixture->backend.on("GET", QStringLiteral("/customers"), held);
    page->searchField()->setText(QStringLiteral("ant"));
    // The first search must have reached the back-end, so that its connection can be seen to
    // close.
    QTRY_COMPARE(searchesSent(m_fixture->backend).size(), 1);
    page->searchField()->setText(typedNext);
    // One request for "ant" plus those still asked: 1 + 1 = 2 after "anto", and 1 + 0 = 1 after
    // "an".
    QTRY_COMPARE(searchesSent(m_fixture->backend).size(), 1 + int(stillAsked.size()));
    // The superseded search's connection is closed; the newest is left alone, and its reply is what shows.
    QTRY_COMPARE(m_fixture->backend.closedWhileHeld().size(), 1);
    QCOMPARE(m_fixture->backend.closedWhileHeld().at(0).queryValue(QStringLiteral("search")), QStringLiteral("ant"));
    // With only two characters no search is left to answer, so the test ends at the prompt.
    if (stillAsked.isEmpty()) {
        QCOMPARE(page->state(), CustomersScreen::State::Prompt);
        return;
    }
    // The newer request met the same held reply, so the page keeps loading until the release
    // below.
    QCOMPARE(page->state(), CustomersScreen::State::Loading);
    m_fixture->backend.releaseHeld();
    QTRY_COMPARE(page->state(), CustomersScreen::State::List);
    QCOMPARE(page->model()->rowCount(), 1);
}

void TestCustomers::resultsShowCardsOrNothingFound()
{
    CustomersScreen* page = showPage();
    page->searchField()->setText(QStringLiteral("ana"));
    QTRY_COMPARE(page->state(), CustomersScreen::State::List);
    QCOMPARE(page->model()->rowCount(), 2);
    // The initial is the first letter in upper case: "ana souza" gives "A". An empty name and a
    // missing one both give "?".
    QCOMPARE(CustomerCardDelegate::initial(page->model()->customers().at(0).name), QStringLiteral("A"));
    QCOMPARE(CustomerCardDelegate::initial(page->model()->customers().at(1).name), QStringLiteral("?"));
    QCOMPARE(CustomerCardDelegate::initial(std::nullopt), QStringLiteral("?"));

    // Replaces the default reply before typing, so "zzz" finds no customers and the page leaves
    // the list state.
    m_fixture->backend.onJson("GET", QStringLiteral("/customers"), 200, customersReply({}));
    page->searchField()->setText(QStringLiteral("zzz"));
    QTRY_COMPARE(page->state(), CustomersScreen::State::NoResult);
    QVERIFY(child<QWidget>(page, "customerNoResult")->isVisible());
    // The message is found by its text, so every label inside the panel is collected first.
    QStringList texts;
    for (QLabel* label : child<QWidget>(page, "customerNoResult")->findChildren<QLabel*>())
        texts << label->text();
    QVERIFY(texts.contains(QStringLiteral("Nenhum cliente encontrado")));
}

// A failure can come as an error reply, whose own message is shown, or as no connection at all,
// which gets a general message.
void TestCustomers::failedSearchKeepsTheListAndTheText_data()
{
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << false << "Serviço indisponível";
    QTest::newRow("no server") << true << "Falha de comunicação com o servidor";
}

// A first search fills the list and a second one fails. The dialog must report the failure while
// the page keeps what it had.
void TestCustomers::failedSearchKeepsTheListAndTheText()
{
    QFETCH(bool, unreachable);
    QFETCH(QString, message);
    GlobalErrorDialog::install();
    const auto restore = qScopeGuard([] { UncaughtErrors::setHandler({}); });
    CustomersScreen* page = showPage();
    page->searchField()->setText(QStringLiteral("ana"));
    // The first search has to succeed before the switch below, otherwise there would be no list to
    // keep.
    QTRY_COMPARE(page->model()->rowCount(), 2);

    // One row moves the address to a local port where no server is expected, so the connection
    // fails. The other keeps the server and makes it answer 500.
    if (unreachable)
        ApiCore::api = QStringLiteral("http://127.0.0.1:1/api/v1");
    else
        m_fixture->backend.onJson(
            "GET", QStringLiteral("/customers"), 500, Json {{"messages", "Serviço indisponível"}});
    QTest::keyClicks(page->searchField(), QStringLiteral("s"));
    // The dialog arrives through the event loop after the failure, so its layer is waited for.
    QTRY_COMPARE(layersWith(QStringLiteral("globalErrorDialog")).size(), 1);
    const QString shown
        = child<QLabel>(layersWith(QStringLiteral("globalErrorDialog")).first(), "errorMessageLabel")->text();
    // Only the beginning is compared, which leaves room for further text after the message.
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    // The typed query and the last list stay; only the spinner goes.
    QCOMPARE(page->searchField()->text(), QStringLiteral("anas"));
    QCOMPARE(page->state(), CustomersScreen::State::List);
    QCOMPARE(page->model()->rowCount(), 2);
    QVERIFY(child<QWidget>(page, "customerList")->isVisible());
}

// The number is the total of searches once the form has closed: one typed and one repeated for
// "ana", none for "an".
void TestCustomers::newCustomerSearchesAgain_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("searches");
    QTest::newRow("three characters: again") << "ana" << 2;
    QTest::newRow("two: nothing") << "an" << 0;
}

// Closing the new-customer form makes the page repeat its search, but only when the text is long
// enough for one.
void TestCustomers::newCustomerSearchesAgain()
{
    QFETCH(QString, query);
    QFETCH(int, searches);
    CustomersScreen* page = showPage();
    page->searchField()->setText(query);
    // Lets the typed search reach the back-end before the form opens, so that the repeated one is
    // counted apart from it.
    if (searches > 0)
        QTRY_COMPARE(searchesSent(m_fixture->backend).size(), 1);
    QTest::mouseClick(child<QPushButton>(page, "newCustomerButton"), Qt::LeftButton);
    QTRY_COMPARE(layersWith(QStringLiteral("customerForm")).size(), 1);
    OverlayLayer* form = layersWith(QStringLiteral("customerForm")).first();
    // Waits after the page, which began to wait when it opened the form: once told, the page has run on.
    auto closed = std::make_shared<bool>(false);
    // Must start before close(), so that it is already waiting when the layer's result is handed
    // out.
    spawn(noteClosed(form, closed));
    form->close();
    QTRY_VERIFY(*closed);
    if (searches > 0)
        QTRY_COMPARE(searchesSent(m_fixture->backend).size(), searches);
    // A search of the operator's own after the close: one more sent on closing would reach the back-end before it.
    const QString probe = query + QStringLiteral("z");
    page->searchField()->setText(probe);
    QTRY_COMPARE(page->state(), CustomersScreen::State::List);
    QCOMPARE(searchesSent(m_fixture->backend).size(), searches + 1);
    QCOMPARE(searchesSent(m_fixture->backend).last(), probe);
    // The search just before the probe, at index 1, is the one sent on closing, and it must carry
    // the unchanged text "ana".
    if (searches > 0)
        QCOMPARE(searchesSent(m_fixture->backend).at(searches - 1), query);
}

// A click on the body of a card opens the detail of that customer, and a click on its edit area
// opens the form instead.
void TestCustomers::cardOpensDetailOrForm()
{
    m_fixture->backend.onJson("GET", QStringLiteral("/customers/7"), 200, Json {{"customer", {{"name", "Ana"}}}});
    CustomersScreen* page = showPage();
    page->searchField()->setText(QStringLiteral("ana"));
    QTRY_COMPARE(page->state(), CustomersScreen::State::List);
    QListView* list = page->list();
    const QRect item = list->visualRect(page->model()->index(0));
    // A point 80 across and 20 down from the card's corner, clear of the edit area that is clicked
    // further down.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.topLeft() + QPoint(80, 20));
    QTRY_COMPARE(layersWith(QStringLiteral("customerInfoDialog")).size(), 1);
    auto* info = qobject_cast<CustomerDetails*>(layersWith(QStringLiteral("customerInfoDialog")).first()->content());
    QCOMPARE(info->customerId(), 7);
    // The title takes the customer's name only after the load, so it is waited for, unlike the id,
    // which is known from the start.
    QTRY_COMPARE(child<QLabel>(info, "customerInfoTitleLabel")->text(), QStringLiteral("Ana"));
    layersWith(QStringLiteral("customerInfoDialog")).first()->close();
    // The detail lies over the list and closes through the event loop. It must be gone before the
    // next click and before the later check that none is open.
    QTRY_VERIFY(layersWith(QStringLiteral("customerInfoDialog")).isEmpty());

    // The delegate paints the edit area and no widget stands there, so the click goes to the
    // list's viewport at the place the delegate computes.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CustomerCardDelegate::editRect(item).center());
    QTRY_COMPARE(layersWith(QStringLiteral("customerForm")).size(), 1);
    QVERIFY(layersWith(QStringLiteral("customerInfoDialog")).isEmpty());
    // The form's loads are answered before the back-end goes with the test.
    QTRY_COMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/channels")).size(), 1);
    // No mark was set in this test, so the count covers every request recorded so far.
    QVERIFY(m_fixture->waitForHandled(int(m_fixture->backend.requests().size())));
}

// Each row gives a customer as the back-end might send it, the object name of one label, and the
// text that label must show.
void TestCustomers::detailReadings_data()
{
    QTest::addColumn<QByteArray>("customer");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    // A courtesy takes ten designs, so nine leave 10 - 9 = 1 to go.
    QTest::newRow("9 designs") << QByteArray(R"({"design_count": 9})") << "customerCourtesyLabel"
                               << "Faltam 1 design para a cortesia";
    QTest::newRow("0 designs") << QByteArray(R"({"design_count": 0})") << "customerCourtesyLabel"
                               << "Faltam 10 designs para a cortesia";
    QTest::newRow("no count") << QByteArray(R"({})") << "customerCourtesyLabel"
                              << "Faltam 10 designs para a cortesia";
    // A count sent as text is read as a number. From ten on, the label reports the courtesy and
    // the whole count.
    QTest::newRow("12 designs") << QByteArray(R"({"design_count": "12"})") << "customerCourtesyLabel"
                                << "Cortesia disponível! (12 acumulados)";
    // A negative count is treated as zero, so all ten are still to go.
    QTest::newRow("negative") << QByteArray(R"({"design_count": -1})") << "customerCourtesyLabel"
                              << "Faltam 10 designs para a cortesia";
    // A whole number, a decimal text and a decimal number all give the same points, without a
    // fraction.
    QTest::newRow("balance 1500") << QByteArray(R"({"balance": 1500})") << "customerPointsLabel"
                                  << "1500 pontos";
    QTest::newRow("balance text 1500.0") << QByteArray(R"({"balance": "1500.0"})") << "customerPointsLabel"
                                         << "1500 pontos";
    QTest::newRow("balance 1500.0") << QByteArray(R"({"balance": 1500.0})") << "customerPointsLabel"
                                    << "1500 pontos";
    // The word in capitals and the single capital letter are understood. The next rows show that a
    // small letter or another code gives a dash.
    QTest::newRow("FEMALE") << QByteArray(R"({"gender": "FEMALE"})") << "customerGenderValue"
                            << "Feminino";
    QTest::newRow("M") << QByteArray(R"({"gender": "M"})") << "customerGenderValue"
                       << "Masculino";
    QTest::newRow("m") << QByteArray(R"({"gender": "m"})") << "customerGenderValue"
                       << "-";
    QTest::newRow("O") << QByteArray(R"({"gender": "O"})") << "customerGenderValue"
                       << "-";
    // Parts are trimmed and blank ones dropped before joining, so the blank address leaves no
    // comma in front of "Campinas".
    QTest::newRow("city and state") << QByteArray(R"({"city": "Campinas", "state": " SP ", "address": "  "})")
                                    << "customerAddressValue"
                                    << "Campinas, SP";
    QTest::newRow("full address") << QByteArray(R"({"address": "Rua A", "number": 12, "city": "Campinas"})")
                                  << "customerAddressValue"
                                  << "Rua A, 12, Campinas";
    // A time without a zone is taken as local, so its day stays the 5th.
    QTest::newRow("date without zone") << QByteArray(R"({"birthdate": "2024-03-05T14:00:00"})")
                                       << "customerBirthdateValue"
                                       << "05/03/2024";
    // With a zone the time is converted first: 01:30 UTC is 22:30 of the day before at UTC-3,
    // hence the 4th.
    QTest::newRow("zoned date, local day")
        << QByteArray(R"({"birthdate": "2024-03-05T01:30:00Z"})") << "customerBirthdateValue"
        << "04/03/2024";
    QTest::newRow("plain day") << QByteArray(R"({"birthdate": "1990-12-31"})") << "customerBirthdateValue"
                               << "31/12/1990";
    // Text that cannot be read as a date is shown as it came rather than replaced by a dash.
    QTest::newRow("not a date") << QByteArray(R"({"birthdate": "ontem"})") << "customerBirthdateValue"
                                << "ontem";
    // Only the outer blanks go, and the digits are shown without punctuation.
    QTest::newRow("tax id as stored") << QByteArray(R"({"federal_tax_id": " 12345678901 "})") << "customerCpfValue"
                                      << "12345678901";
    // The tags must appear as characters, so the label may not interpret its text as markup.
    QTest::newRow("markup as typed") << QByteArray(R"({"name": "<b>Ana</b>"})") << "customerInfoNameLabel"
                                     << "<b>Ana</b>";
}

void TestCustomers::detailReadings()
{
    QFETCH(QByteArray, customer);
    QFETCH(QString, label);
    QFETCH(QString, shown);
    CustomerDetails* info = openDetail(json::parse(customer));
    // openDetail() can return while the load is still running, so the end of the load is checked
    // here too.
    QVERIFY(info && !info->isLoading());
    QCOMPARE(child<QLabel>(info, label.toLatin1().constData())->text(), shown);
    if (label == QLatin1String("customerCourtesyLabel")) {
        const qint64 n = CustomerReading::whole(info->customer(), "design_count");
        // The bar counts in hundredths of a design and is held within 0 to 10 designs: 9 gives
        // 900, "12" gives 1000 and -1 gives 0.
        QCOMPARE(child<QProgressBar>(info, "customerCourtesyBar")->value(), int(std::clamp<qint64>(n, 0, 10) * 100));
    }
    QVERIFY(GuiHelpers::labelsArePlain(info));
}

// Loads a customer with more sales than the layer shows and two orders, then opens the items of
// each order in turn.
void TestCustomers::detailShowsTheCustomer()
{
    Json sales = Json::array();
    for (int i = 1; i <= 8; ++i)
        sales.push_back(detailSale(100 + i));
    // The first order has a zoned date, a total sent as text and no items. The second has two
    // items but neither unit nor total, so both kinds of order must still get a row.
    Json customer {{"name", "ana souza"}, {"email", "ana@exemplo.com"}, {"sales", sales},
        {"orders",
            Json::array({Json {{"order_date", "2024-03-05T01:30:00Z"}, {"unit_name", "Centro"}, {"total", "45.5"},
                             {"order_items", Json::array()}},
                Json {{"order_date", "2024-03-06"},
                    {"order_items",
                        Json::array({Json {{"description", "Corte"}}, Json {{"description", "Barba"}}})}}})}};
    CustomerDetails* info = openDetail(customer);
    QVERIFY(info);
    QCOMPARE(child<QLabel>(info, "customerInfoTitleLabel")->text(), QStringLiteral("ana souza"));
    QCOMPARE(child<QLabel>(info, "customerInfoInitialLabel")->text(), QStringLiteral("A"));
    QCOMPARE(child<QLabel>(info, "customerInfoEmailLabel")->text(), QStringLiteral("ana@exemplo.com"));
    // Eight sales were sent, but only six get a row with a button.
    QCOMPARE(info->findChildren<QToolButton*>(QStringLiteral("customerSaleEyeButton")).size(), 6);
    QCOMPARE(info->findChildren<QLabel*>(QStringLiteral("customerSaleDateLabel")).first()->text(),
        QStringLiteral("05/03/2024"));
    // A label without data is not created at all, so the lookups give null instead of a hidden or
    // empty widget.
    QVERIFY(info->findChild<QWidget*>(QStringLiteral("customerSalesEmpty")) == nullptr);
    QVERIFY(info->findChild<QWidget*>(QStringLiteral("customerAddressValue")) == nullptr);
    QVERIFY(info->findChild<QWidget*>(QStringLiteral("customerNoteValue")) == nullptr);

    const QList<QToolButton*> items = info->findChildren<QToolButton*>(QStringLiteral("customerOrderItemsButton"));
    QCOMPARE(items.size(), 2);
    QTest::mouseClick(items.at(0), Qt::LeftButton);
    QTRY_COMPARE(layersWith(QStringLiteral("orderItemsDialog")).size(), 1);
    OverlayLayer* dialog = layersWith(QStringLiteral("orderItemsDialog")).first();
    // An order without items still opens its dialog, which then says so.
    QCOMPARE(child<QLabel>(dialog, "orderItemsEmptyLabel")->text(), QStringLiteral("Sem itens"));
    QTest::mouseClick(child<QPushButton>(dialog, "orderItemsFooterCloseButton"), Qt::LeftButton);
    // The first dialog must be gone before the second click, or the count of one below could be
    // met by the old dialog.
    QTRY_VERIFY(layersWith(QStringLiteral("orderItemsDialog")).isEmpty());
    QTest::mouseClick(items.at(1), Qt::LeftButton);
    QTRY_COMPARE(layersWith(QStringLiteral("orderItemsDialog")).size(), 1);
    QStringList lines;
    for (QLabel* line :
        layersWith(QStringLiteral("orderItemsDialog")).first()->findChildren<QLabel*>(QStringLiteral("orderItemLabel")))
        lines << line->text();
    // The items keep the order in which the back-end sent them.
    QCOMPARE(lines, (QStringList {"Corte", "Barba"}));
}

// After a failed load the layer stays open and reads like a customer with no fields: zero points,
// ten designs to go and dashes.
void TestCustomers::failedLoadShowsTheEmptyCustomer()
{
    m_fixture->backend.onJson("GET", QStringLiteral("/customers/5"), 500, Json {{"messages", "falhou"}});
    OverlayLayer* layer = CustomerDetails::show(5);
    auto* info = qobject_cast<CustomerDetails*>(layer->content());
    // Read before the event loop has run, so this is the title shown while the load is still under
    // way.
    QCOMPARE(child<QLabel>(info, "customerInfoTitleLabel")->text(), QStringLiteral("Cliente"));
    QTRY_VERIFY(!info->isLoading());
    QCOMPARE(child<QLabel>(info, "customerInfoTitleLabel")->text(), QStringLiteral("-"));
    QCOMPARE(child<QLabel>(info, "customerInfoInitialLabel")->text(), QStringLiteral("C"));
    QCOMPARE(child<QLabel>(info, "customerPointsLabel")->text(), QStringLiteral("0 pontos"));
    QCOMPARE(child<QLabel>(info, "customerCourtesyLabel")->text(), QStringLiteral("Faltam 10 designs para a cortesia"));
    QCOMPARE(child<QLabel>(info, "customerCpfValue")->text(), QStringLiteral("-"));
    // Without an address there is no e-mail label, while the empty sales and orders each get a
    // placeholder.
    QVERIFY(info->findChild<QWidget*>(QStringLiteral("customerInfoEmailLabel")) == nullptr);
    QVERIFY(info->findChild<QWidget*>(QStringLiteral("customerSalesEmpty")));
    QVERIFY(info->findChild<QWidget*>(QStringLiteral("customerOrdersEmpty")));
    QVERIFY(layersWith(QStringLiteral("globalErrorDialog")).isEmpty());
}

// Clicking the eye of a sale row requests that sale and stacks its dialog over the customer's
// detail.
void TestCustomers::saleEyeOpensTheSale()
{
    const Json sale {{"id", 101}, {"status", "DONE"}, {"total", 80}, {"discount", 0}, {"customer_name", "Ana"},
        {"created_at", "2024-03-05T12:00:00-03:00"}, {"sale_items", Json::array()}};
    m_fixture->backend.onJson("GET", QStringLiteral("/sales/101"), 200, Json {{"sale", sale}});
    // The id is text here although other replies use a number. It must still lead to the request
    // for /sales/101.
    CustomerDetails* info = openDetail(Json {{"name", "Ana"}, {"sales", Json::array({Json {{"id", "101"}}})}});
    QTest::mouseClick(child<QToolButton>(info, "customerSaleEyeButton"), Qt::LeftButton);
    QTRY_COMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/sales/101")).size(), 1);
    // Two layers: the customer's detail below and the sale above it, which is why the last one is
    // examined.
    QTRY_COMPARE(Navigator::instance().layers().size(), 2);
    QVERIFY(qobject_cast<SaleDetailsDialog*>(Navigator::instance().layers().last()->content()));
}

// Varies what could change the frame's pixels: the card's width, the device pixel ratio and the
// hover fill.
void TestCustomers::cardFrameLooksTheSameAtAnyWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("hovered");
    QTest::newRow("narrow") << 400 << 1.0 << false;
    QTest::newRow("full window, hovered") << 1352 << 1.0 << true;
    QTest::newRow("ratio 2") << 900 << 2.0 << false;
    QTest::newRow("ratio 2, hovered") << 1352 << 2.0 << true;
}

// The card's rounded frame as one drawRoundedRect paints it, compared where no text or icon lies: the top and
// bottom bands and the two ends.
void TestCustomers::cardFrameLooksTheSameAtAnyWidth()
{
    QFETCH(int, width);
    QFETCH(qreal, ratio);
    QFETCH(bool, hovered);
    CustomerListModel model;
    Customer customer;
    customer.name = QStringLiteral("Ana Souza");
    customer.phone = QStringLiteral("11999990000");
    model.setCustomers({customer});
    CustomerCardDelegate delegate;
    QStyleOptionViewItem option;
    // The delegate is painted straight into an image, without a view, so the option carries
    // everything a view would supply.
    option.rect = QRect(0, 0, width, 84);
    option.state = QStyle::State_Enabled | (hovered ? QStyle::State_MouseOver : QStyle::State_None);
    // The image is sized in device pixels but drawn on in logical units: width 900 at ratio 2
    // gives 1800 by 168 pixels, while the card is still painted as 900 by 84.
    const auto canvas = [&] {
        QImage image(QSize(width, 84) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        return image;
    };
    QImage painted;
    // Twice: the second card comes from what the first one kept.
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass starts on a clean canvas, so only the result of the second pass is compared.
        painted = canvas();
        QPainter painter(&painted);
        delegate.paint(&painter, option, model.index(0, 0));
    }
    QImage expected = canvas();
    {
        // The inner block ends the painter before the pixels are read, since an image should not
        // be in use by a painter at that point.
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(0xE5, 0xE7, 0xEB));
        painter.setBrush(hovered ? QColor(0xF9, 0xFA, 0xFB) : QColor(Qt::white));
        // The frame lies one unit inside the card's rectangle on each side, with corners of radius
        // 12.
        painter.drawRoundedRect(CustomerCardDelegate::cardRect(option.rect).adjusted(1, 1, -1, -1), 12, 12);
    }
    int worst = 0;
    QPoint where;
    for (int y = 0; y < painted.height(); ++y) {
        // The loops run over device pixels, so the limits are scaled: at ratio 1 the bands are
        // rows 0 to 9 and 66 to 83, at ratio 2 rows 0 to 19 and 132 to 167.
        const bool band = y < 10 * ratio || y >= 66 * ratio;
        for (int x = 0; x < painted.width(); ++x) {
            // Between the bands only the outer 16 units at each end count. At width 400 and ratio
            // 1, columns 16 to 383 are skipped.
            if (!band && x >= 16 * ratio && x < (width - 16) * ratio)
                continue;
            const QRgb a = painted.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            // The largest difference over the three colour channels, so that a deviation in a
            // single channel is not averaged away.
            const int diff
                = std::max({qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))});
            if (diff > worst) {
                worst = diff;
                where = QPoint(x, y);
            }
        }
    }
    // Up to 2 of 255 levels are accepted, which leaves room for rounding in the antialiased edge.
    // The message names the worst pixel.
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("off by %1 at %2,%3").arg(worst).arg(where.x()).arg(where.y())));
}

// Texts far wider than their column must be cut with an ellipsis, while the total and the button
// of the row stay whole and in view.
void TestCustomers::longNamesStayInTheirColumnShare()
{
    const QString longName
        = QStringLiteral("Maria Aparecida dos Santos Albuquerque ").repeated(4) + QStringLiteral("Figueiredo");
    const QString longUnit = QStringLiteral("Unidade Shopping Center Norte Piso Superior ").repeated(3);
    const Json sales = Json::array({Json {{"id", 1}, {"created_at", "2024-03-05T14:00:00"},
        {"professional_name", longName.toStdString()}, {"total", 5000}}});
    const Json orders = Json::array({Json {{"order_date", "2024-03-06"}, {"unit_name", longUnit.toStdString()},
        {"professional_name", longName.toStdString()}, {"total", 12345.67}}});
    m_root->resize(1400, 800);
    CustomerDetails* info = openDetail(Json {{"name", "Ana"}, {"sales", sales}, {"orders", orders}});
    QVERIFY(info);
    GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("customer_detail_long_names"));
    for (const char* name : {"customerSalesTable", "customerOrdersTable"}) {
        auto* table = GuiHelpers::child<QFrame>(info, name, "the customer's details");
        QScrollArea* column = nullptr;
        // Climbs from the table to the nearest enclosing scroll area. If there is none the loop
        // ends at the top-level widget and the check below fails.
        for (QWidget* up = table->parentWidget(); up && !column; up = up->parentWidget())
            column = qobject_cast<QScrollArea*>(up);
        QVERIFY(column);
        // Laid out in the events after the reply.
        QTRY_VERIFY2(table->width() > 0 && table->width() <= column->viewport()->width(), name);
        QVERIFY2(!column->horizontalScrollBar()->isVisible(), name);
        const QList<QToolButton*> buttons = table->findChildren<QToolButton*>();
        // Each table has one row, and each row has one button.
        QCOMPARE(buttons.size(), 1);
        // Mapped to viewport coordinates, so that the check proves the button is visible without
        // scrolling.
        const QRect button(buttons.first()->mapTo(column->viewport(), QPoint(0, 0)), buttons.first()->size());
        QVERIFY2(column->viewport()->rect().contains(button), name);
        int elided = 0;
        bool total = false;
        for (const QLabel* cell : table->findChildren<QLabel*>()) {
            const QString text = cell->text();
            // U+2026 is the ellipsis character. What stands before it must be the beginning of the
            // original text, so nothing is cut out of the middle.
            if (text.endsWith(QChar(0x2026))) {
                ++elided;
                QVERIFY(longName.startsWith(text.chopped(1)) || longUnit.startsWith(text.chopped(1)));
            }
            // The total may not be shortened: it must equal the full formatted amount of this
            // table's row, taken from 5000 or 12345.67.
            if (text.startsWith(QStringLiteral("R$"))) {
                total = true;
                QCOMPARE(text,
                    CustomerReading::money(
                        table == info->findChild<QFrame*>("customerSalesTable") ? sales[0] : orders[0], "total"));
            }
            // Whole or elided, every text fits its cell.
            QVERIFY2(cell->fontMetrics().horizontalAdvance(text) <= cell->contentsRect().width(), qPrintable(text));
        }
        QVERIFY(total);
        // Sales have one long text, the professional, and orders have two, the unit and the
        // professional. The QByteArray makes this compare the characters and not the pointers.
        QCOMPARE(elided, name == QByteArray("customerSalesTable") ? 1 : 2);
    }
}

// Writes pictures for people to look at and skips itself unless a target folder is named.
void TestCustomers::screenshots()
{
    if (qEnvironmentVariableIsEmpty("BRISANEL_SCREENSHOT_DIR"))
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    CustomersScreen* page = showPage();
    QTest::qWait(50); // screenshots only, never run in CI: the first paint settles
    grab(QStringLiteral("customers-prompt.png"));
    page->searchField()->setText(QStringLiteral("ana"));
    QTRY_COMPARE(page->state(), CustomersScreen::State::List);
    QTest::qWait(50); // screenshots only: the cards are painted
    grab(QStringLiteral("customers-cards.png"));
    // The pointer moves to the middle of the first card, so that the next picture shows its hover
    // look.
    QTest::mouseMove(page->list()->viewport(), page->list()->visualRect(page->model()->index(0, 0)).center());
    QCoreApplication::processEvents(); // the hover and the layout it asked for are handled before the grab
    grab(QStringLiteral("customers-cards-hover.png"));
    // Fills nearly every field of the detail, so that the picture shows the layer with its
    // sections in use.
    Json sales = Json::array({detailSale(1), detailSale(2)});
    CustomerDetails* info = openDetail(Json {{"name", "ana souza"}, {"email", "ana@exemplo.com"}, {"balance", 1500},
        {"design_count", 7}, {"federal_tax_id", "12345678901"}, {"phone", "11999990000"}, {"birthdate", "1990-04-12"},
        {"gender", "F"}, {"note", "Prefere manhãs"}, {"address", "Rua A"}, {"number", 12}, {"city", "Campinas"},
        {"state", "SP"}, {"zip", "13000-000"}, {"sales", sales},
        {"orders",
            Json::array({Json {{"order_date", "2024-03-06"}, {"unit_name", "Centro"}, {"professional_name", "Caio"},
                {"total", 45.5}}})}});
    QVERIFY(info);
    QTest::qWait(50); // screenshots only: the dialog is laid out and painted
    grab(QStringLiteral("customer-detail.png"));
}

// Supplies main() with a QApplication, which widgets need. The include below brings in the
// generated meta-object code, required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestCustomers)
#include "tst_customers.moc"
