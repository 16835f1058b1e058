/*
 * Drives the cashier list, its reopen question and its details window through real widgets and
 * mouse clicks, against a per-test back-end that answers with registered JSON. Helpers at the top
 * build the replies and read the table's model; each test registers its replies, opens the page,
 * waits until the rows arrive and then clicks or compares. The replies must be registered before
 * the page or click that asks for them. The details texts are also checked without any request, by
 * handing parsed JSON straight to the dialog. The last test only takes pictures and is skipped
 * unless a folder is named.
 */
#include "app/helpers/route_names.h"
#include "app/services/global_error_dialog.h"
#include "app/views/finance/cashier_details_dialog.h"
#include "app/views/finance/cashiers_screen.h"
#include "app/views/finance/cashiers_table.h"
#include "app/views/home/home_page.h"
#include "app/widgets/table_pager.h"
#include "platform/controller_registry.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"
#include "support/time_zone.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// Lets Json travel through QVariant, which the data tables need for their Json columns and QFETCH.
// The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Json)

using GuiHelpers::child;
using GuiHelpers::layersWith;

namespace {

// Amounts are compared character by character, so an ordinary space in an expected text would fail
// although it looks the same.
const QString nbsp = QString(QChar(0x00A0));

// A run as the list sends it; closed ones carry who closed them.
Json cashierRun(int id, bool closed)
{
    // The hours are expected on screen as written here, and "1234.5" has a single decimal so that
    // the padding to "1.234,50" gets tested.
    Json run {{"id", id}, {"created_at", "2024-05-10T08:00:00.000Z"}, {"updated_at", "2024-05-10T18:30:00.000Z"},
        {"opened_by_name", "Ana"}, {"start_amount", "100.00"}, {"end_amount", "1234.5"}};
    // An open run lacks the key altogether but keeps updated_at and end_amount, so a dash under
    // the closing date can only come from the missing closer.
    if (closed)
        run["closed_by_name"] = "Bruno";
    return run;
}

// Ids count down from 100 in list order: row 0 is run 100, row 1 is run 99, and a list of 25 ends
// with run 76. Tests work out their request paths from this. Only the first run can be left open.
Json cashierRuns(int count, bool firstClosed)
{
    // An explicit array keeps a count of 0 an empty list instead of a JSON null.
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(cashierRun(100 - i, i == 0 ? firstClosed : true));
    return Json {{"cashiers", list}};
}

Json cashierDetail()
{
    // The opening time has no zone mark and the closing time has one; both are expected on screen
    // with their hour unchanged. The two payments add up to 1234.56, the same figure as end_amount
    // and the expected sales total.
    return Json {{"debits", "45.5"}, {"complements", "20"}, {"pickups", "30.25"},
        {"cashier",
            {{"created_at", "2024-03-05T14:07:00.000"}, {"updated_at", "2024-03-05T22:15:00.000Z"},
                {"opened_by_name", "Ana"}, {"closed_by_name", "Bruno"}, {"start_amount", "100"}, {"deposit", "900.5"},
                {"end_amount", "1234.56"}, {"note", "Tudo certo"}}},
        {"payment_methods",
            Json::array(
                {Json {{"name", "Dinheiro"}, {"amount", "1000"}}, Json {{"name", "Pix"}, {"amount", "234.56"}}})}};
}

QString cellText(QTableView* table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

bool hasAction(QTableView* table, int row, int column, CashiersModel::Action action)
{
    // Reads the action from the model, so it needs no layout or painting; clickAction is the one
    // that depends on the cell's place on screen.
    return table->model()->index(row, column).data(CashiersModel::ActionRole).toInt() == action;
}

// Counts the rows of the page on show, not of the whole list: 25 runs give 10 here at first.
int rowsOf(QTableView* table) { return table->model()->rowCount(); }

// Every item model shown under root (the table's, the footer's) under Qt's model checks from now on.
void watchCashierModels(QWidget* root)
{
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        QAbstractItemModel* model = view->model();
        // A view may have no model yet. The tester is a child of the model it watches, so it dies
        // with it, and finding one there already keeps repeated calls from stacking testers on the
        // same model.
        if (model && model->parent()
            && !model->findChild<QAbstractItemModelTester*>(QString(), Qt::FindDirectChildrenOnly))
            new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
    }
}

} // namespace

class TestCashiers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void pagesOfTenAndTheArrowOnlyOnTheFirstRun();
    void rowCells_data();
    void rowCells();
    void confirmingTheReopenStartsOverAtTheCounter();
    void cancelingTheReopenChangesNothing();
    void failedReopenKeepsTheQuestionOpen();
    void failedLoadReachesTheErrorDialog();
    void magnifierOpensTheCashierDetails();
    void detailsShow_data();
    void detailsShow();
    void detailsOfAnEmptyListShowTheHeaderAlone();
    void screenshots();

private:
    // Returns before the reply has come, so callers wait for the row count with QTRY_COMPARE
    // before they touch the table.
    CashiersScreen* openPage(const Json& reply)
    {
        m_fixture->backend.onJson("GET", QStringLiteral("/cashiers"), 200, reply);
        auto* page = new CashiersScreen;
        Navigator::instance().replaceAll(page);
        watchCashierModels(page);
        return page;
    }
    // The table the page shows now: each load builds a new one, filled as it is made, so the model checks start
    // with it.
    static QTableView* tableOf(CashiersScreen* page)
    {
        // Runs again at each retry of QTRY_COMPARE, which is how a table that replaced the earlier
        // one during the wait gets its checks.
        watchCashierModels(page->listView());
        return page->listView()->table();
    }
    // A left click at the middle of the row's action on the page shown.
    static void clickAction(CashiersScreen* page, int row, CashiersModel::Action action)
    {
        const QRect rect = page->listView()->actionRect(row, action);
        // The macro fails the test but returns from this helper alone, so the calling test goes on
        // to its next line. It also needs the helper to return void.
        QVERIFY2(!rect.isEmpty(), "the row offers no such action");
        // Item views take their mouse events on the viewport, so the action's rectangle has to be
        // in viewport coordinates.
        QTest::mouseClick(tableOf(page)->viewport(), Qt::LeftButton, {}, rect.center());
    }
    QString label(QWidget* root, const char* name) { return child<QLabel>(root, name, "the details")->text(); }

    std::unique_ptr<BackendFixture> m_fixture;
    // Turns null by itself if the window is destroyed during a test, which keeps the delete in
    // cleanup() harmless.
    QPointer<RootWindow> m_root;
};

void TestCashiers::initTestCase()
{
    // Fixes the zone so that the expected hours don't depend on the machine. It also exposes an
    // unwanted conversion: 08:00Z would turn into 05:00 in this zone, while the list is expected
    // to show 08:00.
    pinLocalTimeZone("America/Sao_Paulo");
    GlobalErrorDialog::install();
}

void TestCashiers::init()
{
    // Runs before each test and each data row, so no replies or recorded requests carry over. The
    // fixture comes first because the sign-in and the address below are taken from it.
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 1);
    ControllerRegistry::instance().clearForTests();
    m_root = GuiHelpers::showRoot();
    // Has to be set before a test opens a page, or the page's requests would not go to this test's
    // back-end.
    ApiCore::api = m_fixture->backend.apiUrl();
}

void TestCashiers::cleanup()
{
    // Runs after failed tests too. The window goes before the fixture, so no page is left to send
    // requests to a back-end that is gone.
    ControllerRegistry::instance().clearForTests();
    delete m_root;
    m_fixture.reset();
}

void TestCashiers::pagesOfTenAndTheArrowOnlyOnTheFirstRun()
{
    CashiersScreen* page = openPage(cashierRuns(25, true));
    QTRY_COMPARE(rowsOf(tableOf(page)), 10);
    // Taken only once the rows are there, because a load replaces the table. Turning pages keeps
    // the same table, so the pointer holds for the whole loop.
    QTableView* table = tableOf(page);
    TablePager* footer = page->listView()->footer();
    auto* next = child<QToolButton>(footer, "nextPageButton");
    QList<int> sizes;
    int arrows = 0;
    for (int p = 0; p < 3; ++p) {
        sizes << rowsOf(table);
        for (int r = 0; r < rowsOf(table); ++r) {
            QVERIFY(hasAction(table, r, CashiersTable::DetailsColumn, CashiersModel::DetailsAction));
            if (hasAction(table, r, CashiersTable::ReopenColumn, CashiersModel::ReopenAction)) {
                ++arrows;
                QCOMPARE(p, 0);
                QCOMPARE(r, 0);
            }
        }
        // The third click has no page to go to and leaves the table on the last one, which the
        // checks after the loop rely on.
        QTest::mouseClick(next, Qt::LeftButton);
    }
    QCOMPARE(sizes, (QList<int> {10, 10, 5}));
    QCOMPARE(arrows, 1);
    QVERIFY(!next->isEnabled());
    // The rows keep the back-end's order across pages.
    QCOMPARE(cellText(table, 4, CashiersTable::OpenedByColumn), QStringLiteral("Ana"));
    // The source counts over the whole list, not the page: index 24 is the last of 25 runs, with
    // id 100 - 24 = 76. One past the end gives an empty result.
    QCOMPARE(page->listView()->source().getRow(24)->id, std::optional<qint64>(76));
    QVERIFY(!page->listView()->source().getRow(25));
    // A row of a later page acts on its own run.
    m_fixture->backend.onJson("GET", QStringLiteral("/cashiers/76"), 200, cashierDetail());
    // Row 4 of the third page is index 2 * 10 + 4 = 24, hence run 76. Using the page row as a list
    // index would ask for run 96 instead.
    clickAction(page, 4, CashiersModel::DetailsAction);
    QTRY_COMPARE(layersWith(QStringLiteral("cashierDetailsModal")).size(), 1);
    QCOMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/cashiers/76")).size(), 1);
}

void TestCashiers::rowCells_data()
{
    QTest::addColumn<Json>("run");
    // The texts of row 0 from column 0 on: opening time, opener, start amount, closing time,
    // closer, end amount.
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("arrow");

    QTest::newRow("closed") << cashierRun(7, true)
                            << QStringList {"10/05/2024 08:00", "Ana", "R$" + nbsp + "100,00", "10/05/2024 18:30",
                                   "Bruno", "R$" + nbsp + "1.234,50"}
                            << true;
    // The closing time is a dash although updated_at is present, and the end amount is still
    // shown: a missing closer affects just the two closing columns and the arrow.
    QTest::newRow("open: dashes under both closing columns")
        << cashierRun(7, false)
        << QStringList {"10/05/2024 08:00", "Ana", "R$" + nbsp + "100,00", "-", "-", "R$" + nbsp + "1.234,50"} << false;
    // Missing amounts show as zero and a missing opener as an empty cell, not a dash. The run
    // still has its closer, so the arrow stays.
    Json absent = cashierRun(7, true);
    absent.erase("start_amount");
    absent.erase("end_amount");
    absent.erase("opened_by_name");
    QTest::newRow("absent amounts and opener")
        << absent
        << QStringList {"10/05/2024 08:00", "", "R$" + nbsp + "0,00", "10/05/2024 18:30", "Bruno", "R$" + nbsp + "0,00"}
        << true;
    Json unreadable = cashierRun(7, true);
    unreadable["start_amount"] = "abc";
    QTest::newRow("unreadable amount is 0") << unreadable
                                            << QStringList {"10/05/2024 08:00", "Ana", "R$" + nbsp + "0,00",
                                                   "10/05/2024 18:30", "Bruno", "R$" + nbsp + "1.234,50"}
                                            << true;
}

void TestCashiers::rowCells()
{
    QFETCH(Json, run);
    QFETCH(QStringList, cells);
    QFETCH(bool, arrow);
    // The case under test goes first, the one place where the arrow may appear. The second run is
    // closed, so its missing arrow is due to its position.
    CashiersScreen* page = openPage(Json {{"cashiers", Json::array({run, cashierRun(6, true)})}});
    QTRY_COMPARE(rowsOf(tableOf(page)), 2);
    QTableView* table = tableOf(page);
    QStringList shown;
    // Stops after the columns the case lists, so the action columns are left to hasAction.
    for (int c = 0; c < cells.size(); ++c)
        shown << cellText(table, 0, c);
    QCOMPARE(shown, cells);
    QCOMPARE(hasAction(table, 0, CashiersTable::ReopenColumn, CashiersModel::ReopenAction), arrow);
    // Never on a later run, closed as it is.
    QVERIFY(!hasAction(table, 1, CashiersTable::ReopenColumn, CashiersModel::ReopenAction));
    QVERIFY(GuiHelpers::labelsArePlain(m_root));
}

void TestCashiers::confirmingTheReopenStartsOverAtTheCounter()
{
    // What the counter asks for when it starts.
    m_fixture->backend.onJson("GET", QStringLiteral("/items"), 200, Json::parse(R"({"items":[]})"));
    m_fixture->backend.onJson(
        "GET", QStringLiteral("/cashiers/check"), 200, Json::parse(R"({"cashier": 100, "entries": [], "sales": []})"));
    m_fixture->backend.onJson("POST", QStringLiteral("/cashiers/100/reopen"), 200, Json::object());
    m_fixture->backend.onJson("GET", QStringLiteral("/cashiers"), 200, cashierRuns(3, true));
    // A plain page lies under the list, so the drop from two pages to one shows that the reopen
    // clears the whole stack. openPage() would not do here, as it replaces everything.
    Navigator::instance().replaceAll(new QWidget);
    auto* page = new CashiersScreen;
    Navigator::instance().push(page);
    QCOMPARE(Navigator::instance().pageCount(), 2);
    QTRY_COMPARE(rowsOf(tableOf(page)), 3);
    clickAction(page, 0, CashiersModel::ReopenAction);
    // Compared without a wait: the question must open during the click itself, with no request
    // first.
    QCOMPARE(layersWith(QStringLiteral("reopenCashierDialog")).size(), 1);
    QCOMPARE(child<QLabel>(m_root, "reopenCashierTitleLabel")->text(), QStringLiteral("REABRIR CAIXA"));
    QCOMPARE(
        child<QLabel>(m_root, "reopenCashierTextLabel")->text(), QStringLiteral("Deseja realmente reabrir o caixa?"));
    QTest::mouseClick(child<QPushButton>(m_root, "reopenCashierConfirmButton"), Qt::LeftButton);

    QTRY_COMPARE(m_fixture->backend.requestsTo("POST", QStringLiteral("/cashiers/100/reopen")).size(), 1);
    // The run is named by the path alone. Taking the first request is fine because the line above
    // has waited for exactly one.
    QVERIFY(m_fixture->backend.requestsTo("POST", QStringLiteral("/cashiers/100/reopen")).first().body.isEmpty());
    QTRY_VERIFY(qobject_cast<HomePage*>(Navigator::instance().currentPage()));
    QCOMPARE(Navigator::instance().pageCount(), 1);
    QCOMPARE(qobject_cast<HomePage*>(Navigator::instance().currentPage())->selectedIndex(), 0);
    QTRY_VERIFY(layersWith(QStringLiteral("reopenCashierDialog")).isEmpty());
}

void TestCashiers::cancelingTheReopenChangesNothing()
{
    // If the page were destroyed, the pointer would turn null and the comparison with the current
    // page would fail cleanly, with no use of a dead object.
    QPointer<CashiersScreen> page = openPage(cashierRuns(2, true));
    QTRY_COMPARE(rowsOf(tableOf(page)), 2);
    clickAction(page, 0, CashiersModel::ReopenAction);
    QTest::mouseClick(child<QPushButton>(m_root, "reopenCashierCancelButton"), Qt::LeftButton);
    QTRY_VERIFY(layersWith(QStringLiteral("reopenCashierDialog")).isEmpty());
    // A reopen would have been sent at the click, before this: by the time it comes back the back-end has it.
    m_fixture->roundTrip();
    QVERIFY(m_fixture->backend.requestsTo("POST", QStringLiteral("/cashiers/100/reopen")).isEmpty());
    QCOMPARE(Navigator::instance().currentPage(), page.data());
    QCOMPARE(rowsOf(tableOf(page)), 2);
}

void TestCashiers::failedReopenKeepsTheQuestionOpen()
{
    // Registered before the click, so that confirming gets this refusal; its text must then reach
    // the user.
    m_fixture->backend.onJson(
        "POST", QStringLiteral("/cashiers/100/reopen"), 422, Json {{"messages", "Caixa já fechado há muito tempo"}});
    QPointer<CashiersScreen> page = openPage(cashierRuns(2, true));
    QTRY_COMPARE(rowsOf(tableOf(page)), 2);
    clickAction(page, 0, CashiersModel::ReopenAction);
    auto* confirm = child<QPushButton>(m_root, "reopenCashierConfirmButton");
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTRY_COMPARE(layersWith(QStringLiteral("globalErrorDialog")).size(), 1);
    const QList<QLabel*> texts = layersWith(QStringLiteral("globalErrorDialog")).first()->findChildren<QLabel*>();
    QVERIFY(std::any_of(texts.begin(), texts.end(),
        [](QLabel* l) { return l->text().contains(QStringLiteral("Caixa já fechado há muito tempo")); }));
    // The question must still be there under the error. This also means the confirm button fetched
    // earlier still exists when it is read next.
    QCOMPARE(layersWith(QStringLiteral("reopenCashierDialog")).size(), 1);
    // It may be tried again.
    QVERIFY(confirm->isEnabled());
    QCOMPARE(Navigator::instance().currentPage(), page.data());
}

void TestCashiers::failedLoadReachesTheErrorDialog()
{
    m_fixture->backend.onJson("GET", QStringLiteral("/cashiers"), 500, Json {{"messages", "Falha no servidor"}});
    // Built by hand because openPage() would register a successful list over the failure.
    auto* page = new CashiersScreen;
    Navigator::instance().replaceAll(page);
    watchCashierModels(page);
    QTRY_COMPARE(layersWith(QStringLiteral("globalErrorDialog")).size(), 1);
    // A table exists even after a failed load, just without rows.
    QCOMPARE(rowsOf(tableOf(page)), 0);
}

void TestCashiers::magnifierOpensTheCashierDetails()
{
    m_fixture->backend.onJson("GET", QStringLiteral("/cashiers/99"), 200, cashierDetail());
    CashiersScreen* page = openPage(cashierRuns(3, true));
    QTRY_COMPARE(rowsOf(tableOf(page)), 3);
    // Row 1 is run 100 - 1 = 99, the id whose details were registered above.
    clickAction(page, 1, CashiersModel::DetailsAction);
    QTRY_COMPARE(layersWith(QStringLiteral("cashierDetailsModal")).size(), 1);
    QCOMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/cashiers/99")).size(), 1);
    QWidget* modal = layersWith(QStringLiteral("cashierDetailsModal")).first()->content();
    QCOMPARE(modal->width(), CashierDetailsDialog::dialogWidth);
    QCOMPARE(label(modal, "cashierDetailsOpenedBy"), QStringLiteral("Ana"));
    QTest::mouseClick(child<QToolButton>(modal, "cashierDetailsCloseButton"), Qt::LeftButton);
    QTRY_VERIFY(layersWith(QStringLiteral("cashierDetailsModal")).isEmpty());

    // A failed detail opens nothing.
    m_fixture->backend.onJson("GET", QStringLiteral("/cashiers/98"), 500, Json {{"messages", "Erro"}});
    clickAction(page, 2, CashiersModel::DetailsAction);
    QTRY_COMPARE(layersWith(QStringLiteral("globalErrorDialog")).size(), 1);
    // Checked only after the error has appeared, when the failed reply has been dealt with;
    // earlier, the absence of a window would prove nothing.
    QVERIFY(layersWith(QStringLiteral("cashierDetailsModal")).isEmpty());
}

void TestCashiers::detailsShow_data()
{
    QTest::addColumn<Json>("detail");
    // Maps a label's object name to its text. Labels left out are not checked, so each case lists
    // only what it is about.
    QTest::addColumn<QMap<QString, QString>>("expected");
    QTest::addColumn<QStringList>("payments");

    // The details put an ordinary space and then a no-break space after the sign, while the list
    // has the no-break space alone. The debits line differs again, with one ordinary space.
    const QString rs = QStringLiteral("R$ ") + nbsp;
    QTest::newRow("closed") << cashierDetail()
                            << QMap<QString, QString> {{"cashierDetailsOpenedAt", "05/03/2024 14:07"},
                                   {"cashierDetailsOpenedBy", "Ana"}, {"cashierDetailsStartAmount", rs + "100,00"},
                                   {"cashierDetailsClosedAt", "05/03/2024 22:15"}, {"cashierDetailsClosedBy", "Bruno"},
                                   {"cashierDetailsDeposit", rs + "900,50"},
                                   {"cashierDetailsEndAmount", rs + "1.234,56"}, {"cashierDetailsNote", "Tudo certo"},
                                   {"cashierDetailsComplements", rs + "20,00"}, {"cashierDetailsPickups", rs + "30,25"},
                                   {"cashierDetailsSalesTotal", rs + "1.234,56"}, {"cashierDetailsDebits", "R$ 45,50"}}
                            << QStringList {"Dinheiro", rs + "1.000,00", "Pix", rs + "234,56"};

    // As in the list, the closing time gives way to a dash when the closer is missing, even though
    // updated_at is there. The absent deposit gets its own wording instead of a dash.
    Json open = cashierDetail();
    open["cashier"].erase("closed_by_name");
    open["cashier"].erase("deposit");
    open["cashier"].erase("note");
    QTest::newRow("open run") << open
                              << QMap<QString, QString> {{"cashierDetailsClosedAt", "-"},
                                     {"cashierDetailsClosedBy", "-"}, {"cashierDetailsDeposit", "CAIXA ABERTO"},
                                     {"cashierDetailsNote", "-"}}
                              << QStringList {"Dinheiro", rs + "1.000,00", "Pix", rs + "234,56"};

    // Unlike the list, where an unreadable amount counts as 0,00, these amounts keep the currency
    // sign and show a dash, so bad data isn't taken for zero.
    Json unreadable = cashierDetail();
    unreadable["cashier"]["end_amount"] = "abc";
    unreadable["complements"] = "x";
    unreadable["payment_methods"][0]["amount"] = "";
    QTest::newRow("end_amount abc") << unreadable
                                    << QMap<QString, QString> {{"cashierDetailsEndAmount", "R$ -"},
                                           {"cashierDetailsSalesTotal", "R$ -"}, {"cashierDetailsComplements", "R$ -"}}
                                    << QStringList {"Dinheiro", "R$ -", "Pix", rs + "234,56"};

    // The date is kept and the hour left out, but the space between them stays: the trailing blank
    // in the expected texts is deliberate. Words after the date are dropped.
    Json noHour = cashierDetail();
    noHour["cashier"]["created_at"] = "2024-03-05";
    noHour["cashier"]["updated_at"] = "2024-03-06 sem hora";
    QTest::newRow("texts without an hour")
        << noHour
        << QMap<QString, QString> {{"cashierDetailsOpenedAt", "05/03/2024 "}, {"cashierDetailsClosedAt", "06/03/2024 "}}
        << QStringList {"Dinheiro", rs + "1.000,00", "Pix", rs + "234,56"};

    // These fields fall back to a bare dash with no currency sign, unlike the case of the
    // unreadable end amount. Without payments the card is still built, only with no lines in it.
    Json missing = cashierDetail();
    missing["cashier"].erase("created_at");
    missing["cashier"]["updated_at"] = "ontem";
    missing["cashier"].erase("start_amount");
    missing["cashier"]["deposit"] = "muito";
    missing["cashier"].erase("opened_by_name");
    missing.erase("debits");
    missing["payment_methods"] = Json::array();
    QTest::newRow("missing or unreadable values, no payments")
        << missing
        << QMap<QString, QString> {{"cashierDetailsOpenedAt", "-"}, {"cashierDetailsClosedAt", "-"},
               {"cashierDetailsStartAmount", "-"}, {"cashierDetailsDeposit", "-"}, {"cashierDetailsOpenedBy", "-"},
               {"cashierDetailsDebits", "-"}}
        << QStringList();
}

void TestCashiers::detailsShow()
{
    QFETCH(Json, detail);
    using Expected = QMap<QString, QString>;
    // The alias is needed because the comma in QMap<QString, QString> would split the macro's
    // arguments.
    QFETCH(Expected, expected);
    QFETCH(QStringList, payments);
    // The dialog takes a list, so the inner braces wrap a single detail. No request is involved,
    // and the layer is there at once.
    OverlayLayer* layer = CashierDetailsDialog::show({CashierDetails::fromJson(detail)});
    QVERIFY(layer);
    auto* modal = qobject_cast<CashierDetailsDialog*>(layer->content());
    QVERIFY(modal->hasShownList());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(label(modal, qPrintable(it.key())), it.value());
    QStringList shown;
    auto* card = child<QFrame>(modal, "cashierDetailsPaymentsCard");
    // All payment lines share the same two object names, and names are matched to amounts by
    // position. Comparing the sizes first keeps the index valid for both lists.
    const QList<QLabel*> names = card->findChildren<QLabel*>(QStringLiteral("cashierDetailsPaymentName"));
    const QList<QLabel*> amounts = card->findChildren<QLabel*>(QStringLiteral("cashierDetailsPaymentAmount"));
    QCOMPARE(names.size(), amounts.size());
    for (int i = 0; i < names.size(); ++i)
        shown << names[i]->text() << amounts[i]->text();
    QCOMPARE(shown, payments);
    QVERIFY(GuiHelpers::labelsArePlain(m_root));
}

void TestCashiers::detailsOfAnEmptyListShowTheHeaderAlone()
{
    OverlayLayer* layer = CashierDetailsDialog::show({});
    auto* modal = qobject_cast<CashierDetailsDialog*>(layer->content());
    QVERIFY(!modal->hasShownList());
    QCOMPARE(child<QLabel>(modal, "cashierDetailsTitleLabel")->text(), QStringLiteral("Detalhes do Caixa"));
    QVERIFY(!modal->findChild<QLabel*>(QStringLiteral("cashierDetailsOpenedAt")));
    QVERIFY(!modal->findChild<QFrame*>(QStringLiteral("cashierDetailsPaymentsCard")));
    // The hour needs two digits: "7:05" is passed over, and "08:15:00" is found and cut to hours
    // and minutes.
    QCOMPARE(
        CashierDetailsDialog::extractHourFromCreatedAt(QStringLiteral("x 7:05 e 08:15:00")), QStringLiteral("08:15"));
}

void TestCashiers::screenshots()
{
    if (qEnvironmentVariableIsEmpty("BRISANEL_SCREENSHOT_DIR"))
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    Json accesses = Json::object();
    for (const char* right : {"entries", "cashiers", "sales", "customers", "stock", "reports"})
        accesses[right] = true;
    // Stored before home is opened, so the rights are in place when it builds its sections.
    LocalStore::instance().set(QString(StoreKey::accesses), accesses);
    Json runs = cashierRuns(14, true);
    // Leaves row 1 open and row 3 without a start amount, so the picture also shows the dashes and
    // a zero amount. Row 0 stays closed because its reopen arrow is clicked later.
    runs["cashiers"][1].erase("closed_by_name");
    runs["cashiers"][3].erase("start_amount");
    m_fixture->backend.onJson("GET", QStringLiteral("/cashiers"), 200, runs);
    m_fixture->backend.onJson("GET", QStringLiteral("/cashiers/100"), 200, cashierDetail());
    // Opens home at the section that must turn out to be the cashiers screen; the cast further
    // down fails the test if the order of sections changes.
    Navigator::instance().replaceAllNamed(Routes::home, 5);
    QTest::qWait(300); // a picture only: lets the page load and lay out, no state to wait on
    // Leaves a maximised or full-screen state first, since a resize might not hold there; the size
    // is compared below before any picture is taken.
    m_root->showNormal();
    m_root->resize(1400, 800);
    QTest::qWait(200); // a picture only: lets layout and polish settle, no state to wait on
    QCOMPARE(m_root->size(), QSize(1400, 800));
    auto* home = qobject_cast<HomePage*>(Navigator::instance().currentPage());
    QVERIFY(home);
    auto* page = qobject_cast<CashiersScreen*>(home->sectionView());
    QVERIFY(page);
    QTRY_COMPARE(rowsOf(tableOf(page)), 10);
    QTest::qWait(200); // a picture only: lets layout and polish settle, no state to wait on
    // Saving doesn't create the folder: if it is missing, save() returns false and the test fails
    // here.
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("cashiers.png"))));
    clickAction(page, 0, CashiersModel::DetailsAction);
    QTRY_COMPARE(layersWith(QStringLiteral("cashierDetailsModal")).size(), 1);
    QTest::qWait(200); // a picture only: lets layout and polish settle, no state to wait on
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("cashier_details.png"))));
    // Closed first so that the details don't cover the list in the next picture.
    layersWith(QStringLiteral("cashierDetailsModal")).first()->close();
    clickAction(page, 0, CashiersModel::ReopenAction);
    QTest::qWait(200); // a picture only: lets layout and polish settle, no state to wait on
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("cashier_reopen.png"))));
}

// The class is declared in a source file, so its moc output has to be included at the end, where
// the full class is known.
QTEST_MAIN(TestCashiers)
#include "tst_cashiers.moc"
