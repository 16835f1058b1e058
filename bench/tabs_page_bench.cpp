/*
 * Builds the tabs page once against a back-end with prepared replies, and beside it a list view of
 * matching texts, then reuses both for every measurement. Setup has to finish loading and choose
 * the page size first, because keystroke and scrollStep work on the shared m_page and m_baseline.
 * Each round times the page and then the baseline into separate sample sets, which are printed
 * together as one row.
 */
#include "app/controllers/tabs_controller.h"
#include "app/views/tabs/tabs_card_grid.h"
#include "app/views/tabs/tabs_page.h"
#include "bench_main.h"
#include "bench_samples.h"
#include "platform/controller_registry.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "test_helpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QtTest>

// The orders page over 1,000 loaded tabs (BRISANEL_BENCH_TABS) at page size 50: one keystroke of the local search
// (filter, the page's cards, the labels and the painting of the cards in view), and one scroll step of the grid.
// Each is timed one step at a time next to a plain QListView over a QSortFilterProxyModel of the same texts, the
// same size, doing the same step in the same run.
class BenchTabsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void keystroke_data();
    void keystroke();
    void scrollStep();

private:
    QString label(const QString& what) const;

    int m_count = 1000;
    // Source, proxy and view are declared in this order so that destruction, which runs in
    // reverse, takes the view before its model and the proxy before its source. Neither setModel
    // nor setSourceModel takes ownership.
    std::unique_ptr<QStringListModel> m_baselineSource;
    std::unique_ptr<QSortFilterProxyModel> m_baselineProxy;
    std::unique_ptr<QListView> m_baseline;
    std::unique_ptr<BackendFixture> m_fx;
    // QPointer, as no smart pointer here owns these widgets: the root is deleted by hand in
    // cleanupTestCase and the page is handed to the Navigator.
    QPointer<RootWindow> m_root;
    QPointer<TabsPage> m_page;
};

QString BenchTabsPage::label(const QString& what) const
{
    // The English locale groups thousands, so 1000 gives "tabs, 1,000: ". The rest is appended
    // after arg(), so a percent sign in it stays literal.
    return QStringLiteral("tabs, %1: ").arg(QLocale(QLocale::English).toString(m_count)) + what;
}

void BenchTabsPage::initTestCase()
{
    bool sized = false;
    // A missing or non-numeric variable leaves sized false; that, zero or a negative number keeps
    // the default count.
    const int asked = qEnvironmentVariableIntValue("BRISANEL_BENCH_TABS", &sized);
    if (sized && asked > 0)
        m_count = asked;
    m_fx = std::make_unique<BackendFixture>();
    m_root = GuiHelpers::showRoot();
    ApiCore::api = m_fx->backend.apiUrl();
    m_fx->signIn(QStringLiteral("tok"), 1);
    const char* names[] = {"Ana", "Bruna", "Carla", "Diego", "Eduardo", "Fábio", "Gabriela", "Helena"};
    Json tabs = Json::array();
    for (int i = 1; i <= m_count; ++i) {
        Json items = Json::array();
        // One to six items per tab: i = 5 gives six, i = 6 gives one. As k stays below 10, i * 10
        // + k never repeats across tabs.
        for (int k = 0; k < 1 + i % 6; ++k)
            items.push_back({{"id", i * 10 + k}, {"item_id", k}, {"quantity", 1 + k},
                {"item", {{"name", "Serviço " + std::to_string(k)}}}});
        tabs.push_back({{"id", i}, {"daily_number", i}, {"status", "OPEN"}, {"total", 10.5 * i}, {"customer_id", i},
            {"customer_name", names[i % 8]}, {"professional_id", 3}, {"professional_name", "Ana"},
            {"updated_at", "2025-03-05T14:00:00Z"}, {"tab_items", items}});
    }
    // Registered before the page exists, so its first requests already find their replies.
    m_fx->backend.onJson("GET", QStringLiteral("/tabs"), 200, tabs);
    m_fx->backend.onJson("GET", QStringLiteral("/items"), 200, Json {{"items", Json::array()}});
    m_fx->backend.onJson("GET", QStringLiteral("/users/employees"), 200, Json {{"users", Json::array()}});
    m_page = new TabsPage;
    Navigator::instance().push(m_page);
    QTRY_COMPARE_WITH_TIMEOUT(TabsController::instance().orders().size(), size_t(m_count), 120000);
    // The orders can all be there while the loading flag is still up, so both are awaited.
    QTRY_VERIFY(!TabsController::instance().isLoading());
    auto* sizes = m_page->findChild<QComboBox*>(QStringLiteral("ordersPageSizeComboBox"));
    sizes->setCurrentIndex(sizes->findText(QStringLiteral("50")));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it
    // is sent by hand.
    Q_EMIT sizes->activated(sizes->currentIndex());

    QStringList texts;
    for (int i = 1; i <= m_count; ++i)
        texts << QStringLiteral("Comanda %1 Cliente: %2 Profissional: Ana").arg(i).arg(QString::fromUtf8(names[i % 8]));
    m_baselineSource = std::make_unique<QStringListModel>(texts);
    m_baselineProxy = std::make_unique<QSortFilterProxyModel>();
    m_baselineProxy->setSourceModel(m_baselineSource.get());
    m_baselineProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_baseline = std::make_unique<QListView>();
    // Lets the view measure one row and reuse its size for the rest.
    m_baseline->setUniformItemSizes(true);
    m_baseline->setModel(m_baselineProxy.get());
    m_baseline->resize(m_page->grid()->size());
    m_baseline->show();
    // Painting needs an exposed window; before that, repaint could measure nothing.
    QVERIFY(QTest::qWaitForWindowExposed(m_baseline.get()));
}

void BenchTabsPage::cleanupTestCase()
{
    // Windows go first, then the registered controllers, and the back-end fixture last.
    m_baseline.reset();
    delete m_root;
    ControllerRegistry::instance().clearForTests();
    m_fx.reset();
}

void BenchTabsPage::keystroke_data()
{
    QTest::addColumn<QString>("text");
    // In the baseline texts "a" is in every row, through "Comanda". "gab" finds only Gabriela,
    // where i % 8 is 6: 125 rows of 1,000.
    QTest::newRow("many match") << QStringLiteral("a");
    QTest::newRow("few match") << QStringLiteral("gab");
    QTest::newRow("none match") << QStringLiteral("zzz");
}

void BenchTabsPage::keystroke()
{
    QFETCH(QString, text);
    auto* search = m_page->findChild<QLineEdit*>(QStringLiteral("ordersSearchLineEdit"));
    BenchSamples page;
    BenchSamples baseline;
    const int rounds = benchRounds(40);
    for (int i = 0; i < rounds; ++i) {
        // Only the key that filters is timed; clearing the field between rounds is not.
        page.time([&] {
            search->setText(text);
            // repaint() paints before it returns; update() would only queue the painting and leave
            // it out of the sample.
            m_page->grid()->viewport()->repaint();
        });
        // QLineEdit reports no change when given the text it already holds, so without clearing,
        // later rounds would filter nothing.
        search->clear();
        m_page->grid()->viewport()->repaint();
        baseline.time([&] {
            m_baselineProxy->setFilterFixedString(text);
            m_baseline->viewport()->repaint();
        });
        m_baselineProxy->setFilterFixedString(QString());
        m_baseline->viewport()->repaint();
    }
    benchPrintHeader();
    benchPrintRow(qPrintable(label(QStringLiteral("filter keystroke (") + QString::fromUtf8(QTest::currentDataTag())
                      + QLatin1Char(')'))),
        page, baseline);
}

void BenchTabsPage::scrollStep()
{
    QScrollBar* bar = m_page->grid()->verticalScrollBar();
    // With no range to scroll, each step would stay at 0 and only the repaint would be timed.
    QVERIFY(bar->maximum() > 0);
    QScrollBar* baselineBar = m_baseline->verticalScrollBar();
    QVERIFY(baselineBar->maximum() > 0);
    BenchSamples page;
    BenchSamples baseline;
    const int rounds = benchRounds(200);
    // Moves by the bar's own single step and returns to the top when the next step would pass the
    // end: with step 20 and maximum 100, 80 goes to 100, then 100 goes to 0.
    auto step = [](QScrollBar* scroll) {
        scroll->setValue(
            scroll->value() + scroll->singleStep() > scroll->maximum() ? 0 : scroll->value() + scroll->singleStep());
    };
    for (int i = 0; i < rounds; ++i) {
        page.time([&] {
            step(bar);
            m_page->grid()->viewport()->repaint();
        });
        baseline.time([&] {
            step(baselineBar);
            m_baseline->viewport()->repaint();
        });
    }
    benchPrintHeader();
    benchPrintRow(qPrintable(label(QStringLiteral("one scroll step"))), page, baseline);
}

BRISANEL_BENCH_MAIN(BenchTabsPage)
#include "tabs_page_bench.moc"
