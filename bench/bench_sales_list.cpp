#include "app/views/sales/paged_sales_data_source.h"
#include "app/views/sales/sales_page_model.h"
#include "app/views/sales/sales_row_delegate.h"
#include "platform/app_settings.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "test_helpers.h"

#include <QHeaderView>
#include <QTableView>
#include <QtTest>

// One page of 1,000 sales in the sales table: the model reset, the layout and the painting of the rows in view.
class BenchSalesList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void resetLayoutPaint();

private:
    std::unique_ptr<BackendFixture> m_fx;
    QPointer<RootWindow> m_root;
    std::unique_ptr<QWidget> m_view;
    PagedSalesDataSource* m_source = nullptr;
    SalesPageModel* m_window = nullptr;
    QTableView* m_table = nullptr;
};

void BenchSalesList::initTestCase()
{
    m_fx = std::make_unique<BackendFixture>();
    m_root = GuiHelpers::showRoot();
    ApiCore::api = m_fx->backend.apiUrl();
    m_fx->signIn(QStringLiteral("tok"), 1);
    Json sales = Json::array();
    for (int i = 0; i < 1000; ++i) {
        sales.push_back(Json {{"id", 5000 - i}, {"status", i % 9 == 0 ? "CANCELED" : "DONE"}, {"total", "1234.56"},
            {"discount", "10.00"}, {"customer_name", "Cliente com um nome razoavelmente longo"},
            {"professional_name", "Ana"}, {"charged_name", "Bia"}, {"created_at", "2025-03-05T12:00:00-03:00"},
            {"sale_items",
                Json::array({Json {{"id", 1}, {"item_type", "Product"}, {"amount", i % 5 ? "10.00" : "0"},
                    {"quantity", 1}, {"used_points", i % 3}}})}});
    }
    m_fx->backend.onJson("GET", QStringLiteral("/sales"), 200, Json {{"sales", sales}, {"sales_length", 1000}});
    m_view = std::make_unique<QWidget>();
    m_view->resize(1400, 800);
    m_source = new PagedSalesDataSource(
        m_view.get(), QDateTime::currentDateTime(), std::nullopt, 1000, std::nullopt, {}, m_view.get());
    QTRY_VERIFY_WITH_TIMEOUT(m_source->saleAt(999).has_value(), 20000);
    m_window = new SalesPageModel(m_source, m_view.get());
    m_window->setWindow(0, 1000);
    m_table = new QTableView(m_view.get());
    m_table->setModel(m_window);
    m_table->setItemDelegate(new SalesRowDelegate(m_table));
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(44);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->resize(1400, 800);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void BenchSalesList::cleanupTestCase()
{
    m_view.reset();
    delete m_root;
    m_fx.reset();
}

void BenchSalesList::resetLayoutPaint()
{
    QBENCHMARK
    {
        m_window->setWindow(0, 1000);
        m_table->doItemsLayout();
        m_table->viewport()->repaint();
    }
    QCOMPARE(m_window->rowCount(), 1000);
}

QTEST_MAIN(BenchSalesList)
#include "bench_sales_list.moc"
