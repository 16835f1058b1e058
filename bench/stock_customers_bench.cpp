#include "app/views/customer/customer_list_model.h"
#include "app/views/customer/customers_screen.h"
#include "app/views/stock/product_table_model.h"
#include "app/views/stock/products_screen.h"
#include "app/views/stock/products_table.h"
#include "app/views/stock/supplies_screen.h"
#include "app/views/stock/supplies_table.h"
#include "app/views/stock/supplies_table_model.h"
#include "platform/app_settings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "test_helpers.h"

#include <QLineEdit>
#include <QListView>
#include <QTableView>
#include <QtTest>

// The customer list and the two stock lists at 1,000 rows: a search reply applied and painted, and one
// keystroke of the local filters with the table repainted.
class BenchStockCustomers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void customersReplyApplied();
    void suppliesKeystroke();
    void productsKeystroke();

private:
    std::unique_ptr<BackendFixture> m_fx;
    QPointer<RootWindow> m_root;
};

namespace {
const char* benchWords[] = {"Cola", "Parafina", "Luva", "Esmalte", "Shampoo", "Toalha", "Lixa", "Gel"};

void benchKeystrokes(QLineEdit* edit, QAbstractItemView* view)
{
    edit->setText(QStringLiteral("pa"));
    edit->setCursorPosition(2);
    bool typed = false;
    QBENCHMARK
    {
        QTest::keyClick(edit, typed ? Qt::Key_Backspace : Qt::Key_R);
        typed = !typed;
        view->doItemsLayout();
        view->viewport()->repaint();
    }
}
} // namespace

void BenchStockCustomers::initTestCase()
{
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
        supplies.push_back(Json {{"id", i + 1}, {"name", name}, {"available", i % 50}, {"minimum_quantity", 5}});
        products.push_back(
            Json {{"id", i + 1}, {"name", name}, {"available", double(i % 9)}, {"amount", "19.90"}, {"photo_url", ""}});
    }
    m_fx->backend.onJson("GET", QStringLiteral("/materials"), 200, Json {{"materials", supplies}});
    m_fx->backend.onJson("GET", QStringLiteral("/products"), 200, Json {{"products", products}});
}

void BenchStockCustomers::cleanupTestCase()
{
    delete m_root;
    m_fx.reset();
}

void BenchStockCustomers::customersReplyApplied()
{
    Json reply = Json::array();
    for (int i = 0; i < 1000; ++i)
        reply.push_back(Json {{"id", i + 1}, {"name", "Cliente " + std::to_string(i)},
            {"federal_tax_id", "123456789" + std::to_string(i % 100)}, {"phone", "1199999" + std::to_string(i)},
            {"email", "cliente" + std::to_string(i) + "@exemplo.com"}});
    auto* page = new CustomersScreen;
    Navigator::instance().push(page);
    QListView* list = page->list();
    page->model()->setCustomers({Customer {}});
    QBENCHMARK
    {
        std::vector<Customer> customers;
        customers.reserve(reply.size());
        for (const Json& item : reply)
            customers.push_back(Customer::fromJson(item));
        page->model()->setCustomers(std::move(customers));
        list->doItemsLayout();
        list->viewport()->repaint();
    }
    QCOMPARE(page->model()->rowCount(), 1000);
}

void BenchStockCustomers::suppliesKeystroke()
{
    auto* page = new SuppliesScreen;
    Navigator::instance().push(page);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 20000);
    benchKeystrokes(page->search(), page->listView()->table());
    QVERIFY(page->listView()->model()->rowCount() > 0);
}

void BenchStockCustomers::productsKeystroke()
{
    auto* page = new ProductsScreen;
    Navigator::instance().push(page);
    QTRY_COMPARE_WITH_TIMEOUT(page->listView()->source()->rowCount(), 1000, 20000);
    benchKeystrokes(page->search(), page->listView()->table());
    QVERIFY(page->listView()->source()->rowCount() > 0);
}

QTEST_MAIN(BenchStockCustomers)
#include "stock_customers_bench.moc"
