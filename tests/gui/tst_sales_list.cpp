/*
 * Drives the sales list against a fake HTTP backend and checks which pages it asks for, what its
 * table and drop-downs show, and when and how a sale can be canceled. Before each test a signed-in
 * session, a fixed clock, a root window and a default employees reply are set up. A test registers
 * its "/sales" reply first and only then builds a screen, a table or a bare data source, because
 * building one starts the first read. It then waits on visible state and compares the requests the
 * backend recorded. Clock, access rights, controllers and the local store are shared by the whole
 * process, so tests prepare what they depend on.
 */
#include "app/controllers/sales_controller.h"
#include "app/helpers/access_rights.h"
#include "app/helpers/route_names.h"
#include "app/services/global_error_dialog.h"
#include "app/views/sales/paged_sales_data_source.h"
#include "app/views/sales/sales_list_screen.h"
#include "app/views/sales/sales_table.h"
#include "app/widgets/table_pager.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/controller_registry.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"
#include "support/time_zone.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using GuiHelpers::layersWith;

namespace {

// Serves both as the clock's time and as the date filter given to lists, so the query sent holds
// exactly "2025-03-05 14:00:00.000".
const QDateTime listNow(QDate(2025, 3, 5), QTime(14, 0, 0));

// One sale as the backend sends it. With std::nullopt the "cashier_id" key is left out altogether,
// not sent as null; the default 5 matches the register the cancel tests store.
Json listSale(qint64 id, const char* status = "DONE", std::optional<qint64> cashier = 5)
{
    Json sale {{"id", id}, {"status", status}, {"total", 100}, {"discount", 0}, {"customer_name", "Ana"},
        {"created_at", "2025-03-05T12:00:00-03:00"},
        {"sale_items",
            Json::array({Json {
                {"id", 1}, {"item_type", "Product"}, {"amount", "10.00"}, {"quantity", 1}, {"used_points", 0}}})}};
    if (cashier)
        sale["cashier_id"] = *cashier;
    return sale;
}

// Ids go down from firstId, as a list sorted by id descending has them: listPage(30, 3, 3) holds
// 30, 29, 28. The total is independent of count, so listPage(100, 10, 23) is one page of ten out
// of 23. The fake backend gives this same page whatever page number is asked.
Json listPage(qint64 firstId, int count, qint64 total)
{
    Json sales = Json::array();
    for (int i = 0; i < count; ++i)
        sales.push_back(listSale(firstId - i));
    return Json {{"sales", sales}, {"sales_length", total}};
}

// Page and size of each recorded list read, such as "2/10", in the order the backend holds them.
// Only reads since the last clearRequests() are there.
QStringList pagesAsked(const FakeBackend& backend)
{
    QStringList pages;
    for (const auto& request : backend.requestsTo("GET", QStringLiteral("/sales")))
        pages << request.queryValue(QStringLiteral("page")) + QLatin1Char('/')
                + request.queryValue(QStringLiteral("per_page"));
    return pages;
}

// Qt's model contract checked on every change of the model from now on.
void checkModel(QAbstractItemModel* model)
{
    // The tester is a child of the model it watches and is deleted with it. A list renewed with
    // other models needs a new call.
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

// Lets the calls already queued run (a page read on a repaint is asked for after the current event).
void runQueuedCalls(QObject* context)
{
    // A zero timer fires only when the event loop runs, which QTRY_VERIFY makes happen while it
    // waits for the flag.
    bool ran = false;
    QTimer::singleShot(0, context, [&ran] { ran = true; });
    QTRY_VERIFY(ran);
}

// What each dialog showed the moment it opened: a card that closes itself after a shortened pause may be gone
// before a poll would see it.
class ListOpenedLayers : public QObject {
public:
    // Plain copies of the texts and names, so an entry can still be read after the dialog's
    // widgets are gone.
    struct Opened {
        QString name;
        QStringList labels; // the texts it showed
        QStringList alsoOpen; // the other layers open then
    };

    // A filter on the application sees the events of widgets it knows nothing about. Create this
    // object before the action that opens a dialog, or that dialog is not recorded.
    ListOpenedLayers() { qApp->installEventFilter(this); }
    ~ListOpenedLayers() override { qApp->removeEventFilter(this); }

    // The first opening under that name, as a copy; std::nullopt means no such dialog was shown
    // while this object was listening.
    std::optional<Opened> find(const QString& name) const
    {
        for (const Opened& entry : m_opened) {
            if (entry.name == name)
                return entry;
        }
        return std::nullopt;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* content = static_cast<QWidget*>(watched);
            OverlayLayer* layer = OverlayLayer::containing(content);
            // Labels and buttons inside a dialog get Show events too. Only the layer's own content
            // is recorded, so one opening does not give an entry per child.
            if (layer && layer->content() == content) {
                Opened entry {content->objectName(), {}, {}};
                for (const QLabel* label : content->findChildren<QLabel*>())
                    entry.labels << label->text();
                // The layer being opened is left out, so alsoOpen tells whether another dialog was
                // still there at that moment.
                for (const OverlayLayer* other : layersWith()) {
                    if (other != layer && other->content())
                        entry.alsoOpen << other->content()->objectName();
                }
                m_opened << entry;
            }
        }
        // The base class returns false, so the event goes on to its widget: this filter only
        // watches.
        return QObject::eventFilter(watched, event);
    }

private:
    QList<Opened> m_opened;
};

// Counts from here the replies handled after this point. Each count is raised by a call queued just after its
// reply's effect, so the calls already queued run first.
void markHandledFromNow(BackendFixture& fixture)
{
    // The order matters: counts still queued from earlier replies must be raised before the mark
    // is set. Otherwise a later waitForHandled could take an old reply for the one it waits for.
    QCoreApplication::sendPostedEvents();
    fixture.markHandled();
}

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each one and around each
// data row. A slot ending in _data supplies the rows for the slot of the same name.
class TestSalesList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void screenAsksEmployeesAndTheFirstPage();
    void failedEmployeesReachTheGlobalErrorDialog();
    void dropDownsAreCaptionedAndOpenLong();
    void dropDownListsHaveTheFieldsRowsAndCutAtTheEnd();
    void paging_data();
    void paging();
    void exactMultipleEndsOnItsLastPage();
    void staleReplyIsDropped();
    void failedPageIsNotAskedAgainOnRepaint();
    void failedFirstPageShowsEmptyAndReports();
    void cancelOffered_data();
    void cancelOffered();
    void emptyReasonSendsNothing();
    void cancelSuccessRenewsTheList();
    void cancelSendsOncePerPress();
    void screenshots();

private:
    std::unique_ptr<BackendFixture> m_fixture;
    // Becomes null by itself if the window is deleted elsewhere, so the delete in cleanup cannot
    // hit a dead pointer.
    QPointer<RootWindow> m_root;
};

// In March 2025 this zone is at -03:00, the offset in listSale's "created_at", so that sale reads
// as 12:00 local time on a machine in another zone too.
void TestSalesList::initTestCase() { pinLocalTimeZone("America/Sao_Paulo"); }

void TestSalesList::init()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 7);
    shortenTimings();
    Clock::setNow(listNow);
    AccessRights::resetForTests();
    m_root = GuiHelpers::showRoot();
    m_root->resize(1400, 800);
    ApiCore::api = m_fixture->backend.apiUrl(); // the root window sets its own
    // The default employees: one professional and one operator. A later registration for the same
    // path takes over, so a test that needs other users or a failure registers its own before
    // building the screen.
    m_fixture->backend.onJson("GET", QStringLiteral("/users/employees"), 200,
        Json {{"users",
            Json::array({Json {{"id", 3}, {"name", "Ana"}, {"profile", "PROFESSIONAL"}},
                Json {{"id", 4}, {"name", "Bia"}, {"profile", "OPERATOR"}}})}});
}

void TestSalesList::cleanup()
{
    // The window goes first, while the controllers and the backend its screens use still exist.
    // The fixture goes last for the same reason.
    delete m_root;
    Clock::setNow(QDateTime());
    ControllerRegistry::instance().clearForTests();
    AccessRights::resetForTests();
    m_fixture.reset();
}

void TestSalesList::screenAsksEmployeesAndTheFirstPage()
{
    // Must be registered before the screen is built, since the constructor already sends both
    // requests.
    m_fixture->backend.onJson("GET", QStringLiteral("/sales"), 200, listPage(30, 3, 3));
    SalesListScreen screen;
    // The data source and the table's model are two separate models, so each gets its own tester.
    checkModel(screen.listView()->source());
    checkModel(screen.listView()->table()->model());
    QTRY_COMPARE(m_fixture->backend.requests().size(), 2);
    // Both go out at once, so they may land in either order.
    QCOMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/users/employees")).size(), 1);
    QCOMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/sales")).size(), 1);
    const auto page = m_fixture->backend.requestsTo("GET", QStringLiteral("/sales")).at(0);
    // The comparison covers the order of the parameters as well as their values. A filter that is
    // not set is sent with an empty value, not left out.
    const std::vector<std::pair<QString, QString>> query {{"date", "2025-03-05 14:00:00.000"}, {"professional_id", ""},
        {"charged_id", ""}, {"page", "1"}, {"per_page", "10"}, {"sort_field", "id"}, {"sort_type", "desc"}};
    QCOMPARE(page.query, query);
    // The list settles at 2 once a page with rows has arrived; a failed first page ends at 1
    // instead.
    QTRY_COMPARE(screen.listView()->shownState(), 2);
    auto* professionals = screen.findChild<QComboBox*>(QStringLiteral("salesProfessionalComboBox"));
    auto* operators = screen.findChild<QComboBox*>(QStringLiteral("salesOperatorComboBox"));
    // The professionals' list takes only users with the PROFESSIONAL profile, while the operators'
    // list takes both profiles. The employees' reply may land after the sales, hence the wait.
    QTRY_COMPARE(professionals->count(), 2); // "Todos", Ana
    QCOMPARE(operators->count(), 3); // "Todos", Ana, Bia

    // A filter makes a new list on page 1 with that filter.
    m_fixture->backend.clearRequests();
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it itself. Index 1 is Ana, whose id 3 must appear in the query.
    professionals->setCurrentIndex(1);
    Q_EMIT professionals->activated(1);
    // The filter has replaced the list, so listView() now leads to new models that the earlier
    // testers do not watch.
    checkModel(screen.listView()->source());
    checkModel(screen.listView()->table()->model());
    // A single request: the new list reads its first page, and the employees are not fetched
    // again.
    QTRY_COMPARE(m_fixture->backend.requests().size(), 1);
    QCOMPARE(m_fixture->backend.requests().at(0).queryValue(QStringLiteral("professional_id")), QStringLiteral("3"));
    QCOMPARE(screen.refreshCounter(), 1);
}

void TestSalesList::dropDownsAreCaptionedAndOpenLong()
{
    // Declared before the screen, so the look stays in place until the screen has been destroyed.
    const GuiHelpers::ProgramLook look;
    Json users = Json::array();
    for (int id = 1; id <= 8; ++id)
        users.push_back(Json {{"id", id}, {"name", "Pessoa " + std::to_string(id)}, {"profile", "PROFESSIONAL"}});
    m_fixture->backend.onJson("GET", QStringLiteral("/users/employees"), 200, Json {{"users", users}});
    m_fixture->backend.onJson("GET", QStringLiteral("/sales"), 200, listPage(30, 3, 3));
    SalesListScreen screen;
    screen.resize(1400, 760);
    screen.show();
    // Positions and sizes are compared below, and the layout gives final ones only once the window
    // is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    const std::pair<const char*, const char*> dropDowns[] {
        {"salesProfessionalComboBox", "salesProfessionalCaption"}, {"salesOperatorComboBox", "salesOperatorCaption"}};
    for (const auto& [boxName, captionName] : dropDowns) {
        auto* box = GuiHelpers::child<QComboBox>(&screen, boxName);
        QTRY_COMPARE(box->count(), 9); // "Todos" and the eight
        // Each says what it filters, right above it: both start on "Todos".
        auto* caption = GuiHelpers::child<QLabel>(&screen, captionName);
        QVERIFY(caption->isVisible());
        // Both rectangles are mapped to the screen's coordinates, because a widget's own position
        // is relative to its parent and the two may have different parents.
        const QRect field(box->mapTo(&screen, QPoint(0, 0)), box->size());
        const QRect over(caption->mapTo(&screen, QPoint(0, 0)), caption->size());
        // QRect::bottom() is the last row inside the rectangle, so touching widgets differ by 1.
        // The caption may therefore be 1 to 11 pixels apart by this measure: a bottom of 39 and a
        // top of 44 give 5 and pass.
        QVERIFY2(over.bottom() < field.top() && field.top() - over.bottom() < 12, captionName);
        QCOMPARE(over.left(), field.left());
        // Its list opens with at least five entries in sight, not a few between scroll arrows.
        box->showPopup();
        QAbstractItemView* list = box->view();
        QTRY_VERIFY(list->isVisible());
        // Whole-number division leaves out a row that is only partly visible: a 150 pixel viewport
        // with rows of 28 counts 5.
        const int inSight = list->viewport()->height() / list->sizeHintForRow(0);
        QVERIFY2(inSight >= 5, qPrintable(QStringLiteral("%1 entries in sight").arg(inSight)));
        // Closed and waited for, so the next drop-down is measured without another list open.
        box->hidePopup();
        QTRY_VERIFY(!list->isVisible());
    }
}

void TestSalesList::dropDownListsHaveTheFieldsRowsAndCutAtTheEnd()
{
    // The program's own look: the lists take their rows from it.
    const GuiHelpers::ProgramLook look;
    // Long enough to exceed the popup's width, which the test verifies below; with a name that
    // fits, the elide mode would prove nothing visible.
    const std::string longName = "Maria Aparecida dos Santos Albuquerque de Oliveira Figueiredo";
    m_fixture->backend.onJson("GET", QStringLiteral("/users/employees"), 200,
        Json {{"users",
            Json::array({Json {{"id", 3}, {"name", longName}, {"profile", "PROFESSIONAL"}},
                Json {{"id", 4}, {"name", "Bia"}, {"profile", "PROFESSIONAL"}}})}});
    m_fixture->backend.onJson("GET", QStringLiteral("/sales"), 200, listPage(30, 3, 3));
    SalesListScreen screen;
    screen.resize(1400, 760);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* box = GuiHelpers::child<QComboBox>(&screen, "salesProfessionalComboBox");
    QTRY_COMPARE(box->count(), 3);
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    // Saves a picture of the popup's own window, which is separate from the screen's.
    GuiHelpers::saveScreenshotIfAsked(list->window(), QStringLiteral("sales_list_long_popup"));
    // The long name is wider than the list: it is cut at its end.
    QVERIFY(list->viewport()->width() < list->fontMetrics().horizontalAdvance(QString::fromStdString(longName)));
    QCOMPARE(list->textElideMode(), Qt::ElideRight);
    // Rows as tall as a field's text with its padding, not Qt's bare line.
    const int field = box->fontMetrics().height() + 2 * 7;
    for (int row = 0; row < box->count(); ++row)
        QVERIFY2(list->sizeHintForRow(row) >= field, qPrintable(QString::number(list->sizeHintForRow(row))));
    box->hidePopup();
    QTRY_VERIFY(!list->isVisible());
}

void TestSalesList::failedEmployeesReachTheGlobalErrorDialog()
{
    // The dialog is installed as the process-wide handler for uncaught errors. The guard takes it
    // out again even when a check fails and returns early, so later tests do not open this dialog.
    GlobalErrorDialog::install();
    const auto restore = qScopeGuard([] { UncaughtErrors::setHandler({}); });
    m_fixture->backend.onJson("GET", QStringLiteral("/users/employees"), 500, Json {{"messages", "fora do ar"}});
    m_fixture->backend.onJson("GET", QStringLiteral("/sales"), 200, listPage(30, 3, 3));
    SalesListScreen screen;
    // It used to be dropped without a word.
    QTRY_COMPARE(layersWith(QStringLiteral("globalErrorDialog")).size(), 1);
    const QString shown
        = GuiHelpers::child<QLabel>(layersWith(QStringLiteral("globalErrorDialog")).first(), "errorMessageLabel")
              ->text();
    // Only the start is compared, so the dialog may add further text after the server's message.
    QVERIFY2(shown.startsWith(QStringLiteral("fora do ar")), qPrintable(shown));
    // The table is not touched; both drop-downs keep only "Todos".
    QTRY_COMPARE(screen.listView()->shownState(), 2);
    QCOMPARE(screen.findChild<QComboBox*>(QStringLiteral("salesProfessionalComboBox"))->count(), 1);
    QCOMPARE(screen.findChild<QComboBox*>(QStringLiteral("salesOperatorComboBox"))->count(), 1);
}

void TestSalesList::paging_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("moveToFirstRow"); // -1: change rows per page to 20 instead
    QTest::addColumn<QStringList>("asked"); // page/per_page after page 1

    // With 10 per page, row 20 is the first row of page 3 (20 / 10 + 1). Page 4 would start at row
    // 30, past the 23 sales, so no next page is read ahead.
    QTest::newRow("23 sales, to page 3: page 4 is beyond") << 23 << 20 << QStringList {"3/10"};
    // A move reads the page it lands on and the one after it, here pages 2 and 3.
    QTest::newRow("page 1 to 2 asks 2 and 3") << 23 << 10 << QStringList {"2/10", "3/10"};
    QTest::newRow("20 sales, page 1 to 2: page 3 is beyond") << 20 << 10 << QStringList {"2/10"};
    // A new page size drops what was loaded and begins at page 1, without reading page 2 ahead:
    // the total is not known yet for the new list.
    QTest::newRow("20 per page starts over") << 23 << -1 << QStringList {"1/20"};
}

void TestSalesList::paging()
{
    QFETCH(int, total);
    QFETCH(int, moveToFirstRow);
    QFETCH(QStringList, asked);

    m_fixture->backend.onJson("GET", QStringLiteral("/sales"), 200, listPage(100, 10, total));
    QWidget view;
    PagedSalesDataSource source(&view, listNow, std::nullopt, 10, std::nullopt, {});
    checkModel(&source);
    // The total decides which pages exist, so the move must wait for it. Page 1's request is then
    // cleared and its reply counted out, leaving only what the move causes.
    QTRY_COMPARE(source.totalCount(), std::optional<qint64>(total));
    m_fixture->backend.clearRequests();
    markHandledFromNow(*m_fixture);
    if (moveToFirstRow >= 0)
        source.prefetchForFirstRow(moveToFirstRow);
    else
        source.updateFilters(listNow, std::nullopt, 20, std::nullopt);
    // What is asked for is decided on the spot: the pages now on their way, and no other.
    QStringList loading;
    // A page is probed through its first row: page 3 at 10 per page is row 20. The size is read
    // from the source because updateFilters may just have made it 20, and six pages reach past the
    // end in every case.
    for (int page = 1; page <= 6; ++page) {
        if (source.isPageLoading((page - 1) * source.rowsPerPage()))
            loading << QStringLiteral("%1/%2").arg(page).arg(source.rowsPerPage());
    }
    QCOMPARE(loading, asked);
    // Waits until as many replies as expected have taken effect, so the recorded requests can be
    // compared as a finished set.
    QVERIFY(m_fixture->waitForHandled(int(asked.size())));
    QStringList got = pagesAsked(m_fixture->backend);
    got.sort(); // pages asked together may reach the server in either order
    QCOMPARE(got, asked);
    // Rows of a page on its way are placeholders, not a request of their own.
    QTRY_VERIFY(!source.isPageLoading(moveToFirstRow >= 0 ? moveToFirstRow : 0));
}

void TestSalesList::exactMultipleEndsOnItsLastPage()
{
    m_fixture->backend.onJson("GET", QStringLiteral("/sales"), 200, listPage(100, 10, 20));
    SalesTable list(listNow, std::nullopt, std::nullopt, {});
    checkModel(list.source());
    checkModel(list.table()->model());
    QTRY_COMPARE(list.shownState(), 2);
    TablePager* footer = list.footer();
    auto* range = GuiHelpers::child<QLabel>(footer, "pageRangeLabel");
    auto* next = GuiHelpers::child<QToolButton>(footer, "nextPageButton");
    QCOMPARE(range->text(), QStringLiteral("1–10 de 20"));
    QVERIFY(next->isEnabled());

    m_fixture->backend.clearRequests();
    markHandledFromNow(*m_fixture);
    next->click();
    // Two pages of 10 and no third: the pager stops at page 2, and only page 2 is asked for.
    QCOMPARE(footer->lastPage(), 1);
    QCOMPARE(range->text(), QStringLiteral("11–20 de 20"));
    QVERIFY(!next->isEnabled());
    // Rows 10 and 20 would begin pages 2 and 3; only the first of these exists with 20 sales.
    QVERIFY(list.source()->isPageLoading(10));
    QVERIFY(!list.source()->isPageLoading(20));
    QVERIFY(m_fixture->waitForHandled(1));
    QCOMPARE(pagesAsked(m_fixture->backend), QStringList {"2/10"});
    // The backend answers page 2 with the same ids as page 1, so 100 in the first row means the
    // reply has replaced the placeholder.
    QTRY_COMPARE(
        list.table()->model()->index(0, PagedSalesDataSource::IdColumn).data().toString(), QStringLiteral("100"));
    // The table's model holds just the page in view, not all 20 sales.
    QCOMPARE(list.table()->model()->rowCount(), 10);
    // A disabled button ignores click(), so the page and its range stay as they were.
    next->click();
    QCOMPARE(footer->page(), 1);
    QCOMPARE(range->text(), QStringLiteral("11–20 de 20"));
}

void TestSalesList::staleReplyIsDropped()
{
    // Its ids and total (from 100, and 99) differ from those of the second reply (from 7, and 7),
    // so the checks can tell which one took effect.
    FakeBackend::Reply held(200, QByteArray::fromStdString(listPage(100, 10, 99).dump()));
    held.hang = true;
    m_fixture->backend.on("GET", QStringLiteral("/sales"), held);
    QWidget view;
    PagedSalesDataSource source(&view, listNow, std::nullopt, 10, std::nullopt, {});
    checkModel(&source);
    // The first request must have reached the backend before the reply is swapped, or it would get
    // the new answer instead of the held one.
    QTRY_COMPARE(m_fixture->backend.requests().size(), 1);
    m_fixture->backend.onJson("GET", QStringLiteral("/sales"), 200, listPage(7, 7, 7));
    source.updateFilters(listNow, 4, 10, std::nullopt);
    QTRY_COMPARE(source.totalCount(), std::optional<qint64>(7));
    // The old reply arrives last: it must not set the count nor fill the cache.
    markHandledFromNow(*m_fixture);
    m_fixture->backend.releaseHeld();
    // Without this wait the checks below could pass before the old reply had come in at all.
    QVERIFY(m_fixture->waitForHandled(1));
    QCOMPARE(source.totalCount(), std::optional<qint64>(7));
    QCOMPARE(source.saleAt(0)->id, std::optional<qint64>(7));
}

void TestSalesList::failedPageIsNotAskedAgainOnRepaint()
{
    m_fixture->backend.onJson("GET", QStringLiteral("/sales"), 200, listPage(100, 10, 23));
    QWidget view;
    PagedSalesDataSource source(&view, listNow, std::nullopt, 10, std::nullopt, {});
    checkModel(&source);
    QTRY_VERIFY(source.totalCount().has_value());
    // Switched only after page 1 has loaded: the source then knows there are 23 sales, and pages 2
    // and 3 are worth asking for but fail.
    m_fixture->backend.onJson("GET", QStringLiteral("/sales"), 500, Json {{"message", "x"}});
    m_fixture->backend.clearRequests();
    source.prefetchForFirstRow(10);
    QTRY_COMPARE(m_fixture->backend.requests().size(), 2);
    // From here neither page is loaded or on its way, the state in which reading a row could start
    // a request.
    QTRY_VERIFY(!source.isPageLoading(10) && !source.isPageLoading(20));
    // Repaints read the rows again and again; none of it may ask for the failed pages.
    for (int i = 0; i < 5; ++i) {
        // Rows 10 to 22 are the ones on the two failed pages, read through data() as a view does
        // when it paints.
        for (int row = 10; row < 23; ++row)
            (void)source.data(source.index(row, PagedSalesDataSource::IdColumn));
        // A read only queues its request, so each round must let the queued calls run or the check
        // would see nothing.
        runQueuedCalls(&view);
    }
    // A page asked for again would be on its way now.
    QVERIFY(!source.isPageLoading(10) && !source.isPageLoading(20));
    QCOMPARE(m_fixture->backend.requests().size(), 2);
    // Moving to the page is a deliberate request and does try again: two more pages bring the
    // count from 2 to 4.
    source.prefetchForFirstRow(10);
    QTRY_COMPARE(m_fixture->backend.requests().size(), 4);
}

void TestSalesList::failedFirstPageShowsEmptyAndReports()
{
    QStringList reported;
    UncaughtErrors::setHandler([&reported](const QString& message, const QString&) { reported << message; });
    m_fixture->backend.onJson("GET", QStringLiteral("/sales"), 500, Json {{"message", "fora do ar"}});
    // Must exist before the table, whose first read writes the error to the console.
    ConsoleCapture console;
    SalesTable view(listNow, std::nullopt, std::nullopt, {});
    checkModel(view.source());
    checkModel(view.table()->model());
    QTRY_COMPARE(view.shownState(), 1);
    QVERIFY(console.all().contains(QStringLiteral("Erro ao carregar vendas: ")));
    // One failed read gives one report; the console line does not stand in for it and it is not
    // repeated.
    QCOMPARE(reported.size(), 1);
    UncaughtErrors::setHandler({});
}

void TestSalesList::cancelOffered_data()
{
    QTest::addColumn<QString>("storedCashier"); // "absent" or the stored JSON
    // -1 is a value under test here, so a sale with no register needs another mark: -2 makes the
    // test leave the key out.
    QTest::addColumn<int>("saleCashier"); // -2: none
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("offered");

    // The base case, in which cancelling is offered. Several rows below change one thing from it,
    // so a wrong result points at that condition.
    QTest::newRow("same register") << "5" << 5 << true << "DONE" << true;
    QTest::newRow("no register open") << "-1" << 5 << true << "DONE" << false;
    // The raw string is JSON text with its quotes, so the store gets the string "5" and not the
    // number; it must still match register 5.
    QTest::newRow("same register, stored as text") << R"("5")" << 5 << true << "DONE" << true;
    // -1 is the check's "none open", never a register a sale was taken in.
    QTest::newRow("sale of register -1, none open") << "-1" << -1 << true << "DONE" << false;
    // A sale taken without a register goes with no register open, however the store says so.
    QTest::newRow("sale without register, store empty") << "absent" << -2 << true << "DONE" << true;
    QTest::newRow("sale without register, store -1") << "-1" << -2 << true << "DONE" << true;
    QTest::newRow("sale without register, store null") << "null" << -2 << true << "DONE" << true;
    QTest::newRow("sale without register, register open") << "5" << -2 << true << "DONE" << false;
    // Register and status fit here, yet without the right cancelling is not offered.
    QTest::newRow("right missing") << "5" << 5 << false << "DONE" << false;
    QTest::newRow("already canceled") << "5" << 5 << true << "CANCELED" << false;
}

void TestSalesList::cancelOffered()
{
    QFETCH(QString, storedCashier);
    QFETCH(int, saleCashier);
    QFETCH(bool, right);
    QFETCH(QString, status);
    QFETCH(bool, offered);

    // "absent" writes nothing, while "null" is parsed and stores a JSON null: two different states
    // of the store that must give the same answer.
    if (storedCashier != QLatin1String("absent"))
        LocalStore::instance().set(StoreKey::cashierId, json::parse(storedCashier));
    LocalStore::instance().set(StoreKey::accesses, right ? Json {{"cancel_sale", true}} : Json::object());
    // The temporary from toUtf8() lives until the whole statement ends, so its pointer is valid
    // while listSale copies the text into the JSON.
    const Json sale = listSale(
        9, status.toUtf8().constData(), saleCashier == -2 ? std::nullopt : std::optional<qint64>(saleCashier));
    m_fixture->backend.onJson(
        "GET", QStringLiteral("/sales"), 200, Json {{"sales", Json::array({sale})}, {"sales_length", 1}});
    QWidget view;
    PagedSalesDataSource source(&view, listNow, std::nullopt, 10, std::nullopt, {});
    checkModel(&source);
    QTRY_VERIFY(source.saleAt(0).has_value());
    // The answer is read from the actions column under its own role, the way a delegate or view
    // asks a model for it.
    QCOMPARE(
        source.data(source.index(0, PagedSalesDataSource::ActionsColumn), PagedSalesDataSource::CanCancelRole).toBool(),
        offered);
}

void TestSalesList::emptyReasonSendsNothing()
{
    m_fixture->backend.onJson("GET", QStringLiteral("/sales"), 200, listPage(9, 1, 1));
    QWidget view;
    PagedSalesDataSource source(&view, listNow, std::nullopt, 10, std::nullopt, {});
    checkModel(&source);
    QTRY_VERIFY(source.saleAt(0).has_value());
    source.showCancelDialog(0);
    QWidget* dialog = layersWith(QStringLiteral("cancelSaleDialog")).first()->content();
    auto* error = GuiHelpers::child<QLabel>(dialog, "cancelReasonError");
    // isHidden() looks at the label's own flag, so the result does not depend on whether its
    // parents are on screen.
    QVERIFY(error->isHidden());
    QTest::mouseClick(GuiHelpers::child<QPushButton>(dialog, "cancelSaleConfirmButton"), Qt::LeftButton);
    QCOMPARE(error->text(), QStringLiteral("Insira um motivo de cancelamento."));
    QVERIFY(!error->isHidden());
    // The refusal leaves the dialog open, so a reason can still be typed.
    QCOMPARE(layersWith(QStringLiteral("cancelSaleDialog")).size(), 1);
    // A cancellation under way shows its progress card before it sends anything.
    QVERIFY(layersWith(QStringLiteral("cancelProgressCard")).isEmpty());
    QCOMPARE(m_fixture->backend.requestsTo("DELETE", QStringLiteral("/sales/9")).size(), 0);
}

void TestSalesList::cancelSuccessRenewsTheList()
{
    // Equal to the default register of listSale, so this sale belongs to the open register.
    LocalStore::instance().set(StoreKey::cashierId, 5);
    LocalStore::instance().set(StoreKey::accesses, Json {{"cancel_sale", true}});
    m_fixture->backend.onJson("GET", QStringLiteral("/sales"), 200, listPage(9, 1, 1));
    m_fixture->backend.onJson("DELETE", QStringLiteral("/sales/9"), 200, Json::object());
    // Created on the heap and handed to the navigator; the test does not delete it.
    auto* screen = new SalesListScreen;
    Navigator::instance().replaceAll(screen);
    checkModel(screen->listView()->source());
    checkModel(screen->listView()->table()->model());
    QTRY_COMPARE(screen->listView()->shownState(), 2);
    PagedSalesDataSource* source = screen->listView()->source();
    source->showCancelDialog(0);
    QWidget* dialog = layersWith(QStringLiteral("cancelSaleDialog")).first()->content();
    // A single space is accepted as a reason; only an empty field is refused.
    QTest::keyClicks(GuiHelpers::child<QPlainTextEdit>(dialog, "cancelReasonEdit"), QStringLiteral(" "));
    // Drops the first page read from the record, so the "1/10" found at the end can only come from
    // the renewed list.
    m_fixture->backend.clearRequests();
    // Starts listening before the click, since both cards may open and close while the test waits
    // for the refresh.
    ListOpenedLayers opened;
    QTest::mouseClick(GuiHelpers::child<QPushButton>(dialog, "cancelSaleConfirmButton"), Qt::LeftButton);
    // After the card's pause the card goes and a new list asks page 1 again.
    QTRY_COMPARE(screen->refreshCounter(), 1);
    const std::optional<ListOpenedLayers::Opened> card = opened.find(QStringLiteral("successCard"));
    QVERIFY(card);
    QVERIFY(card->labels.contains(QStringLiteral("Venda cancelada com sucesso!")));
    QVERIFY(opened.find(QStringLiteral("cancelProgressCard")));
    // The progress card must be gone by the time the success card opens, not lie under it.
    QVERIFY(!card->alsoOpen.contains(QStringLiteral("cancelProgressCard")));
    QCOMPARE(m_fixture->backend.requestsTo("DELETE", QStringLiteral("/sales/9")).size(), 1);
    QCOMPARE(layersWith(QStringLiteral("successCard")).size(), 0);
    QTRY_COMPARE(pagesAsked(m_fixture->backend), QStringList {"1/10"});
}

void TestSalesList::cancelSendsOncePerPress()
{
    // The reason dialog closes at the press; a second click reaching it in the same pass sent a second
    // cancellation, and the row could open another reason dialog while the first was on its way.
    LocalStore::instance().set(StoreKey::cashierId, 5);
    LocalStore::instance().set(StoreKey::accesses, Json {{"cancel_sale", true}});
    m_fixture->backend.onJson("GET", QStringLiteral("/sales"), 200, listPage(9, 1, 1));
    // Held back so that the cancellation stays under way while the test clicks again and tries to
    // open another dialog.
    FakeBackend::Reply held(200, "{}");
    held.hang = true;
    m_fixture->backend.on("DELETE", QStringLiteral("/sales/9"), held);
    auto* screen = new SalesListScreen;
    Navigator::instance().replaceAll(screen);
    QTRY_COMPARE(screen->listView()->shownState(), 2);
    PagedSalesDataSource* source = screen->listView()->source();
    source->showCancelDialog(0);
    // A second request for the same row must not stack a second dialog on the first.
    source->showCancelDialog(0);
    QCOMPARE(layersWith(QStringLiteral("cancelSaleDialog")).size(), 1);
    QWidget* dialog = layersWith(QStringLiteral("cancelSaleDialog")).first()->content();
    QTest::keyClicks(GuiHelpers::child<QPlainTextEdit>(dialog, "cancelReasonEdit"), QStringLiteral("erro"));
    // Connected before the clicks, because the signal is sent during the press itself.
    QSignalSpy asked(&SalesController::shared(), &SalesController::changed);
    auto* confirm = GuiHelpers::child<QPushButton>(dialog, "cancelSaleConfirmButton");
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCOMPARE(asked.size(), 1); // a cancellation starts with this signal, before it sends anything
    // The reason dialog has closed but the reply is still held, so the row must refuse to open
    // another one.
    source->showCancelDialog(0);
    QVERIFY(layersWith(QStringLiteral("cancelSaleDialog")).isEmpty());
    QTRY_COMPARE(m_fixture->backend.requestsTo("DELETE", QStringLiteral("/sales/9")).size(), 1);
    // Only now can the cancellation finish. The list is renewed once, and the final count shows
    // that no second DELETE was waiting behind the first.
    m_fixture->backend.releaseHeld();
    QTRY_COMPARE(screen->refreshCounter(), 1);
    QCOMPARE(m_fixture->backend.requestsTo("DELETE", QStringLiteral("/sales/9")).size(), 1);
}

void TestSalesList::screenshots()
{
    // Without this variable the test is skipped, so ordinary runs write no pictures.
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    // In the program's own look, style sheet included.
    const GuiHelpers::ProgramLook look;
    Json users = Json::array();
    for (int id = 1; id <= 8; ++id)
        users.push_back(Json {{"id", id}, {"name", "Pessoa " + std::to_string(id)}, {"profile", "OPERATOR"}});
    m_fixture->backend.onJson("GET", QStringLiteral("/users/employees"), 200, Json {{"users", users}});
    m_fixture->backend.onJson("GET", QStringLiteral("/sales"), 200, listPage(30, 10, 23));
    // Stored before the navigation below, so the right to see sales is there when the home route
    // is built.
    LocalStore::instance().set(QString(StoreKey::accesses), Json {{"sales", true}});
    Navigator::instance().replaceAllNamed(Routes::home, 1);
    // Navigating here maximizes the window. Waiting for that first keeps it from undoing the fixed
    // size, which gives pictures of equal dimensions.
    QTRY_VERIFY(m_root->windowState() & Qt::WindowMaximized);
    m_root->showNormal();
    m_root->resize(1400, 800);
    QTRY_COMPARE(m_root->size(), QSize(1400, 800));
    // The route built the screen, so it has to be looked up under the root window.
    auto* screen = m_root->findChild<SalesListScreen*>();
    QVERIFY(screen);
    QTRY_COMPARE(screen->listView()->shownState(), 2);
    QTest::qWait(200); // a picture only: lets layout and polish settle, no state to wait on
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("sales_list.png"))));
    // The operators' list open, with the eight employees.
    auto* operators = GuiHelpers::child<QComboBox>(screen, "salesOperatorComboBox");
    QTRY_COMPARE(operators->count(), 9);
    operators->showPopup();
    QTRY_VERIFY(operators->view()->isVisible());
    QTest::qWait(200); // as above
    // A popup is a window of its own and does not appear in a grab of the root window, so its
    // window is grabbed separately.
    QVERIFY(operators->view()->window()->grab().save(QDir(dir).filePath(QStringLiteral("sales_list_popup.png"))));
    operators->hidePopup();
}

// Supplies main() with a QApplication. The class uses Q_OBJECT inside a .cpp file, so its moc
// output has to be included after it, as the last line does.
QTEST_MAIN(TestSalesList)
#include "tst_sales_list.moc"
