/*
 * Measures how long the customer and stock screens take to show a change, against plain Qt widgets
 * fed with the same names. initTestCase() points the program at a local backend and gives it 1000
 * supplies and 1000 products; each test then pushes its screen, waits for the data, and hands one
 * action for ours and one for the baseline to RoundTimings::measure(), which alternates them.
 * Every action ends in a forced repaint, so painting falls inside the timed span. Loading, window
 * exposure and the first filter text are kept outside it.
 */
#include "app/views/customer/customer_list_model.h"
#include "app/views/customer/customers_screen.h"
#include "app/views/stock/product_table_model.h"
#include "app/views/stock/products_screen.h"
#include "app/views/stock/products_table.h"
#include "app/views/stock/supplies_screen.h"
#include "app/views/stock/supplies_table.h"
#include "app/views/stock/supplies_table_model.h"
#include "bench_main.h"
#include "platform/app_settings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "round_timings.h"
#include "support/gui_helpers.h"
#include "test_helpers.h"

#include <QLineEdit>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringListModel>
#include <QTableView>
#include <QtTest>

// The customer list at 1,000 and 10,000 cards (a search reply applied and painted, and a search keystroke
// answered and painted, each next to a plain-Qt list), and the two stock lists at 1,000 rows: one keystroke of
// the local filters with the table repainted, next to a plain table filtered by a linear scan.
class BenchStockCustomers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void customers_data();
    void customers();
    void suppliesKeystroke();
    void productsKeystroke();

private:
    std::unique_ptr<BackendFixture> m_fx;
    // Turns null by itself if the window is deleted elsewhere, so the delete in cleanupTestCase()
    // cannot hit a stale pointer.
    QPointer<RootWindow> m_root;
};

namespace {
// Only "Parafina" contains "pa" or "par", so in the plain list both queries keep the same 125 of
// 1000 names and each round paints an equal amount.
const char* benchWords[] = {"Cola", "Parafina", "Luva", "Esmalte", "Shampoo", "Toalha", "Lixa", "Gel"};

// Every round is one keystroke of the local filter, "pa" + "r" or the Backspace that takes it away, the table
// laid out and painted; next to a plain QTableView whose names are filtered by a linear scan, the same size.
void benchKeystrokes(const char* what, QLineEdit* edit, QAbstractItemView* view)
{
    // The same word and number as in the records of initTestCase(), so both sides filter the same
    // text.
    QStringList names;
    for (int i = 0; i < 1000; ++i)
        names << QString::fromLatin1(benchWords[i % 8]) + QLatin1Char(' ') + QString::number(i);
    // Owns the edit, the view and the model as children, and takes them along when the function
    // returns.
    QWidget plain;
    auto* plainEdit = new QLineEdit(&plain);
    auto* plainView = new QTableView(&plain);
    auto* shown = new QStringListModel(&plain);
    plainView->setModel(shown);
    QObject::connect(plainEdit, &QLineEdit::textChanged, shown, [names, shown](const QString& typed) {
        const QString query = typed.toLower();
        QStringList matching;
        for (const QString& name : names)
            if (name.toLower().contains(query))
                matching << name;
        shown->setStringList(matching);
    });
    plainEdit->setGeometry(0, 0, view->width(), 40);
    plainView->setGeometry(0, 40, view->width(), view->height());
    plain.resize(view->width(), view->height() + 40);
    plain.show();
    (void)QTest::qWaitForWindowExposed(&plain);

    // Puts both fields at "pa" before timing starts. Round 0 then types "r" for "par", round 1
    // removes it, and so on, so the text never grows however many rounds are run.
    for (QLineEdit* e : {edit, plainEdit}) {
        e->setText(QStringLiteral("pa"));
        e->setCursorPosition(2);
    }
    const auto type = [](QLineEdit* e, QAbstractItemView* v, int round) {
        QTest::keyClick(e, round % 2 ? Qt::Key_Backspace : Qt::Key_R);
        // Layout and painting are normally put off to the event loop; doing both here keeps them
        // inside the measured round.
        v->doItemsLayout();
        v->viewport()->repaint();
    };
    const int rounds = RoundTimings::rounds(200);
    const auto [ours, baseline] = RoundTimings::measure(
        rounds, [&](int round) { type(edit, view, round); }, [&](int round) { type(plainEdit, plainView, round); });
    RoundTimings::print(what, rounds, ours, baseline);
}
} // namespace

void BenchStockCustomers::initTestCase()
{
    // Comes first because the backend's address is needed for the settings and for ApiCore::api
    // below.
    m_fx = std::make_unique<BackendFixture>();
    AppSettings::current().apiUrl = m_fx->backend.apiUrl();
    m_root = GuiHelpers::showRoot();
    m_root->resize(1400, 800);
    ApiCore::api = m_fx->backend.apiUrl();
    m_fx->signIn(QStringLiteral("tok"), 1);
    Json supplies = Json::array();
    Json products = Json::array();
    for (int i = 0; i < 1000; ++i) {
        const std::string name = std::string(benchWords[i % 8]) + " " + std::to_string(i);
        // Stock runs from 0 to 49 against a minimum of 5, so 100 of the 1000 supplies are below
        // their minimum.
        supplies.push_back(Json {{"id", i + 1}, {"name", name}, {"available", i % 50}, {"minimum_quantity", 5}});
        products.push_back(
            Json {{"id", i + 1}, {"name", name}, {"available", double(i % 9)}, {"amount", "19.90"}, {"photo_url", ""}});
    }
    m_fx->backend.onJson("GET", QStringLiteral("/materials"), 200, Json {{"materials", supplies}});
    m_fx->backend.onJson("GET", QStringLiteral("/products"), 200, Json {{"products", products}});
}

void BenchStockCustomers::cleanupTestCase()
{
    // The window goes first, while the backend that ApiCore::api points at still exists.
    delete m_root;
    m_fx.reset();
}

namespace {
// Ids start at 1 and names at "Cliente 0". Every name contains the text typed in customers(). The
// tax id repeats every 100 customers, so it does not identify one.
Json benchCustomers(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(Json {{"id", i + 1}, {"name", "Cliente " + std::to_string(i)},
            {"federal_tax_id", "123456789" + std::to_string(i % 100)}, {"phone", "1199999" + std::to_string(i)},
            {"email", "cliente" + std::to_string(i) + "@exemplo.com"}});
    return list;
}

// A record without a name still gives an empty entry, so the plain list keeps as many rows as the
// reply has records.
QStringList benchCustomerNames(const Json& list)
{
    QStringList names;
    names.reserve(qsizetype(list.size()));
    for (const Json& item : list)
        names.append(QString::fromStdString(item.value("name", std::string())));
    return names;
}

// Spins the event loop until done() holds, without QTest::qWaitFor's naps between passes.
bool benchSpinUntil(const std::function<bool()>& done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// A plain-Qt customers list: a QListView over the names in a QStringListModel, the size of ours.
struct PlainCustomerList {
    // The view gets exactly the given size, with the 40 pixels of the search field added above it,
    // so both lists paint the same area. Uniform item sizes spare Qt from measuring each row.
    explicit PlainCustomerList(const QSize& size)
    {
        edit = new QLineEdit(&window);
        view = new QListView(&window);
        names = new QStringListModel(&window);
        view->setModel(names);
        view->setUniformItemSizes(true);
        edit->setGeometry(0, 0, size.width(), 40);
        view->setGeometry(0, 40, size.width(), size.height());
        window.resize(size.width(), size.height() + 40);
        window.show();
    }
    void paint()
    {
        view->doItemsLayout();
        view->viewport()->repaint();
    }
    // A member by value that parents the three widgets and models below, so they are destroyed
    // with it.
    QWidget window;
    QLineEdit* edit;
    QListView* view;
    QStringListModel* names;
};
} // namespace

// Qt Test runs customers() once for each row, with its count.
void BenchStockCustomers::customers_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("1000") << 1000;
    QTest::newRow("10000") << 10000;
}

// A search typed, its reply in: then, per round, the reply read, applied and the visible cards painted.
void BenchStockCustomers::customers()
{
    QFETCH(int, count);
    const Json reply = benchCustomers(count);
    m_fx->backend.onJson("GET", QStringLiteral("/customers"), 200, Json {{"customers", reply}});
    auto* page = new CustomersScreen;
    Navigator::instance().push(page);
    QListView* list = page->list();
    QTest::keyClicks(page->searchField(), QStringLiteral("Cliente"));
    // The screen must hold all the customers and show its list before anything is timed, or the
    // first rounds would measure loading or an unpainted view.
    QTRY_COMPARE_WITH_TIMEOUT(page->model()->rowCount(), count, 20000);
    QTRY_COMPARE(page->state(), CustomersScreen::State::List);
    QVERIFY(list->isVisible());
    PlainCustomerList plain(list->size());
    QVERIFY(QTest::qWaitForWindowExposed(&plain.window));

    const int rounds = RoundTimings::rounds(200);
    const auto [applied, appliedBaseline] = RoundTimings::measure(
        rounds,
        [&](int) {
            // Each round builds the customers anew from the JSON, because the vector is moved into
            // the model. The JSON is already in memory, so neither the network nor the parsing of
            // its text is counted here.
            std::vector<Customer> customers;
            customers.reserve(reply.size());
            for (const Json& item : reply)
                customers.push_back(Customer::fromJson(item));
            page->model()->setCustomers(std::move(customers));
            list->doItemsLayout();
            list->viewport()->repaint();
        },
        [&](int) {
            plain.names->setStringList(benchCustomerNames(reply));
            plain.paint();
        });
    RoundTimings::print(qPrintable(QStringLiteral("%1 customers: reply applied and painted").arg(count)), rounds,
        applied, appliedBaseline);
    QCOMPARE(page->model()->rowCount(), count);

    // A keystroke the user waits on: the request, the reply read and applied, the cards painted. The baseline
    // sends the same request with a plain QNetworkAccessManager and shows the names.
    QNetworkAccessManager network;
    int plainResets = 0;
    connect(plain.edit, &QLineEdit::textChanged, &plain.window, [&](const QString& text) {
        QUrl url(m_fx->backend.apiUrl() + QStringLiteral("/customers"));
        url.setQuery(QStringLiteral("search=") + QString::fromUtf8(QUrl::toPercentEncoding(text)));
        QNetworkReply* sent = network.get(QNetworkRequest(url));
        // sent is captured by value because this lambda runs after the textChanged handler has
        // returned and its local variable is gone. The window as context ends the connection when
        // the plain list is destroyed.
        connect(sent, &QNetworkReply::finished, &plain.window, [&, sent] {
            sent->deleteLater();
            const Json body = Json::parse(sent->readAll().toStdString(), nullptr, false);
            plain.names->setStringList(benchCustomerNames(body.value("customers", Json::array())));
            plain.paint();
            // Counted after the painting, so the wait below cannot end before the new names are on
            // screen.
            ++plainResets;
        });
    });
    // The row count is the same after every reply and cannot show that a new one came in, so model
    // resets are counted instead.
    int resets = 0;
    connect(page->model(), &QAbstractItemModel::modelReset, page, [&] { ++resets; });
    bool arrived = true;
    const int keys = RoundTimings::rounds(100);
    const auto [keystroke, keystrokeBaseline] = RoundTimings::measure(
        keys,
        [&](int round) {
            // Read before the key is sent, so a reset that happens while the key is being handled
            // still counts as the answer.
            const int before = resets;
            QTest::keyClick(page->searchField(), round % 2 ? Qt::Key_Backspace : Qt::Key_S);
            // The wait stands before the && so that it still runs after an earlier timeout; the
            // other way round, one miss would skip all later waits and shorten their times.
            arrived = benchSpinUntil([&] { return resets > before && page->state() == CustomersScreen::State::List; })
                && arrived;
            list->viewport()->repaint();
        },
        [&](int round) {
            const int before = plainResets;
            QTest::keyClick(plain.edit, round % 2 ? Qt::Key_Backspace : Qt::Key_S);
            arrived = benchSpinUntil([&] { return plainResets > before; }) && arrived;
        });
    RoundTimings::print(qPrintable(QStringLiteral("%1 customers: a search keystroke painted").arg(count)), keys,
        keystroke, keystrokeBaseline);
    // Checked once at the end, since a QVERIFY inside a timed lambda would leave only that lambda
    // and not the test.
    QVERIFY(arrived);
    QCOMPARE(page->model()->rowCount(), count);
}

void BenchStockCustomers::suppliesKeystroke()
{
    auto* page = new SuppliesScreen;
    Navigator::instance().push(page);
    // Filtering starts only when loading is over, so no round is timed on a table that is still
    // being filled.
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 20000);
    benchKeystrokes("1000 supplies: a filter keystroke painted", page->search(), page->listView()->table());
    // Guards against having timed an empty table: the last filter text must still match some
    // supplies.
    QVERIFY(page->listView()->model()->rowCount() > 0);
}

void BenchStockCustomers::productsKeystroke()
{
    auto* page = new ProductsScreen;
    Navigator::instance().push(page);
    // Waits for all 1000 products in the source model, so the filter works on the full list from
    // the first key.
    QTRY_COMPARE_WITH_TIMEOUT(page->listView()->source()->rowCount(), 1000, 20000);
    benchKeystrokes("1000 products: a filter keystroke painted", page->search(), page->listView()->table());
    QVERIFY(page->listView()->source()->rowCount() > 0);
}

BRISANEL_BENCH_MAIN(BenchStockCustomers)
#include "stock_customers_bench.moc"
