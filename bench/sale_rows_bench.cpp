#include "app/controllers/sales_counter_state.h"
#include "app/views/sales/sale_rows_table.h"
#include "app/views/sales/sales_counter_screen.h"
#include "bench_main.h"
#include "bench_samples.h"
#include "platform/local_store.h"
#include "services/store_keys.h"
#include "test_helpers.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

// One change of a sale of 100 rows on the counter, as the operator waits for it: the state changes, the rows
// table and the sale card follow, and the whole page is painted. The baseline is a plain QTableView of the same
// size over a QStandardItemModel of 100 x 7 that changes one cell and is painted, in the same run.
class BenchSaleRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void oneChange();
    void cleanupTestCase();

private:
    std::unique_ptr<BackendFixture> m_fixture; // an empty store of its own
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<QTableView> m_baseline;
    std::unique_ptr<QStandardItemModel> m_baselineModel;
    SalesCounterScreen* m_screen = nullptr;
};

void BenchSaleRows::initTestCase()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 1);
    LocalStore::instance().set(QString(StoreKey::operatorId), 7);
    LocalStore::instance().set(QString(StoreKey::operatorName), "Caio Operador");
    m_fixture->backend.onJson("GET", QStringLiteral("/items"), 200,
        Json {{"items", Json::array({{{"id", 1}, {"name", "Corte"}, {"amount", "50.00"}, {"item_type", "Service"}}})}});
    m_fixture->backend.onJson("GET", QStringLiteral("/cashiers/check"), 200,
        Json {{"cashier", 42}, {"entries", Json::array()}, {"sales", Json::array()}});
    m_fixture->backend.onJson("GET", QStringLiteral("/customers/5"), 200,
        Json {{"customer", {{"id", 5}, {"balance", 12000}, {"design_count", 7}, {"birthdate", "1990-01-10"}}}});

    m_window = std::make_unique<QWidget>();
    m_window->resize(1400, 800);
    m_screen = new SalesCounterScreen(m_window.get());
    m_screen->setGeometry(0, 0, 1400, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    SalesCounterState* state = m_screen->state();
    QTRY_VERIFY(!state->cardProducts().empty());
    state->handleSelectedProfessional(4, QStringLiteral("Bianca Souza"), std::nullopt);
    state->handleSelectedCustomer(5, QStringLiteral("Ana Paula Ferreira"));
    QTRY_VERIFY(state->customerDetails().contains("balance"));
    for (int i = 0; i < 100; ++i) {
        state->addSaleRow(QStringLiteral("Item de teste número %1 com nome longo").arg(i), 1 + i % 3, 1000 + i,
            i % 3 == 0 ? QStringLiteral("Combo") : QStringLiteral("Service"), i % 4 == 0 ? 4000 : 0, 19.9 + i, 10,
            i % 5 == 0 ? 0 : 5000 + i, QString(), std::nullopt);
    }
    QCoreApplication::processEvents();

    m_baselineModel = std::make_unique<QStandardItemModel>(100, 7);
    for (int r = 0; r < 100; ++r) {
        for (int c = 0; c < 7; ++c)
            m_baselineModel->setItem(r, c, new QStandardItem(QStringLiteral("R$ %1,%2").arg(r).arg(c)));
    }
    m_baseline = std::make_unique<QTableView>();
    m_baseline->setModel(m_baselineModel.get());
    m_baseline->resize(m_screen->rowsTable()->size());
    m_baseline->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_baseline.get()));
}

void BenchSaleRows::oneChange()
{
    // Two ways to count the painting: the whole page painted again (its layouts settled first), and what the
    // event loop paints of what the change marked dirty. The baseline does the same for its one cell.
    BenchSamples wholePage;
    BenchSamples wholeBaseline;
    BenchSamples dirtyPage;
    BenchSamples dirtyBaseline;
    SalesCounterState* state = m_screen->state();
    const int rounds = benchRounds(200);
    QCoreApplication::processEvents();
    for (int i = 0; i < rounds; ++i) {
        const int row = i % 100;
        wholePage.time([&] {
            state->increaseQuantity(row);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            m_screen->repaint();
        });
        wholeBaseline.time([&] {
            m_baselineModel->item(row, 3)->setText(QString::number(i));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            m_baseline->viewport()->repaint();
        });
        dirtyPage.time([&] {
            state->decreaseQuantity(row);
            QCoreApplication::processEvents();
        });
        dirtyBaseline.time([&] {
            m_baselineModel->item(row, 3)->setText(QString::number(-i));
            QCoreApplication::processEvents();
        });
    }
    QCOMPARE(m_screen->rowsTable()->rowsModel()->rowCount(), 100);
    benchPrintHeader();
    benchPrintRow("counter: one change of 100 rows, whole page", wholePage, wholeBaseline);
    benchPrintRow("counter: one change, event loop paints", dirtyPage, dirtyBaseline);
}

void BenchSaleRows::cleanupTestCase()
{
    m_baseline.reset();
    // The counter stays registered with the app's singletons until exit: it goes with the process.
    m_window->hide();
    (void)m_window.release();
}

BRISANEL_BENCH_MAIN(BenchSaleRows)
#include "sale_rows_bench.moc"
