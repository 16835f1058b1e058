/*
 * Times a sales table on its own and then the whole sales screen, both fed by a fake back-end. The
 * set-up loads 1,000 sales into one table, which the first test resets and repaints without
 * touching the network again. The second test gives the back-end a page of ten and opens new
 * windows, alternating kinds through RoundTimings and waiting on each window's paint events. Qt
 * Test runs the slots in the order they are declared, and the second test hides the table the
 * first one paints, so their order matters.
 */
#include "app/views/sales/paged_sales_data_source.h"
#include "app/views/sales/sales_list_screen.h"
#include "app/views/sales/sales_page_model.h"
#include "app/views/sales/sales_row_delegate.h"
#include "app/views/sales/sales_table.h"
#include "bench_main.h"
#include "platform/app_settings.h"
#include "platform/ui/root_window.h"
#include "round_timings.h"
#include "support/gui_helpers.h"
#include "test_helpers.h"

#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

// One page of 1,000 sales in the sales table: the model reset, the layout and the painting of the rows in view.
// And the sales list screen opened until the frame that shows its first page is painted, round by round, next to a
// plain-Qt window that asks the same two replies and shows them in a QTableView over a QStandardItemModel.
class BenchSalesList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void resetLayoutPaint();
    void screenToPaintedFrame();

private:
    // Released last in cleanupTestCase, since the view and the windows talk to its back-end.
    std::unique_ptr<BackendFixture> m_fx;
    // A QPointer turns null if the window is destroyed elsewhere, so the delete in cleanupTestCase
    // cannot hit a dangling pointer.
    QPointer<RootWindow> m_root;
    std::unique_ptr<QWidget> m_view;
    // These three are plain pointers for the tests to use. They are built with m_view and are not
    // deleted one by one; the table is its child and goes with it.
    PagedSalesDataSource* m_source = nullptr;
    SalesPageModel* m_window = nullptr;
    QTableView* m_table = nullptr;
};

void BenchSalesList::initTestCase()
{
    m_fx = std::make_unique<BackendFixture>();
    m_root = GuiHelpers::showRoot();
    // Set after showRoot(), because the login page shown first applies the configured address and
    // would overwrite this one.
    ApiCore::api = m_fx->backend.apiUrl();
    m_fx->signIn(QStringLiteral("tok"), 1);
    Json sales = Json::array();
    // Ids run from 5000 down to 4001. Every ninth sale is canceled (i = 0, 9, ... 999, so 112 of
    // them), every fifth item has a zero amount and the used points cycle through 0, 1 and 2, so
    // the rows are not all alike.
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
    // The reply comes in through the event loop, which this macro keeps running. Waiting for index
    // 999, the last of the 1,000, keeps loading out of the later timings.
    QTRY_VERIFY_WITH_TIMEOUT(m_source->saleAt(999).has_value(), 20000);
    m_window = new SalesPageModel(m_source, m_view.get());
    m_window->setWindow(0, 1000);
    m_table = new QTableView(m_view.get());
    m_table->setModel(m_window);
    m_table->setItemDelegate(new SalesRowDelegate(m_table));
    m_table->verticalHeader()->hide();
    // Fixed heights spare the header from measuring rows by their content. At 44 pixels a row, 800
    // pixels have room for about 18 of the 1,000 rows, so painting covers only a small part of the
    // model.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(44);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->resize(1400, 800);
    m_view->show();
    // A widget that is not visible ignores repaint(), so the timed block needs the window on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void BenchSalesList::cleanupTestCase()
{
    // The view goes first, and its table with it, while the back-end it was loaded from still
    // exists.
    m_view.reset();
    delete m_root;
    m_fx.reset();
}

// doItemsLayout() and repaint() both do their work before they return, whereas a scheduled layout
// or an update() would fall outside the timed block.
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

namespace {
// Runs until `watched` has painted while `ready()` held and the event loop has come round once more (the frame is
// flushed within the paint's own event), or until 20 s have gone; true when it painted.
bool waitForPaintedFrame(QWidget* watched, const std::function<bool()>& ready)
{
    class Watch : public QObject {
    public:
        Watch(std::function<bool()> ready, QEventLoop* loop)
            : m_ready(std::move(ready))
            , m_loop(loop)
        {
        }
        // Set only in the deferred step, so it stays false when the time limit ends the loop.
        bool painted = false;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The readiness test runs on paint events only, and no more once it has held. Without
            // m_seen, a second paint before the timer fires would arm another one.
            if (event->type() == QEvent::Paint && !m_seen && m_ready()) {
                m_seen = true;
                // The filter sees the event before the widget handles it, so nothing is drawn yet
                // at this point. The zero timer fires once control is back in the event loop,
                // after the paint.
                QTimer::singleShot(0, this, [this] {
                    painted = true;
                    m_loop->quit();
                });
            }
            return false;
        }

    private:
        std::function<bool()> m_ready;
        // Not owned; the loop is declared before the watch in the function below and so outlives
        // it.
        QEventLoop* m_loop;
        bool m_seen = false;
    };
    QEventLoop loop;
    Watch watch(ready, &loop);
    watched->installEventFilter(&watch);
    // With the loop as its context, the timer is dropped when the function returns early and
    // cannot stop a later round's loop.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    watched->removeEventFilter(&watch);
    return watch.painted;
}

// The yardstick: the same two GETs on a plain manager, read with QJsonDocument into a combo box and a table.
class PlainSalesWindow : public QWidget {
public:
    // Both requests leave from the constructor, and their replies are handled once the event loop
    // runs. The manager is borrowed and must outlive the window; with the window as context,
    // neither handler runs after it is destroyed.
    PlainSalesWindow(QNetworkAccessManager* manager, const QString& api)
    {
        auto* column = new QVBoxLayout(this);
        m_people = new QComboBox(this);
        m_table = new QTableView(this);
        m_model = new QStandardItemModel(0, 5, this);
        m_table->setModel(m_model);
        m_table->verticalHeader()->hide();
        // The sales table's own row height, so that both sides fit a similar number of rows.
        m_table->verticalHeader()->setDefaultSectionSize(SalesTable::rowHeight);
        m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        column->addWidget(m_people);
        column->addWidget(m_table);
        QNetworkRequest people(QUrl(api + QStringLiteral("/users/employees")));
        people.setRawHeader("Authorization", "tok");
        QNetworkReply* peopleReply = manager->get(people);
        connect(peopleReply, &QNetworkReply::finished, this, [this, peopleReply] {
            // The reply is still emitting its signal, so it may only be deleted later; readAll()
            // below can still use it.
            peopleReply->deleteLater();
            m_people->addItem(QStringLiteral("Todos"));
            const QJsonArray users = QJsonDocument::fromJson(peopleReply->readAll())[QLatin1String("users")].toArray();
            for (const QJsonValue& user : users)
                m_people->addItem(user[QLatin1String("name")].toString());
        });
        QNetworkRequest sales(QUrl(api + QStringLiteral("/sales?page=1&per_page=10")));
        sales.setRawHeader("Authorization", "tok");
        QNetworkReply* salesReply = manager->get(sales);
        connect(salesReply, &QNetworkReply::finished, this, [this, salesReply] {
            salesReply->deleteLater();
            const QJsonArray rows = QJsonDocument::fromJson(salesReply->readAll())[QLatin1String("sales")].toArray();
            for (const QJsonValue& sale : rows) {
                QList<QStandardItem*> cells;
                cells << new QStandardItem(QString::number(sale[QLatin1String("id")].toInteger()))
                      << new QStandardItem(sale[QLatin1String("customer_name")].toString())
                      << new QStandardItem(sale[QLatin1String("professional_name")].toString())
                      << new QStandardItem(sale[QLatin1String("total")].toString())
                      << new QStandardItem(sale[QLatin1String("created_at")].toString());
                // The model takes ownership of the cells. All rows are added in one handler, so no
                // paint sees half a page.
                m_model->appendRow(cells);
            }
        });
    }
    QTableView* table() const { return m_table; }
    int rows() const { return m_model->rowCount(); }

private:
    QComboBox* m_people;
    QTableView* m_table;
    QStandardItemModel* m_model;
};
} // namespace

void BenchSalesList::screenToPaintedFrame()
{
    Json page = Json::array();
    for (int i = 0; i < 10; ++i)
        page.push_back(Json {{"id", 900 - i}, {"status", i % 4 == 0 ? "CANCELED" : "DONE"}, {"total", "1234.56"},
            {"discount", "10.00"}, {"customer_name", "Cliente com um nome razoavelmente longo"},
            {"professional_name", "Ana"}, {"charged_name", "Bia"}, {"created_at", "2025-03-05T12:00:00-03:00"},
            {"sale_items",
                Json::array({Json {
                    {"id", 1}, {"item_type", "Product"}, {"amount", "10.00"}, {"quantity", 1}, {"used_points", 0}}})}});
    m_fx->backend.onJson("GET", QStringLiteral("/sales"), 200, Json {{"sales", page}, {"sales_length", 1000}});
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200,
        Json {{"users",
            Json::array({Json {{"id", 3}, {"name", "Ana"}, {"profile", "PROFESSIONAL"}},
                Json {{"id", 4}, {"name", "Bia"}, {"profile", "OPERATOR"}}})}});
    // Keeps the 1,000-row table from being painted during the rounds.
    m_view->hide();

    // Both kinds are top-level windows of the same size, made and shown in the round, kept until all have run
    // so that no round pays for another's teardown.
    QNetworkAccessManager plainManager;
    // Owns every window of both kinds, and is declared after plainManager so that the windows are
    // destroyed before it.
    std::vector<std::unique_ptr<QWidget>> shown;
    int painted = 0;
    const int rounds = RoundTimings::rounds(30);
    const auto [ours, baseline] = RoundTimings::measure(
        rounds,
        [&](int) {
            auto* screen = new SalesListScreen;
            shown.emplace_back(screen);
            screen->resize(1400, 800);
            screen->show();
            SalesTable* list = screen->listView();
            // The bool counts as 1 or 0. Frames painted before the list reaches this state are let
            // through without ending the wait.
            painted += waitForPaintedFrame(list->table()->viewport(), [list] { return list->shownState() == 2; });
        },
        [&](int) {
            auto* window = new PlainSalesWindow(&plainManager, m_fx->backend.apiUrl());
            shown.emplace_back(window);
            window->resize(1400, 800);
            window->show();
            painted += waitForPaintedFrame(window->table()->viewport(), [window] { return window->rows() > 0; });
        });
    // Printed ahead of the final check, so the figures come out even when a round timed out.
    RoundTimings::print("sales list screen to its painted first page", rounds, ours, baseline);
    shown.clear();
    m_fx->backend.clearRequests();
    // One paint for each side in each round: 30 rounds must give 60, and every timeout takes one
    // away.
    QCOMPARE(painted, 2 * rounds);
}

BRISANEL_BENCH_MAIN(BenchSalesList)
#include "bench_sales_list.moc"
