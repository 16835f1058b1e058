/*
 * Drives the sales counter against a fake backend and checks what the operator sees, what the
 * store keeps and which requests go out. init builds a backend, a signed-in session and a root
 * window for each run of a test, and cleanup takes them down again, since the store, the navigator
 * and the controllers are shared by the whole process. Tests that hold back a start-up reply
 * navigate by themselves; the others go through openCounter, which returns once catalogue and
 * register check are applied. They then click real widgets or call SalesCounterState directly, and
 * read labels, table cells, overlay layers by name and recorded requests. A reply has to be
 * registered before the action that asks for it, and one with hang set stays back until
 * releaseHeld.
 */
#include "app/controllers/sales_counter.h"
#include "app/controllers/sales_counter_state.h"
#include "app/controllers/tabs_controller.h"
#include "app/helpers/access_rights.h"
#include "app/helpers/route_names.h"
#include "app/services/global_error_dialog.h"
#include "app/views/sales/catalogue_grid.h"
#include "app/views/sales/catalogue_tile.h"
#include "app/views/sales/combo_details_dialog.h"
#include "app/views/sales/combo_thumbnail.h"
#include "app/views/sales/operator_password_dialog.h"
#include "app/views/sales/operator_picker.h"
#include "app/views/sales/payment_dialog.h"
#include "app/views/sales/sale_rows_table.h"
#include "app/views/sales/sales_counter_screen.h"
#include "app/views/sales/search_tile.h"
#include "app/widgets/pickers/customer_picker.h"
#include "platform/controller_registry.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "services/store_keys.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

using GuiHelpers::child;
using GuiHelpers::layersWith;

namespace {

// The tests rely on this order: the first item is the 50.00 service with courtesy item 9, index 2
// is the combo, and the tile cardItem_3 is the product with none available. The combo's three
// parts differ in their photo (null, empty text, an address that cannot be loaded) and give
// amounts both as text and as numbers, which comboDetails checks.
const QByteArray counterCatalogue = json::dump(Json {{"items",
    Json::array(
        {{{"id", 1}, {"name", "Corte masculino"}, {"amount", "50.00"}, {"item_type", "Service"}, {"courtesy_id", 9}},
            {{"id", 2}, {"name", "Pomada modeladora"}, {"amount", "35.90"}, {"item_type", "Product"}, {"available", 4}},
            {{"id", 3}, {"name", "Kit barba completa"}, {"amount", "90.00"}, {"item_type", "Combo"},
                {"items",
                    Json::array({{{"name", "Óleo"}, {"quantity", 1}, {"amount", "1234.5"}, {"photo_url", nullptr}},
                        {{"name", "Balm"}, {"quantity", 2}, {"amount", 20}, {"photo_url", ""}},
                        {{"name", "Pente"}, {"quantity", 1}, {"amount", 5},
                            {"photo_url", "http://127.0.0.1:1/none.png"}}})}},
            {{"id", 4}, {"name", "Shampoo"}, {"amount", "22.00"}, {"item_type", "Product"}, {"available", 0}}})}});

// A register that is open, with id 42. The reply for no open register, used in
// paymentWaitsForThePendingCashierCheck, carries -1 in the same field.
const QByteArray openCheck = R"({"cashier": 42, "entries": [], "sales": []})";

// Takes a local time and writes it as UTC, so a test can place a moment at the edge of the local
// day. In a zone three hours behind UTC, local 23:59:59.999 is written as 02:59:59.999Z of the
// next day, so reading the date straight from the text would give the wrong day.
QString isoUtc(const QDateTime& local) { return local.toUTC().toString(Qt::ISODateWithMs); }

} // namespace

// Qt Test runs the private slots as tests in the order declared, and a slot ending in _data
// supplies the rows for the test of the same name. init and cleanup run around every data row, not
// once per function, so no row sees the window or the backend of the one before. The helpers below
// are private but not slots, so they are not run as tests.
class TestSalesCounterScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. cashierPositionSendsTwoRequestsInOrder waits for the layer
    // globalErrorDialog when the backend answers 500.
    void initTestCase() { GlobalErrorDialog::install(); }
    void init();
    void cleanup();
    void loadsThenShowsElevenTilesAndTheSearchTile();
    void requiredFields_data();
    void requiredFields();
    void customerChips_data();
    void customerChips();
    void openTabsPill_data();
    void openTabsPill();
    void actionsByRightAndCourtesy_data();
    void actionsByRightAndCourtesy();
    void rightsFollowAnOperatorSwitch_data();
    void rightsFollowAnOperatorSwitch();
    void tableCellsAndEmptySale();
    void lineValueOfASubCentPrice_data();
    void lineValueOfASubCentPrice();
    void comboDetails();
    void aRowChangeKeepsTheCurrentRow_data();
    void aRowChangeKeepsTheCurrentRow();
    void operatorPictureStaysThroughRowChanges();
    void sourceTabBadge_data();
    void sourceTabBadge();
    void cashierPositionSendsTwoRequestsInOrder_data();
    void cashierPositionSendsTwoRequestsInOrder();
    void operatorPickerSetsTheSaleCard_data();
    void operatorPickerSetsTheSaleCard();
    void customerPickerTakesThePointsOff_data();
    void customerPickerTakesThePointsOff();
    void paidSaleIsNotPaidTwice_data();
    void paidSaleIsNotPaidTwice();
    void postingHoldsTheDialogAndTheCounter_data();
    void postingHoldsTheDialogAndTheCounter();
    void paymentWaitsForThePendingCashierCheck_data();
    void paymentWaitsForThePendingCashierCheck();
    void screenshots();

private:
    // Replaces the whole stored set of rights. A right left out of the list is absent from the
    // object, not stored as false, so granting one right takes the other one away. Tests call it
    // before the counter is opened.
    void grant(const QStringList& rights)
    {
        Json accesses = Json::object();
        for (const QString& right : rights)
            accesses[right.toStdString()] = true;
        // One write of the finished object, so the store never holds a half-filled set of rights.
        LocalStore::instance().set(QString(StoreKey::accesses), accesses);
    }
    // The home page at the counter, its catalogue and register check answered.
    SalesCounterScreen* openCounter(const QByteArray& items = counterCatalogue, const QByteArray& check = openCheck)
    {
        // Both replies are in place before the navigation, because opening the screen is what
        // sends the two requests.
        m_fixture->backend.on("GET", QStringLiteral("/items"), FakeBackend::Reply(200, items));
        m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"), FakeBackend::Reply(200, check));
        Navigator::instance().replaceAllNamed(Routes::home, 0);
        // Null is returned on failure rather than using QVERIFY here, since that macro leaves its
        // function with a bare return and this one has a value to give. Each caller therefore
        // checks the pointer before using it.
        auto* view = m_root->findChild<SalesCounterScreen*>();
        if (!view)
            return nullptr;
        // Attached before the wait, so the model changes caused by the two replies are checked as
        // well.
        checkModel(view->rowsTable()->rowsModel());
        // Both replies applied: the tiles and the register the counter works on.
        const SalesCounterState* state = view->state();
        // Waits for both replies, not just the first. Callers go on to take cardProducts().front()
        // and to press the payment button, which need a non-empty catalogue and a register that is
        // already known.
        if (!QTest::qWaitFor([state] { return !state->cardProducts().empty() && !state->cashierCheck().empty(); },
                TestWaits::limitMs))
            return nullptr;
        return view;
    }
    // "ALTERAR OPERADOR", the operator in that row of the picker, the password: the sign-in stores these rights.
    void switchOperator(SalesCounterScreen* view, int pickerRow, const Json& signedIn)
    {
        // The caller must already have registered the employees reply that fills the picker. A
        // failed check in this helper leaves only the helper: the test is marked as failed, but
        // the calling function goes on to its next line.
        m_fixture->backend.onJson("POST", QStringLiteral("/users/signin"), 200, signedIn);
        QTest::mouseClick(child<QPushButton>(view, "changeOperatorButton"), Qt::LeftButton);
        QCOMPARE(layersWith(QStringLiteral("modalOperator")).size(), 1);
        auto* picker = qobject_cast<OperatorPicker*>(layersWith(QStringLiteral("modalOperator")).first()->content());
        // Until the employees have arrived the list may lack the row asked for, and the rectangle
        // of a missing index is empty.
        QTRY_VERIFY(!picker->isLoading());
        QListView* list = picker->listView();
        // The list paints its rows itself, so there is no widget per operator to click. The click
        // goes to the viewport, at the middle of the rectangle the view reports for that row.
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(pickerRow, 0)).center());
        QCOMPARE(layersWith(QStringLiteral("operatorPasswordDialog")).size(), 1);
        auto* password = qobject_cast<OperatorPasswordDialog*>(
            layersWith(QStringLiteral("operatorPasswordDialog")).first()->content());
        // The sign-in reply is fixed by the test, so what matters here is that a password is typed
        // and confirmed with Return, not which one it is.
        QTest::keyClicks(password->passwordEdit(), QStringLiteral("1234"));
        QTest::keyClick(password->passwordEdit(), Qt::Key_Return);
        // The name on the sale card shows that the sign-in has been applied. The wait after it
        // lets picker and password dialog go, so that the caller's next click reaches the table
        // and not a layer above it.
        QTRY_COMPARE(text("operatorSelectorLabel"), QString::fromStdString(signedIn["name"].get<std::string>()));
        QTRY_VERIFY(layersWith().isEmpty());
    }
    // Qt's model contract checked on every change of the model from now on.
    static void checkModel(QAbstractItemModel* model)
    {
        // The model is also the parent, so the tester lives exactly as long as the model it
        // watches and nobody has to delete it. In QtTest mode a broken contract fails the running
        // test instead of only being logged.
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
    }
    // Searches from the root window, not from one screen, so it needs no view pointer. The name
    // has to belong to a QLabel.
    QString text(const char* name) const { return child<QLabel>(m_root, name)->text(); }
    void shoot(const QString& name)
    {
        // Handles the events already queued, such as layout and paint requests, before the picture
        // is taken.
        QCoreApplication::processEvents();
        // Fails if the file cannot be written, for example because the folder does not exist. With
        // the variable unset the name would land in the working directory, so both shootIfAsked
        // and screenshots check it before they call this.
        QVERIFY(m_root->grab().save(QDir(qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR")).filePath(name)));
    }
    // The screen as a pick left it, when screens are asked for.
    void shootIfAsked(const QString& name)
    {
        // Leaves before the resize and the wait, so a normal run keeps the window's size and loses
        // no time.
        if (qEnvironmentVariableIsEmpty("BRISANEL_SCREENSHOT_DIR"))
            return;
        // The resize stays in force for the rest of the test. Positions such as partRect must
        // therefore be asked for after this call and not kept from before it.
        m_root->resize(1400, 800);
        QTest::qWait(200); // screenshots only: the resized layout and the closing layers settle before the grab
        shoot(name);
    }

    // The fake backend of the current data row, together with its recorded requests. A new one per
    // row means that replies registered by one row cannot answer another.
    std::unique_ptr<BackendFixture> m_fixture;
    // A guarded pointer: it turns null if the window is destroyed some other way, and the delete
    // in cleanup then does nothing.
    QPointer<RootWindow> m_root;
};

// Order matters here. Rights and controllers outlive a test, so leftovers of the previous row are
// dropped before the window is built, and the session, operator and rights are stored before a
// test opens the counter, which starts from them.
void TestSalesCounterScreen::init()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 1);
    AccessRights::resetForTests();
    ControllerRegistry::instance().clearForTests();
    // Operator 7 with this name is what the tests expect on the sale card before any switch.
    // requiredFields removes the id again for its case without an operator.
    LocalStore::instance().set(QString(StoreKey::operatorId), 7);
    LocalStore::instance().set(QString(StoreKey::operatorName), "Caio Operador");
    // Both rights are the default. A test that needs fewer calls grant again with a shorter list
    // before it opens the counter.
    grant({QStringLiteral("discount_permission"), QStringLiteral("tab_permission")});
    m_root = GuiHelpers::showRoot();
    // Points the client at this row's backend. It has to happen before the first navigation, or
    // the counter's requests would go to the address set earlier.
    ApiCore::api = m_fixture->backend.apiUrl();
}

// Takes things down from the user to the used: first the window with its screens, then the
// controllers, and the backend last, so no widget is left that could still call a controller or
// wait for a reply.
void TestSalesCounterScreen::cleanup()
{
    delete m_root;
    ControllerRegistry::instance().clearForTests();
    m_fixture.reset();
    AccessRights::resetForTests();
}

// Looks at the counter twice, with the catalogue request unanswered and after the answer.
// openCounter cannot be used, since it returns only when the catalogue has been applied.
void TestSalesCounterScreen::loadsThenShowsElevenTilesAndTheSearchTile()
{
    FakeBackend::Reply held(200, counterCatalogue);
    // The request is received but not answered until releaseHeld, so the loading state can be
    // examined for as long as needed instead of being caught by luck.
    held.hang = true;
    m_fixture->backend.on("GET", QStringLiteral("/items"), held);
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"), FakeBackend::Reply(200, openCheck));
    Navigator::instance().replaceAllNamed(Routes::home, 0);
    auto* view = m_root->findChild<SalesCounterScreen*>();
    QVERIFY(view);
    checkModel(view->rowsTable()->rowsModel());
    QVERIFY(view->grid()->isShowingPlaceholders());
    // Twelve placeholders take the places of the eleven items and the search tile that follow,
    // while the search tile itself does not exist yet.
    QCOMPARE(view->findChildren<CatalogueTile*>(QStringLiteral("placeholderTile")).size(), 12);
    QVERIFY(!view->findChild<SearchTile*>());
    // A placeholder adds nothing.
    QTest::mouseClick(view->findChildren<CatalogueTile*>(QStringLiteral("placeholderTile")).first(), Qt::LeftButton);
    QVERIFY(view->state()->rows().empty());

    // Thirty plain services, more than the grid shows at once, so the limit of eleven is really
    // reached. The four items of the held reply would not reach it.
    Json many = Json::array();
    for (int i = 1; i <= 30; ++i)
        many.push_back(
            Json {{"id", i}, {"name", "Item " + std::to_string(i)}, {"amount", "1.00"}, {"item_type", "Service"}});
    // Registered over the held reply before the release. The checks below count on these thirty
    // items, not on the four in the held body.
    m_fixture->backend.on("GET", QStringLiteral("/items"), FakeBackend::Reply(200, json::dump(Json {{"items", many}})));
    m_fixture->backend.releaseHeld();
    QTRY_VERIFY(!view->grid()->isShowingPlaceholders());
    // A catalogue of 30 shows its first 11 and the search tile last.
    QCOMPARE(view->findChildren<CatalogueTile*>().size(), 11);
    // The cast gives both sides the same pointer type, which QCOMPARE needs. The comparison is by
    // address: the last entry must be the search tile itself, not just some tile.
    QCOMPARE(view->grid()->tiles().back().data(), static_cast<QWidget*>(view->findChild<SearchTile*>()));
    // The object names count from 0, so cardItem_10 is the eleventh tile and holds the item with
    // id 11. This also shows that the items keep the order of the reply.
    QCOMPARE(view->findChild<CatalogueTile*>(QStringLiteral("cardItem_10"))->name(), QStringLiteral("Item 11"));
}

// Each missing field adds its own piece to the message, in the order professional, operator, rows.
// The comparison is exact, so the space left behind 'Profissional' in the third case is part of
// the expected text.
void TestSalesCounterScreen::requiredFields_data()
{
    QTest::addColumn<bool>("professional");
    QTest::addColumn<bool>("operatorSet");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QString>("message"); // empty: no dialog

    QTest::newRow("all missing") << false << false << false
                                 << "Por favor, preencha o campo 'Profissional' 'Operador' Produto/Serviço";
    QTest::newRow("only rows missing") << true << true << false << "Por favor, preencha o campo Produto/Serviço";
    QTest::newRow("only professional missing")
        << false << true << true << "Por favor, preencha o campo 'Profissional' ";
    QTest::newRow("nothing missing") << true << true << true << QString();
}

void TestSalesCounterScreen::requiredFields()
{
    QFETCH(bool, professional);
    QFETCH(bool, operatorSet);
    QFETCH(bool, rows);
    QFETCH(QString, message);

    // Done before the counter opens, because the screen takes its operator from the store when it
    // starts. The name stays stored, so it is the id that counts as the operator being set.
    if (!operatorSet)
        LocalStore::instance().remove(QString(StoreKey::operatorId));
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    if (professional)
        view->state()->handleSelectedProfessional(4, QStringLiteral("Bia"), std::nullopt);
    // front() is valid here because openCounter only returns a view whose catalogue is not empty.
    if (rows)
        view->state()->tapItem(view->state()->cardProducts().front());
    QTest::mouseClick(child<QPushButton>(view, "paymentButton"), Qt::LeftButton);
    const QList<OverlayLayer*> dialogs = layersWith(QStringLiteral("requiredFieldsDialog"));
    // With nothing missing no dialog may appear. The case ends here because the lines below need a
    // dialog to work on.
    if (message.isEmpty()) {
        QVERIFY(dialogs.isEmpty());
        return;
    }
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(child<QLabel>(dialogs.first(), "requiredFieldsText")->text(), message);
    QTest::mouseClick(child<QPushButton>(dialogs.first(), "requiredFieldsButton"), Qt::LeftButton);
    // Waited for rather than compared at once, since a layer may need a few turns of the event
    // loop to close.
    QTRY_VERIFY(layersWith(QStringLiteral("requiredFieldsDialog")).isEmpty());
}

// The design chip counts towards ten: below ten it names how many are still missing, from ten on
// it offers the courtesy and shows the total. The cases cover both sides of that limit, the limit
// itself, and counts or dates that cannot be read.
void TestSalesCounterScreen::customerChips_data()
{
    QTest::addColumn<QByteArray>("details");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("designs");
    QTest::addColumn<bool>("birthday");

    // Only MM is replaced in the format; the digits and dashes stay as they are, so in June this
    // gives 1990-06-28. The day is fixed and normally differs from today, so the badge has to go
    // by the month alone. Day 28 exists in every month.
    const QString thisMonth = QDate::currentDate().toString(QStringLiteral("1990-MM-28"));
    // addMonths carries over the end of the year: in December this gives 1990-01-01, which is
    // still a different month.
    const QString otherMonth = QDate::currentDate().addMonths(1).toString(QStringLiteral("1990-MM-01"));
    // Ten less seven leaves the three designs named in the text. The two spaces at its end belong
    // to the label and are compared too.
    QTest::newRow("7 designs, birthday") << QByteArray(R"({"customer": {"id": 5, "balance": 9000, "design_count": 7,
        "birthdate": ")"
        + thisMonth.toUtf8() + R"("}})") << "9000 pontos"
                                         << "Faltam 3 designs para a cortesia  " << true;
    // Twelve is past the limit: the chip shows the full count of 12, not the two beyond ten. A
    // birthday in another month leaves the badge hidden.
    QTest::newRow("12 designs") << QByteArray(R"({"customer": {"id": 5, "balance": 10, "design_count": 12,
        "birthdate": ")"
        + otherMonth.toUtf8() + R"("}})")
                                << "10 pontos"
                                << "Design cortesia disponível (12 acumulado) " << false;
    // Exactly ten already earns the courtesy. The reply has no birthdate at all, which must read
    // as no birthday.
    QTest::newRow("10 designs") << QByteArray(R"({"customer": {"id": 5, "balance": 0, "design_count": 10}})")
                                << "0 pontos"
                                << "Design cortesia disponível (10 acumulado) " << false;
    // A missing design_count counts as 0, so all ten are still to go, and a birthdate that is no
    // date hides the badge without disturbing the other chips.
    QTest::newRow("no designs, unreadable birthdate")
        << QByteArray(R"({"customer": {"id": 5, "balance": 4000, "birthdate": "ontem"}})") << "4000 pontos"
        << "Faltam 10 designs para a cortesia  " << false;
    // Used to be cast out of range; a count no integer holds is unreadable, so none.
    QTest::newRow("designs beyond any count")
        << QByteArray(R"({"customer": {"id": 5, "balance": 1, "design_count": 1e300}})") << "1 pontos"
        << "Faltam 10 designs para a cortesia  " << false;
    // The lowest 64-bit integer is about -9.22e18, so -9.3e18 lies just below the range. It is
    // read as no designs, which leaves ten to go.
    QTest::newRow("designs below any count")
        << QByteArray(R"({"customer": {"id": 5, "balance": 1, "design_count": -9.3e18}})") << "1 pontos"
        << "Faltam 10 designs para a cortesia  " << false;
}

void TestSalesCounterScreen::customerChips()
{
    QFETCH(QByteArray, details);
    QFETCH(QString, points);
    QFETCH(QString, designs);
    QFETCH(bool, birthday);

    // Answers the request that picking customer 5 sends further down.
    m_fixture->backend.on("GET", QStringLiteral("/customers/5"), FakeBackend::Reply(200, details));
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    // The label for a sale without a customer. The chips belong to a customer's details, so they
    // are hidden at this point.
    QCOMPARE(text("customerNameLabel"), QStringLiteral("VENDA BALCÃO"));
    QVERIFY(!child<QWidget>(view, "pointsChip")->isVisible());
    view->state()->handleSelectedCustomer(5, QStringLiteral("<b>Ana</b>"));
    // The chips appear only once the details have arrived. Waiting for this one lets the checks
    // below read finished texts. isVisible also needs every parent to be shown, which is why the
    // tests work on a shown root window.
    QTRY_VERIFY(child<QWidget>(view, "pointsChip")->isVisible());
    QCOMPARE(text("customerNameLabel"), QStringLiteral("<b>Ana</b>"));
    QCOMPARE(text("pointsChip"), points);
    QCOMPARE(text("designChip"), designs);
    // Badge and cake go together: both follow the birthday and neither may be seen alone.
    QCOMPARE(child<QLabel>(view, "birthdayBadge")->isVisible(), birthday);
    QCOMPARE(child<QLabel>(view, "birthdayCake")->isVisible(), birthday);
    if (birthday)
        QCOMPARE(text("birthdayBadge"), QStringLiteral("Parabéns pelo seu aniversário "));
    // The text of a label reads the same whether its tags are drawn or interpreted, so comparing
    // the name is not enough. The tags in the name are there to make this check count.
    QVERIFY(GuiHelpers::labelsArePlain(view));
}

// Without the right the whole group is hidden, so there is no number to expect and -1 tells the
// test to leave the pill alone.
void TestSalesCounterScreen::openTabsPill_data()
{
    QTest::addColumn<bool>("permitted");
    QTest::addColumn<int>("count");
    QTest::newRow("with the right") << true << 2;
    QTest::newRow("without the right") << false << -1;
}

void TestSalesCounterScreen::openTabsPill()
{
    QFETCH(bool, permitted);
    QFETCH(int, count);

    // Leaves out only tab_permission, so nothing but that right can explain the hidden group.
    if (!permitted)
        grant({QStringLiteral("discount_permission")});
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    QCOMPARE(child<QWidget>(view, "tabsGroup")->isVisible(), permitted);
    const QDate today = QDate::currentDate();
    // Two of the four count. The first has its status in small letters at the first moment of
    // today, the second lies on the last millisecond of today. The third is one millisecond before
    // today and the fourth is from today but done. So the pill must compare local days and ignore
    // the case of the status.
    const Json tabs = Json::array({
        {{"id", 1}, {"status", "open"}, {"updated_at", isoUtc(QDateTime(today, QTime(0, 0))).toStdString()}},
        {{"id", 2}, {"status", "OPEN"}, {"updated_at", isoUtc(QDateTime(today, QTime(23, 59, 59, 999))).toStdString()}},
        {{"id", 3}, {"status", "OPEN"},
            {"updated_at", isoUtc(QDateTime(today.addDays(-1), QTime(23, 59, 59, 999))).toStdString()}},
        {{"id", 4}, {"status", "DONE"}, {"updated_at", isoUtc(QDateTime(today, QTime(12, 0))).toStdString()}},
    });
    m_fixture->backend.on("GET", QStringLiteral("/tabs"), FakeBackend::Reply(200, json::dump(tabs)));
    // Waits for the fetch itself, so the orders can be compared straight away on the next line.
    await(TabsController::instance().fetchTabs());
    // The controller keeps all four tabs. Picking out today's open ones is done for the pill and
    // takes nothing from the list.
    QCOMPARE(TabsController::instance().orders().size(), size_t(4));
    if (count >= 0)
        QTRY_COMPARE(text("openTabsPill"), QString::number(count));
}

// The first two cases show the same four actions and differ only in the tips: a missing right
// changes what courtesy and discount do, not whether they are shown. A row given as a courtesy
// keeps nothing but its removal.
void TestSalesCounterScreen::actionsByRightAndCourtesy_data()
{
    QTest::addColumn<bool>("permitted");
    QTest::addColumn<bool>("courtesyRow");
    QTest::addColumn<QStringList>("tips"); // the actions shown, in order

    QTest::newRow("permitted") << true << false
                               << QStringList {"Aplicar cortesia", "Aplicar desconto", "Aplicar pontos", "Remover"};
    QTest::newRow("without the right") << false << false
                                       << QStringList {"Sem permissão para cortesia", "Sem permissão para desconto",
                                              "Aplicar pontos", "Remover"};
    QTest::newRow("courtesy row") << true << true << QStringList {"Remover"};
}

void TestSalesCounterScreen::actionsByRightAndCourtesy()
{
    QFETCH(bool, permitted);
    QFETCH(bool, courtesyRow);
    QFETCH(QStringList, tips);

    // Leaves out only discount_permission. The expected tips show that this one right governs both
    // the courtesy and the discount.
    if (!permitted)
        grant({QStringLiteral("tab_permission")});
    m_fixture->backend.on("GET", QStringLiteral("/customers/5"),
        FakeBackend::Reply(200, R"({"customer": {"id": 5, "balance": 8000, "design_count": 0}})"));
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    SalesCounterState* state = view->state();
    state->handleSelectedCustomer(5, QStringLiteral("Ana"));
    // The points action further down works on the customer's balance, so the details must have
    // arrived before the row is tried.
    QTRY_VERIFY(state->customerDetails().contains("balance"));
    state->tapItem(state->cardProducts().front()); // Corte, courtesy item 9
    if (courtesyRow)
        state->applyCourtesy(0, false);

    SaleRowsTable* table = view->rowsTable();
    using Part = SaleRowsDelegate::Part;
    // In the order of the expected tips, since the two lists are compared position by position.
    const Part parts[] = {Part::Courtesy, Part::DiscountAction, Part::Points, Part::Remove};
    QStringList shown;
    for (Part part : parts) {
        // An empty rectangle means that the row does not show that action. Whether it is shown
        // comes from the table, while the wording comes from tipFor with the right passed in; what
        // a click really does is checked below.
        if (!table->partRect(0, part).isEmpty())
            shown << SaleRowsDelegate::tipFor(part, permitted);
    }
    QCOMPARE(shown, tips);
    if (courtesyRow)
        return;

    // Without the right the discount does nothing; points and removal still work.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->partRect(0, Part::DiscountAction).center());
    // Compared at once, because the click opens the dialog before it returns. For the case without
    // the right this also means that no dialog is still on its way.
    QCOMPARE(layersWith(QStringLiteral("discountDialog")).size(), permitted ? 1 : 0);
    if (permitted)
        Navigator::instance().closeDialog();
    QTRY_VERIFY(layersWith(QStringLiteral("discountDialog")).isEmpty());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->partRect(0, Part::Points).center());
    // The row costs 50.00 and the customer has 8000 points, of which the row takes 4000.
    // customerPickerTakesThePointsOff shows the same 4000 points as a discount of R$ 10,00.
    QCOMPARE(state->rows().front().point, 4000);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->partRect(0, Part::Remove).center());
    QCOMPARE(layersWith(QStringLiteral("removeItemDialog")).size(), 1);
    // The question carries markup around the item's name, so the raw text is compared with its
    // tags.
    QCOMPARE(child<QLabel>(layersWith(QStringLiteral("removeItemDialog")).first(), "removeItemQuestion")->text(),
        QStringLiteral("Deseja remover <b>Corte masculino</b> da lista de itens?"));
    QTest::mouseClick(
        child<QPushButton>(layersWith(QStringLiteral("removeItemDialog")).first(), "removeItemConfirmButton"),
        Qt::LeftButton);
    QVERIFY(state->rows().empty());
    // With the row gone the details again show the full 8000, so the 4000 points the row had taken
    // are not lost to the customer.
    QCOMPARE(state->customerDetails()["balance"], Json(8000));
}

// One entry more than there are switches: {true, false, true} is the start and two switches,
// {false, true} the start and one.
void TestSalesCounterScreen::rightsFollowAnOperatorSwitch_data()
{
    QTest::addColumn<QList<bool>>("granted"); // "discount_permission" at the start, then after each switch
    QTest::newRow("to an operator without the right, and back") << QList<bool> {true, false, true};
    QTest::newRow("to an operator with the right") << QList<bool> {false, true};
}

void TestSalesCounterScreen::rightsFollowAnOperatorSwitch()
{
    QFETCH(QList<bool>, granted);
    // The rows kept the right of the operator who added them: the next one still opened "Aplicar Desconto", and
    // the first one, back again, found grey buttons that did nothing.
    const auto accesses = [](bool discount) {
        Json rights {{"tab_permission", true}};
        if (discount)
            rights["discount_permission"] = true;
        return rights;
    };
    // Writes the rights object directly instead of using grant, in the same shape that the sign-in
    // replies carry below. It must be stored before the counter opens.
    LocalStore::instance().set(QString(StoreKey::accesses), accesses(granted.front()));
    // The picker lists them in this order, so operator 7 is row 0 and operator 42 is row 1.
    // switchOperator is called with these row numbers.
    m_fixture->backend.onJson("GET", QStringLiteral("/users/employees"), 200,
        Json {{"users",
            Json::array({{{"id", 7}, {"name", "Caio Operador"}, {"username", "caio"}, {"profile", "OPERATOR"}},
                {{"id", 42}, {"name", "Ana"}, {"username", "ana.souza"}, {"profile", "OPERATOR"}}})}});
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    SalesCounterState* state = view->state();
    // Added once and kept through every switch. The test is about a row that is older than the
    // right now in force, so adding a new one at each step would prove nothing.
    state->tapItem(state->cardProducts().front()); // Corte, courtesy item 9: both actions
    SaleRowsTable* table = view->rowsTable();
    using Part = SaleRowsDelegate::Part;
    // Only used in picture names, so that the two data rows do not overwrite each other's screens.
    const QString start = granted.front() ? QStringLiteral("granted") : QStringLiteral("refused");

    // Step 0 checks the counter as it started, and each later step signs another operator in
    // first. For {true, false, true} the row is tried with the right, then without it as operator
    // 42, then with it again as operator 7.
    for (qsizetype step = 0; step < granted.size(); ++step) {
        const bool permitted = granted[step];
        if (step > 0) {
            // Ana, then Caio again.
            const bool toAna = step % 2 == 1;
            // Odd steps go to operator 42 and even ones back to operator 7. The token, id and name
            // have to belong together, since switchOperator waits for that name on the sale card.
            switchOperator(view, toAna ? 1 : 0,
                Json {{"auth_token", toAna ? "T2" : "T3"}, {"id", toAna ? 42 : 7},
                    {"name", toAna ? "Ana" : "Caio Operador"}, {"accesses", accesses(permitted)}});
        }
        shootIfAsked(QStringLiteral("counter-rights-%1-first-%2.png").arg(step).arg(start));
        // The actions cell gives its state as a set of bits. Only Permitted is looked at here, and
        // it must follow the operator now signed in; the clicks below show that the table acts on
        // it.
        const int mask = table->rowsModel()->index(0, SaleRowsModel::Actions).data(SaleRowsModel::ActionsRole).toInt();
        QCOMPARE(bool(mask & SaleRowsModel::Permitted), permitted);

        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->partRect(0, Part::DiscountAction).center());
        QCOMPARE(layersWith(QStringLiteral("discountDialog")).size(), permitted ? 1 : 0);
        if (permitted)
            Navigator::instance().closeDialog();
        // Every layer has to be gone before the next click, or that click would land on the layer
        // instead of the row.
        QTRY_VERIFY(layersWith().isEmpty());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->partRect(0, Part::Courtesy).center());
        QCOMPARE(layersWith(QStringLiteral("courtesyDialog")).size(), permitted ? 1 : 0);
        if (permitted)
            Navigator::instance().closeDialog();
        QTRY_VERIFY(layersWith().isEmpty());
    }
    // The discount dialogs were opened and closed without confirming, so the row must still be
    // without a discount.
    QCOMPARE(table->rowsModel()->index(0, SaleRowsModel::Discount).data().toString(), QStringLiteral("R$ 0,00"));
}

void TestSalesCounterScreen::tableCellsAndEmptySale()
{
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    SaleRowsModel* model = view->rowsTable()->rowsModel();
    // An empty sale still has three table rows: the middle one carries the message and the others
    // are blank. The row count of the model is therefore not the number of items sold, which is
    // rows() in the state.
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(1, SaleRowsModel::Quantity).data().toString(), QStringLiteral("Nenhum Item Adicionado"));
    QVERIFY(model->index(0, SaleRowsModel::Quantity).data().toString().isEmpty());

    SalesCounterState* state = view->state();
    // This text has 30 characters. With the X added the name is 31 long, and the table is expected
    // to cut off just that last one.
    const QString name31 = QStringLiteral("Escova progressiva com hidrata");
    state->addSaleRow(
        name31 + QStringLiteral("X"), 2, 77, QStringLiteral("Service"), 4000, 30.0, 0, 0, QString(), std::nullopt);
    // The first real row replaces all three filler rows rather than joining them.
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, SaleRowsModel::Code).data().toString(), QStringLiteral("77"));
    QCOMPARE(model->index(0, SaleRowsModel::Name).data().toString(), name31);
    QCOMPARE(model->index(0, SaleRowsModel::Price).data().toString(), QStringLiteral("R$ 30,00"));
    QCOMPARE(model->index(0, SaleRowsModel::Quantity).data().toString(), QStringLiteral("2"));
    QCOMPARE(model->index(0, SaleRowsModel::Discount).data(SaleRowsModel::PointsRole).toLongLong(), 4000);
    // Two at R$ 30,00. The 4000 points given with the row show up under their own role and do not
    // lower the subtotal.
    QCOMPARE(model->index(0, SaleRowsModel::Subtotal).data().toString(), QStringLiteral("R$ 60,00"));

    // The steppers act on release, a double tap counting once more.
    SaleRowsTable* table = view->rowsTable();
    // Asked for once and used for a single click. The minus is looked up afresh, after the
    // quantity has changed.
    const QPoint plus = table->partRect(0, SaleRowsDelegate::Part::Plus).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, plus);
    QCOMPARE(state->rows().front().quantity, 3);
    QTest::mouseClick(
        table->viewport(), Qt::LeftButton, {}, table->partRect(0, SaleRowsDelegate::Part::Minus).center());
    QCOMPARE(state->rows().front().quantity, 2);
    QCOMPARE(text("subtotalValueLabel"), QStringLiteral("R$ 60,00"));
    // A discount of zero is shown without a minus sign, unlike the one set on the next line.
    QCOMPARE(text("discountValueLabel"), QStringLiteral("R$ 0,00"));
    // Ten off the 60,00 gives the total of 50,00. The labels are compared without waiting, so they
    // must be updated within the call.
    state->setRowDiscount(0, 10.0, QString());
    QCOMPARE(text("discountValueLabel"), QStringLiteral("- R$ 10,00"));
    QCOMPARE(text("totalValueLabel"), QStringLiteral("R$ 50,00"));

    // An unavailable tile shows the stock alert and adds nothing.
    QTest::mouseClick(child<CatalogueTile>(view, "cardItem_3"), Qt::LeftButton);
    QCOMPARE(layersWith(QStringLiteral("stockAlert")).size(), 1);
    // Still the one row added by hand, so the tap on the tile with none available has not reached
    // the sale.
    QCOMPARE(int(state->rows().size()), 1);
}

// The products are 0.125, 0.25 and 0.375. The first and the last sit exactly on half a cent and go
// up to 0,13 and 0,38, while the middle one needs no rounding. A price rounded first would already
// be wrong there: 2 x 0,13 makes 0,26.
void TestSalesCounterScreen::lineValueOfASubCentPrice_data()
{
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QString>("value"); // the row's subtotal, the sale's subtotal and total
    // Quantity times price, then rounded once: rounding the price first made 3 x 0.125 R$ 0,39.
    QTest::newRow("1 x 0.125") << 1 << "R$ 0,13";
    QTest::newRow("2 x 0.125") << 2 << "R$ 0,25";
    QTest::newRow("3 x 0.125") << 3 << "R$ 0,38";
}

void TestSalesCounterScreen::lineValueOfASubCentPrice()
{
    QFETCH(int, quantity);
    QFETCH(QString, value);
    // A catalogue of its own, as the shared one has no price below a cent. The amount is sent as
    // text, so all its digits reach the screen.
    SalesCounterScreen* view = openCounter(json::dump(Json {
        {"items", Json::array({{{"id", 1}, {"name", "Grampo"}, {"amount", "0.125"}, {"item_type", "Service"}}})}}));
    QVERIFY(view);
    SalesCounterState* state = view->state();
    state->tapItem(state->cardProducts().front());
    SaleRowsTable* table = view->rowsTable();
    // Starts at 1 because the tap above has already added the first unit: a quantity of 3 takes
    // two clicks. The button's place is looked up before every click.
    for (int i = 1; i < quantity; ++i)
        QTest::mouseClick(
            table->viewport(), Qt::LeftButton, {}, table->partRect(0, SaleRowsDelegate::Part::Plus).center());
    SaleRowsModel* model = table->rowsModel();
    QCOMPARE(model->index(0, SaleRowsModel::Quantity).data().toString(), QString::number(quantity));
    QCOMPARE(model->index(0, SaleRowsModel::Subtotal).data().toString(), value);
    // With a single row and no discount, the row, the subtotal and the total must all show the
    // same value, so none of them may round in its own way.
    QCOMPARE(text("subtotalValueLabel"), value);
    QCOMPARE(text("totalValueLabel"), value);
}

void TestSalesCounterScreen::comboDetails()
{
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    SalesCounterState* state = view->state();
    state->tapItem(state->cardProducts()[2]); // the combo
    // A combo the catalogue no longer has gets no button.
    state->addSaleRow(
        QStringLiteral("Kit antigo"), 1, 99, QStringLiteral("Combo"), 0, 10.0, 0, 0, QString(), std::nullopt);
    SaleRowsTable* table = view->rowsTable();
    // The id 99 is in no catalogue entry, and an empty rectangle is how the table says that a row
    // has no such button.
    QVERIFY(table->partRect(1, SaleRowsDelegate::Part::Combo).isEmpty());
    const QRect button = table->partRect(0, SaleRowsDelegate::Part::Combo);
    QVERIFY(!button.isEmpty());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.center());
    const QList<OverlayLayer*> layers = layersWith(QStringLiteral("comboDetailModal"));
    QCOMPARE(layers.size(), 1);
    auto* modal = qobject_cast<ComboDetailsDialog*>(layers.first()->content());
    QCOMPARE(modal->titleLabel()->text(), QStringLiteral("Detalhes de Kit barba completa"));
    QTableWidget* details = modal->table();
    // Filled as the dialog is built: checked as it stands and on any change after.
    checkModel(details->model());
    // Four columns, of which the first holds the thumbnails as cell widgets. That is why only the
    // headings from 1 on are compared.
    QCOMPARE(details->columnCount(), 4);
    QCOMPARE(details->horizontalHeaderItem(1)->text(), QStringLiteral("Nome"));
    QCOMPARE(details->horizontalHeaderItem(2)->text(), QStringLiteral("Quantidade"));
    QCOMPARE(details->horizontalHeaderItem(3)->text(), QStringLiteral("Valor"));
    QCOMPARE(details->rowCount(), 3);
    // The amount came as the text 1234.5 and is shown with a thousands point and two decimals.
    QCOMPARE(details->item(0, 3)->text(), QStringLiteral("R$ 1.234,50"));
    QCOMPARE(details->item(1, 2)->text(), QStringLiteral("2"));
    // Looks below the cell's widget on each call, so it works on a thumbnail nested inside that
    // widget. The row must have one, since the result is used without a check.
    auto thumb = [&](int row) { return details->cellWidget(row, 0)->findChild<ComboThumbnail*>(); };
    QVERIFY(thumb(0)->showsDefault());
    // An empty address gives neither a picture nor the default, unlike the null address in row 0,
    // which shows the default at once.
    QVERIFY(thumb(1)->pixmap().isNull() && !thumb(1)->showsDefault());
    QTRY_VERIFY(thumb(2)->showsDefault()); // it cannot be loaded
    // The default picture enlarged, over the dialog.
    QTest::mouseClick(thumb(0), Qt::LeftButton);
    QCOMPARE(layersWith(QStringLiteral("comboImageView")).size(), 1);
}

// A change is a verb and, where it needs one, a row number. The current row starts at 2, so it
// moves to 1 only when a row above it disappears. That includes taking one from row 1, whose
// quantity is 1: its last unit removes the row.
void TestSalesCounterScreen::aRowChangeKeepsTheCurrentRow_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("currentAfter"); // the operator's row keeps its line
    QTest::newRow("quantity of the current row") << QStringLiteral("plus 2") << 2;
    QTest::newRow("quantity of another row") << QStringLiteral("plus 0") << 2;
    QTest::newRow("last unit of a row above") << QStringLiteral("minus 1") << 1;
    QTest::newRow("a row removed above") << QStringLiteral("remove 0") << 1;
    QTest::newRow("a row removed below") << QStringLiteral("remove 3") << 2;
    QTest::newRow("a new row") << QStringLiteral("add") << 2;
    QTest::newRow("an item already on the sale") << QStringLiteral("again") << 2;
    QTest::newRow("discount of the current row") << QStringLiteral("discount 2") << 2;
    QTest::newRow("courtesy of another row") << QStringLiteral("courtesy 1") << 2;
}

void TestSalesCounterScreen::aRowChangeKeepsTheCurrentRow()
{
    QFETCH(QString, change);
    QFETCH(int, currentAfter);
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    SalesCounterState* state = view->state();
    // Four rows with ids 100 to 103 and prices from 20 to 23, so that each can be told apart. Only
    // row 1 gets 900 where the others have 0, because the courtesy case is applied to that row.
    for (int i = 0; i < 4; ++i)
        state->addSaleRow(QStringLiteral("Serviço %1").arg(i), 1, 100 + i, QStringLiteral("Service"), 0, 20.0 + i, 0,
            i == 1 ? 900 : 0, QString(), std::nullopt);
    SaleRowsTable* table = view->rowsTable();
    SaleRowsModel* model = table->rowsModel();
    table->setCurrentIndex(model->index(2, SaleRowsModel::Name));
    // Kept before the change, since a row number alone would not show whether the current row
    // still holds the same item.
    const QString currentName = model->index(2, SaleRowsModel::Name).data().toString();
    // Created after the rows were added, so it counts only what the change under test does.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);

    const QStringList words = change.split(u' ');
    // For "add" and "again" there is no second word; value() then gives an empty text and the
    // number becomes 0, which those two branches do not use. "again" adds id 100, the one row 0
    // already has.
    const int row = words.value(1).toInt();
    if (words[0] == QLatin1String("plus"))
        state->increaseQuantity(row);
    else if (words[0] == QLatin1String("minus"))
        state->decreaseQuantity(row);
    else if (words[0] == QLatin1String("remove"))
        state->destroyRow(row);
    else if (words[0] == QLatin1String("add"))
        state->addSaleRow(
            QStringLiteral("Escova"), 1, 300, QStringLiteral("Service"), 0, 45.0, 0, 0, QString(), std::nullopt);
    else if (words[0] == QLatin1String("again"))
        state->addSaleRow(
            QStringLiteral("Serviço 0"), 1, 100, QStringLiteral("Service"), 0, 20.0, 0, 0, QString(), std::nullopt);
    else if (words[0] == QLatin1String("discount"))
        state->setRowDiscount(row, 5.0, QStringLiteral("cliente antigo"));
    else
        state->applyCourtesy(row, false, QStringLiteral("aniversário"));

    // A reset would drop the operator's current row.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(table->currentIndex().row(), currentAfter);
    QCOMPARE(table->currentIndex().data().toString(), currentName);
    // What the table shows is what a model built afresh from the same sale shows.
    SaleRowsModel fresh(state);
    // The table's model has been updated step by step, while the fresh one reads the sale in one
    // go. Comparing them finds a step that changed the sale but forgot a cell. The row counts come
    // first, so that the loop visits the same cells in both.
    QCOMPARE(model->rowCount(), fresh.rowCount());
    for (int r = 0; r < fresh.rowCount(); ++r) {
        for (int c = 0; c < SaleRowsModel::ColumnCount; ++c) {
            const QModelIndex shown = model->index(r, c);
            const QModelIndex built = fresh.index(r, c);
            // Text alone would miss a stale badge or button, so points, combo and actions are
            // compared under their own roles too.
            for (int role : {int(Qt::DisplayRole), int(SaleRowsModel::PointsRole), int(SaleRowsModel::ComboRole),
                     int(SaleRowsModel::ActionsRole)})
                QVERIFY2(shown.data(role) == built.data(role),
                    qPrintable(QStringLiteral("row %1 column %2 role %3").arg(r).arg(c).arg(role)));
        }
    }
}

void TestSalesCounterScreen::operatorPictureStaysThroughRowChanges()
{
    // The sale card used to put the default avatar back on every change of the rows, over the operator's picture.
    QImage picture(8, 8, QImage::Format_ARGB32);
    // One strong colour over the whole picture, so that any pixel of it can be told from the
    // default avatar.
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has to be open for writing before the image is encoded into it, and the bytes
    // then serve as the body of the reply.
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    FakeBackend::Reply png(200, bytes);
    png.headers = {{"Content-Type", "image/png"}};
    m_fixture->backend.on("GET", QStringLiteral("/operator.png"), png);
    // The picture's address must be in the store before the counter opens and builds its sale
    // card.
    LocalStore::instance().set(QString(StoreKey::operatorPhoto),
        QString(m_fixture->backend.rootUrl() + QStringLiteral("/operator.png")).toStdString());
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    QLabel* avatar = nullptr;
    // The avatar is recognised by its size, fixed at 30 x 30 by equal minimum and maximum, among
    // the labels of the sale card. Another label of exactly that size in the card would make this
    // search ambiguous.
    for (QLabel* label : child<QWidget>(view, "operatorSelector")->findChildren<QLabel*>()) {
        if (label->minimumSize() == QSize(30, 30) && label->maximumSize() == QSize(30, 30))
            avatar = label;
    }
    QVERIFY(avatar);
    // The middle pixel is read, so the result does not depend on how the edges are drawn. Without
    // a picture the colour is invalid and differs from red, which keeps the wait below going.
    auto centre = [avatar] {
        const QImage shown = avatar->pixmap().toImage();
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    };
    QTRY_COMPARE(centre(), QColor(Qt::red));
    SalesCounterState* state = view->state();
    // Three kinds of change that touch the sale card or its rows: a new row, a new quantity and a
    // new professional.
    state->tapItem(state->cardProducts()[0]);
    state->increaseQuantity(0);
    state->handleSelectedProfessional(4, QStringLiteral("Bianca Souza"), std::nullopt);
    // Makes sure that the changes did take place; otherwise an unchanged picture would prove
    // nothing.
    QCOMPARE(state->rows().size(), size_t(1));
    // Compared at once and not waited for, so a picture that vanished and was loaded again a
    // little later would still be noticed.
    QCOMPARE(centre(), QColor(Qt::red));
}

void TestSalesCounterScreen::sourceTabBadge_data()
{
    QTest::addColumn<bool>("stored"); // only tab 12's id in the store, as after a restart
    QTest::addColumn<Json>("items"); // of tab 12 handed over (daily number 7); null: none handed over
    QTest::addColumn<bool>("badge");

    // The service has 0 available and is still imported. The same entry turned into a product with
    // 0 available is refused, so stock counts for products and not for services.
    const Json service = {{"name", "Corte masculino"}, {"quantity", 1}, {"price", 50.0}, {"id", 1}, {"type", "Service"},
        {"point", 0}, {"courtesy", 9}, {"discountReason", ""}, {"available", 0}, {"items", nullptr}};
    Json soldOut = service;
    soldOut["name"] = "Shampoo";
    soldOut["id"] = 4;
    soldOut["type"] = "Product";
    QTest::newRow("the tab's rows imported") << false << Json::array({service}) << true;
    // These used to show "Comanda de origem: #12" while the posted sale left the tab open.
    QTest::newRow("a stored id after a restart") << true << Json() << false;
    QTest::newRow("items unavailable") << false << Json::array({soldOut}) << false;
}

void TestSalesCounterScreen::sourceTabBadge()
{
    QFETCH(bool, stored);
    QFETCH(Json, items);
    QFETCH(bool, badge);

    // The store holds an id here but no rows were handed over, which is the state the second case
    // needs.
    if (stored)
        LocalStore::instance().set(QString(StoreKey::salesSourceTabId), 12);
    // Queued before the counter is opened, because the new screen is what takes the import up. Tab
    // id and daily number differ on purpose, so a mix-up of the two would show.
    if (!items.is_null())
        SalesCounter::queueImport(TabImport::fromJson(Json {{"professionalId", 4}, {"professionalName", "Bia"},
            {"tabId", 12}, {"dailyNumber", "7"}, {"items", items}}));
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    auto* shown = child<QWidget>(view, "sourceTabBadge");
    if (badge) {
        // Waits for the row first: the import is applied after the screen has opened, and the
        // badge goes with its rows.
        QTRY_COMPARE(view->state()->rows().size(), size_t(1));
        QTRY_VERIFY(shown->isVisible());
        QCOMPARE(text("sourceTabLabel"), QStringLiteral("Comanda de origem: #7"));
        // The label shows the daily number 7, while the tab to be closed is known by its id 12.
        QCOMPARE(SalesCounter::sourceTabToClose(), std::optional<qint64>(12));
        QTest::mouseClick(child<QToolButton>(view, "removeSourceTabButton"), Qt::LeftButton);
        QVERIFY(!shown->isVisible());
        // Removing the tab takes the badge, its rows and the stored id away together, but leaves
        // the signed-in operator in place.
        QVERIFY(view->state()->rows().empty());
        QCOMPARE(text("operatorSelectorLabel"), QStringLiteral("Caio Operador"));
        QVERIFY(!LocalStore::instance().get(QString(StoreKey::salesSourceTabId)));
    } else if (!items.is_null()) {
        QTRY_COMPARE(layersWith(QStringLiteral("unavailableItemsDialog")).size(), 1);
        // Lets queued work run first, so that a badge turning up late would be seen by the check
        // that follows.
        QCoreApplication::processEvents();
        QVERIFY(!shown->isVisible());
    } else {
        QCoreApplication::processEvents();
        QVERIFY(!shown->isVisible());
        // What no sale can close any more is not kept either.
        QVERIFY(!LocalStore::instance().get(QString(StoreKey::salesSourceTabId)));
    }
    // Holds for both cases without a badge: where no origin is shown, no sale may close a tab
    // either.
    if (!badge)
        QVERIFY(!SalesCounter::sourceTabToClose());
}

void TestSalesCounterScreen::cashierPositionSendsTwoRequestsInOrder_data()
{
    QTest::addColumn<int>("positionStatus");
    QTest::newRow("answered") << 200;
    QTest::newRow("position fails") << 500;
}

void TestSalesCounterScreen::cashierPositionSendsTwoRequestsInOrder()
{
    QFETCH(int, positionStatus);

    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    // Answers only for register 42. Both cases send the same requests, and the status decides just
    // what opens after them.
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/42/position"),
        FakeBackend::Reply(positionStatus,
            positionStatus == 200 ? R"({"id": 42, "start_amount": 100.0, "payments": []})"
                                  : R"({"messages": "fora do ar"})"));
    // From here on a check would name register 43. The position asked for must still be that of
    // 42, so the test can tell which of the two ids was used.
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"),
        FakeBackend::Reply(200, R"({"cashier": 43, "entries": [], "sales": []})"));
    // Drops the requests of the start-up, so that positions 0 and 1 below belong to the click.
    m_fixture->backend.clearRequests();
    QTest::mouseClick(child<QPushButton>(view, "cashierPositionButton"), Qt::LeftButton);
    // Waits until both have arrived. The order is then read from the record, with the check first
    // and the position after it.
    QTRY_COMPARE(m_fixture->backend.requests().size(), 2);
    QCOMPARE(m_fixture->backend.requests()[0].path, QStringLiteral("/cashiers/check"));
    // The position of the register the counter started with.
    QCOMPARE(m_fixture->backend.requests()[1].path, QStringLiteral("/cashiers/42/position"));
    if (positionStatus == 200) {
        QTRY_COMPARE(layersWith(QStringLiteral("positionModal")).size(), 1);
        return;
    }
    // A failed position ends in the common error dialog, and the position dialog must not open
    // over it with nothing to show.
    QTRY_COMPARE(layersWith(QStringLiteral("globalErrorDialog")).size(), 1);
    QVERIFY(layersWith(QStringLiteral("positionModal")).isEmpty());
}

// The same picker is reached from two places, and the whole flow is run once from each.
void TestSalesCounterScreen::operatorPickerSetsTheSaleCard_data()
{
    QTest::addColumn<QByteArray>("opener");
    QTest::newRow("ALTERAR OPERADOR") << QByteArray("changeOperatorButton");
    QTest::newRow("the sale card") << QByteArray("operatorSelector");
}

void TestSalesCounterScreen::operatorPickerSetsTheSaleCard()
{
    QFETCH(QByteArray, opener);

    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    QCOMPARE(text("operatorSelectorLabel"), QStringLiteral("Caio Operador"));
    // Both replies are set before the click: the picker asks for the employees as it opens, and
    // the sign-in follows the password.
    m_fixture->backend.onJson("GET", QStringLiteral("/users/employees"), 200,
        Json {{"users",
            Json::array({{{"id", 7}, {"name", "Caio Operador"}, {"username", "caio"}, {"profile", "OPERATOR"}},
                {{"id", 42}, {"name", "Ana"}, {"username", "ana.souza"}, {"profile", "OPERATOR"}}})}});
    m_fixture->backend.onJson("POST", QStringLiteral("/users/signin"), 200,
        Json {{"auth_token", "T2"}, {"id", 42}, {"name", "Ana"}, {"accesses", {{"discount_permission", true}}}});
    auto* target = child<QWidget>(view, opener.constData());
    // Close to the left edge at half height, a point that lies inside both the button and the
    // wider sale card.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(8, target->height() / 2));
    QCOMPARE(layersWith(QStringLiteral("modalOperator")).size(), 1);
    auto* picker = qobject_cast<OperatorPicker*>(layersWith(QStringLiteral("modalOperator")).first()->content());
    QTRY_VERIFY(!picker->isLoading());
    QListView* list = picker->listView();
    // Row 1 is the second employee of the reply above, operator 42.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    QCOMPARE(layersWith(QStringLiteral("operatorPasswordDialog")).size(), 1);
    auto* password = qobject_cast<OperatorPasswordDialog*>(
        layersWith(QStringLiteral("operatorPasswordDialog")).first()->content());
    QTest::keyClicks(password->passwordEdit(), QStringLiteral("1234"));
    QTest::keyClick(password->passwordEdit(), Qt::Key_Return);

    QTRY_COMPARE(text("operatorSelectorLabel"), QStringLiteral("Ana"));
    QVERIFY(layersWith().isEmpty());
    // The label, the state and the store are checked one after another, since a switch that
    // reached only some of them would leave the sale with the old operator.
    QCOMPARE(view->state()->operatorId(), std::optional<qint64>(42));
    QCOMPARE(*LocalStore::instance().get(QString(StoreKey::operatorId)), Json(42));
    shootIfAsked(QStringLiteral("counter-operator-picked-%1.png").arg(QString::fromLatin1(opener)));
}

// Two ways into the picker and two ways out of it: removing the customer, and choosing another one
// whose own balance must then be loaded.
void TestSalesCounterScreen::customerPickerTakesThePointsOff_data()
{
    QTest::addColumn<QByteArray>("opener");
    QTest::addColumn<bool>("another"); // a customer found by name; else "Remover Cliente"
    QTest::addColumn<QString>("shown");
    QTest::addColumn<Json>("balance"); // on the screen once the choice is made; null: no details

    QTest::newRow("ALTERAR CLIENTE, Remover Cliente")
        << QByteArray("changeCustomerButton") << false << "VENDA BALCÃO" << Json(nullptr);
    QTest::newRow("the customer block, another customer")
        << QByteArray("customerBlock") << true << "Bruno Lima" << Json(4000);
}

void TestSalesCounterScreen::customerPickerTakesThePointsOff()
{
    QFETCH(QByteArray, opener);
    QFETCH(bool, another);
    QFETCH(QString, shown);
    QFETCH(Json, balance);

    m_fixture->backend.on("GET", QStringLiteral("/customers/5"),
        FakeBackend::Reply(200, R"({"customer": {"id": 5, "balance": 8000, "design_count": 0}})"));
    m_fixture->backend.on("GET", QStringLiteral("/customers/6"),
        FakeBackend::Reply(200, R"({"customer": {"id": 6, "balance": 4000, "design_count": 0}})"));
    // The answer to the search by name. It has one customer, so the test can wait for exactly one
    // result.
    m_fixture->backend.onJson("GET", QStringLiteral("/customers"), 200,
        Json {{"customers",
            Json::array(
                {{{"id", 6}, {"name", "Bruno Lima"}, {"federal_tax_id", "52998224725"}, {"phone", "11988887777"}}})}});
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    SalesCounterState* state = view->state();
    state->handleSelectedCustomer(5, QStringLiteral("Ana"));
    // The points are taken from this balance, so it has to be there before applyPoints runs.
    QTRY_VERIFY(state->customerDetails().contains("balance"));
    state->tapItem(state->cardProducts().front()); // 50.00
    state->applyPoints(0);
    QCOMPARE(state->rows().front().point, 4000);
    // For this row of 50,00, 4000 points are worth R$ 10,00, so the total stands at 40,00 until
    // the customer changes.
    QCOMPARE(text("discountValueLabel"), QStringLiteral("- R$ 10,00"));

    auto* target = child<QWidget>(view, opener.constData());
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(8, target->height() / 2));
    QCOMPARE(layersWith(QStringLiteral("modalSalesType")).size(), 1);
    auto* picker = qobject_cast<CustomerPicker*>(layersWith(QStringLiteral("modalSalesType")).first()->content());
    // The counter asks the picker to require a CPF, and the customer found below has a tax number
    // in the reply.
    QVERIFY(picker->requireCpf());
    if (another) {
        QTest::keyClicks(picker->searchEdit(), QStringLiteral("bru"));
        QTRY_COMPARE(picker->results().size(), size_t(1));
        // Clicked near the top left of the card, inside it but away from its middle.
        QTest::mouseClick(child<QWidget>(picker, "clientCard"), Qt::LeftButton, {}, QPoint(30, 10));
    } else {
        QTest::mouseClick(child<QPushButton>(picker, "clientRemoveButton"), Qt::LeftButton);
    }
    QTRY_VERIFY(layersWith(QStringLiteral("modalSalesType")).isEmpty());

    QCOMPARE(text("customerNameLabel"), shown);
    // Taken after the change of customer and read while nothing else alters the rows, as a
    // reference into the list would not survive its rows being moved.
    const SaleRow& row = state->rows().front();
    // The points belonged to the customer who left. Both the points and the discount they bought
    // must go, while the row stays and the total returns to the full 50,00.
    QCOMPARE(row.point, 0);
    QCOMPARE(row.discount, 0.0);
    QCOMPARE(text("discountValueLabel"), QStringLiteral("R$ 0,00"));
    QCOMPARE(text("totalValueLabel"), QStringLiteral("R$ 50,00"));
    if (balance.is_null()) {
        // Without a customer there are no details, and so no chip that could still show the old
        // balance.
        QVERIFY(state->customerDetails().empty());
        QVERIFY(!child<QWidget>(view, "pointsChip")->isVisible());
        return;
    }
    // The new customer's details come with a reply of their own, so the balance is waited for. The
    // 4000 is the whole of what the second customer has; nothing of it has been spent on the row.
    QTRY_COMPARE(state->customerDetails().value("balance", Json()), balance);
    QCOMPARE(text("pointsChip"), QStringLiteral("4000 pontos"));
    shootIfAsked(QStringLiteral("counter-customer-picked.png"));
}

void TestSalesCounterScreen::paidSaleIsNotPaidTwice_data()
{
    QTest::addColumn<bool>("fromTab"); // the rows came with tab 12; else only its id is stored
    QTest::addColumn<QStringList>("requests");
    // The tab is closed with a PATCH only when its rows were sold, straight after the sale is
    // posted. An id that is merely stored must not lead to one, so the first case differs from the
    // second by just that request.
    const QString post = QStringLiteral("POST /sales");
    const QString get = QStringLiteral("GET /sales/456");
    // The tabs are read again (with what they refer to) before the sale is read back.
    const QStringList tabs {"GET /tabs", "GET /items", "GET /users/employees"};
    QTest::newRow("counter sale, a tab id stored") << false << QStringList {post} + tabs + QStringList {get};
    QTest::newRow("the rows of tab 12") << true << QStringList {post, "PATCH /tabs/12"} + tabs + QStringList {get};
}

void TestSalesCounterScreen::paidSaleIsNotPaidTwice()
{
    QFETCH(bool, fromTab);
    QFETCH(QStringList, requests);

    FakeBackend& backend = m_fixture->backend;
    backend.onJson("GET", QStringLiteral("/tabs"), 200, Json::array());
    backend.onJson("PATCH", QStringLiteral("/tabs/12"), 200, Json {{"tab", {{"id", 12}}}});
    backend.onJson("GET", QStringLiteral("/users/employees"), 200, Json {{"users", Json::array()}});
    backend.onJson("GET", QStringLiteral("/payment_methods"), 200,
        Json {{"payment_methods", Json::array({{{"id", 2}, {"name", "Pix"}}})}});
    backend.onJson("POST", QStringLiteral("/sales"), 200, Json {{"id", 456}});
    // The read-back is held, which stretches the moment after the sale is posted and before its
    // outcome is known. The second press of the button is made in that gap.
    FakeBackend::Reply readBack(200,
        json::dump(Json {{"sale",
            {{"id", 456}, {"status", "DONE"},
                {"sale_items",
                    Json::array({{{"id", 1}, {"item_type", "Service"}, {"quantity", 1}, {"amount", "50.00"}}})}}}}));
    readBack.hang = true;
    backend.on("GET", QStringLiteral("/sales/456"), readBack);
    if (fromTab) {
        SalesCounter::queueImport(
            TabImport::fromJson(Json {{"professionalId", 4}, {"professionalName", "Bia"}, {"tabId", 12},
                {"items",
                    Json::array({{{"name", "Corte masculino"}, {"quantity", 1}, {"price", 50.0}, {"id", 1},
                        {"type", "Service"}, {"point", 0}, {"courtesy", 9}, {"discountReason", ""}, {"available", 0},
                        {"items", nullptr}}})}}));
    } else {
        // An id left in the store with no import behind it, while the row is added by hand below.
        LocalStore::instance().set(QString(StoreKey::salesSourceTabId), 12);
    }
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    SalesCounterState* state = view->state();
    // The import brings its professional and its row along. The counter sale has to be given both,
    // or the payment button would ask for the missing fields.
    if (!fromTab) {
        state->handleSelectedProfessional(4, QStringLiteral("Bia"), std::nullopt);
        state->tapItem(state->cardProducts().front());
    }
    QTRY_COMPARE(state->rows().size(), size_t(1));
    auto* pay = child<QPushButton>(view, "paymentButton");
    // The checks inside leave only this lambda when they fail, so the lines after the call would
    // still run in a test already marked as failed.
    auto payWithPix = [&] {
        pay->click();
        QTRY_COMPARE(layersWith(QStringLiteral("salesModal")).size(), 1);
        auto* modal = qobject_cast<PaymentDialog*>(layersWith(QStringLiteral("salesModal")).first()->content());
        // The method buttons are built from the payment methods reply, so they are waited for. The
        // number in the name is the method's id.
        QTRY_VERIFY(modal->findChild<QPushButton*>(QStringLiteral("paymentMethod_2")));
        child<QPushButton>(modal, "paymentMethod_2")->click();
        modal->finalizeButton()->click();
    };
    auto posts = [&] { return backend.requestsTo("POST", QStringLiteral("/sales")).size(); };
    // Starts the record afresh, so the list compared below holds only what paying sends.
    backend.clearRequests();
    payWithPix();
    QTRY_VERIFY(layersWith(QStringLiteral("salesModal")).isEmpty());
    QCOMPARE(posts(), 1);

    // Posted, its outcome still on the way: the button pays nothing.
    QTRY_COMPARE(backend.requestsTo("GET", QStringLiteral("/sales/456")).size(), 1);
    // The click decides at once (the register is checked): no payment dialog now means none.
    pay->click();
    QVERIFY(layersWith(QStringLiteral("salesModal")).isEmpty());
    backend.releaseHeld();
    QTRY_COMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 1);
    QStringList sent;
    // The payment methods are left out because they belong to opening the dialog. Everything else
    // must match exactly and in order, and a failure prints the whole list.
    for (const auto& request : backend.requests()) {
        if (request.path != QLatin1String("/payment_methods"))
            sent << request.method + QLatin1Char(' ') + request.path;
    }
    QVERIFY2(sent == requests, qPrintable(sent.join(QStringLiteral(", "))));

    // The dialog gone some other way, the counter still holds the posted sale.
    OverlayLayer::closeContaining(layersWith(QStringLiteral("saleCompletedCard")).first()->content());
    QTRY_VERIFY(layersWith(QStringLiteral("saleCompletedCard")).isEmpty());
    pay->click();
    QTRY_COMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 1);
    QVERIFY(layersWith(QStringLiteral("salesModal")).isEmpty());
    // The card shows the number of the sale posted before, so pressing the button again brought
    // that sale back instead of starting a payment.
    QCOMPARE(child<QLabel>(layersWith(QStringLiteral("saleCompletedCard")).first(), "saleCompletedBadge")->text(),
        QStringLiteral("Venda #456"));
    QCOMPARE(posts(), 1);

    // "Nova Venda" lets the next sale be paid.
    child<QPushButton>(layersWith(QStringLiteral("saleCompletedCard")).first(), "saleCompletedNewSaleButton")->click();
    // The new sale starts with no rows and with no stored tab id, so the next payment cannot be
    // tied to tab 12.
    QTRY_VERIFY(state->rows().empty());
    QVERIFY(!LocalStore::instance().get(QString(StoreKey::salesSourceTabId)));
    state->handleSelectedProfessional(4, QStringLiteral("Bia"), std::nullopt);
    state->tapItem(state->cardProducts().front());
    pay->click();
    QTRY_COMPARE(layersWith(QStringLiteral("salesModal")).size(), 1);
    // Opening the payment dialog for the second sale has posted nothing yet; the one post is still
    // that of the first.
    QCOMPARE(posts(), 1);
}

// The first four are the ways an operator can try to leave the dialog, and none may work while the
// sale is on its way. Closing the layer from code does work, and then it falls to the counter to
// refuse a second payment.
void TestSalesCounterScreen::postingHoldsTheDialogAndTheCounter_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("stays"); // the payment dialog, while its sale is being posted
    QTest::newRow("tap outside") << "barrier" << true;
    QTest::newRow("Esc") << "escape" << true;
    QTest::newRow("close button") << "close" << true;
    QTest::newRow("Cancelar") << "cancel" << true;
    QTest::newRow("closed by the app") << "layer" << false;
}

void TestSalesCounterScreen::postingHoldsTheDialogAndTheCounter()
{
    QFETCH(QString, how);
    QFETCH(bool, stays);
    // A tap outside used to close the dialog while posting; "Realizar Pagamento" then posted the same rows again.
    FakeBackend& backend = m_fixture->backend;
    backend.onJson("GET", QStringLiteral("/payment_methods"), 200,
        Json {{"payment_methods", Json::array({{{"id", 2}, {"name", "Pix"}}})}});
    // The reply to the post is held, so the dialog stays in its posting state while the attempts
    // to close it are made.
    FakeBackend::Reply held(200, R"({"id":456})");
    held.hang = true;
    backend.on("POST", QStringLiteral("/sales"), held);
    backend.onJson("GET", QStringLiteral("/sales/456"), 200,
        Json {{"sale", {{"id", 456}, {"status", "DONE"}, {"sale_items", Json::array()}}}});
    SalesCounterScreen* view = openCounter();
    QVERIFY(view);
    SalesCounterState* state = view->state();
    state->handleSelectedProfessional(4, QStringLiteral("Bia"), std::nullopt);
    state->tapItem(state->cardProducts().front());
    QTRY_COMPARE(state->rows().size(), size_t(1));
    auto* pay = child<QPushButton>(view, "paymentButton");
    pay->click();
    QTRY_COMPARE(layersWith(QStringLiteral("salesModal")).size(), 1);
    // The layer is kept because two of the ways act on it directly: the tap outside and the close
    // by the app.
    OverlayLayer* layer = layersWith(QStringLiteral("salesModal")).first();
    auto* modal = qobject_cast<PaymentDialog*>(layer->content());
    QTRY_VERIFY(modal->findChild<QPushButton*>(QStringLiteral("paymentMethod_2")));
    child<QPushButton>(modal, "paymentMethod_2")->click();
    modal->finalizeButton()->click();
    // The post must have reached the backend before an attempt is made, or the dialog could still
    // be closed for good reason.
    QTRY_COMPARE(backend.requestsTo("POST", QStringLiteral("/sales")).size(), 1);

    if (how == QLatin1String("barrier"))
        GuiHelpers::clickBarrier(layer);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(layer, Qt::Key_Escape);
    else if (how == QLatin1String("close"))
        QTest::mouseClick(modal->closeButton(), Qt::LeftButton);
    else if (how == QLatin1String("cancel"))
        QTest::mouseClick(child<QPushButton>(modal, "paymentCancelButton"), Qt::LeftButton);
    else
        layer->close();
    QCOMPARE(layersWith(QStringLiteral("salesModal")).size(), stays ? 1 : 0);
    if (how == QLatin1String("barrier"))
        shootIfAsked(QStringLiteral("payment-held-after-a-tap-outside.png"));
    // The click decides at once (the register is checked): the rows on their way open no second dialog.
    pay->click();
    // The count is the same as before the press, in both kinds of case: neither a second dialog
    // over the first nor a new one in place of the closed one.
    QCOMPARE(layersWith(QStringLiteral("salesModal")).size(), stays ? 1 : 0);

    backend.releaseHeld();
    // The sale completes even where the payment dialog was closed by the app, since its outcome is
    // handled without that dialog. One post in total shows that the second press sent nothing.
    QTRY_COMPARE(layersWith(QStringLiteral("saleCompletedCard")).size(), 1);
    QTRY_VERIFY(layersWith(QStringLiteral("salesModal")).isEmpty());
    QCOMPARE(backend.requestsTo("POST", QStringLiteral("/sales")).size(), 1);
}

// A cashier of -1 means that no register is open. The payment dialog is expected either way, and
// only in that case a dialog to open a register along with it.
void TestSalesCounterScreen::paymentWaitsForThePendingCashierCheck_data()
{
    QTest::addColumn<QByteArray>("check");
    QTest::addColumn<int>("openCashierDialogs");
    QTest::newRow("no register open") << QByteArray(R"({"cashier": -1, "entries": [], "sales": []})") << 1;
    QTest::newRow("register 42 open") << openCheck << 0;
}

void TestSalesCounterScreen::paymentWaitsForThePendingCashierCheck()
{
    QFETCH(QByteArray, check);
    QFETCH(int, openCashierDialogs);
    // "Realizar Pagamento" used to send a check of its own; two replies of -1 opened two "Abrir Caixa" dialogs.
    FakeBackend& backend = m_fixture->backend;
    backend.onJson("GET", QStringLiteral("/payment_methods"), 200,
        Json {{"payment_methods", Json::array({{{"id", 2}, {"name", "Pix"}}})}});
    backend.on("GET", QStringLiteral("/items"), FakeBackend::Reply(200, counterCatalogue));
    FakeBackend::Reply held(200, check);
    // The check stays pending while the button is pressed. openCounter would wait for it to be
    // answered, so the test opens the screen itself.
    held.hang = true;
    backend.on("GET", QStringLiteral("/cashiers/check"), held);
    Navigator::instance().replaceAllNamed(Routes::home, 0);
    auto* view = m_root->findChild<SalesCounterScreen*>();
    QVERIFY(view);
    SalesCounterState* state = view->state();
    QTRY_VERIFY(!state->cardProducts().empty());
    // The held check must have arrived before a new reply is registered on the same path, or the
    // first request could be answered with the one that does not wait.
    QTRY_COMPARE(backend.requestsTo("GET", QStringLiteral("/cashiers/check")).size(), 1);
    // A second check, were one sent, would be answered at once.
    backend.on("GET", QStringLiteral("/cashiers/check"), FakeBackend::Reply(200, check));
    // Professional and row are set, so the pending check is the only thing that can hold the
    // payment up.
    state->handleSelectedProfessional(4, QStringLiteral("Bia"), std::nullopt);
    state->tapItem(state->cardProducts().front());
    QTRY_COMPARE(state->rows().size(), size_t(1));

    child<QPushButton>(view, "paymentButton")->click();
    // The press opens nothing while the register is unknown, and it is not lost either: the dialog
    // comes with the reply, without a second press.
    QVERIFY(layersWith(QStringLiteral("salesModal")).isEmpty());
    backend.releaseHeld();
    QTRY_COMPARE(layersWith(QStringLiteral("salesModal")).size(), 1);
    QCOMPARE(layersWith(QStringLiteral("openCashModal")).size(), openCashierDialogs);
    // The press waited for the check already on its way. Together with the single dialog above
    // this shows that one reply served both the start-up and the payment.
    QCOMPARE(backend.requestsTo("GET", QStringLiteral("/cashiers/check")).size(), 1);
}

void TestSalesCounterScreen::screenshots()
{
    // Pictures are made only on request. The test counts as skipped otherwise, not as passed.
    if (qEnvironmentVariableIsEmpty("BRISANEL_SCREENSHOT_DIR"))
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    // A fixed size, so the pictures do not depend on the window's default one.
    m_root->resize(1400, 800);
    // Holds the catalogue so that the loading picture can be taken at leisure.
    FakeBackend::Reply held(200, counterCatalogue);
    held.hang = true;
    m_fixture->backend.on("GET", QStringLiteral("/items"), held);
    m_fixture->backend.on("GET", QStringLiteral("/cashiers/check"), FakeBackend::Reply(200, openCheck));
    Navigator::instance().replaceAllNamed(Routes::home, 0);
    QTest::qWait(300); // screenshots only: the placeholders' sheen moves on before the grab
    shoot(QStringLiteral("counter-loading.png"));
    m_fixture->backend.releaseHeld();
    auto* view = m_root->findChild<SalesCounterScreen*>();
    QTRY_VERIFY(!view->grid()->isShowingPlaceholders());
    shoot(QStringLiteral("counter-empty.png"));

    // Day 10 of the current month, so the birthday badge is in the picture in whatever month the
    // test runs.
    const QString birthday = QDate::currentDate().toString(QStringLiteral("1990-MM-10"));
    m_fixture->backend.on("GET", QStringLiteral("/customers/5"),
        FakeBackend::Reply(200,
            QByteArray(R"({"customer": {"id": 5, "balance": 12000, "design_count": 7, "birthdate": ")")
                + birthday.toUtf8() + R"("}})"));
    SalesCounterState* state = view->state();
    state->handleSelectedProfessional(4, QStringLiteral("Bianca Souza"), std::nullopt);
    state->handleSelectedCustomer(5, QStringLiteral("Ana Paula Ferreira"));
    // applyPoints further down needs the balance, and the chips should be filled in before the
    // picture.
    QTRY_VERIFY(state->customerDetails().contains("balance"));
    // The product is tapped twice and becomes one row with a quantity of 2. The combo is therefore
    // row 2, which the click on its details button relies on.
    state->tapItem(state->cardProducts()[0]);
    state->tapItem(state->cardProducts()[1]);
    state->tapItem(state->cardProducts()[1]);
    state->tapItem(state->cardProducts()[2]);
    // A name longer than the 30 characters the table shows, so that the cut is visible in the
    // picture.
    state->addSaleRow(QStringLiteral("Coloração completa com tratamento intensivo"), 1, 12, QStringLiteral("Service"),
        0, 180.0, 0, 0, QString(), std::nullopt);
    state->applyPoints(0);
    state->setRowDiscount(1, 5.0, QStringLiteral("cliente antigo"));
    shoot(QStringLiteral("counter-rows.png"));
    {
        // A scoped object: its effect is meant for the one picture in this block, and the braces
        // end it before the next dialog is shown.
        const GuiHelpers::ProgramLook look;
        QTest::mouseClick(view->rowsTable()->viewport(), Qt::LeftButton, {},
            view->rowsTable()->partRect(0, SaleRowsDelegate::Part::Remove).center());
        QTRY_COMPARE(layersWith(QStringLiteral("removeItemDialog")).size(), 1);
        QTest::qWait(200); // screenshots only: the card is laid out before the grab
        shoot(QStringLiteral("counter-remove-item.png"));
        Navigator::instance().closeDialog();
        // The dialog must be gone before the combo button below it can be clicked.
        QTRY_VERIFY(layersWith(QStringLiteral("removeItemDialog")).isEmpty());
    }

    QTest::mouseClick(view->rowsTable()->viewport(), Qt::LeftButton, {},
        view->rowsTable()->partRect(2, SaleRowsDelegate::Part::Combo).center());
    QTRY_COMPARE(layersWith(QStringLiteral("comboDetailModal")).size(), 1);
    QTest::qWait(200); // screenshots only: the thumbnails that cannot load fall back before the grab
    shoot(QStringLiteral("counter-combo.png"));
    Navigator::instance().closeDialog();

    // A tab handed over: customer, professional, badge and rows.
    const Json import = {{"customerId", 5}, {"customerName", "Ana Paula Ferreira"}, {"professionalId", 4},
        {"professionalName", "Bianca Souza"}, {"tabId", 31}, {"dailyNumber", "7"},
        {"items",
            Json::array({{{"name", "Corte masculino"}, {"quantity", 1}, {"price", 50.0}, {"id", 1}, {"type", "Service"},
                             {"point", 0}, {"courtesy", 9}, {"discountReason", ""}, {"available", 0},
                             {"items", nullptr}},
                {{"name", "Pomada modeladora"}, {"quantity", 2}, {"price", 35.9}, {"id", 2}, {"type", "Product"},
                    {"point", 0}, {"courtesy", 0}, {"discountReason", ""}, {"available", 4}, {"items", nullptr}}})}};
    // The last reply registered for the catalogue was the held one. A plain reply takes its place,
    // so that the second counter loads without a release.
    m_fixture->backend.on("GET", QStringLiteral("/items"), FakeBackend::Reply(200, counterCatalogue));
    // Queued before the navigation, so that the new counter finds the import when it starts.
    SalesCounter::queueImport(TabImport::fromJson(import));
    Navigator::instance().replaceAllNamed(Routes::home, 0);
    SalesCounterScreen* imported = nullptr;
    // The old screen may still exist for a moment after the navigation, so the first one found
    // need not be the new one. The search skips the known old view and waits for one with the two
    // imported rows.
    QTRY_VERIFY((imported = [&]() -> SalesCounterScreen* {
        for (SalesCounterScreen* shown : m_root->findChildren<SalesCounterScreen*>()) {
            if (shown != view && shown->state()->rows().size() == 2)
                return shown;
        }
        return nullptr;
    }()));
    QTest::qWait(200); // screenshots only: the new counter's frame is laid out before the grab
    shoot(QStringLiteral("counter-tab-import.png"));
}

// Provides the main function, with a QApplication since the test uses widgets. The include after
// it is needed because the class with Q_OBJECT is declared in a source file; without it the
// meta-object code would be missing at link time.
QTEST_MAIN(TestSalesCounterScreen)
#include "tst_sales_counter_screen.moc"
