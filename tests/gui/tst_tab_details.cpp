/*
 * Drives the tab details dialog through real widgets against a fake back-end, then checks both
 * what the dialog shows and which requests it sent. A test usually opens the dialog from a JSON
 * tab, changes what the back-end will answer next, clears the request log, clicks, and polls until
 * the effect shows. Because the list served for the reload differs from the tab the dialog was
 * opened with, a changed label proves that the dialog read the list again. The fixture, the root
 * window, the pinned clock and the controller registry are shared state, set up before each test
 * and torn down after it. Tests with a matching _data slot run once for each of its rows.
 */
#include "app/controllers/sales_counter.h"
#include "app/controllers/tabs_controller.h"
#include "app/views/home/home_page.h"
#include "app/views/sales/sale_details_dialog.h"
#include "app/views/tabs/tab_details_dialog.h"
#include "app/widgets/pickers/customer_picker.h"
#include "app/widgets/pickers/item_picker.h"
#include "app/widgets/pickers/professional_picker.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/controller_registry.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"
#include "support/time_zone.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using GuiHelpers::child;
using GuiHelpers::layersWith;

namespace {

// The single product the item picker can offer. Its amount is a string here, while the request
// that adds it is expected to carry the number 15.0.
const char* detailsCatalogue
    = R"({"items": [{"id": 12, "name": "Shampoo", "amount": "15.00", "item_type": "Product", "available": "4"}]})";
// Carla comes first, so picking row 0 selects id 7, which differs from the tab's own professional,
// Bruna with id 8. A change is therefore visible both in the request body and on the chip.
const char* detailsEmployees = R"({"users": [{"id": 7, "name": "Carla", "profile": "PROFESSIONAL"},
    {"id": 8, "name": "Bruna", "profile": "PROFESSIONAL"}]})";

// Tab 5 as the back-end sends it: two lines, the second without a price; a total that is not their sum.
Json tabJson(const Json& changes = Json::object())
{
    // The first line is worth 3 x 12.5 = 37.5 and the second has no price, so a dialog that added
    // up its lines would show 37,50 instead of the 42.5 sent as total.
    Json tab {{"id", 5}, {"daily_number", "3"}, {"status", "OPEN"}, {"total", 42.5}, {"note", "sem gelo"},
        {"customer_id", 9}, {"customer_name", "Ana"}, {"professional_id", 8}, {"professional_name", "Bruna"},
        {"updated_at", "2025-03-05T09:00:00-03:00"},
        {"tab_items",
            Json::array({Json {{"id", 44}, {"item_id", 12}, {"item", {{"name", "Escova"}}}, {"quantity", 3},
                             {"price", 12.5}, {"item_type", "Service"}},
                Json {{"id", 45}, {"item_id", 13}, {"item", {{"name", "Pomada"}}}, {"quantity", 1},
                    {"item_type", "Product"}}})}};
    // Each change replaces a whole top-level key and nothing is merged deeper: passing tab_items
    // swaps the entire array, and passing null leaves the key present with a null value.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        tab[it.key()] = it.value();
    // Returned by value, so a test may go on editing its copy, as lineValueIsRoundedOnce does with
    // one price.
    return tab;
}

// Names come in the order findChildren walks the footer, and statusDecidesWhatCanBeDone compares
// the list as a whole, so reordering the buttons in the dialog changes the result too.
QStringList visibleFooterButtons(const TabDetailsDialog* dialog)
{
    QStringList names;
    const auto* footer = child<QWidget>(dialog, "orderDetailsFooter");
    for (const QPushButton* button : footer->findChildren<QPushButton*>()) {
        // isVisibleTo asks whether the button would show if the dialog did, so the answer doesn't
        // depend on the window itself being on screen.
        if (button->isVisibleTo(dialog))
            names << button->objectName();
    }
    return names;
}

// Reads one label of the row at that position among the row widgets that exist. A missing row
// gives a text such as "no row 1", so the comparison fails with a readable message instead of
// indexing past the end of the list.
QString itemText(const TabDetailsDialog* dialog, int row, const char* label)
{
    const QList<QWidget*> rows = dialog->findChildren<QWidget*>(QStringLiteral("orderItemRow"));
    if (row >= rows.size())
        return QStringLiteral("no row %1").arg(row);
    return child<QLabel>(rows[row], label, "the item row")->text();
}

// Null means either that the row doesn't exist or that it has no such button. Callers rely on this
// to check that a tab that isn't open has no item buttons, so a missing button must not fail the
// test here.
QAbstractButton* itemButton(const TabDetailsDialog* dialog, int row, const char* name)
{
    const QList<QWidget*> rows = dialog->findChildren<QWidget*>(QStringLiteral("orderItemRow"));
    if (row >= rows.size())
        return nullptr;
    return rows[row]->findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// From now on, a change of the picker's list that breaks Qt's model contract fails the test.
void watchPickerModel(QAbstractItemModel* model)
{
    // The tester is a child of the model it watches, so it lives exactly as long as the model and
    // nobody has to delete it.
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

} // namespace

// Qt Test runs the private slots as tests, except initTestCase, which runs once at the start, and
// init and cleanup, which run around each test and each data row. No row can therefore count on
// requests, dialogs or answers left by the one before.
class TestTabDetails : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void seeMoreShowsTheTabReadAgain();
    void statusDecidesWhatCanBeDone_data();
    void statusDecidesWhatCanBeDone();
    void linesAndTotalAreShownAsSent();
    void lineValueIsRoundedOnce();
    void itemButtonsSendOneRequest_data();
    void itemButtonsSendOneRequest();
    void addedItemComesFromThePicker();
    void noteIsSavedOnlyWhenSent_data();
    void noteIsSavedOnlyWhenSent();
    void peopleChangesAreSentOrReported_data();
    void peopleChangesAreSentOrReported();
    void cancelAsksForTheReason_data();
    void cancelAsksForTheReason();
    void saleOpensOrReportsItsFailure_data();
    void saleOpensOrReportsItsFailure();
    void payHandsTheTabOverWithoutPeople();
    void editLoadsTheCatalogueFirst();
    void longTabMakesTheLinesInView();
    void screenshots();

private:
    // Maps the JSON through the controller and shows the dialog directly, without asking the
    // back-end for the tab. Returns null when no layer comes back or its content is of another
    // type. The layer owns the screen side of things, so tests close the dialog through
    // OverlayLayer rather than deleting the pointer.
    TabDetailsDialog* open(const Json& tab = tabJson())
    {
        const Tab order = TabsController::instance().mapDetailTab(tab);
        OverlayLayer* layer = TabDetailsDialog::show(order);
        return layer ? qobject_cast<TabDetailsDialog*>(layer->content()) : nullptr;
    }
    // Sets the answer to GET /tabs, the request the dialog makes to reload after a change. init
    // already serves the plain tab, so a test calls this again to make the reloaded data differ
    // from what the dialog was opened with.
    void serveList(const Json& tab)
    {
        m_fx->backend.onJson("GET", QStringLiteral("/tabs"), 200, {{"tabs", Json::array({tab})}});
    }
    // Text of the named label in the last snackbar layer, or an empty string when there is no
    // snackbar or no such label. Since it tolerates absence, it can be polled with QTRY_COMPARE
    // before the snackbar appears.
    static QString snackbar(const char* label)
    {
        const QList<OverlayLayer*> bars = layersWith(QStringLiteral("snackbar"));
        auto* text = bars.isEmpty() ? nullptr : bars.last()->findChild<QLabel*>(QString::fromLatin1(label));
        return text ? text->text() : QString();
    }
    // Method and path of every request since the last clear, in order, the catalogue lookups left out.
    QStringList requestLines() const
    {
        QStringList lines;
        for (const FakeBackend::Request& request : m_fx->backend.requests()) {
            // Pickers and the edit button load these two lists. Leaving them out lets tests
            // compare the complete sequence of tab requests, for instance the PATCH followed by
            // one GET /tabs.
            if (request.path != QLatin1String("/items") && request.path != QLatin1String("/users/employees"))
                lines << QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
        }
        return lines;
    }
    // Tells three cases apart, and the data rows depend on it: "none" when no such request was
    // sent, an empty array when the last one carried no JSON, and otherwise the dumped JSON of the
    // last one.
    QByteArray bodyOf(const QByteArray& method, const QString& path) const
    {
        const QList<FakeBackend::Request> sent = m_fx->backend.requestsTo(method, path);
        return sent.isEmpty() ? QByteArray("none") : (sent.last().json ? json::dump(*sent.last().json) : QByteArray());
    }
    // A failed QVERIFY marks the test as failed but returns only from this helper, so the caller
    // carries on with its next step.
    void grab(const QString& name)
    {
        QVERIFY(m_root->grab().save(QDir(qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR")).filePath(name)));
    }

    // Made anew in init and released in cleanup after the root window, so it outlives every widget
    // that may still talk to the fake back-end.
    std::unique_ptr<BackendFixture> m_fx;
    // A QPointer turns null if the window is destroyed elsewhere, which keeps the delete in
    // cleanup from running twice on the same object.
    QPointer<RootWindow> m_root;
};

// The expected texts hold local times. The samples are sent with offset -03:00, so only in a zone
// with that offset does 09:00 show as 09:00 on any machine.
void TestTabDetails::initTestCase() { pinLocalTimeZone("America/Sao_Paulo"); }

// The order counts: the fixture must exist before the root window is shown, and the back-end
// address is set again only after that. Routes registered here are defaults that a test can
// replace before it clicks.
void TestTabDetails::init()
{
    m_fx = std::make_unique<BackendFixture>();
    m_fx->signIn(QStringLiteral("tok"), 1);
    m_root = GuiHelpers::showRoot();
    m_root->resize(1400, 800);
    // The root's start-up sets the address of its own; the fake back-end's wins.
    ApiCore::api = m_fx->backend.apiUrl();
    // Noon on the day of the sample tab makes the age shown in the dialog fixed: updated at 09:00,
    // it reads as 3h.
    Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(12, 0)));
    // Controllers are shared through the registry, so this drops whatever the previous test loaded
    // into them.
    ControllerRegistry::instance().clearForTests();
    // Needed by the test that goes through TabsController::openTabDetails and expects this dialog
    // to appear; open() shows the dialog itself.
    TabDetailsDialog::installPresenter();
    m_fx->backend.on("GET", QStringLiteral("/items"), FakeBackend::Reply(200, detailsCatalogue));
    m_fx->backend.on("GET", QStringLiteral("/users/employees"), FakeBackend::Reply(200, detailsEmployees));
    serveList(tabJson());
}

// Undoes init roughly in reverse. The snackbar is closed while the window still exists, and the
// window is deleted before the fixture, so widgets are gone by the time the fake back-end goes.
void TestTabDetails::cleanup()
{
    Navigator::instance().closeSnackbar();
    ControllerRegistry::instance().clearForTests();
    Clock::setNow(QDateTime());
    delete m_root;
    m_fx.reset();
}

// The list's tab has the note "sem gelo" and the answer for the single tab has "lida de novo".
// Finding the second text in the dialog proves that the tab was read again and not just copied
// from the list.
void TestTabDetails::seeMoreShowsTheTabReadAgain()
{
    m_fx->backend.onJson("GET", QStringLiteral("/tabs/5"), 200, {{"tab", tabJson({{"note", "lida de novo"}})}});
    Tab listed = TabsController::instance().mapDetailTab(tabJson());
    await(TabsController::instance().openTabDetails(listed));
    const QList<OverlayLayer*> shown = layersWith(QStringLiteral("orderDetailsDialog"));
    QCOMPARE(shown.size(), 1);
    auto* dialog = qobject_cast<TabDetailsDialog*>(shown.first()->content());
    QCOMPARE(child<QPlainTextEdit>(dialog, "orderNoteEdit")->toPlainText(), QStringLiteral("lida de novo"));
    // The title uses the daily number 3, not the id 5.
    QCOMPARE(child<QLabel>(dialog, "orderTitleLabel")->text(), QStringLiteral("Comanda 3"));

    // A click outside the dialog, on its barrier, must close it. The layer may go only after the
    // event loop has run, hence the polling.
    GuiHelpers::clickBarrier(shown.first());
    QTRY_VERIFY(layersWith(QStringLiteral("orderDetailsDialog")).isEmpty());
}

// Only the exact text "OPEN" makes a tab editable. Known statuses get a translated badge, while an
// unknown or lower-case one is shown as it came and treated as not open.
void TestTabDetails::statusDecidesWhatCanBeDone_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<bool>("open");

    QTest::newRow("open") << "OPEN"
                          << "Aberta" << true;
    QTest::newRow("done") << "DONE"
                          << "Fechada" << false;
    QTest::newRow("canceled") << "CANCELED"
                              << "Cancelada" << false;
    QTest::newRow("unknown status as it came") << "PENDING"
                                               << "PENDING" << false;
    QTest::newRow("lower-case is not open") << "open"
                                            << "open" << false;
}

void TestTabDetails::statusDecidesWhatCanBeDone()
{
    QFETCH(QString, status);
    QFETCH(QString, badge);
    QFETCH(bool, open);
    // The local variable open, fetched from the data row, hides the member function of that name,
    // so the call needs this->.
    TabDetailsDialog* dialog = this->open(tabJson({{"status", json::str(status)}, {"sale_id", 88}}));
    QVERIFY(dialog);

    QCOMPARE(child<QLabel>(dialog, "orderStatusBadge")->text(), badge);
    // A tab with a sale links to it whatever its status.
    QVERIFY(child<QToolButton>(dialog, "orderSaleButton")->isVisibleTo(dialog));
    QCOMPARE(child<QToolButton>(dialog, "orderSaleButton")->text(), QStringLiteral("Venda #88"));
    const QStringList footer = open
        ? QStringList {"orderCloseButton", "orderEditButton", "orderCancelButton", "orderPayButton"}
        : QStringList {"orderCloseButton"};
    QCOMPARE(visibleFooterButtons(dialog), footer);
    QCOMPARE(child<QPushButton>(dialog, "orderAddItemButton")->isVisibleTo(dialog), open);
    QCOMPARE(child<QPushButton>(dialog, "orderSaveNoteButton")->isVisibleTo(dialog), open);
    QCOMPARE(child<QPlainTextEdit>(dialog, "orderNoteEdit")->isReadOnly(), !open);
    // On a tab that isn't open these buttons don't exist at all, which is stricter than being
    // hidden: itemButton looks for the object and ignores its visibility.
    for (const char* name : {"orderItemMinusButton", "orderItemPlusButton", "orderItemRemoveButton"})
        QCOMPARE(itemButton(dialog, 0, name) != nullptr, open);

    // A closed tab's chips open no picker.
    QTest::mouseClick(child<QPushButton>(dialog, "orderCustomerChip"), Qt::LeftButton);
    QCOMPARE(layersWith(QStringLiteral("modalSalesType")).size(), open ? 1 : 0);
}

// Checks the formatting of values, dates and people on a full tab, then the fallback texts on an
// empty one.
void TestTabDetails::linesAndTotalAreShownAsSent()
{
    TabDetailsDialog* dialog = open();
    QCOMPARE(itemText(dialog, 0, "orderItemNameLabel"), QStringLiteral("Escova"));
    QCOMPARE(itemText(dialog, 0, "orderItemPriceLabel"), QStringLiteral("R$ 12,50"));
    QCOMPARE(itemText(dialog, 0, "orderItemQtyLabel"), QStringLiteral("3"));
    QCOMPARE(itemText(dialog, 0, "orderItemSubtotalLabel"), QStringLiteral("R$ 37,50"));
    // The second line came without a price, which has to read as zero in both the price and the
    // subtotal.
    QCOMPARE(itemText(dialog, 1, "orderItemPriceLabel"), QStringLiteral("R$ 0,00"));
    QCOMPARE(itemText(dialog, 1, "orderItemSubtotalLabel"), QStringLiteral("R$ 0,00"));
    // Not the sum of the lines: the back-end's total.
    QCOMPARE(child<QLabel>(dialog, "orderTotalLabel")->text(), QStringLiteral("R$ 42,50"));
    QCOMPARE(child<QLabel>(dialog, "orderUpdatedLabel")->text(), QStringLiteral("Atualizado: 05/03/2025 09:00 · 3h"));
    QCOMPARE(child<QLabel>(dialog, "orderCustomerChipValue")->text(), QStringLiteral("Ana"));
    QCOMPARE(child<QLabel>(dialog, "orderProfessionalChipValue")->text(), QStringLiteral("Bruna"));
    QVERIFY(GuiHelpers::labelsArePlain(dialog));
    // Closed before the second dialog opens, so that the two don't lie on top of each other.
    OverlayLayer::closeContaining(dialog);

    // Everything optional is null or empty here. The update time of 14:00 lies two hours after the
    // pinned noon, and such a future time has to read as "agora" instead of a negative age.
    TabDetailsDialog* bare = open(tabJson({{"customer_id", nullptr}, {"customer_name", nullptr},
        {"professional_id", nullptr}, {"professional_name", nullptr}, {"tab_items", Json::array()},
        {"updated_at", "2025-03-05T14:00:00-03:00"}}));
    QCOMPARE(child<QLabel>(bare, "orderCustomerChipValue")->text(), QStringLiteral("Sem cliente"));
    QCOMPARE(child<QLabel>(bare, "orderProfessionalChipValue")->text(), QStringLiteral("Sem profissional"));
    QCOMPARE(child<QLabel>(bare, "orderNoItemsLabel")->text(), QStringLiteral("Nenhum item na comanda"));
    QVERIFY(bare->findChildren<QWidget*>(QStringLiteral("orderItemRow")).isEmpty());
    QCOMPARE(child<QLabel>(bare, "orderUpdatedLabel")->text(), QStringLiteral("Atualizado: 05/03/2025 14:00 · agora"));
}

void TestTabDetails::lineValueIsRoundedOnce()
{
    // Used to round the price first: 3 x 0.13 = 0.39, where the counter and the new tab show 0.38.
    Json tab = tabJson();
    // 0.125 is exact in binary, so both results are true half-way cases: the price 0.125 shows as
    // 0,13 and the subtotal 3 x 0.125 = 0.375 shows as 0,38. The subtotal must come from the
    // unrounded price.
    tab["tab_items"][0]["price"] = 0.125;
    TabDetailsDialog* dialog = open(tab);
    QVERIFY(dialog);
    QCOMPARE(itemText(dialog, 0, "orderItemPriceLabel"), QStringLiteral("R$ 0,13"));
    QCOMPARE(itemText(dialog, 0, "orderItemSubtotalLabel"), QStringLiteral("R$ 0,38"));
    OverlayLayer::closeContaining(dialog);
}

void TestTabDetails::itemButtonsSendOneRequest_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("request"); // empty: nothing sent
    QTest::addColumn<QString>("body");

    QTest::newRow("plus") << 0 << "orderItemPlusButton" << 200 << "PATCH /tab_items/44"
                          << R"({"tab_item":{"quantity":4}})";
    QTest::newRow("minus") << 0 << "orderItemMinusButton" << 200 << "PATCH /tab_items/44"
                           << R"({"tab_item":{"quantity":2}})";
    QTest::newRow("minus at quantity 1") << 1 << "orderItemMinusButton" << 200 << ""
                                         << "none";
    // The expected body is empty rather than "none", because the DELETE is sent but carries no
    // JSON.
    QTest::newRow("delete") << 1 << "orderItemRemoveButton" << 200 << "DELETE /tab_items/45"
                            << "";
    QTest::newRow("refused") << 0 << "orderItemPlusButton" << 422 << "PATCH /tab_items/44"
                             << R"({"tab_item":{"quantity":4}})";
}

void TestTabDetails::itemButtonsSendOneRequest()
{
    QFETCH(int, row);
    QFETCH(QString, button);
    QFETCH(int, status);
    QFETCH(QString, request);
    QFETCH(QString, body);
    const Json refusal {{"errors", "Sem estoque"}};
    m_fx->backend.onJson("PATCH", QStringLiteral("/tab_items/44"), status, status == 200 ? Json::object() : refusal);
    m_fx->backend.onJson("DELETE", QStringLiteral("/tab_items/45"), status, Json::object());
    // The dialog opens with 42.5 while the list already says 99, so the total changes on screen
    // only if the dialog reloads.
    serveList(tabJson({{"total", 99}}));
    TabDetailsDialog* dialog = open();
    // Drops what opening the dialog may have sent, leaving only the requests caused by the click.
    m_fx->backend.clearRequests();

    QAbstractButton* pressed = itemButton(dialog, row, button.toLatin1().constData());
    QVERIFY(pressed);
    QTest::mouseClick(pressed, Qt::LeftButton);
    if (request.isEmpty()) {
        // There is no effect to poll for when nothing should be sent, so a round trip gives a
        // wrongly sent request the time to show up in the log.
        m_fx->roundTrip();
        QVERIFY(requestLines().isEmpty());
        return;
    }
    // Splits a text such as "PATCH /tab_items/44" at the space: section 0 is the method and
    // everything from section 1 on is the path.
    const QString path = request.section(QLatin1Char(' '), 1);
    const QByteArray method = request.section(QLatin1Char(' '), 0, 0).toLatin1();
    // A refusal shows the back-end's own message, triggers no reload, keeps the old total and
    // leaves the button enabled for another try.
    if (status != 200) {
        QTRY_COMPARE(snackbar("snackbarMessageLabel"), QStringLiteral("Sem estoque"));
        QCOMPARE(snackbar("snackbarTitleLabel"), QStringLiteral("Erro"));
        QCOMPARE(requestLines(), QStringList {request});
        QCOMPARE(child<QLabel>(dialog, "orderTotalLabel")->text(), QStringLiteral("R$ 42,50"));
        QVERIFY(pressed->isEnabled());
        return;
    }
    // The change, then one reload; the dialog shows what the list now holds.
    QTRY_COMPARE(child<QLabel>(dialog, "orderTotalLabel")->text(), QStringLiteral("R$ 99,00"));
    QCOMPARE(requestLines(), (QStringList {request, QStringLiteral("GET /tabs")}));
    QCOMPARE(bodyOf(method, path), body.toUtf8());
}

void TestTabDetails::longTabMakesTheLinesInView()
{
    // A tab of thousands of lines: only those in view and near it are made, and the last one still works.
    Json lines = Json::array();
    // The ids run from 1000 to 3999, so the last line is "Linha 2999" with id 3999, the one used
    // in the PATCH below.
    const int count = 3000;
    for (int i = 0; i < count; ++i)
        lines.push_back({{"id", 1000 + i}, {"item_id", 12}, {"item", {{"name", "Linha " + std::to_string(i)}}},
            {"quantity", 2}, {"price", 1.5}, {"item_type", "Product"}});
    const Json tab = tabJson({{"tab_items", lines}});
    // The reload after the click must return the same long tab, or the dialog would fall back to
    // the two-line one served by init.
    serveList(tab);
    TabDetailsDialog* dialog = open(tab);
    QVERIFY(dialog);
    QTRY_VERIFY(!dialog->findChildren<QWidget*>(QStringLiteral("orderItemRow")).isEmpty());
    // The limit is generous on purpose of scale: 200 is far below 3000, yet leaves room for the
    // rows kept ready around the view. The actual number is printed on failure.
    QVERIFY2(dialog->findChildren<QWidget*>(QStringLiteral("orderItemRow")).size() < 200,
        qPrintable(QString::number(dialog->findChildren<QWidget*>(QStringLiteral("orderItemRow")).size())));
    QCOMPARE(itemText(dialog, 0, "orderItemNameLabel"), QStringLiteral("Linha 0"));

    auto* scroll = child<QScrollArea>(dialog, "orderDetailsScroll");
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // Finds the row by its text, because the position among the existing widgets says nothing
    // about the line number when only part of the lines is made. It searches anew on each call, as
    // rows may be replaced while scrolling.
    const auto lastRow = [dialog] {
        const QList<QWidget*> rows = dialog->findChildren<QWidget*>(QStringLiteral("orderItemRow"));
        for (QWidget* row : rows) {
            auto* name = row->findChild<QLabel*>(QStringLiteral("orderItemNameLabel"));
            if (name && name->text() == QStringLiteral("Linha 2999"))
                return row;
        }
        // The cast gives both returns of the lambda the same type, which its deduced return type
        // requires.
        return static_cast<QWidget*>(nullptr);
    };
    QTRY_VERIFY(lastRow());
    QVERIFY(dialog->findChildren<QWidget*>(QStringLiteral("orderItemRow")).size() < 200);
    // The line made on the way is shown inside the scrolled view, once laid out.
    const auto inView = [&] {
        // As an operator dragging the bar to the end: the end may move while the lines there are made.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QWidget* row = lastRow();
        // The row counts as in view when the middle of its height, mapped to the viewport, falls
        // inside it. A row that exists but isn't placed yet, or is cut off at the middle, doesn't
        // pass.
        return row && scroll->viewport()->rect().contains(row->mapTo(scroll->viewport(), QPoint(0, row->height() / 2)));
    };
    QTRY_VERIFY(inView());
    // Taken only after the view has settled, so the pointer refers to the row that is actually
    // shown.
    QWidget* row = lastRow();

    m_fx->backend.onJson("PATCH", QStringLiteral("/tab_items/3999"), 200, Json::object());
    m_fx->backend.clearRequests();
    auto* plus = row->findChild<QAbstractButton*>(QStringLiteral("orderItemPlusButton"));
    QVERIFY(plus && plus->isEnabled());
    QTest::mouseClick(plus, Qt::LeftButton);
    QTRY_COMPARE(m_fx->backend.requestsTo("PATCH", QStringLiteral("/tab_items/3999")).size(), 1);
    // The line had quantity 2, so one click sends 3: the last line is wired to its own id and
    // quantity.
    QCOMPARE(bodyOf("PATCH", QStringLiteral("/tab_items/3999")), QByteArray(R"({"tab_item":{"quantity":3}})"));
}

// Follows an addition from the button through the picker to the request and the reload. The
// details dialog must stay open throughout, as a single layer.
void TestTabDetails::addedItemComesFromThePicker()
{
    m_fx->backend.onJson("POST", QStringLiteral("/tabs/5/tab_items"), 201, Json::object());
    TabDetailsDialog* dialog = open();
    QTest::mouseClick(child<QPushButton>(dialog, "orderAddItemButton"), Qt::LeftButton);
    const QList<OverlayLayer*> pickers = layersWith(QStringLiteral("modalItems"));
    QCOMPARE(pickers.size(), 1);
    auto* picker = qobject_cast<ItemPicker*>(pickers.first()->content());
    // Attached before the list has finished loading, so that the filling of the model is checked
    // as well.
    watchPickerModel(picker->model());
    // Row 0 can be tapped only once the catalogue has arrived.
    QTRY_VERIFY(!picker->isLoading());
    // The list the dialog reloads after the addition.
    serveList(tabJson({{"total", 57.5}}));
    // Turns null when the picker is destroyed, which is how the test knows that choosing an item
    // closed it.
    QPointer<ItemPicker> going = picker;
    picker->tap(0);
    QTRY_VERIFY(!going);
    QTRY_COMPARE(child<QLabel>(dialog, "orderTotalLabel")->text(), QStringLiteral("R$ 57,50"));
    QCOMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/tabs/5/tab_items")).size(), 1);
    QCOMPARE(bodyOf("POST", QStringLiteral("/tabs/5/tab_items")),
        QByteArray(R"({"tab_item":{"item_id":12,"item_type":"Product","quantity":1,"price":15.0}})"));
    QCOMPARE(layersWith(QStringLiteral("orderDetailsDialog")).size(), 1);
}

// The text is trimmed before it is sent: "  pouco gelo \n" goes out as "pouco gelo". A text of
// blanks only counts as empty and sends nothing.
void TestTabDetails::noteIsSavedOnlyWhenSent_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("title"); // of the snackbar; empty: none
    QTest::addColumn<QString>("field"); // the note field afterwards

    QTest::newRow("saved") << "  pouco gelo \n"
                           << 200 << QStringList {"PATCH /tabs/5", "GET /tabs"} << R"({"tab":{"note":"pouco gelo"}})"
                           << "Anotações salvas!"
                           << "pouco gelo";
    // Nothing would be sent: no success either, and the stored note shows again.
    QTest::newRow("emptied") << "   " << 200 << QStringList {} << "none"
                             << ""
                             << "sem gelo";
    QTest::newRow("refused keeps the text")
        << "pouco gelo" << 500 << QStringList {"PATCH /tabs/5"} << R"({"tab":{"note":"pouco gelo"}})"
        << "Erro"
        << "pouco gelo";
}

void TestTabDetails::noteIsSavedOnlyWhenSent()
{
    QFETCH(QString, typed);
    QFETCH(int, status);
    QFETCH(QStringList, requests);
    QFETCH(QString, body);
    QFETCH(QString, title);
    QFETCH(QString, field);
    m_fx->backend.onJson("PATCH", QStringLiteral("/tabs/5"), status,
        status == 200 ? Json::object() : Json {{"errors", "Anotação recusada"}});
    // The list holds a note other than the dialog's own "sem gelo". In the emptied case the field
    // must return to "sem gelo", so that text can only come from the tab already held by the
    // dialog.
    serveList(tabJson({{"note", "pouco gelo"}}));
    TabDetailsDialog* dialog = open();
    m_fx->backend.clearRequests();
    auto* note = child<QPlainTextEdit>(dialog, "orderNoteEdit");
    note->setPlainText(typed);

    QTest::mouseClick(child<QPushButton>(dialog, "orderSaveNoteButton"), Qt::LeftButton);
    // No snackbar is expected in this case, so the test waits for a round trip instead of polling
    // for a title.
    if (title.isEmpty()) {
        m_fx->roundTrip();
        QVERIFY(!Navigator::instance().isSnackbarOpen());
    } else {
        QTRY_COMPARE(snackbar("snackbarTitleLabel"), title);
    }
    QCOMPARE(requestLines(), requests);
    QCOMPARE(bodyOf("PATCH", QStringLiteral("/tabs/5")), body.toUtf8());
    QCOMPARE(note->toPlainText(), field);
    if (status != 200)
        QCOMPARE(snackbar("snackbarMessageLabel"), QStringLiteral("Anotação recusada"));
}

// On success the chip takes the new name, and on refusal it keeps the old one. Removing the
// customer sends no request, so "Ana" stays.
void TestTabDetails::peopleChangesAreSentOrReported_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body"); // of the PATCH; "none" when nothing is sent
    QTest::addColumn<QString>("chip"); // the chip's value afterwards
    QTest::addColumn<QString>("failure"); // the "Erro" snackbar's text; empty: none

    QTest::newRow("customer") << "customer" << 200 << R"({"tab":{"customer_id":21}})"
                              << "Carla"
                              << "";
    QTest::newRow("customer refused") << "customer" << 422 << R"({"tab":{"customer_id":21}})"
                                      << "Ana"
                                      << "Cliente inválido";
    QTest::newRow("customer removed sends nothing") << "remove" << 200 << "none"
                                                    << "Ana"
                                                    << "";
    QTest::newRow("professional") << "professional" << 200 << R"({"tab":{"professional_id":7}})"
                                  << "Carla"
                                  << "";
    // This answer has status 500 and an empty object, so there is no message to pass on and the
    // dialog's own text is expected. The 422 row shows the message that came with it.
    QTest::newRow("professional refused") << "professional" << 500 << R"({"tab":{"professional_id":7}})"
                                          << "Bruna"
                                          << "Falha ao atualizar comanda";
}

void TestTabDetails::peopleChangesAreSentOrReported()
{
    QFETCH(QString, who);
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, chip);
    QFETCH(QString, failure);
    // True for both "customer" and "remove", since removing is also done inside the customer
    // picker.
    const bool customer = who != QLatin1String("professional");
    m_fx->backend.onJson("PATCH", QStringLiteral("/tabs/5"), status,
        status == 422 ? Json {{"errors", "Cliente inválido"}} : Json::object());
    m_fx->backend.onJson("GET", QStringLiteral("/customers"), 200,
        {{"customers",
            Json::array(
                {{{"id", 21}, {"name", "Carla"}, {"federal_tax_id", "52998224725"}, {"phone", "11999990000"}}})}});
    // The list already names the new person in every row. In the refused rows the chip must still
    // show the old name, which proves that the dialog neither reloaded nor changed the chip ahead
    // of the answer.
    serveList(customer ? tabJson({{"customer_id", 21}, {"customer_name", "Carla"}})
                       : tabJson({{"professional_id", 7}, {"professional_name", "Carla"}}));
    TabDetailsDialog* dialog = open();
    m_fx->backend.clearRequests();

    QTest::mouseClick(
        child<QPushButton>(dialog, customer ? "orderCustomerChip" : "orderProfessionalChip"), Qt::LeftButton);
    if (customer) {
        const QList<OverlayLayer*> pickers = layersWith(QStringLiteral("modalSalesType"));
        QCOMPARE(pickers.size(), 1);
        auto* picker = qobject_cast<CustomerPicker*>(pickers.first()->content());
        // A customer for a tab is picked with the CPF requirement switched on; the customer served
        // above has a federal_tax_id.
        QVERIFY(picker->requireCpf());
        if (who == QLatin1String("remove")) {
            picker->removeCustomer();
        } else {
            picker->searchEdit()->setText(QStringLiteral("Car"));
            // The results come from the back-end after the text changes, so choosing index 0 has
            // to wait for the one match.
            QTRY_COMPARE(picker->results().size(), size_t(1));
            picker->choose(0);
        }
    } else {
        auto* picker
            = qobject_cast<ProfessionalPicker*>(layersWith(QStringLiteral("modalProfessional")).first()->content());
        QVERIFY(picker);
        watchPickerModel(picker->model());
        QTRY_VERIFY(!picker->isLoading());
        // Row 0 is Carla, id 7, the first entry of detailsEmployees.
        picker->pick(0);
    }
    // The picker goes; the details stay.
    QTRY_VERIFY(layersWith(QStringLiteral("modalSalesType")).isEmpty());
    QTRY_VERIFY(layersWith(QStringLiteral("modalProfessional")).isEmpty());
    QCOMPARE(layersWith(QStringLiteral("orderDetailsDialog")).size(), 1);
    const char* value = customer ? "orderCustomerChipValue" : "orderProfessionalChipValue";
    if (body == QLatin1String("none")) {
        // Nothing should change here, so the wait is a round trip; the checks after the branches
        // then confirm that no PATCH went out and the chip is the same.
        m_fx->roundTrip();
    } else if (failure.isEmpty()) {
        QTRY_COMPARE(child<QLabel>(dialog, value)->text(), chip);
        // Exactly one reload per accepted change.
        QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/tabs")).size(), 1);
    } else {
        QTRY_COMPARE(snackbar("snackbarMessageLabel"), failure);
        QCOMPARE(snackbar("snackbarTitleLabel"), QStringLiteral("Erro"));
        QVERIFY(m_fx->backend.requestsTo("GET", QStringLiteral("/tabs")).isEmpty());
    }
    QCOMPARE(bodyOf("PATCH", QStringLiteral("/tabs/5")), body.toUtf8());
    QCOMPARE(child<QLabel>(dialog, value)->text(), chip);
}

// Confirming sends the request with or without a reason, while both ways of backing out send
// nothing even if a text was typed. The details close only after the back-end accepts.
void TestTabDetails::cancelAsksForTheReason_data()
{
    QTest::addColumn<QString>("answer"); // the button of the reason dialog
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body"); // of the cancel request: "none" when not sent, "" when sent without one
    QTest::addColumn<bool>("closed");

    QTest::newRow("with a reason") << "cancelTabConfirmButton"
                                   << "  cliente desistiu " << 200 << R"({"reason":"cliente desistiu"})" << true;
    QTest::newRow("blank reason, no body") << "cancelTabConfirmButton"
                                           << "  " << 200 << "" << true;
    QTest::newRow("back") << "cancelTabBackButton"
                          << "motivo" << 200 << "none" << false;
    QTest::newRow("close icon") << "cancelTabCloseButton"
                                << "motivo" << 200 << "none" << false;
    // Nothing typed and status 500: the request is sent without a body, and the details stay open
    // because the cancellation failed.
    QTest::newRow("refused") << "cancelTabConfirmButton"
                             << "" << 500 << "" << false;
}

void TestTabDetails::cancelAsksForTheReason()
{
    QFETCH(QString, answer);
    QFETCH(QString, typed);
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(bool, closed);
    m_fx->backend.onJson("POST", QStringLiteral("/tabs/5/cancel"), status, Json::object());
    TabDetailsDialog* dialog = open();

    QTest::mouseClick(child<QPushButton>(dialog, "orderCancelButton"), Qt::LeftButton);
    const QList<OverlayLayer*> asked = layersWith(QStringLiteral("cancelTabDialog"));
    QCOMPARE(asked.size(), 1);
    auto* reason = child<QPlainTextEdit>(asked.first(), "cancelReasonEdit", "the reason dialog");
    QCOMPARE(reason->placeholderText(), QStringLiteral("Motivo (opcional)"));
    // The reason field must take the focus by itself when the dialog opens; the test types only
    // after that.
    QTRY_VERIFY(reason->hasFocus());
    QTest::keyClicks(reason, typed);
    QTest::mouseClick(
        child<QAbstractButton>(asked.first(), answer.toLatin1().constData(), "the reason dialog"), Qt::LeftButton);
    QTRY_VERIFY(layersWith(QStringLiteral("cancelTabDialog")).isEmpty());

    if (body == QLatin1String("none")) {
        m_fx->roundTrip();
        QVERIFY(m_fx->backend.requestsTo("POST", QStringLiteral("/tabs/5/cancel")).isEmpty());
    } else {
        QTRY_VERIFY(Navigator::instance().isSnackbarOpen());
        QCOMPARE(snackbar("snackbarTitleLabel"),
            status == 200 ? QStringLiteral("Cancelado com sucesso!") : QStringLiteral("Erro"));
        QCOMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/tabs/5/cancel")).size(), 1);
        // Compares the raw bytes of the request, so a blank reason must produce a truly empty body
        // and not an empty JSON object.
        QCOMPARE(m_fx->backend.requestsTo("POST", QStringLiteral("/tabs/5/cancel")).first().body, body.toUtf8());
    }
    // Polled, because on success the details may close only after the snackbar has appeared.
    QTRY_COMPARE(layersWith(QStringLiteral("orderDetailsDialog")).isEmpty(), closed);
}

void TestTabDetails::saleOpensOrReportsItsFailure_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("read") << 200;
    QTest::newRow("failed") << 500;
}

// Opens a closed tab with sale 88 and follows its link. Either the sale dialog appears over the
// details or an error snackbar does, after one request in both cases.
void TestTabDetails::saleOpensOrReportsItsFailure()
{
    QFETCH(int, status);
    const Json sale {{"id", 88}, {"status", "DONE"}, {"total", 42.5}, {"discount", 0}, {"customer_name", "Ana"},
        {"created_at", "2025-03-05T10:00:00-03:00"}, {"sale_items", Json::array()}};
    // The failure text comes under "messages" here, while the other tests use "errors"; the
    // snackbar has to show it all the same.
    m_fx->backend.onJson("GET", QStringLiteral("/sales/88"), status,
        status == 200 ? Json {{"sale", sale}} : Json {{"messages", "Venda indisponível"}});
    TabDetailsDialog* dialog = open(tabJson({{"status", "DONE"}, {"sale_id", 88}}));

    QTest::mouseClick(child<QToolButton>(dialog, "orderSaleButton"), Qt::LeftButton);
    if (status == 200) {
        QTRY_COMPARE(layersWith(QStringLiteral("salesInfo")).size(), 1);
        QCOMPARE(
            qobject_cast<SaleDetailsDialog*>(layersWith(QStringLiteral("salesInfo")).first()->content())->sale().id,
            std::optional<qint64>(88));
    } else {
        QTRY_COMPARE(snackbar("snackbarTitleLabel"), QStringLiteral("Erro"));
        QCOMPARE(snackbar("snackbarMessageLabel"), QStringLiteral("Venda indisponível"));
        QVERIFY(layersWith(QStringLiteral("salesInfo")).isEmpty());
    }
    QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/sales/88")).size(), 1);
    // Over the details, which stay.
    QCOMPARE(layersWith(QStringLiteral("orderDetailsDialog")).size(), 1);
}

// Only the professional is null in this tab; the customer stays set. Paying must still work,
// closing the details, leading to the home page and leaving the tab's id for the sales counter.
void TestTabDetails::payHandsTheTabOverWithoutPeople()
{
    TabDetailsDialog* dialog = open(tabJson({{"professional_id", nullptr}, {"professional_name", nullptr}}));
    QTest::mouseClick(child<QPushButton>(dialog, "orderPayButton"), Qt::LeftButton);
    // The page change is awaited first, because the index, the closed dialog and the source tab id
    // are checked once without polling.
    QTRY_VERIFY(qobject_cast<HomePage*>(Navigator::instance().currentPage()));
    QCOMPARE(qobject_cast<HomePage*>(Navigator::instance().currentPage())->selectedIndex(), 0);
    QVERIFY(layersWith(QStringLiteral("orderDetailsDialog")).isEmpty());
    QCOMPARE(SalesCounter::peekSourceTabId(), std::optional<qint64>(5));
}

// Counts the requests made by the click alone, as the log is cleared after opening. The catalogue
// must be fetched once, and the button must be enabled when that is done.
void TestTabDetails::editLoadsTheCatalogueFirst()
{
    TabDetailsDialog* dialog = open();
    m_fx->backend.clearRequests();
    QTest::mouseClick(child<QPushButton>(dialog, "orderEditButton"), Qt::LeftButton);
    QTRY_VERIFY(child<QPushButton>(dialog, "orderEditButton")->isEnabled());
    QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/items")).size(), 1);
}

// Produces pictures for people to look at and compares nothing with them. It is skipped unless the
// variable names a directory, which grab then reads without checking again.
void TestTabDetails::screenshots()
{
    if (qEnvironmentVariableIsEmpty("BRISANEL_SCREENSHOT_DIR"))
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    TabDetailsDialog* dialog = open();
    // Only for the picture: lets the first paint settle; nothing to wait on.
    QTest::qWait(50);
    grab(QStringLiteral("order-details-open.png"));
    OverlayLayer::closeContaining(dialog);
    // Waits until the first dialog is gone, so that it can't show up behind the second one in the
    // next picture.
    QTRY_VERIFY(layersWith(QStringLiteral("orderDetailsDialog")).isEmpty());
    open(tabJson({{"status", "DONE"}, {"sale_id", 88}, {"note", "Cliente pediu nota fiscal"}}));
    // Only for the picture, as above.
    QTest::qWait(50);
    grab(QStringLiteral("order-details-done.png"));
}

// Generates main with the application object that widgets need. The moc file is included below
// because a class with Q_OBJECT declared in a .cpp file needs its generated code in the same
// translation unit.
QTEST_MAIN(TestTabDetails)
#include "tst_tab_details.moc"
