/*
 * Drives the tab edit dialog and its item picker through their real widgets and checks what is
 * shown and what reaches a fake back-end. A test opens the dialog on a fixed two-line tab, edits
 * cards, adds lines through the picker, clicks save, then reads back the recorded requests, the
 * snackbar and a counter bumped by the dialog's callback. Before each test a new back-end, root
 * window and set of default replies are put in place, and they are taken down afterwards, so a
 * test can replace single replies without touching the next one. Saving is asynchronous, so tests
 * wait for the dialog to disappear or for the error snackbar before they compare anything.
 */
#include "app/controllers/tabs_controller.h"
#include "app/views/tabs/edit_tab_dialog.h"
#include "app/views/tabs/tab_item_picker.h"
#include "app/widgets/pickers/customer_picker.h"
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
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <memory>

using GuiHelpers::child;
using GuiHelpers::layersWith;

namespace {

// Two lines: 2 x 10.00 and 1 x 5.00.
Tab editTabOrder()
{
    Tab order;
    order.id = QStringLiteral("5");
    order.dailyNumber = QStringLiteral("3");
    order.status = QStringLiteral("OPEN");
    order.note = QStringLiteral("Antiga");
    order.customerId = 9;
    order.customerName = QStringLiteral("Ana");
    order.professionalId = 8;
    order.professionalName = QStringLiteral("Bruna");
    TabItem cut;
    cut.id = 101;
    cut.itemId = 12;
    cut.name = QStringLiteral("Corte");
    cut.quantity = 2;
    cut.price = 10.0;
    cut.itemType = QStringLiteral("Service");
    TabItem gel;
    gel.id = 102;
    gel.itemId = 13;
    gel.name = QStringLiteral("Gel");
    gel.quantity = 1;
    gel.price = 5.0;
    gel.itemType = QStringLiteral("Product");
    order.items = {cut, gel};
    return order;
}

// Goes through CatalogueItem::fromJson instead of setting fields, so the tests also cover amounts
// and stock that arrive as text, such as "7.50".
CatalogueItem editTabItem(const char* object) { return CatalogueItem::fromJson(Json::parse(object)); }

// Tests address these by picker row: row 0 can be chosen, row 1 is a product with no stock and is
// refused. Keep that order when adding items.
std::vector<CatalogueItem> editTabCatalog()
{
    return {editTabItem(R"({"id": 20, "name": "Barba", "amount": "7.50", "item_type": "Service"})"),
        editTabItem(R"({"id": 21, "name": "Pomada", "amount": "30", "item_type": "Product", "available": 0})")};
}

// Compares content and not key order: both sides are parsed again as nlohmann::json, whose objects
// sort their keys. On a mismatch both texts are printed, since the QVERIFY around the call would
// only report "false".
bool sameJson(const Json& actual, const Json& expected)
{
    const bool same = nlohmann::json::parse(actual.dump()) == nlohmann::json::parse(expected.dump());
    if (!same)
        qWarning("sent %s\nwanted %s", actual.dump().c_str(), expected.dump().c_str());
    return same;
}

// From now on, a change of the picker's list that breaks Qt's model contract fails the test. The tester lives in the
// list's viewport, which goes before the list's own model: that model resets itself while it is destroyed, under a
// list already half gone, and a tester still listening then would read from it.
void watchTabPickerList(TabItemPicker* picker)
{
    new QAbstractItemModelTester(
        picker->list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, picker->list()->viewport());
}

} // namespace

// Qt Test runs the private slots in the order declared and feeds each test from the slot of the
// same name ending in _data. The helpers sit outside the slots section, which keeps them from
// being run as tests.
class TestEditTabDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void showsTheTabWithPointMoney_data();
    void showsTheTabWithPointMoney();
    void totalIsTheSumOfTheLinesInCents();
    void savePatchesWhatIsPresent_data();
    void savePatchesWhatIsPresent();
    void itemChangesArriveInOrderThenTheTabRefreshes();
    void typedPriceIsSentAsRead_data();
    void typedPriceIsSentAsRead();
    void failureKeepsTheDialog_data();
    void failureKeepsTheDialog();
    void retryAfterAFailureSendsOnlyWhatIsLeft();
    void pickerLimits_data();
    void pickerLimits();
    void pickerAvailability_data();
    void pickerAvailability();
    void pickerRefusesAndChooses();
    void screenshots();

private:
    // Shows the dialog over the root window made in init() and finds it again as the content of
    // the newest layer with its name. Gives null when no such layer is there or its content is of
    // another type.
    EditTabDialog* open(std::vector<CatalogueItem> catalog = editTabCatalog())
    {
        // Set back before showing, so that the count belongs to this dialog alone.
        m_saved = 0;
        EditTabDialog::show(std::move(catalog), editTabOrder(), [this] { ++m_saved; });
        const QList<OverlayLayer*> layers = layersWith(QStringLiteral("editTabDialog"));
        return layers.isEmpty() ? nullptr : qobject_cast<EditTabDialog*>(layers.last()->content());
    }
    // Tests use the position in this list as the line's position: 0 is "Corte", 1 is "Gel", and an
    // added line comes last. Call it again after a removal or an addition, as the widgets change.
    QList<QWidget*> cards(EditTabDialog* dialog) const
    {
        return dialog->findChildren<QWidget*>(QStringLiteral("editEntryCard"));
    }
    // Looks inside one card, because the same object names occur in each of them. Null when the
    // card has no child of that name and type.
    template <class T> static T* in(QWidget* card, const char* name)
    {
        return card->findChild<T*>(QString::fromLatin1(name));
    }
    // Null while no picker is open, so the same call can be polled for the picker's opening and
    // for its closing.
    TabItemPicker* picker() const
    {
        const QList<OverlayLayer*> layers = layersWith(QStringLiteral("tabItemPicker"));
        return layers.isEmpty() ? nullptr : qobject_cast<TabItemPicker*>(layers.last()->content());
    }
    // Adds the catalogue item shown at this row of the picker, with a unit price and a quantity typed.
    void addThroughPicker(EditTabDialog* dialog, int row, const QString& price, const QString& quantity)
    {
        // Taken before the click, so the waits below can tell that a line was really added: with
        // two lines they both end at 3. The entries and the cards are waited for separately, since
        // the card is what gets typed into.
        const size_t before = dialog->entries().size();
        child<QPushButton>(dialog, "addItemButton")->click();
        QTRY_VERIFY(picker());
        watchTabPickerList(picker());
        // Selects by row as the picker shows it, which equals the catalogue index only while no
        // search narrows the list.
        picker()->trySelect(row);
        QTRY_COMPARE(dialog->entries().size(), before + 1);
        QTRY_COMPARE(cards(dialog).size(), int(before + 1));
        QWidget* card = cards(dialog).last();
        // Replaces the catalogue's price with the raw text, so a caller can pass "12,50" or even
        // "doze" and see how the dialog reads it.
        in<QLineEdit>(card, "entryUnitEdit")->setText(price);
        in<QLineEdit>(card, "entryQuantityEdit")->setText(quantity);
    }
    // What was sent besides the list reloads: "METHOD path body".
    QStringList changesSent() const
    {
        // GET requests are left out because the list reloads are counted on their own. The body is
        // added only when there was one, so a removal reads "DELETE /tab_items/102". The dump
        // keeps the keys in the order sent, so comparing these strings also pins that order.
        QStringList sent;
        for (const FakeBackend::Request& request : m_fx->backend.requests()) {
            if (request.method == "GET")
                continue;
            sent << QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path
                    + (request.json ? QLatin1Char(' ') + QString::fromStdString(request.json->dump()) : QString());
        }
        return sent;
    }
    static QString snackbar(const char* label)
    {
        // Reads the newest bar. With no bar or no such label it gives an empty string instead of
        // failing, so callers can poll it while a save is still running.
        const QList<OverlayLayer*> bars = layersWith(QStringLiteral("snackbar"));
        auto* text = bars.isEmpty() ? nullptr : bars.last()->findChild<QLabel*>(QString::fromLatin1(label));
        return text ? text->text() : QString();
    }
    void serveChanges()
    {
        // The success replies for each request a save of this tab can send. The POST answers with
        // id 555, and that is the id the follow-up quantity PATCH is addressed to. Setting a route
        // again replaces its reply: failure tests use that to break one step, and the retry test
        // calls this again to mend it.
        m_fx->backend.on("PATCH", QStringLiteral("/tabs/5"), FakeBackend::Reply(200, R"({"tab": {"id": 5}})"));
        m_fx->backend.on("DELETE", QStringLiteral("/tab_items/102"), FakeBackend::Reply(204));
        m_fx->backend.on("PATCH", QStringLiteral("/tab_items/101"), FakeBackend::Reply(200, R"({"id": 101})"));
        m_fx->backend.on("POST", QStringLiteral("/tabs/5/tab_items"), FakeBackend::Reply(201, R"({"id": 555})"));
        m_fx->backend.on("PATCH", QStringLiteral("/tab_items/555"), FakeBackend::Reply(200, R"({"id": 555})"));
    }

    // Owns the fake back-end and the signed-in session; made anew for each test.
    std::unique_ptr<BackendFixture> m_fx;
    // Becomes null by itself if the window is destroyed elsewhere, so the delete in cleanup()
    // cannot hit it twice.
    QPointer<RootWindow> m_root;
    // Runs of the callback given to the dialog. It is not the same as successful saves: a save
    // that fails after the tab itself was updated runs it too, as failureKeepsTheDialog() checks.
    int m_saved = 0;
};

void TestEditTabDialog::initTestCase()
{
    // Zone and clock are fixed once for the whole run, so results do not depend on the machine or
    // the day.
    pinLocalTimeZone("America/Sao_Paulo");
    Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(15, 30)));
}

void TestEditTabDialog::init()
{
    // The fixture comes first because signing in and the API address both come from it. The
    // address has to be set before a dialog opens, or requests would go somewhere other than the
    // fake back-end.
    m_fx = std::make_unique<BackendFixture>();
    m_fx->signIn(QStringLiteral("tok"), 1);
    m_root = GuiHelpers::showRoot();
    ApiCore::api = m_fx->backend.apiUrl();
    // Drops controllers kept from the test before, so none of them carries over its lists or
    // filters.
    ControllerRegistry::instance().clearForTests();
    // Empty lists for the reads that are not under test here; what a save sends is covered by
    // serveChanges().
    m_fx->backend.on("GET", QStringLiteral("/items"), FakeBackend::Reply(200, R"({"items": []})"));
    m_fx->backend.on("GET", QStringLiteral("/users/employees"), FakeBackend::Reply(200, R"({"users": []})"));
    m_fx->backend.on("GET", QStringLiteral("/tabs"), FakeBackend::Reply(200, R"({"tabs": []})"));
    serveChanges();
}

void TestEditTabDialog::cleanup()
{
    // Controllers go first, then the window with any dialog still open in it, and the back-end
    // last, so that it is still there while its users are torn down.
    ControllerRegistry::instance().clearForTests();
    delete m_root;
    m_fx.reset();
}

void TestEditTabDialog::showsTheTabWithPointMoney_data()
{
    // The index of the card to look at and edit: 0 is the first line of the tab, 2 is a line that
    // the test adds first. An empty field name means nothing is typed.
    QTest::addColumn<int>("card");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("total");

    QTest::newRow("as opened") << 0 << ""
                               << ""
                               << "R$ 20.00"
                               << "TOTAL: R$ 25.00";
    QTest::newRow("quantity 3") << 0 << "entryQuantityEdit"
                                << "3"
                                << "R$ 30.00"
                                << "TOTAL: R$ 35.00";
    // An empty quantity is reckoned as one: 1 x 10.00 for this line, and 15.00 with the other
    // line's 5.00. Zero, in the next row, is treated alike.
    QTest::newRow("emptied quantity counts 1") << 0 << "entryQuantityEdit"
                                               << ""
                                               << "R$ 10.00"
                                               << "TOTAL: R$ 15.00";
    QTest::newRow("quantity 0 counts 1") << 0 << "entryQuantityEdit"
                                         << "0"
                                         << "R$ 10.00"
                                         << "TOTAL: R$ 15.00";
    // The added line comes on top of the tab's 25.00: 25.00 + 12.50 = 37.50.
    QTest::newRow("added line at 12.50") << 2 << "entryUnitEdit"
                                         << "12.50"
                                         << "R$ 12.50"
                                         << "TOTAL: R$ 37.50";
    QTest::newRow("added line at 12,50") << 2 << "entryUnitEdit"
                                         << "12,50"
                                         << "R$ 12.50"
                                         << "TOTAL: R$ 37.50";
    // With a comma present, the point only groups thousands, so this is 1234.5 and the total
    // 1234.50 + 25.00 = 1259.50. A lone point, as in "12.50" above, is the decimal sign. What is
    // shown has no grouping.
    QTest::newRow("added line at 1.234,50") << 2 << "entryUnitEdit"
                                            << "1.234,50"
                                            << "R$ 1234.50"
                                            << "TOTAL: R$ 1259.50";
}

void TestEditTabDialog::showsTheTabWithPointMoney()
{
    QFETCH(int, card);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, subtotal);
    QFETCH(QString, total);

    // The checks up to the read-only one hold for every row, as they are made before anything is
    // typed.
    EditTabDialog* dialog = open();
    QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Editar Comanda #3"));
    QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("customerField"))->text(), QStringLiteral("Ana"));
    QCOMPARE(child<QLabel>(dialog, "professionalNameLabel")->text(), QStringLiteral("Bruna"));
    QCOMPARE(child<QPlainTextEdit>(dialog, "noteEdit")->toPlainText(), QStringLiteral("Antiga"));
    QCOMPARE(in<QLineEdit>(cards(dialog).at(0), "entryUnitEdit")->text(), QStringLiteral("10.00"));
    QCOMPARE(in<QLabel>(cards(dialog).at(1), "entrySubtotalLabel")->text(), QStringLiteral("R$ 5.00"));
    // The tab's lines keep the price the tab holds: no operation changes it.
    QVERIFY(in<QLineEdit>(cards(dialog).at(0), "entryUnitEdit")->isReadOnly());
    // Card 2 does not exist until a line is added. It starts at 7.50, so the typed price has to
    // replace a valid one, and unlike the tab's own lines its price can be edited.
    if (card == 2) {
        addThroughPicker(dialog, 0, QStringLiteral("7.50"), QStringLiteral("1"));
        QVERIFY(!in<QLineEdit>(cards(dialog).at(2), "entryUnitEdit")->isReadOnly());
    }
    QWidget* shown = cards(dialog).at(card);
    if (!field.isEmpty()) {
        auto* edit = in<QLineEdit>(shown, field.toLatin1().constData());
        // Emptied explicitly, because typing an empty string sends no key and would leave the old
        // text in place.
        edit->selectAll();
        edit->del();
        // Key clicks pass through the field's own input handling, which setText() would skip.
        QTest::keyClicks(edit, typed);
    }
    QCOMPARE(in<QLabel>(shown, "entrySubtotalLabel")->text(), subtotal);
    QCOMPARE(child<QLabel>(dialog, "totalLabel")->text(), total);
}

void TestEditTabDialog::totalIsTheSumOfTheLinesInCents()
{
    // The total used to be summed in reals, 0.25 for two lines shown as 0.13 each.
    Tab order = editTabOrder();
    // 0.125 is exact in binary, so each line is a true half cent: 12.5 cents, shown as 13. The
    // total then has to be 13 + 13 = 26 cents, the sum of what the operator sees.
    for (TabItem& line : order.items) {
        line.price = 0.125;
        line.quantity = 1;
    }
    // Shown directly, as open() uses the unchanged tab. Its callback does nothing, since no save
    // is made here.
    EditTabDialog::show(editTabCatalog(), order, [] {});
    const QList<OverlayLayer*> layers = layersWith(QStringLiteral("editTabDialog"));
    QVERIFY(!layers.isEmpty());
    auto* dialog = qobject_cast<EditTabDialog*>(layers.last()->content());
    QCOMPARE(in<QLabel>(cards(dialog).at(0), "entrySubtotalLabel")->text(), QStringLiteral("R$ 0.13"));
    QCOMPARE(in<QLabel>(cards(dialog).at(1), "entrySubtotalLabel")->text(), QStringLiteral("R$ 0.13"));
    QCOMPARE(child<QLabel>(dialog, "totalLabel")->text(), QStringLiteral("TOTAL: R$ 0.26"));
    // A line's value is its quantity times its price, rounded once: 3 x 0.125 is 0.38.
    auto* quantity = in<QLineEdit>(cards(dialog).at(0), "entryQuantityEdit");
    quantity->selectAll();
    quantity->del();
    QTest::keyClicks(quantity, QStringLiteral("3"));
    // 3 x 0.125 = 0.375, which rounds to 0.38; rounding the unit price first would give 3 x 0.13 =
    // 0.39. With the other line the total is 38 + 13 = 51 cents.
    QCOMPARE(in<QLabel>(cards(dialog).at(0), "entrySubtotalLabel")->text(), QStringLiteral("R$ 0.38"));
    QCOMPARE(child<QLabel>(dialog, "totalLabel")->text(), QStringLiteral("TOTAL: R$ 0.51"));
}

void TestEditTabDialog::savePatchesWhatIsPresent_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("removeCustomer");
    QTest::addColumn<QString>("body");

    // The ends of the note are trimmed; the space between the words stays.
    QTest::newRow("trimmed note") << "  Sem gelo  " << false
                                  << R"({"tab": {"customer_id": 9, "professional_id": 8, "note": "Sem gelo"}})";
    // The key is left out altogether; neither an empty string nor null is sent for it.
    QTest::newRow("emptied note sends none") << "" << false << R"({"tab": {"customer_id": 9, "professional_id": 8}})";
    QTest::newRow("no customer chosen sends none")
        << "Antiga" << true << R"({"tab": {"professional_id": 8, "note": "Antiga"}})";
}

void TestEditTabDialog::savePatchesWhatIsPresent()
{
    QFETCH(QString, note);
    QFETCH(bool, removeCustomer);
    QFETCH(QString, body);

    // A guarded pointer, because a successful save destroys the dialog. Its turning null is the
    // sign that the save is over.
    QPointer<EditTabDialog> dialog = open();
    child<QPlainTextEdit>(dialog, "noteEdit")->setPlainText(note);
    if (removeCustomer) {
        child<QPushButton>(dialog, "customerField")->click();
        // The customer picker has just been opened, so it is the topmost layer.
        const QList<OverlayLayer*> layers = Navigator::instance().layers();
        auto* customers = qobject_cast<CustomerPicker*>(layers.last()->content());
        QVERIFY(customers);
        QVERIFY(customers->requireCpf());
        customers->removeCustomer();
        // The counter-sale label shows that the dialog has taken over the removal. Saving before
        // that could still send customer 9.
        QTRY_COMPARE(child<QPushButton>(dialog, "customerField")->text(), QStringLiteral("VENDA BALCÃO"));
    }
    // Clicked without touching an item, so the PATCH of the tab has to be the only change sent.
    child<QPushButton>(dialog, "saveButton")->click();
    QTRY_VERIFY(!dialog);
    const QList<FakeBackend::Request> patches = m_fx->backend.requestsTo("PATCH", QStringLiteral("/tabs/5"));
    QCOMPARE(patches.size(), 1);
    QVERIFY(sameJson(*patches.front().json, Json::parse(body.toStdString())));
    QCOMPARE(changesSent().size(), 1); // no item left unchanged is sent
    QCOMPARE(snackbar("snackbarTitleLabel"), QStringLiteral("Salvo com sucesso!"));
    QCOMPARE(m_saved, 1);
}

void TestEditTabDialog::itemChangesArriveInOrderThenTheTabRefreshes()
{
    // Item edits used to be dropped while the dialog said "Salvo com sucesso!".
    QPointer<EditTabDialog> dialog = open();
    QTest::mouseClick(in<QToolButton>(cards(dialog).at(1), "entryRemoveButton"), Qt::LeftButton);
    QTRY_COMPARE(cards(dialog).size(), 1);
    QLineEdit* quantity = in<QLineEdit>(cards(dialog).at(0), "entryQuantityEdit");
    quantity->selectAll();
    QTest::keyClicks(quantity, QStringLiteral("3"));
    // The added line has quantity 2, which makes the save take two requests for it: the POST
    // creates it with 1, and a PATCH on the id returned sets 2.
    addThroughPicker(dialog, 0, QStringLiteral("8.5"), QStringLiteral("2"));
    // 3 x 10.00 + 2 x 8.50 = 47.00; the removed line no longer counts.
    QCOMPARE(child<QLabel>(dialog, "totalLabel")->text(), QStringLiteral("TOTAL: R$ 47.00"));
    // From here the log holds only what the save sends, so both the list of changes and the number
    // of reloads can be compared exactly.
    m_fx->backend.clearRequests();

    child<QPushButton>(dialog, "saveButton")->click();
    QTRY_VERIFY(!dialog);
    QCOMPARE(changesSent(),
        QStringList({
            QStringLiteral(R"(PATCH /tabs/5 {"tab":{"customer_id":9,"professional_id":8,"note":"Antiga"}})"),
            QStringLiteral("DELETE /tab_items/102"),
            QStringLiteral(R"(PATCH /tab_items/101 {"tab_item":{"quantity":3}})"),
            QStringLiteral(
                R"(POST /tabs/5/tab_items {"tab_item":{"item_id":20,"item_type":"Service","quantity":1,"price":8.5}})"),
            QStringLiteral(R"(PATCH /tab_items/555 {"tab_item":{"quantity":2}})"),
        }));
    // Each item request reloads the list with the last filters.
    QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/tabs")).size(), 4);
    QCOMPARE(snackbar("snackbarTitleLabel"), QStringLiteral("Salvo com sucesso!"));
    QCOMPARE(m_saved, 1);
}

void TestEditTabDialog::typedPriceIsSentAsRead_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("price");
    // "12,50" used to go out as 0.0 while the dialog said "Salvo com sucesso!".
    QTest::newRow("decimal comma") << "12,50" << 12.5;
    // The point is dropped as a thousands mark and the comma becomes the decimal sign: 1234.5.
    QTest::newRow("thousands and a comma") << "1.234,50" << 1234.5;
    QTest::newRow("as the dialog writes it") << "12.50" << 12.5;
    // Text that is no number does not stop the save: the line goes out at price 0 and success is
    // reported.
    QTest::newRow("unreadable counts 0") << "doze" << 0.0;
}

void TestEditTabDialog::typedPriceIsSentAsRead()
{
    QFETCH(QString, typed);
    QFETCH(double, price);

    QPointer<EditTabDialog> dialog = open();
    // With quantity 1 the POST says everything about the new line, so no PATCH follows it.
    addThroughPicker(dialog, 0, typed, QStringLiteral("1"));
    m_fx->backend.clearRequests();
    child<QPushButton>(dialog, "saveButton")->click();
    QTRY_VERIFY(!dialog);
    const auto posts = m_fx->backend.requestsTo("POST", QStringLiteral("/tabs/5/tab_items"));
    QCOMPARE(posts.size(), 1);
    QCOMPARE((*posts.first().json)["tab_item"]["price"].get<double>(), price);
    QCOMPARE(snackbar("snackbarTitleLabel"), QStringLiteral("Salvo com sucesso!"));
}

void TestEditTabDialog::failureKeepsTheDialog_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    // Counts follow the save's order: the tab first, then removal, changed line and new line. The
    // save stops at the first failure.
    QTest::addColumn<int>("sent"); // changes sent, the failed one included
    QTest::addColumn<int>("refreshes");

    // Nothing was changed on the server, so the callback does not run.
    QTest::newRow("tab update") << "PATCH"
                                << "/tabs/5" << 1 << 0;
    // The tab's PATCH went through before the DELETE failed: two requests sent, and the callback
    // runs once because the tab did change.
    QTest::newRow("removal") << "DELETE"
                             << "/tab_items/102" << 2 << 1;
    // PATCH tab, DELETE 102, PATCH 101 and the failing POST make four. The callback still runs
    // once for the whole save, not once per step.
    QTest::newRow("new line") << "POST"
                              << "/tabs/5/tab_items" << 4 << 1;
}

void TestEditTabDialog::failureKeepsTheDialog()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(int, sent);
    QFETCH(int, refreshes);

    // Replaces the success reply from init() for this one route; the other steps go on working.
    m_fx->backend.on(method.toLatin1(), path, FakeBackend::Reply(500, R"({"errors": "indisponível"})"));
    QPointer<EditTabDialog> dialog = open();
    // One edit of each kind, so that every step of the save has something to send and each row can
    // fail at its own step.
    child<QPlainTextEdit>(dialog, "noteEdit")->setPlainText(QStringLiteral("Nova nota"));
    QTest::mouseClick(in<QToolButton>(cards(dialog).at(1), "entryRemoveButton"), Qt::LeftButton);
    QTRY_COMPARE(cards(dialog).size(), 1);
    in<QLineEdit>(cards(dialog).at(0), "entryQuantityEdit")->setText(QStringLiteral("4"));
    addThroughPicker(dialog, 0, QStringLiteral("9"), QStringLiteral("1"));
    m_fx->backend.clearRequests();

    child<QPushButton>(dialog, "saveButton")->click();
    // The message is waited for first; the button becoming enabled again then shows that the save
    // has ended and no more requests are due.
    QTRY_COMPARE(snackbar("snackbarMessageLabel"), QStringLiteral("Falha ao atualizar comanda"));
    QCOMPARE(snackbar("snackbarTitleLabel"), QStringLiteral("Erro"));
    QTRY_VERIFY(child<QPushButton>(dialog, "saveButton")->isEnabled());
    QVERIFY(dialog);
    QCOMPARE(changesSent().size(), sent);
    QCOMPARE(m_saved, refreshes);
    QCOMPARE(child<QPlainTextEdit>(dialog, "noteEdit")->toPlainText(), QStringLiteral("Nova nota"));
    // The edits survive: the removed line does not come back, even when its removal is what
    // failed, leaving "Corte" and the added one.
    QCOMPARE(dialog->entries().size(), size_t(2));
    QCOMPARE(dialog->entries().front().quantity, qint64(4));
}

void TestEditTabDialog::retryAfterAFailureSendsOnlyWhatIsLeft()
{
    // The POST succeeds and only the quantity step fails, so the new line is left half saved: on
    // the tab with quantity 1, while the dialog wants 3.
    m_fx->backend.on("PATCH", QStringLiteral("/tab_items/555"), FakeBackend::Reply(500, R"({"errors": "x"})"));
    QPointer<EditTabDialog> dialog = open();
    QTest::mouseClick(in<QToolButton>(cards(dialog).at(1), "entryRemoveButton"), Qt::LeftButton);
    QTRY_COMPARE(cards(dialog).size(), 1);
    addThroughPicker(dialog, 0, QStringLiteral("7.5"), QStringLiteral("3"));
    child<QPushButton>(dialog, "saveButton")->click();
    QTRY_COMPARE(snackbar("snackbarMessageLabel"), QStringLiteral("Falha ao atualizar comanda"));
    QTRY_VERIFY(child<QPushButton>(dialog, "saveButton")->isEnabled());
    // The added line is on the tab now: its price is the tab's.
    QVERIFY(in<QLineEdit>(cards(dialog).at(1), "entryUnitEdit")->isReadOnly());

    // Brings back the success replies before the second attempt. The log is cleared too, so that
    // only the retry is compared.
    serveChanges();
    m_fx->backend.clearRequests();
    child<QPushButton>(dialog, "saveButton")->click();
    QTRY_VERIFY(!dialog);
    // The removal and the POST are not repeated; a second POST would put the line on the tab
    // twice. The tab's own PATCH is sent again, and of the new line only the quantity still owed.
    QCOMPARE(changesSent(),
        QStringList({
            QStringLiteral(R"(PATCH /tabs/5 {"tab":{"customer_id":9,"professional_id":8,"note":"Antiga"}})"),
            QStringLiteral(R"(PATCH /tab_items/555 {"tab_item":{"quantity":3}})"),
        }));
    QCOMPARE(snackbar("snackbarTitleLabel"), QStringLiteral("Salvo com sucesso!"));
}

void TestEditTabDialog::pickerLimits_data()
{
    // "\b" is a marker and not a search: the test types a letter and clears the field again.
    QTest::addColumn<QString>("search");
    QTest::addColumn<QList<qint64>>("ids"); // the first few shown
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("fullHeight"); // the list takes the whole 420 px the card keeps for it

    // Of the 120 items, 50 are listed before any search. Once a search has been typed and cleared
    // the limit is 80, as the next row shows.
    QTest::newRow("opened") << QString() << QList<qint64> {1, 2, 3} << 50 << true;
    QTest::newRow("emptied search") << "\b" << QList<qint64> {1, 2, 3} << 80 << true;
    // Matches ids containing 12 (12, 112, 120) and item 7, whose name has "12" in it: four rows,
    // in catalogue order.
    QTest::newRow("id or name") << "12" << QList<qint64> {7, 12, 112, 120} << 4 << false;
    QTest::newRow("name ignoring case") << "KIT" << QList<qint64> {7} << 1 << false;
}

void TestEditTabDialog::pickerLimits()
{
    QFETCH(QString, search);
    QFETCH(QList<qint64>, ids);
    QFETCH(int, count);

    std::vector<CatalogueItem> catalog;
    // Ids 1 to 120, more than either limit. Only item 7 has a name of its own, so a match by name
    // can be told from a match by id.
    for (qint64 id = 1; id <= 120; ++id) {
        CatalogueItem item;
        item.id = id;
        item.name = id == 7 ? QStringLiteral("Kit 12 peças") : QStringLiteral("Item");
        item.itemType = QStringLiteral("Service");
        catalog.push_back(item);
    }
    QFETCH(bool, fullHeight);
    EditTabDialog* dialog = open(catalog);
    child<QPushButton>(dialog, "addItemButton")->click();
    QTRY_VERIFY(picker());
    TabItemPicker* shown = picker();
    watchTabPickerList(shown);
    // Goes through a real search first, since an emptied field gives a longer list than one never
    // touched.
    if (search == QLatin1String("\b")) {
        QTest::keyClicks(shown->searchEdit(), QStringLiteral("x"));
        shown->searchEdit()->clear();
    } else if (!search.isEmpty()) {
        QTest::keyClicks(shown->searchEdit(), search);
    }
    QCOMPARE(shown->list()->count(), count);
    // shown() maps a picker row to an index in the catalogue, so ids are compared through it and
    // not through the row's text.
    for (int row = 0; row < ids.size(); ++row)
        QCOMPARE(catalog[size_t(shown->shown()[size_t(row)])].id, std::optional<qint64>(ids[row]));
    // A long list fills its room; a short one shows every row without a scroll bar.
    QListWidget* list = shown->list();
    if (fullHeight) {
        QTRY_COMPARE(list->height(), 420);
    } else {
        // Heights settle in a later layout pass, hence the waiting checks.
        QTRY_VERIFY(list->height() < 420);
        QTRY_COMPARE(list->verticalScrollBar()->maximum(), 0);
        // The end of the last row has to lie inside the viewport, so a short list is not cut off
        // either.
        QVERIFY(list->visualItemRect(list->item(count - 1)).bottom() < list->viewport()->height());
    }
}

void TestEditTabDialog::pickerAvailability_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("price");

    // The brackets after the price hold the stock, or "-" when the item states none. A service can
    // be chosen without any.
    QTest::newRow("service without stock")
        << R"({"id": 1, "item_type": "Service", "amount": "40"})" << true << "R$ 40.00 (-)";
    QTest::newRow("product at 0") << R"({"id": 2, "item_type": "Product", "amount": "9.9", "available": 0})" << false
                                  << "R$ 9.90 (0.0)";
    // A product that does not state its stock counts as out of stock, while a missing amount
    // merely reads as 0.00.
    QTest::newRow("product without quantity") << R"({"id": 3, "item_type": "Product"})" << false << "R$ 0.00 (-)";
    QTest::newRow("product in stock") << R"({"id": 4, "item_type": "Product", "amount": "7.5", "available": "2.5"})"
                                      << true << "R$ 7.50 (2.5)";
    // A price present but no sane amount used to be added to the tab for nothing.
    QTest::newRow("price not a number") << R"({"id": 4, "item_type": "Product", "amount": "x", "available": "2.5"})"
                                        << false << "Preço inválido (2.5)";
    QTest::newRow("negative price") << R"({"id": 10, "item_type": "Service", "amount": "-80.00"})" << false
                                    << "Preço inválido (-)";
    // 1e308 is still a finite double, but a hundred times that, its value in cents, is past the
    // largest double of about 1.8e308.
    QTest::newRow("largest real price") << R"({"id": 11, "item_type": "Service", "amount": 1e308})" << false
                                        << "Preço inválido (-)";
    // Zero is a valid price. Only a negative, unreadable or excessive amount is refused.
    QTest::newRow("zero price") << R"({"id": 12, "item_type": "Service", "amount": "0.00"})" << true << "R$ 0.00 (-)";
    // One component at 0 blocks the whole combo, whatever the others have. In the next row a
    // component with no stock stated blocks it in the same way.
    QTest::newRow("combo with a component at 0")
        << R"({"id": 5, "item_type": "Combo", "items": [{"available": 3}, {"available": "0"}]})" << false
        << "R$ 0.00 (-)";
    QTest::newRow("combo with a component without stock")
        << R"({"id": 6, "item_type": "Combo", "items": [{"available": 3}, {}]})" << false << "R$ 0.00 (-)";
    QTest::newRow("combo in stock") << R"({"id": 7, "item_type": "Combo", "items": [{"available": 1}]})" << true
                                    << "R$ 0.00 (-)";
    // With no components listed there is nothing to run out, so the combo can be chosen.
    QTest::newRow("combo without components") << R"({"id": 8, "item_type": "Combo"})" << true << "R$ 0.00 (-)";
    // Stock is not held against an item without a type, though it is still shown.
    QTest::newRow("no type") << R"({"id": 9, "available": 0})" << true << "R$ 0.00 (0.0)";
}

void TestEditTabDialog::pickerAvailability()
{
    QFETCH(QString, item);
    QFETCH(bool, available);
    QFETCH(QString, price);

    const CatalogueItem entry = editTabItem(item.toUtf8().constData());
    QCOMPARE(TabItemPicker::isSelectable(entry), available);
    // The picker is built on its own, without a dialog or a back-end: rows and flags depend only
    // on the items handed in. The row's enabled flag has to agree with isSelectable().
    TabItemPicker shown({entry});
    watchTabPickerList(&shown);
    QCOMPARE(shown.list()->item(0)->flags().testFlag(Qt::ItemIsEnabled), available);
    // The row carries its texts in roles of its own: the price line at UserRole + 3 and the name
    // at UserRole + 1. None of the items has a name, so each shows the substitute text.
    QCOMPARE(shown.list()->item(0)->data(Qt::UserRole + 3).toString(), price);
    QCOMPARE(shown.list()->item(0)->data(Qt::UserRole + 1).toString(), QStringLiteral("Sem nome"));
}

void TestEditTabDialog::pickerRefusesAndChooses()
{
    EditTabDialog* dialog = open();
    child<QPushButton>(dialog, "addItemButton")->click();
    QTRY_VERIFY(picker());
    QPointer<TabItemPicker> shown = picker();
    watchTabPickerList(shown);
    // Row 1 is the product with no stock. The refusal shows a snackbar, leaves the picker open and
    // adds nothing to the tab.
    shown->trySelect(1);
    QCOMPARE(snackbar("snackbarTitleLabel"), QStringLiteral("Indisponível"));
    QCOMPARE(snackbar("snackbarMessageLabel"), QStringLiteral("Este item não possui estoque suficiente."));
    QVERIFY(shown);
    QCOMPARE(dialog->entries().size(), size_t(2));

    // A click on the greyed row does nothing either.
    QListWidget* list = shown->list();
    // Item views take mouse events on their viewport, and visualItemRect() is in its coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QVERIFY(shown);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTRY_VERIFY(!shown);
    QTRY_COMPARE(dialog->entries().size(), size_t(3));
    // The new line starts from the catalogue, with quantity 1 and the amount "7.50" as 7.5. It
    // stays off the tab until a save posts it.
    const EditTabDialog::Entry& added = dialog->entries().back();
    QCOMPARE(added.itemId, std::optional<qint64>(20));
    QCOMPARE(added.name, QStringLiteral("Barba"));
    QCOMPARE(added.quantity, qint64(1));
    QCOMPARE(added.unitPrice, 7.5);
    QVERIFY(!added.onTab);

    child<QPushButton>(dialog, "addItemButton")->click();
    QTRY_VERIFY(picker());
    // Closing the picker without a choice leaves the lines as they were.
    child<QPushButton>(picker(), "pickerCloseButton")->click();
    QTRY_VERIFY(!picker());
    QCOMPARE(dialog->entries().size(), size_t(3));
}

void TestEditTabDialog::screenshots()
{
    // Makes pictures for a person to look at, so it is skipped unless a target directory is given.
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    m_root->resize(1400, 800);
    EditTabDialog* dialog = open();
    addThroughPicker(dialog, 0, QStringLiteral("12,50"), QStringLiteral("2"));
    // Only for the pictures: lets the last repaint land; nothing to wait on.
    QTest::qWait(100);
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("edit_tab_dialog.png"))));
    child<QPushButton>(dialog, "addItemButton")->click();
    QTRY_VERIFY(picker());
    watchTabPickerList(picker());
    // As above.
    QTest::qWait(100);
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("edit_tab_picker.png"))));
}

// Supplies main() with a GUI application. The include after it brings in the meta-object code,
// which is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestEditTabDialog)
#include "tst_edit_tab_dialog.moc"
