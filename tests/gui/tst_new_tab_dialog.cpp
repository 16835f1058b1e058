/*
 * Drives the new-tab dialog through its own widgets against a fake backend, and checks the body it
 * posts, what it shows and what the tabs list loads afterwards. init() gives each case a new
 * backend, session, root window and canned replies. open() shows the dialog, and act() turns one
 * word of a step list into clicks and keys, waiting until the picker it opened is gone. The tests
 * then press the create button and read the recorded requests. The clock stands at 5 March 2025,
 * 15:30, so the date the list asks for is known.
 */
#include "app/controllers/tabs_controller.h"
#include "app/views/tabs/new_tab_dialog.h"
#include "app/widgets/pickers/customer_picker.h"
#include "app/widgets/pickers/item_picker.h"
#include "app/widgets/pickers/professional_picker.h"
#include "platform/clock.h"
#include "platform/controller_registry.h"
#include "platform/ui/navigator.h"
#include "platform/ui/network_image.h"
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
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <memory>

using GuiHelpers::child;
using GuiHelpers::layersWith;

namespace {

// The order counts: act() taps row 0 for item 12 and row 1 for item 13. Amounts are strings here,
// while the posted bodies must carry them as numbers, "35.00" becoming 35.
const char* newTabCatalogue = R"({"items": [
    {"id": 12, "name": "Corte", "amount": "35.00", "item_type": "Service"},
    {"id": 13, "name": "Pomada", "amount": "20.00", "item_type": "Product", "available": "4"}]})";
// The only employee, so pick(0) takes her, and 8 is the professional_id expected in the posted
// body and in the list's query.
const char* newTabEmployees = R"({"users": [{"id": 8, "name": "Bruna", "profile": "PROFESSIONAL"}]})";
// Typing "ana" must leave this one customer. Her id 9 is the customer_id expected in the body.
const char* newTabCustomers
    = R"({"customers": [{"id": 9, "name": "Ana Souza", "federal_tax_id": "529.982.247-25", "phone": "11999990000"}]})";

// Bodies are compared as data: key order is the writer's business, and 35 is 35.0.
bool sameJson(const Json& actual, const Json& expected)
{
    // Array order still counts, so the lines must be posted in the order they were added.
    const bool same = nlohmann::json::parse(actual.dump()) == nlohmann::json::parse(expected.dump());
    if (!same)
        qWarning("sent %s\nwanted %s", actual.dump().c_str(), expected.dump().c_str());
    return same;
}

// From now on, a change of the picker's list that breaks Qt's model contract fails the test.
void watchNewTabPicker(QAbstractItemModel* model)
{
    // The model is also the tester's parent, so the tester lives as long as the model and nothing
    // here has to delete it.
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

} // namespace

class TestNewTabDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    // QtTest pairs rows with their test by name: this slot must be called like the test plus
    // "_data", or the test runs without its columns.
    void createSendsWhatWasEntered_data();
    void createSendsWhatWasEntered();
    void minusStaysGreyAtOne();
    void failedCreationKeepsTheDialogAsEntered();
    void creatingResetsTheListToTodaysOpenTabs_data();
    void creatingResetsTheListToTodaysOpenTabs();
    void screenshots();

private:
    // Takes the last matching layer as the one just shown. The result is null when there is none
    // or when its content is of another type, so a test has to check it before use.
    NewTabDialog* open()
    {
        NewTabDialog::show();
        const QList<OverlayLayer*> layers = layersWith(QStringLiteral("newTabDialog"));
        return layers.isEmpty() ? nullptr : qobject_cast<NewTabDialog*>(layers.last()->content());
    }
    // Searches from the last layer back, so the picker opened latest is found first, and gives
    // null when no layer holds a Picker.
    template <class Picker> Picker* topPicker()
    {
        const QList<OverlayLayer*> layers = Navigator::instance().layers();
        for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
            if (auto* picker = qobject_cast<Picker*>((*it)->content()))
                return picker;
        }
        return nullptr;
    }
    // One step of a table row: "item", "item13", "plus", "unit=<text>", "note=<text>", "customer",
    // "removeCustomer", "professional".
    void act(NewTabDialog* dialog, const QString& step);
    // The steps take last() of this list as the newest line, so the order of the cards matters. On
    // an empty list last() is not allowed: "plus" and "unit=" need an "item" step before them.
    QList<QWidget*> lineCards(NewTabDialog* dialog) const
    {
        return dialog->findChildren<QWidget*>(QStringLiteral("tabLineCard"));
    }
    QList<FakeBackend::Request> creations() const { return m_fx->backend.requestsTo("POST", QStringLiteral("/tabs")); }
    // Gives an empty string while no snackbar is up, so a test can poll it with QTRY_COMPARE until
    // the title arrives.
    static QString snackbarTitle()
    {
        const QList<OverlayLayer*> bars = layersWith(QStringLiteral("snackbar"));
        auto* title = bars.isEmpty() ? nullptr : bars.last()->findChild<QLabel*>(QStringLiteral("snackbarTitleLabel"));
        return title ? title->text() : QString();
    }

    std::unique_ptr<BackendFixture> m_fx;
    // Guarded, so that the delete in cleanup() does nothing if the window is already gone.
    QPointer<RootWindow> m_root;
    QTemporaryDir m_cache;
};

void TestNewTabDialog::initTestCase()
{
    // The zone comes before the clock, because the QDateTime below is in local time and the moment
    // it stands for depends on the zone.
    pinLocalTimeZone("America/Sao_Paulo");
    Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(15, 30)));
}

void TestNewTabDialog::init()
{
    m_fx = std::make_unique<BackendFixture>();
    m_fx->signIn(QStringLiteral("tok"), 1);
    m_root = GuiHelpers::showRoot();
    // The address belongs to this case's backend, so the global has to be set again for each case,
    // before anything sends a request.
    ApiCore::api = m_fx->backend.apiUrl();
    NetworkImageLoader::instance().clearMemoryForTests(m_cache.path());
    // The list test expects controlGeneration() to be exactly 1 in each of its rows, so no
    // controller state may carry over from an earlier case.
    ControllerRegistry::instance().clearForTests();
    // These are the default answers. A test that needs another one registers the same method and
    // path again, as the failed creation does.
    m_fx->backend.on("GET", QStringLiteral("/items"), FakeBackend::Reply(200, newTabCatalogue));
    m_fx->backend.on("GET", QStringLiteral("/users/employees"), FakeBackend::Reply(200, newTabEmployees));
    m_fx->backend.on("GET", QStringLiteral("/customers"), FakeBackend::Reply(200, newTabCustomers));
    m_fx->backend.on("GET", QStringLiteral("/tabs"), FakeBackend::Reply(200, R"({"tabs": []})"));
    m_fx->backend.on("POST", QStringLiteral("/tabs"), FakeBackend::Reply(201, R"({"tab": {"id": 5}})"));
}

void TestNewTabDialog::cleanup()
{
    // Controllers and window go before the fixture, so the backend is still there while the
    // objects that talk to it are taken down.
    ControllerRegistry::instance().clearForTests();
    delete m_root;
    m_fx.reset();
}

// A picker opens as a layer of its own. Each branch that opens one waits on a QPointer until the
// picker is destroyed, so that topPicker() cannot find a finished one at the next step. A failing
// QVERIFY or QFAIL returns from act() only, so a caller that runs several steps has to ask
// currentTestFailed() after each.
void TestNewTabDialog::act(NewTabDialog* dialog, const QString& step)
{
    if (step.startsWith(QLatin1String("item"))) {
        // Only the exact word "item13" means the second row; every other step that starts with
        // "item" taps the first.
        const int row = step == QLatin1String("item13") ? 1 : 0;
        child<QPushButton>(dialog, "addItemButton")->click();
        ItemPicker* picker = topPicker<ItemPicker>();
        QVERIFY(picker);
        watchNewTabPicker(picker->model());
        // A row number means something only once the list has loaded.
        QTRY_VERIFY(!picker->isLoading());
        QPointer<ItemPicker> guard(picker);
        picker->tap(row);
        QTRY_VERIFY(!guard);
    } else if (step == QLatin1String("plus")) {
        QTest::mouseClick(
            lineCards(dialog).last()->findChild<QToolButton*>(QStringLiteral("linePlusButton")), Qt::LeftButton);
    } else if (step.startsWith(QLatin1String("unit="))) {
        auto* unit = lineCards(dialog).last()->findChild<QLineEdit*>(QStringLiteral("lineUnitEdit"));
        // Selected first, so that the keys replace the price already in the field instead of being
        // mixed into it. mid(5) drops the five characters of "unit=".
        unit->selectAll();
        QTest::keyClicks(unit, step.mid(5));
    } else if (step.startsWith(QLatin1String("note="))) {
        // The text goes in as typed, outer spaces included, so the trimming that the rows expect
        // has to happen in the dialog.
        QTest::keyClicks(child<QPlainTextEdit>(dialog, "noteEdit"), step.mid(5));
    } else if (step == QLatin1String("customer") || step == QLatin1String("removeCustomer")) {
        // Choosing and removing start from the same box. Only choosing needs the search, and it
        // waits for exactly one result so that choose(0) cannot take a customer from an unfiltered
        // list.
        child<QPushButton>(dialog, "customerBox")->click();
        CustomerPicker* picker = topPicker<CustomerPicker>();
        QVERIFY(picker);
        QVERIFY(picker->requireCpf());
        QPointer<CustomerPicker> guard(picker);
        if (step == QLatin1String("customer")) {
            QTest::keyClicks(picker->searchEdit(), QStringLiteral("ana"));
            QTRY_COMPARE(picker->results().size(), size_t(1));
            picker->choose(0);
        } else {
            picker->removeCustomer();
        }
        QTRY_VERIFY(!guard);
    } else if (step == QLatin1String("professional")) {
        child<QPushButton>(dialog, "professionalBox")->click();
        ProfessionalPicker* picker = topPicker<ProfessionalPicker>();
        QVERIFY(picker);
        watchNewTabPicker(picker->model());
        QTRY_VERIFY(!picker->isLoading());
        QPointer<ProfessionalPicker> guard(picker);
        picker->pick(0);
        QTRY_VERIFY(!guard);
    } else {
        // A mistyped step in a row fails here; skipped silently, it would leave the row testing
        // less than it says.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

void TestNewTabDialog::createSendsWhatWasEntered_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("body");
    // When this is empty the line total is not compared, as in the rows that add no line.
    QTest::addColumn<QString>("lineTotal"); // of the last line
    QTest::addColumn<QString>("total"); // empty: no total box

    // What was not entered is left out of the body altogether: no null customer and no empty list
    // of lines.
    QTest::newRow("nothing chosen") << QStringList() << R"({"tab": {"status": "OPEN"}})"
                                    << ""
                                    << "";
    // The body carries the unit price and the quantity; the product, 2 x 35.00 = 70.00, is only
    // shown.
    QTest::newRow("35.00 raised to 2") << QStringList {"item", "plus"}
                                       << R"({"tab": {"status": "OPEN", "tab_items_attributes": [
                                              {"item_id": 12, "item_type": "Service", "quantity": 2, "price": 35}]}})"
                                       << "R$ 70,00"
                                       << "R$ 70,00";
    QTest::newRow("unit price with a comma")
        << QStringList {"item", "plus", "unit=12,5"} << R"({"tab": {"status": "OPEN", "tab_items_attributes": [
                                              {"item_id": 12, "item_type": "Service", "quantity": 2, "price": 12.5}]}})"
        << "R$ 25,00"
        << "R$ 25,00";
    // Without a comma the point is the decimal sign: "12.5" is twelve and a half, and 2 x 12.5 =
    // 25.00.
    QTest::newRow("unit price with a point")
        << QStringList {"item", "plus", "unit=12.5"} << R"({"tab": {"status": "OPEN", "tab_items_attributes": [
                                              {"item_id": 12, "item_type": "Service", "quantity": 2, "price": 12.5}]}})"
        << "R$ 25,00"
        << "R$ 25,00";
    // With a comma the point only groups thousands, so "1.234,50" is 1234.5 and not 1.234.
    QTest::newRow("unit price with thousands and a comma")
        << QStringList {"item", "unit=1.234,50"} << R"({"tab": {"status": "OPEN", "tab_items_attributes": [
                                              {"item_id": 12, "item_type": "Service", "quantity": 1, "price": 1234.5}]}})"
        << "R$ 1.234,50"
        << "R$ 1.234,50";
    // Text that is no number counts as 0, not as the catalogue's 35, and the line is still posted.
    QTest::newRow("unreadable unit price")
        << QStringList {"item", "unit=abc"} << R"({"tab": {"status": "OPEN", "tab_items_attributes": [
                                              {"item_id": 12, "item_type": "Service", "quantity": 1, "price": 0}]}})"
        << "R$ 0,00"
        << "R$ 0,00";
    // The line total is that of the last line, 20.00, while the box adds all three: 35 + 35 + 20 =
    // 90.00.
    QTest::newRow("the same item twice stays two lines")
        << QStringList {"item", "item", "item13"} << R"({"tab": {"status": "OPEN", "tab_items_attributes": [
               {"item_id": 12, "item_type": "Service", "quantity": 1, "price": 35},
               {"item_id": 12, "item_type": "Service", "quantity": 1, "price": 35},
               {"item_id": 13, "item_type": "Product", "quantity": 1, "price": 20}]}})"
        << "R$ 20,00"
        << "R$ 90,00";
    QTest::newRow("customer, professional and a trimmed note")
        << QStringList {"customer", "professional", "note=  Sem pressa  "}
        << R"({"tab": {"customer_id": 9, "professional_id": 8, "note": "Sem pressa", "status": "OPEN"}})"
        << ""
        << "";
    QTest::newRow("Remover Cliente sends no customer")
        << QStringList {"customer", "removeCustomer"} << R"({"tab": {"status": "OPEN"}})"
        << ""
        << "";
    // Three spaces trim to nothing, and then the key itself is absent.
    QTest::newRow("a blank note sends none") << QStringList {"note=   "} << R"({"tab": {"status": "OPEN"}})"
                                             << ""
                                             << "";
}

// Plays the row's steps, compares what the dialog shows, then creates the tab and compares the
// single recorded POST with the row's body.
void TestNewTabDialog::createSendsWhatWasEntered()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, body);
    QFETCH(QString, lineTotal);
    QFETCH(QString, total);

    QPointer<NewTabDialog> dialog = open();
    QVERIFY(dialog);
    for (const QString& step : steps) {
        act(dialog, step);
        // Stops at the first failed step; going on could use widgets that the step never brought
        // up.
        if (QTest::currentTestFailed())
            return;
    }
    if (!lineTotal.isEmpty())
        QCOMPARE(lineCards(dialog).last()->findChild<QLabel*>(QStringLiteral("lineTotalLabel"))->text(), lineTotal);
    // isVisibleTo() asks about the box relative to the dialog, so the answer does not depend on
    // the window really being on screen.
    QCOMPARE(child<QWidget>(dialog, "totalBox")->isVisibleTo(dialog), !total.isEmpty());
    if (!total.isEmpty())
        QCOMPARE(child<QLabel>(dialog, "totalValueLabel")->text(), total);
    // The caption counts lines, not quantities: one item raised to 2 still reads "Itens (1)".
    QCOMPARE(
        child<QLabel>(dialog, "itemsCaptionLabel")->text(), QStringLiteral("Itens (%1)").arg(lineCards(dialog).size()));
    if (steps.contains(QStringLiteral("removeCustomer")))
        QCOMPARE(child<QLabel>(dialog, "customerNameLabel")->text(), QStringLiteral("VENDA BALCÃO"));
    QVERIFY(GuiHelpers::labelsArePlain(m_root));

    child<QPushButton>(dialog, "createTabButton")->click();
    QTRY_COMPARE(creations().size(), 1);
    QVERIFY(creations().front().json);
    QVERIFY(sameJson(*creations().front().json, Json::parse(body.toStdString())));
    // Success closes the dialog, and the QPointer turns null once it has been destroyed.
    QTRY_VERIFY(!dialog);
    // The list's reset load ends here, not in the next case.
    QTRY_VERIFY(!TabsController::instance().isLoading());
}

// Takes one line from quantity 1 to 2 and back, then removes it, comparing the widgets with
// dialog->lines() on the way.
void TestNewTabDialog::minusStaysGreyAtOne()
{
    NewTabDialog* dialog = open();
    act(dialog, QStringLiteral("item"));
    QWidget* card = lineCards(dialog).last();
    auto* minus = card->findChild<QToolButton*>(QStringLiteral("lineMinusButton"));
    auto* quantity = card->findChild<QLabel*>(QStringLiteral("lineQuantityLabel"));
    QVERIFY(!minus->isEnabled());
    // The click goes to the disabled button on purpose: the quantity has to stay 1 and not fall to
    // 0.
    QTest::mouseClick(minus, Qt::LeftButton);
    QCOMPARE(quantity->text(), QStringLiteral("1"));
    act(dialog, QStringLiteral("plus"));
    QCOMPARE(quantity->text(), QStringLiteral("2"));
    QVERIFY(minus->isEnabled());
    QTest::mouseClick(minus, Qt::LeftButton);
    QCOMPARE(quantity->text(), QStringLiteral("1"));
    QVERIFY(!minus->isEnabled());
    // Changing the quantity must leave the unit price as it was.
    QCOMPARE(dialog->lines().front().price, 35.0);

    QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("lineRemoveButton")), Qt::LeftButton);
    // Polled, since the card may leave the widget tree only after the event loop has run.
    QTRY_VERIFY(lineCards(dialog).isEmpty());
    QVERIFY(dialog->lines().empty());
    QVERIFY(!child<QWidget>(dialog, "totalBox")->isVisibleTo(dialog));
}

void TestNewTabDialog::failedCreationKeepsTheDialogAsEntered()
{
    // It used to close and reset the page whatever the answer, losing every line.
    FakeBackend::Reply refused(500, R"({"errors": "Cliente bloqueado"})");
    // The answer is held back until releaseHeld(), which leaves time to see the button disabled
    // and reading "Salvando...".
    refused.hang = true;
    m_fx->backend.on("POST", QStringLiteral("/tabs"), refused);
    QPointer<NewTabDialog> dialog = open();
    act(dialog, QStringLiteral("item"));
    act(dialog, QStringLiteral("plus"));
    act(dialog, QStringLiteral("note=Mesa 4"));
    auto* create = child<QPushButton>(dialog, "createTabButton");
    create->click();
    QTRY_COMPARE(creations().size(), 1);
    QVERIFY(!create->isEnabled());
    QCOMPARE(create->text(), QStringLiteral("Salvando..."));
    // Forgets the requests so far, so that the last check sees only what the failure sets off.
    m_fx->backend.clearRequests();

    m_fx->backend.releaseHeld();
    QTRY_COMPARE(snackbarTitle(), QStringLiteral("Erro"));
    QTRY_VERIFY(create->isEnabled());
    QVERIFY(dialog);
    QCOMPARE(create->text(), QStringLiteral("Criar Comanda"));
    QCOMPARE(dialog->lines().size(), size_t(1));
    QCOMPARE(dialog->lines().front().quantity, qint64(2));
    QCOMPARE(child<QPlainTextEdit>(dialog, "noteEdit")->toPlainText(), QStringLiteral("Mesa 4"));
    // A reload sent by mistake needs time to reach the backend. Without this round trip the check
    // for no GET could pass simply by being early.
    m_fx->roundTrip();
    QVERIFY(m_fx->backend.requestsTo("GET", QStringLiteral("/tabs")).isEmpty());
}

void TestNewTabDialog::creatingResetsTheListToTodaysOpenTabs_data()
{
    // The status the list is showing before the tab is created; the other two columns are what
    // must remain afterwards.
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("professionalAfter"); // empty: none sent
    QTest::addColumn<QString>("searchAfter");

    QTest::newRow("from Cancelada: open, all professionals, empty search") << "CANCELED"
                                                                           << ""
                                                                           << "";
    QTest::newRow("from Aberta: professional and search kept") << "OPEN"
                                                               << "8"
                                                               << "ana";
}

// Starts from a list showing 1 March, professional 8 and the search "ana", and creates an empty
// tab. Both rows must end on open tabs of 5 March; professional and search survive only when the
// list was already showing open ones.
void TestNewTabDialog::creatingResetsTheListToTodaysOpenTabs()
{
    QFETCH(QString, status);
    QFETCH(QString, professionalAfter);
    QFETCH(QString, searchAfter);

    TabsController& orders = TabsController::instance();
    TabsFilter shown;
    shown.status = status;
    shown.startDate = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    shown.professionalId = 8;
    // Waited for, so that these filters are in place and their GET is over before the requests are
    // cleared.
    await(orders.fetchTabs(shown));
    orders.setFilter(QStringLiteral("ana"));
    // Attached after the set-up, so it counts only resets that come from the creation.
    QSignalSpy resets(&orders, &TabsController::controlsReset);
    m_fx->backend.clearRequests();

    QPointer<NewTabDialog> dialog = open();
    child<QPushButton>(dialog, "createTabButton")->click();
    QTRY_VERIFY(!dialog);
    // The creation's own reload with the last filters, then the reset's load.
    QTRY_COMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/tabs")).size(), 2);
    QTRY_VERIFY(!orders.isLoading());
    const FakeBackend::Request reset = m_fx->backend.requestsTo("GET", QStringLiteral("/tabs")).last();
    QCOMPARE(reset.queryValue(QStringLiteral("status")), QStringLiteral("OPEN"));
    QCOMPARE(reset.queryValue(QStringLiteral("date")), QStringLiteral("2025-03-05"));
    // For a query without the parameter this has to give an empty string, which is what the row
    // from CANCELED compares with.
    QCOMPARE(reset.queryValue(QStringLiteral("professional_id")), professionalAfter);
    QCOMPARE(orders.filter(), searchAfter);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(orders.controlGeneration(), quint64(1));
    QCOMPARE(orders.lastFilters().status, std::optional<QString>(QStringLiteral("OPEN")));
}

// Fills the dialog with a customer, a professional, two lines and a note, and saves a picture of
// the window. It is skipped unless the environment names a directory.
void TestNewTabDialog::screenshots()
{
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    m_root->resize(1400, 800);
    NewTabDialog* dialog = open();
    act(dialog, QStringLiteral("customer"));
    act(dialog, QStringLiteral("professional"));
    act(dialog, QStringLiteral("item"));
    act(dialog, QStringLiteral("plus"));
    act(dialog, QStringLiteral("item13"));
    act(dialog, QStringLiteral("note=Cliente prefere tesoura"));
    // Only for the picture: lets the last repaint and the photos land; nothing to wait on.
    QTest::qWait(100);
    // The directory must already exist: save() does not create it, and returns false when the file
    // cannot be written.
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("new_tab_dialog.png"))));
}

// Supplies main() with a QApplication and runs the slots. The .moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestNewTabDialog)
#include "tst_new_tab_dialog.moc"
