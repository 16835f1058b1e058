/*
 * Opens the two per-professional report pages in a root window against a fake back-end and
 * compares what they show, cell by cell, with expected text. Each test starts from a new fixture,
 * a clock set to 1 May 2024 10:30 and a stock reply for the payment methods. A test registers the
 * report's reply first and pushes the page second, because the page asks for its data as it opens.
 * A reply marked as hanging stays back until releaseHeld(), which lets a test look at a page
 * before its answer or make two answers arrive in reverse order.
 */
#include "app/services/global_error_dialog.h"
#include "app/views/finance/items_by_professional_model.h"
#include "app/views/finance/items_by_professional_report.h"
#include "app/views/finance/items_by_professional_table.h"
#include "app/views/finance/professional_payments_dialog.h"
#include "app/views/finance/sales_by_professional_model.h"
#include "app/views/finance/sales_by_professional_report.h"
#include "app/views/finance/sales_by_professional_table.h"
#include "app/widgets/date_picker_card.h"
#include "app/widgets/date_range_filter.h"
#include "platform/clock.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"
#include "support/time_zone.h"

#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QTableView>
#include <QTableWidget>
#include <QToolTip>
#include <QtTest>

#include <type_traits>

using GuiHelpers::child;
using GuiHelpers::layersWith;

namespace {

const QString salesPath = QStringLiteral("/reports/sales_per_professional");
const QString itemsPath = QStringLiteral("/reports/items_per_professional");

// Every row of a table, its cells joined by "|".
QStringList reportRows(const QAbstractItemModel* model, int columns = -1)
{
    QStringList rows;
    // A negative count means the whole width. The sales tests pass DetailsColumn as the count: the
    // index of the last of the seven columns is also the number of columns before it, so the
    // magnifier's cell stays out of the expected text.
    const int shown = columns < 0 ? model->columnCount() : columns;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < shown; ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The model under Qt's model checks for as long as it lives.
void watchReportModel(QAbstractItemModel* model)
{
    // The search is limited to direct children, where the tester below is put, so calling this
    // again for the same model adds no second tester. The model owns its tester, and the QtTest
    // mode turns a broken model rule into a failure of the running test.
    if (!model->findChild<QAbstractItemModelTester*>(QString(), Qt::FindDirectChildrenOnly))
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

// The tables the items page shows now: each load and each segment builds them anew, filled as they are made, so the
// model checks start with them.
QList<ItemsByProfessionalTable*> watchedItemTables(const ItemsByProfessionalReport* page)
{
    // Fetch the list again after a load or a segment click instead of keeping the pointers, since
    // the tables are replaced then. The list is empty while the page shows no table, and views
    // already watched are left as they are.
    const QList<ItemsByProfessionalTable*> views = page->listViews();
    for (ItemsByProfessionalTable* view : views)
        watchReportModel(view->model());
    return views;
}

// Expected rows are compared as exact text, so the no-break space after the symbol matters: an
// ordinary space would not match. The digits are passed in already formatted, with a decimal
// comma, as in "10,50".
QString brl(const char* digits) { return QStringLiteral("R$\u00a0") + QString::fromUtf8(digits); }

Json salesReply(const Json& professionals) { return Json {{"professionals", professionals}}; }

// The texts a widget's style is asked to draw, in order, over the style it had.
class DrawnTexts : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Grows with each paint and is not cleared here, so a second grab of the same widget would
    // append its texts to those of the first.
    QStringList texts;
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
        const QString& text, QPalette::ColorRole role) const override
    {
        // The overridden function is const, so recording needs the cast. Writing through it is
        // allowed because the object itself is created non-const. The base class still draws the
        // text, so the picture stays as it was.
        const_cast<DrawnTexts*>(this)->texts << text;
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }
};

// The reply's own "total" and "professionals_total" are fixed at 0 and an empty list whatever the
// items hold. A TOTAL row such as "TOTAL|3|0.25|3.25" can therefore come only from adding up the
// items.
Json itemsReply(const Json& professionals, const Json& items)
{
    return Json {
        {"total", 0}, {"professionals", professionals}, {"items", items}, {"professionals_total", Json::array()}};
}

// Totals pair with the professionals by position. The subtotal is sent as given and need not agree
// with them: in the Produto case Pomada sends 0 and 0 with a subtotal of 3, so it gets no row, yet
// the TOTAL subtotal is 2 + 3 = 5. It may also be text, as "0.2" is in one case.
Json reportItem(const char* name, const char* type, const Json& totals, const Json& subtotal)
{
    // Starts as an array so that an item without totals still sends an empty list.
    Json sales = Json::array();
    for (const Json& total : totals)
        sales.push_back(Json {{"total", total}});
    return Json {{"item_name", name}, {"item_type", type}, {"sales", sales}, {"subtotal", subtotal}};
}

// The one open date picker's choice, confirmed; the picker is gone once this returns.
void chooseDay(const QDate& date)
{
    // Waits for exactly one picker, because it opens some time after the click that asks for it. A
    // failed check in this helper returns from the helper alone: the failure is recorded, but the
    // calling test goes on with its next line.
    QTRY_COMPARE(layersWith(QStringLiteral("datePicker")).size(), 1);
    QPointer<DatePickerCard> card
        = qobject_cast<DatePickerCard*>(layersWith(QStringLiteral("datePicker"))[0]->content());
    QVERIFY(card);
    // The date is set on the calendar directly, and the click on OK then confirms it as a user
    // would.
    card->calendar()->setSelectedDate(date);
    QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("datePickerOkButton")), Qt::LeftButton);
    // The QPointer turns null once the card is destroyed. Waiting for that keeps a following call
    // from taking the old picker for the new one.
    QTRY_VERIFY(!card);
}

// A left click at the middle of a professional's magnifier, with the hand and the tip over it first.
void clickDetails(SalesByProfessionalTable* list, int row)
{
    // The rectangle is in the viewport's coordinates, which the mouse events below use too. It is
    // empty for a row without a magnifier, such as TOTAL, so this helper is for professionals'
    // rows.
    const QRect rect = list->detailsRect(row);
    QVERIFY(!rect.isEmpty());
    QWidget* viewport = list->table()->viewport();
    QTest::mouseMove(viewport, rect.center());
    QTRY_COMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
    // The help event is built and sent by hand, so the test need not wait for the delay before a
    // tip appears. It carries the point twice, local for finding the cell and global for placing
    // the tip.
    QHelpEvent help(QEvent::ToolTip, rect.center(), viewport->mapToGlobal(rect.center()));
    QCoreApplication::sendEvent(viewport, &help);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Métodos de Pagamentos"));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rect.center());
}

// A single click is enough for both dates: once the start is confirmed, the picker for the end
// opens by itself. The second chooseDay relies on the first having waited until its own picker was
// gone.
void pickRange(QWidget* page, const QDate& start, const QDate& end)
{
    QTest::mouseClick(child<QPushButton>(page, "filterStartDateButton"), Qt::LeftButton);
    chooseDay(start);
    chooseDay(end);
}

} // namespace

// QtTest runs the private slots: initTestCase once, then init and cleanup around each test, and
// around each data row where there are several. A slot ending in _data supplies the rows for the
// slot of the same name without the ending.
class TestProfessionalReports : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void salesRowsAndTotals_data();
    void salesRowsAndTotals();
    void salesOpensOnTodayWithAZeroTotalUntilTheReply();
    void paymentSplitPairsAmountsWithMethodsByPosition();
    void itemRowsAndTotals_data();
    void itemRowsAndTotals();
    void itemSegmentsFilterWithoutAsking();
    void longProfessionalNameHeadsItsColumnCut();
    void rangePickReloadsAndAFailureKeepsWhatWasShown_data();
    void rangePickReloadsAndAFailureKeepsWhatWasShown();
    void onlyTheNewestRangeIsShown_data();
    void onlyTheNewestRangeIsShown();
    void screenshots();

private:
    // The sales page's model is under Qt's model checks before the first reply fills it.
    template <class T> T* showPage()
    {
        // The page asks for its data here, so the reply must already be registered with the
        // back-end. The reply comes in through the event loop, which leaves time to attach the
        // model checks before returning.
        auto* page = new T;
        Navigator::instance().push(page);
        if constexpr (std::is_same_v<T, SalesByProfessionalReport>)
            watchReportModel(page->listView()->model());
        return page;
    }

    // Made anew in init() and released in cleanup(), after the window, so one test's replies and
    // request counts do not reach the next.
    std::unique_ptr<BackendFixture> m_fixture;
    // Turns null if the window is destroyed elsewhere, and deleting a null pointer does nothing,
    // so cleanup() can run either way.
    QPointer<RootWindow> m_root;
};

void TestProfessionalReports::initTestCase()
{
    // The tests compare local dates and times as text, so the zone is pinned to keep the results
    // the same on machines set to other zones.
    pinLocalTimeZone("America/Sao_Paulo");
    GlobalErrorDialog::install();
}

void TestProfessionalReports::init()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 1);
    // This moment comes back in the assertions: the opening request carries it as "2024-05-01
    // 10:30:00.000" and the start button shows it as 01/05/2024. Change it and those texts must
    // change too.
    Clock::setNow(QDateTime(QDate(2024, 5, 1), QTime(10, 30)));
    m_root = GuiHelpers::showRoot();
    m_root->resize(1400, 800);
    // The address comes from the fixture, which is new for each test, so it is set again each time
    // and before a page can send a request.
    ApiCore::api = m_fixture->backend.apiUrl();
    // The default answer for the payment dialog. A test that registers another reply for the same
    // path replaces it, as the payment split test does to hold the names back.
    m_fixture->backend.onJson("GET", QStringLiteral("/payment_methods"), 200,
        Json {{"payment_methods",
            Json::array({Json {{"id", 1}, {"name", "Dinheiro"}}, Json {{"id", 2}, {"name", "Pix"}},
                Json {{"id", 3}, {"name", "Cartão de Crédito"}}, Json {{"id", 4}, {"name", "Cartão de Débito"}}})}});
}

void TestProfessionalReports::cleanup()
{
    // The window goes first, so its pages are destroyed while the back-end they talk to still
    // exists.
    delete m_root;
    Clock::setNow(QDateTime());
    m_fixture.reset();
}

void TestProfessionalReports::salesRowsAndTotals_data()
{
    // "professionals" is JSON text, "rows" the expected cells without the magnifier column, and
    // "parsingError" says whether the reply must leave an information message in the log. Each row
    // below has to stream its values in this order.
    QTest::addColumn<QByteArray>("professionals");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("parsingError");
    // The ticket is the sales total divided by the count: Bia has 60 / 3 = 20,00. The TOTAL row
    // divides the sums, 160 / 4 = 40,00, and does not average the tickets, which would give (100 +
    // 20) / 2 = 60,00.
    QTest::newRow("ticket per row, TOTAL ticket from the sums")
        << QByteArray(R"([{"professional_name":"Ana","sales_count":1,"products_total":100.0,"services_total":0.0,
                         "products_services_total":100.0},
                        {"professional_name":"Bia","sales_count":3,"products_total":10.5,"services_total":49.5,
                         "products_services_total":60.0}])")
        << QStringList {"Ana|1|" + brl("100,00") + "|" + brl("0,00") + "|" + brl("100,00") + "|" + brl("100,00"),
               "Bia|3|" + brl("10,50") + "|" + brl("49,50") + "|" + brl("20,00") + "|" + brl("60,00"),
               "TOTAL|4|" + brl("110,50") + "|" + brl("49,50") + "|" + brl("40,00") + "|" + brl("160,00")}
        << false;
    // With a count of 0 the ticket is 0,00 and no division is made, although the totals say 50,00.
    QTest::newRow("no sales, whatever the totals")
        << QByteArray(R"([{"professional_name":"Ana","sales_count":0,"products_total":50.0,"services_total":0.0,
                         "products_services_total":50.0}])")
        << QStringList {"Ana|0|" + brl("50,00") + "|" + brl("0,00") + "|" + brl("0,00") + "|" + brl("50,00"),
               "TOTAL|0|" + brl("50,00") + "|" + brl("0,00") + "|" + brl("0,00") + "|" + brl("50,00")}
        << false;
    // The TOTAL row is there even without professionals, so the model has one row and not none.
    QTest::newRow("a range without sales")
        << QByteArray("[]")
        << QStringList {"TOTAL|0|" + brl("0,00") + "|" + brl("0,00") + "|" + brl("0,00") + "|" + brl("0,00")} << false;
    // The count was added before the missing products total; the rest of that row is not.
    QTest::newRow("a row without its products total")
        << QByteArray(R"([{"professional_name":"Ana","sales_count":2,"services_total":30.0,
                         "products_services_total":30.0},
                        {"professional_name":"Bia","sales_count":1,"products_total":10.0,"services_total":0.0,
                         "products_services_total":10.0}])")
        << QStringList {"Ana|2|-|" + brl("30,00") + "|" + brl("15,00") + "|" + brl("30,00"),
               "Bia|1|" + brl("10,00") + "|" + brl("0,00") + "|" + brl("10,00") + "|" + brl("10,00"),
               "TOTAL|3|" + brl("10,00") + "|" + brl("0,00") + "|" + brl("3,33") + "|" + brl("10,00")}
        << true;
    // The sums take a row's fields in the order count, products, services, sales total, and stop
    // at the first one missing. Here that is the count, so even the 10,00 of products stays out of
    // TOTAL. The row itself still shows the amounts it has, with "-" for the name, the count and
    // the ticket that needs the count.
    QTest::newRow("a row without name and count")
        << QByteArray(R"([{"products_total":10.0,"services_total":0.0,"products_services_total":10.0}])")
        << QStringList {"-|-|" + brl("10,00") + "|" + brl("0,00") + "|-|" + brl("10,00"),
               "TOTAL|0|" + brl("0,00") + "|" + brl("0,00") + "|" + brl("0,00") + "|" + brl("0,00")}
        << true;
    // The count 2 and the products 20,00 are added before the gap, the sales total after it is
    // not. The TOTAL ticket is thus 0 / 2 = 0,00, while Ana's own is 20 / 2 = 10,00. A missing
    // services total shows as 0,00, whereas a missing products total shows as "-".
    QTest::newRow("no services total shows 0 and stops the sums there")
        << QByteArray(R"([{"professional_name":"Ana","sales_count":2,"products_total":20.0,
                         "products_services_total":20.0}])")
        << QStringList {"Ana|2|" + brl("20,00") + "|" + brl("0,00") + "|" + brl("10,00") + "|" + brl("20,00"),
               "TOTAL|2|" + brl("20,00") + "|" + brl("0,00") + "|" + brl("0,00") + "|" + brl("0,00")}
        << true;
    // The sums use the amounts as sent and round at the end. Both services totals show 0,00, but
    // 0.004 + 0.004 = 0.008 shows as 0,01. The sales total is 0.104 + 0.204 = 0.308, shown as
    // 0,31, and its ticket 0.308 / 3 shows as 0,10.
    QTest::newRow("sums rounded to the cent")
        << QByteArray(R"([{"professional_name":"Ana","sales_count":3,"products_total":0.1,"services_total":0.004,
                         "products_services_total":0.104},
                        {"professional_name":"Bia","sales_count":0,"products_total":0.2,"services_total":0.004,
                         "products_services_total":0.204}])")
        << QStringList {"Ana|3|" + brl("0,10") + "|" + brl("0,00") + "|" + brl("0,03") + "|" + brl("0,10"),
               "Bia|0|" + brl("0,20") + "|" + brl("0,00") + "|" + brl("0,00") + "|" + brl("0,20"),
               "TOTAL|3|" + brl("0,30") + "|" + brl("0,01") + "|" + brl("0,10") + "|" + brl("0,31")}
        << false;
    // Used to overflow the TOTAL count: a count that no longer fits leaves its row out of the sums.
    QTest::newRow("counts beyond what a sum holds")
        << QByteArray(R"([{"professional_name":"Ana","sales_count":9223372036854775807,"products_total":1.0,
                         "services_total":0.0,"products_services_total":1.0},
                        {"professional_name":"Bia","sales_count":1,"products_total":2.0,"services_total":0.0,
                         "products_services_total":2.0}])")
        << QStringList {"Ana|9223372036854775807|" + brl("1,00") + "|" + brl("0,00") + "|" + brl("0,00") + "|"
                   + brl("1,00"),
               "Bia|1|" + brl("2,00") + "|" + brl("0,00") + "|" + brl("2,00") + "|" + brl("2,00"),
               "TOTAL|9223372036854775807|" + brl("1,00") + "|" + brl("0,00") + "|" + brl("0,00") + "|" + brl("1,00")}
        << true;
}

void TestProfessionalReports::salesRowsAndTotals()
{
    QFETCH(QByteArray, professionals);
    QFETCH(QStringList, rows);
    QFETCH(bool, parsingError);
    m_fixture->backend.onJson("GET", salesPath, 200, salesReply(Json::parse(professionals.toStdString())));
    // This has to be set before the page loads, since the message is logged while the reply is
    // read. QtTest fails the test if an expected message never comes, so this also checks that a
    // row left out of the sums is reported.
    if (parsingError)
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Parsing error occurred: .+")));
    auto* page = showPage<SalesByProfessionalReport>();
    // An unanswered page already has its TOTAL row, so for replies with professionals the count
    // reaches the expected size when their rows come in.
    QTRY_COMPARE(page->listView()->model()->rowCount(), rows.size());
    SalesByProfessionalModel* model = page->listView()->model();
    QCOMPARE(reportRows(model, SalesByProfessionalModel::DetailsColumn), rows);
    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers << model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers,
        (QStringList {"Profissional", "Vendas", "Total de Produtos", "Total de Serviços", "Ticket Médio",
            "Total de Vendas", " "}));
    // A magnifier on every professional's row, none on the TOTAL row, which sits on grey.
    const int total = model->rowCount() - 1;
    for (int row = 0; row < total; ++row)
        QVERIFY(!page->listView()->detailsRect(row).isEmpty());
    QVERIFY(page->listView()->detailsRect(total).isEmpty());
    QCOMPARE(model->index(total, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xE0, 0xE0, 0xE0));
    // The word TOTAL in the first column is larger than the figure beside it, so the two sizes are
    // checked apart.
    QCOMPARE(model->index(total, 0).data(Qt::FontRole).value<QFont>().pointSize(), 20);
    QCOMPARE(model->index(total, 1).data(Qt::FontRole).value<QFont>().pointSize(), 17);
}

void TestProfessionalReports::salesOpensOnTodayWithAZeroTotalUntilTheReply()
{
    FakeBackend::Reply held(200,
        json::dump(salesReply(Json::parse(
            R"([{"professional_name":"Ana","sales_count":1,"products_total":1.0,"services_total":0.0,
            "products_services_total":1.0}])"))));
    // Holding the reply back keeps the page in its opening state for as long as the checks below
    // need.
    held.hang = true;
    m_fixture->backend.on("GET", salesPath, held);
    auto* page = showPage<SalesByProfessionalReport>();
    QTRY_COMPARE(m_fixture->backend.requestsTo("GET", salesPath).size(), 1);
    const FakeBackend::Request asked = m_fixture->backend.requestsTo("GET", salesPath).first();
    // On opening, both ends of the range are the clock's current moment, time of day included.
    // Picked days go out differently, as midnight, which the range test checks.
    QCOMPARE(asked.queryValue(QStringLiteral("start_date")), QStringLiteral("2024-05-01 10:30:00.000"));
    QCOMPARE(asked.queryValue(QStringLiteral("end_date")), QStringLiteral("2024-05-01 10:30:00.000"));
    QCOMPARE(child<QPushButton>(page, "filterStartDateButton")->text(), QStringLiteral("01/05/2024"));
    QCOMPARE(child<QLabel>(page, "salesReportTitleLabel")->text(), QStringLiteral("Vendas por Profissional"));
    // No answer has come yet, so this row of zeros is the page's own and not taken from a reply.
    QCOMPARE(reportRows(page->listView()->model(), SalesByProfessionalModel::DetailsColumn),
        QStringList {"TOTAL|0|" + brl("0,00") + "|" + brl("0,00") + "|" + brl("0,00") + "|" + brl("0,00")});
    m_fixture->backend.releaseHeld();
    QTRY_COMPARE(page->listView()->model()->rowCount(), 2);
}

void TestProfessionalReports::paymentSplitPairsAmountsWithMethodsByPosition()
{
    // The first payment, 60.0, gets no row; the amounts after it pair with the methods by
    // position. "20.5" is text and counts as 20,50, 30 is a number, and "abc" cannot be read and
    // shows as 0,00. That leaves three amounts for four methods, so Cartão de Débito gets no row.
    // Bia has no payments at all.
    m_fixture->backend.onJson("GET", salesPath, 200, salesReply(Json::parse(R"([
        {"professional_name":"Ana","sales_count":3,"products_total":0.0,"services_total":60.0,
         "products_services_total":60.0,"payments":[60.0,"20.5",30,"abc"]},
        {"professional_name":"Bia","sales_count":0,"products_total":0.0,"services_total":0.0,
         "products_services_total":0.0}])")));
    auto* page = showPage<SalesByProfessionalReport>();
    QTRY_COMPARE(page->listView()->model()->rowCount(), 3);
    // Bia has neither sales nor payments, and her row still offers the magnifier.
    QVERIFY(!page->listView()->detailsRect(1).isEmpty());

    FakeBackend::Reply methods = FakeBackend::Reply(200,
        json::dump(Json {{"payment_methods",
            Json::array({Json {{"id", 1}, {"name", "Dinheiro"}}, Json {{"id", 2}, {"name", "Pix"}},
                Json {{"id", 3}, {"name", "Cartão de Crédito"}}, Json {{"id", 4}, {"name", "Cartão de Débito"}}})}}));
    // The names are held back so that the dialog can be seen with its amounts alone.
    methods.hang = true;
    m_fixture->backend.on("GET", QStringLiteral("/payment_methods"), methods);
    clickDetails(page->listView(), 0);
    QTRY_COMPARE(layersWith(QStringLiteral("detailsModal")).size(), 1);
    auto* modal = qobject_cast<ProfessionalPaymentsDialog*>(layersWith(QStringLiteral("detailsModal"))[0]->content());
    QCOMPARE(child<QLabel>(modal, "detailsModalTitleLabel")->text(), QStringLiteral("Métodos de Pagamentos \nAna"));
    QTableWidget* table = modal->table();
    // Filled with the amounts as it is made; the methods' names come into it later.
    watchReportModel(table->model());
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Método de Pagamento"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Valor"));
    // Until the methods arrive the amounts stand without names.
    QCOMPARE(reportRows(table->model()), (QStringList {"|R$ 20,50", "|R$ 30,00", "|R$ 0,00"}));
    // The count covers the whole test so far, so 1 means that the page did not ask for the methods
    // and the dialog did, once.
    QTRY_COMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/payment_methods")).size(), 1);
    m_fixture->backend.releaseHeld();
    QTRY_COMPARE(table->item(0, 0)->text(), QStringLiteral("Dinheiro"));
    QCOMPARE(
        reportRows(table->model()), (QStringList {"Dinheiro|R$ 20,50", "Pix|R$ 30,00", "Cartão de Crédito|R$ 0,00"}));
    QTest::mouseClick(child<QPushButton>(modal, "detailsModalCloseButton"), Qt::LeftButton);
    // The first dialog must be gone before the second opens, or the lookup by name further down
    // could find the old one.
    QTRY_VERIFY(layersWith(QStringLiteral("detailsModal")).isEmpty());

    // Every opening asks for the methods again; no payments show the header alone.
    m_fixture->backend.onJson("GET", QStringLiteral("/payment_methods"), 200,
        Json {{"payment_methods", Json::array({Json {{"id", 1}, {"name", "Dinheiro"}}})}});
    // Set before the click, so that the reply to this second opening is the one that
    // waitForHandled(1) counts below.
    m_fixture->markHandled();
    clickDetails(page->listView(), 1);
    QTRY_COMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/payment_methods")).size(), 2);
    modal = qobject_cast<ProfessionalPaymentsDialog*>(layersWith(QStringLiteral("detailsModal")).value(0)->content());
    watchReportModel(modal->table()->model());
    QCOMPARE(child<QLabel>(modal, "detailsModalTitleLabel")->text(), QStringLiteral("Métodos de Pagamentos \nBia"));
    QCOMPARE(modal->table()->rowCount(), 0);
    // The methods come again into a table without rows: nothing shows, their handling tells.
    QVERIFY(m_fixture->waitForHandled(1));
    QCOMPARE(modal->table()->rowCount(), 0);
}

void TestProfessionalReports::itemRowsAndTotals_data()
{
    // "record" is the whole reply as JSON text, and "segment" is the object name of the button the
    // test clicks after the load.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("segment");
    QTest::addColumn<QStringList>("rows"); // empty: the empty state

    const Json three = Json::array({"Ana", "Bia", "Caio"});
    // Gel sold nothing to anyone and is left out. Corte has a row because one of its totals is not
    // zero, and its zeros still show in the columns of Ana and Caio.
    QTest::newRow("an item that sold gets a row, one that did not none")
        << QByteArray(json::dump(itemsReply(three,
               Json::array({reportItem("Corte", "Service", Json::array({0, 2, 0}), 2),
                   reportItem("Gel", "Product", Json::array({0, 0, 0}), 0)}))))
        << "itemTypeAllButton" << QStringList {"Corte|0|2|0|2", "TOTAL|0|2|0|2"};
    // Each figure shows as sent and the TOTAL adds them as sent: 1.5 + 1.5 is 3, not 2.
    QTest::newRow("fractions") << QByteArray(json::dump(itemsReply(Json::array({"Ana", "Bia"}),
        Json::array({reportItem("Corte", "Service", Json::array({1.5, 0}), 1.5),
            reportItem("Barba", "Service", Json::array({1.5, 0.25}), 1.75)}))))
                               << "itemTypeAllButton"
                               << QStringList {"Corte|1.5|0|1.5", "Barba|1.5|0.25|1.75", "TOTAL|3|0.25|3.25"};
    // Added as binary reals, 0.1 + 0.2 gives 0.30000000000000004; the cell must read 0.3. The
    // second subtotal is sent as the text "0.2" and is added like a number.
    QTest::newRow("sums without the reals' noise")
        << QByteArray(json::dump(itemsReply(Json::array({"Ana"}),
               Json::array({reportItem("A", "Product", Json::array({0.1}), 0.1),
                   reportItem("B", "Product", Json::array({0.2}), "0.2")}))))
        << "itemTypeAllButton" << QStringList {"A|0.1|0.1", "B|0.2|0.2", "TOTAL|0.3|0.3"};
    // Without an item to show there is no TOTAL row of zeros either: the page falls back to its
    // empty state.
    QTest::newRow("only zero totals") << QByteArray(
        json::dump(itemsReply(three, Json::array({reportItem("Gel", "Product", Json::array({0, 0, 0}), 0)}))))
                                      << "itemTypeAllButton" << QStringList {};
    // The reply does hold a sold item, but the segment hides it, and that leads to the same empty
    // state as a reply without sales.
    QTest::newRow("Serviço with only products sold") << QByteArray(
        json::dump(itemsReply(three, Json::array({reportItem("Gel", "Product", Json::array({1, 0, 0}), 1)}))))
                                                     << "itemTypeServiceButton" << QStringList {};
    // Hidden items still count in the sums of the type shown; items of the other type do not.
    QTest::newRow("Produto") << QByteArray(json::dump(itemsReply(Json::array({"Ana", "Bia"}),
        Json::array({reportItem("Gel", "Product", Json::array({2, 0}), 2),
            reportItem("Corte", "Service", Json::array({5, 5}), 10),
            reportItem("Pomada", "Product", Json::array({0, 0}), 3)}))))
                             << "itemTypeProductButton" << QStringList {"Gel|2|0|2", "TOTAL|2|0|5"};
    // The second total has no professional and so no column, but it still makes Gel count as sold:
    // its one visible figure is 0 and the row is there. The subtotal 4 is shown as sent.
    QTest::newRow("more sales than professionals") << QByteArray(json::dump(
        itemsReply(Json::array({"Ana"}), Json::array({reportItem("Gel", "Product", Json::array({0, 4}), 4)}))))
                                                   << "itemTypeAllButton" << QStringList {"Gel|0|4", "TOTAL|0|4"};
}

void TestProfessionalReports::itemRowsAndTotals()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, segment);
    QFETCH(QStringList, rows);
    m_fixture->backend.onJson("GET", itemsPath, 200, json::parse(record));
    // Set before the page is pushed, so that the reply to its opening request is counted.
    m_fixture->markHandled();
    auto* page = showPage<ItemsByProfessionalReport>();
    // Its one reply, handled: an empty state shows the same before and after it.
    QVERIFY(m_fixture->waitForHandled(1));
    // The tables filled by the load get their model checks before the click changes the segment;
    // the later call covers the tables the click may have built.
    watchedItemTables(page);
    // The temporary byte array lives until the end of this statement, so the pointer passed to
    // child() stays valid for the lookup.
    QTest::mouseClick(child<QPushButton>(page, segment.toLatin1().constData()), Qt::LeftButton);
    // An empty list of rows stands for the empty state. There is no table to read then, so the
    // test ends inside this branch.
    if (rows.isEmpty()) {
        QVERIFY(page->showsEmptyState());
        QCOMPARE(child<QLabel>(page, "itemsReportEmptyLabel")->text(),
            QStringLiteral("Nenhum registro encontrado\npara o período e filtro selecionados"));
        return;
    }
    QVERIFY(!page->showsEmptyState());
    QCOMPARE(watchedItemTables(page).size(), 1);
    ItemsByProfessionalModel* model = page->listViews()[0]->model();
    QCOMPARE(reportRows(model), rows);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Item"));
    QCOMPARE(model->headerData(model->columnCount() - 1, Qt::Horizontal).toString(), QStringLiteral("Subtotal"));
    QCOMPARE(model->index(model->rowCount() - 1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xE0, 0xE0, 0xE0));
}

void TestProfessionalReports::longProfessionalNameHeadsItsColumnCut()
{
    const QString longName = QStringLiteral("Maria Aparecida dos Santos Albuquerque de Oliveira Figueiredo");
    // Seven professionals share the window's width, which makes the columns narrow. The long name
    // comes second, so its section is 2: section 0 is the item and section 1 is Ana.
    const Json names = Json::array({"Ana", longName.toStdString(), "Bia", "Caio", "Duda", "Edu", "Fabi"});
    m_fixture->backend.onJson("GET", itemsPath, 200,
        itemsReply(names, Json::array({reportItem("Corte", "Service", Json::array({1, 2, 0, 0, 0, 0, 0}), 3)})));
    m_root->resize(1400, 800);
    auto* page = showPage<ItemsByProfessionalReport>();
    QTRY_COMPARE(page->listViews().size(), 1);
    QHeaderView* header = page->listViews()[0]->table()->horizontalHeader();
    // Waits for the layout and makes sure that the name does not fit its section. In a wider
    // column nothing would be cut and the checks below would have nothing to test.
    QTRY_VERIFY(header->width() > 0 && header->sectionSize(2) < header->fontMetrics().horizontalAdvance(longName));
    GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("items_by_professional_long_name"));
    // Fusion is created by name so that the drawing does not depend on the platform's own style.
    // The proxy takes ownership of it.
    auto* drawn = new DrawnTexts(QStyleFactory::create(QStringLiteral("Fusion")));
    // setStyle() does not take ownership, so the header is made the parent and the style is
    // destroyed along with it.
    drawn->setParent(header);
    header->setStyle(drawn);
    // The picture is not used: grabbing paints the header at once, which fills the list of texts.
    header->grab();
    const auto shown = std::find_if(drawn->texts.cbegin(), drawn->texts.cend(),
        [&](const QString& text) { return text.startsWith(QStringLiteral("Maria")); });
    QVERIFY2(shown != drawn->texts.cend(), qPrintable(drawn->texts.join(QLatin1Char('|'))));
    // The drawn text must end in the ellipsis character. With that one character removed it must
    // be the beginning of the full name, so the cut is at the end and not in the middle.
    QVERIFY2(shown->endsWith(QChar(0x2026)), qPrintable(*shown));
    QVERIFY(longName.startsWith(shown->chopped(1)));
    // Within the section, inside its 8 px padding.
    QVERIFY(header->fontMetrics().horizontalAdvance(*shown) <= header->sectionSize(2) - 16);
    // This looks for a whole entry equal to "Ana", so a short name must be drawn uncut.
    QVERIFY(drawn->texts.contains(QStringLiteral("Ana")));
}

void TestProfessionalReports::itemSegmentsFilterWithoutAsking()
{
    FakeBackend::Reply held(200,
        json::dump(itemsReply(
            Json::array({"Ana", "Bia"}), Json::array({reportItem("Gel", "Product", Json::array({1, 0}), 1)}))));
    // Held back so that the empty state before the answer can be checked as well.
    held.hang = true;
    m_fixture->backend.on("GET", itemsPath, held);
    auto* page = showPage<ItemsByProfessionalReport>();
    QTRY_COMPARE(m_fixture->backend.requestsTo("GET", itemsPath).size(), 1);
    QCOMPARE(m_fixture->backend.requestsTo("GET", itemsPath)[0].queryValue(QStringLiteral("start_date")),
        QStringLiteral("2024-05-01 10:30:00.000"));
    // Until the reply arrives: the empty state.
    QVERIFY(page->showsEmptyState());
    m_fixture->backend.releaseHeld();
    QTRY_VERIFY(!page->showsEmptyState());
    watchedItemTables(page);
    QTest::mouseClick(child<QPushButton>(page, "itemTypeServiceButton"), Qt::LeftButton);
    // Checked right after the click without waiting: the segment filters the reply already loaded,
    // so the change is there when the click returns.
    QVERIFY(page->showsEmptyState());
    QCOMPARE(page->itemType(), QStringLiteral("Service"));
    QTest::mouseClick(child<QPushButton>(page, "itemTypeAllButton"), Qt::LeftButton);
    QVERIFY(!page->showsEmptyState());
    QVERIFY(child<QPushButton>(page, "itemTypeAllButton")->isChecked());
    QVERIFY(!child<QPushButton>(page, "itemTypeServiceButton")->isChecked());
    // Going back to the first segment brings the product back from the same reply. The tables are
    // fetched again because the clicks have replaced those watched before.
    QCOMPARE(reportRows(watchedItemTables(page)[0]->model()), (QStringList {"Gel|1|0|1", "TOTAL|1|0|1"}));
    // A load would have been sent at a click, before this: by the time it comes back the back-end has it.
    m_fixture->roundTrip();
    QCOMPARE(m_fixture->backend.requestsTo("GET", itemsPath).size(), 1);
}

void TestProfessionalReports::rangePickReloadsAndAFailureKeepsWhatWasShown_data()
{
    QTest::addColumn<bool>("items");
    QTest::newRow("sales") << false;
    QTest::newRow("items") << true;
}

void TestProfessionalReports::rangePickReloadsAndAFailureKeepsWhatWasShown()
{
    QFETCH(bool, items);
    const QString path = items ? itemsPath : salesPath;
    // Both replies lead to two rows, one of data and TOTAL, so a single wait for size 2 serves
    // both pages.
    const Json first = items
        ? itemsReply(Json::array({"Ana"}), Json::array({reportItem("Gel", "Product", Json::array({1}), 1)}))
        : salesReply(Json::parse(R"([{"professional_name":"Ana","sales_count":1,
                                   "products_total":1.0,"services_total":0.0,"products_services_total":1.0}])"));
    m_fixture->backend.onJson("GET", path, 200, first);
    // The cast gives both branches a common type, since neither report class converts to the
    // other.
    QWidget* page
        = items ? static_cast<QWidget*>(showPage<ItemsByProfessionalReport>()) : showPage<SalesByProfessionalReport>();
    const auto shown = [&] {
        if (!items)
            return reportRows(static_cast<SalesByProfessionalReport*>(page)->listView()->model(),
                SalesByProfessionalModel::DetailsColumn);
        // The tables are looked up at each call because a reload replaces them. While there are
        // none the result is an empty list, so the lambda can be polled from the start.
        const QList<ItemsByProfessionalTable*> views = watchedItemTables(static_cast<ItemsByProfessionalReport*>(page));
        return views.isEmpty() ? QStringList() : reportRows(views.first()->model());
    };
    QTRY_COMPARE(shown().size(), 2);
    const QStringList before = shown();

    // From here on the same path answers with a failure, so the opening load succeeds and the
    // reload after the pick does not.
    m_fixture->backend.onJson("GET", path, 500, Json {{"messages", "Relatório indisponível"}});
    pickRange(page, QDate(2024, 4, 2), QDate(2024, 4, 20));
    QTRY_COMPARE(m_fixture->backend.requestsTo("GET", path).size(), 2);
    const FakeBackend::Request asked = m_fixture->backend.requestsTo("GET", path).last();
    // Picked days are sent as midnight, for the end of the range as well as for the start.
    QCOMPARE(asked.queryValue(QStringLiteral("start_date")), QStringLiteral("2024-04-02 00:00:00.000"));
    QCOMPARE(asked.queryValue(QStringLiteral("end_date")), QStringLiteral("2024-04-20 00:00:00.000"));
    // Waiting for the dialog shows that the failure has been dealt with. Compared any earlier, the
    // rows below could be unchanged simply because the reply was still on its way.
    QTRY_COMPARE(layersWith(QStringLiteral("globalErrorDialog")).size(), 1);
    QStringList texts;
    for (const QLabel* label : layersWith(QStringLiteral("globalErrorDialog"))[0]->findChildren<QLabel*>())
        texts << label->text();
    QVERIFY2(texts.contains(QStringLiteral("Relatório indisponível")), qPrintable(texts.join(QLatin1Char(';'))));
    QCOMPARE(shown(), before);
    // The button keeps the newly picked start although the figures still belong to the opening
    // range.
    QCOMPARE(child<QPushButton>(page, "filterStartDateButton")->text(), QStringLiteral("02/04/2024"));
}

void TestProfessionalReports::onlyTheNewestRangeIsShown_data()
{
    // The four rows cross the two pages with the two ways the late answer can turn out, success or
    // failure.
    QTest::addColumn<bool>("items");
    QTest::addColumn<bool>("olderFails");
    QTest::newRow("sales, older reply") << false << false;
    QTest::newRow("items, older reply") << true << false;
    QTest::newRow("sales, older failure") << false << true;
    QTest::newRow("items, older failure") << true << true;
}

void TestProfessionalReports::onlyTheNewestRangeIsShown()
{
    QFETCH(bool, items);
    QFETCH(bool, olderFails);
    const QString path = items ? itemsPath : salesPath;
    // The replies differ in the professional's name alone, so the name on screen tells which of
    // them is shown.
    const auto reply = [items](const char* name) {
        return items ? itemsReply(Json::array({name}), Json::array({reportItem("Gel", "Product", Json::array({1}), 1)}))
                     : salesReply(Json::array({Json {{"professional_name", name}, {"sales_count", 1},
                         {"products_total", 1.0}, {"services_total", 0.0}, {"products_services_total", 1.0}}}));
    };
    FakeBackend::Reply older(olderFails ? 500 : 200,
        olderFails ? QByteArray(R"({"messages":"Relatório indisponível"})") : json::dump(reply("Ana")));
    older.hang = true; // the opening's range answers after the picked one
    m_fixture->backend.on("GET", path, older);
    QWidget* page
        = items ? static_cast<QWidget*>(showPage<ItemsByProfessionalReport>()) : showPage<SalesByProfessionalReport>();
    // Reduces either page to the part that holds the name: the first column of the sales rows,
    // joined as "Bia;TOTAL", or the heading of the first professional's column in the items table.
    const auto shown = [&] {
        if (!items)
            return reportRows(static_cast<SalesByProfessionalReport*>(page)->listView()->model(), 1)
                .join(QLatin1Char(';'));
        const QList<ItemsByProfessionalTable*> views = watchedItemTables(static_cast<ItemsByProfessionalReport*>(page));
        return views.isEmpty() ? QString() : views.first()->model()->headerData(1, Qt::Horizontal).toString();
    };
    // The opening request must have reached the back-end before the next reply is registered.
    // Otherwise it could be answered with Bia's figures and no older reply would be held.
    QTRY_COMPARE(m_fixture->backend.requestsTo("GET", path).size(), 1);

    m_fixture->backend.onJson("GET", path, 200, reply("Bia"));
    pickRange(page, QDate(2024, 4, 2), QDate(2024, 4, 20));
    const QString newer = items ? QStringLiteral("Bia") : QStringLiteral("Bia;TOTAL");
    // The newer answer is on screen before the older one is released, so the mark set below leaves
    // the older reply as the one to wait for.
    QTRY_COMPARE(shown(), newer);
    ConsoleCapture console;
    m_fixture->markHandled();
    m_fixture->backend.releaseHeld();
    QVERIFY(m_fixture->waitForHandled(1));
    // It used to replace the picked range's figures with the opening day's, or to report a failure of a range no
    // longer shown.
    QCOMPARE(shown(), newer);
    if (olderFails) {
        // A failure of the older range is still written to the console; what must not appear is
        // the dialog.
        QTRY_VERIFY2(console.all().contains(QStringLiteral("Relatório indisponível")), qPrintable(console.all()));
        QCoreApplication::sendPostedEvents(); // the dialog is shown through a queued call: deliver it now
        QVERIFY(layersWith(QStringLiteral("globalErrorDialog")).isEmpty());
    }
}

void TestProfessionalReports::screenshots()
{
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    // Without a target directory the test is skipped, so ordinary runs write no pictures from it.
    if (dir.isEmpty())
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    // As in the split test, the payments begin with a figure that gets no row, here the sum of the
    // rest: 400.00 + 650.50 + 300.00 + 200.00 = 1550.5 for Ana.
    m_fixture->backend.onJson("GET", salesPath, 200, salesReply(Json::parse(R"([
        {"professional_name":"Ana Souza","sales_count":12,"products_total":340.5,"services_total":1210.0,
         "products_services_total":1550.5,"payments":[1550.5,"400.00","650.50","300.00","200.00"]},
        {"professional_name":"Bruno Lima","sales_count":7,"products_total":120.0,"services_total":560.0,
         "products_services_total":680.0,"payments":[680.0,"180.00","500.00"]},
        {"professional_name":"Carla Dias","sales_count":0,"products_total":0.0,"services_total":0.0,
         "products_services_total":0.0}])")));
    auto* sales = showPage<SalesByProfessionalReport>();
    QTRY_COMPARE(sales->listView()->model()->rowCount(), 4);
    // save() returns false when the picture cannot be written, for instance because the directory
    // does not exist, and that fails the test.
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("report-sales.png"))));
    clickDetails(sales->listView(), 0);
    QTRY_VERIFY(!layersWith(QStringLiteral("detailsModal")).isEmpty());
    QTableWidget* split
        = qobject_cast<ProfessionalPaymentsDialog*>(layersWith(QStringLiteral("detailsModal"))[0]->content())->table();
    // The amounts are there before the names, so the picture waits for the first name.
    QTRY_COMPARE(split->item(0, 0)->text(), QStringLiteral("Dinheiro"));
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("report-payment-split.png"))));
    // Closed so that the dialog does not cover the pages photographed next.
    layersWith(QStringLiteral("detailsModal")).value(0)->close();

    // Shampoo has zero totals and so stays out of the picture, while the halves in Barba and
    // Coloração show how fractions look.
    m_fixture->backend.onJson("GET", itemsPath, 200,
        itemsReply(Json::array({"Ana Souza", "Bruno Lima", "Carla Dias"}),
            Json::array({reportItem("Corte masculino", "Service", Json::array({8, 5, 0}), 13),
                reportItem("Barba", "Service", Json::array({3, 1.5, 0}), 4.5),
                reportItem("Pomada modeladora", "Product", Json::array({2, 0, 1}), 3),
                reportItem("Shampoo", "Product", Json::array({0, 0, 0}), 0),
                reportItem("Coloração", "Service", Json::array({0, 0, 1.5}), 1.5)})));
    auto* item = showPage<ItemsByProfessionalReport>();
    QTRY_VERIFY(!item->showsEmptyState());
    QTest::qWait(50); // a picture only: lets layout and polish settle, no state to wait on
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("report-items.png"))));
    // The segment is set through the page's own method here, since the picture needs the state and
    // not the click.
    item->setItemType(QStringLiteral("Service"));
    QTest::qWait(50); // a picture only: lets layout and polish settle, no state to wait on
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("report-items-services.png"))));
    // The replaced reply serves the new page pushed below; the page already open keeps what it
    // loaded.
    m_fixture->backend.onJson("GET", itemsPath, 200, itemsReply(Json::array(), Json::array()));
    m_fixture->markHandled();
    auto* empty = showPage<ItemsByProfessionalReport>();
    // An empty reply shows nothing new: its handling is what tells.
    QVERIFY(m_fixture->waitForHandled(1));
    QVERIFY(empty->showsEmptyState());
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("report-items-empty.png"))));
}

// Supplies main() with the application object and runs the test class. The include after it is
// needed because a class with Q_OBJECT is defined in this source file: without the generated code
// its meta-object would be missing at link time.
QTEST_MAIN(TestProfessionalReports)
#include "tst_professional_reports.moc"
