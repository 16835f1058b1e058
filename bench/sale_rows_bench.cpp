#include "app/controllers/sales_counter_state.h"
#include "app/views/sales/sale_rows_table.h"
#include "test_helpers.h"

#include <QtTest>

#include <memory>

// One change of a sale of 100 rows: the rows table's model is built again and the rows in view are painted.
class BenchSaleRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rebuildAfterOneChange();

private:
    std::unique_ptr<BackendFixture> m_fixture; // an empty store of its own
    std::unique_ptr<QWidget> m_window;
    SalesCounterState* m_state = nullptr;
    SaleRowsTable* m_table = nullptr;
};

void BenchSaleRows::initTestCase()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1400, 800);
    m_state = new SalesCounterState(m_window.get());
    for (int i = 0; i < 100; ++i) {
        m_state->addSaleRow(QStringLiteral("Item de teste número %1 com nome longo").arg(i), 1 + i % 3, 1000 + i,
            i % 3 == 0 ? QStringLiteral("Combo") : QStringLiteral("Service"), i % 4 == 0 ? 4000 : 0, 19.9 + i, 10,
            i % 5 == 0 ? 0 : 5000 + i, QString(), std::nullopt);
    }
    m_table = new SaleRowsTable(m_state, {}, m_window.get());
    m_table->setGeometry(0, 0, 900, 500);
    connect(m_state, &SalesCounterState::rowsChanged, m_table, &SaleRowsTable::rebuild);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void BenchSaleRows::rebuildAfterOneChange()
{
    int row = 0;
    QBENCHMARK
    {
        m_state->increaseQuantity(row++ % 100);
        m_table->viewport()->repaint();
    }
    QCOMPARE(m_table->rowsModel()->rowCount(), 100);
}

QTEST_MAIN(BenchSaleRows)
#include "sale_rows_bench.moc"
