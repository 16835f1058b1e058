/*
 * Drives the item picker dialog in a real window, against a fake backend that serves the catalogue
 * at /items. open() registers the reply, shows the dialog through Navigator and normally waits for
 * the list. The tests then type in the search field, press the type chips or call click(), which
 * gets a button's place from ItemRowDelegate::geometry() because the rows are painted and hold no
 * button widgets. Results are read from the model, the empty-state label, painted pixels and the
 * callbacks. entryRules() needs no dialog and asks ItemRules directly.
 */
#include "app/helpers/item_rules.h"
#include "app/widgets/pickers/item_picker.h"
#include "app/widgets/pickers/item_row_delegate.h"
#include "platform/app_settings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/network_image.h"
#include "platform/ui/root_window.h"
#include "platform/ui/theme.h"
#include "support/gui_helpers.h"
#include "test_helpers.h"

#include <QAbstractItemModelTester>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using Part = ItemRowDelegate::Part;

namespace {

// Keys in extra replace the defaults of the same name, so {"amount", "-80.00"} takes the place of
// "10.00". The price is text by default, so reading it as a number is part of what the tests
// cover.
Json entry(qint64 id, const char* name, const char* type, Json extra = Json::object())
{
    Json item = {{"id", id}, {"name", name}, {"item_type", type}, {"amount", "10.00"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        item[it.key()] = it.value();
    return item;
}

// Pushed one by one so that the result is an array for certain: a braced list given to Json turns
// into an object when each of its elements is a pair starting with a string.
Json components(std::initializer_list<Json> list)
{
    Json array = Json::array();
    for (const Json& component : list)
        array.push_back(component);
    return array;
}

CatalogueItem read(const Json& item) { return CatalogueItem::fromJson(item); }

// Typed key by key; keys without an ASCII code go in as the keyboard's input method would put them.
void type(QLineEdit* edit, const QString& text)
{
    // The field's text changes with each character, so the filter has to cope with every prefix on
    // the way to the full text.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            edit->insert(QString(c));
    }
}

} // namespace

class TestItemPicker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void entryRules_data();
    void entryRules();
    void stepperClicks_data();
    void stepperClicks();
    void doubleTapOnPlusCountsTwice();
    void stepperAndAddColoursFollowTheQuantity_data();
    void stepperAndAddColoursFollowTheQuantity();
    void unavailableEntryIsInertButItsComboDetailsOpen();
    void search_data();
    void search();
    void typingOnNarrowsAndBackspaceWidens();
    void keystrokeRepaintsNothingBehindTheDialog();
    void largeCatalogueKeepsItsOrderAndSearches();
    void typeChipsNarrowTheSearch();
    void quantitySurvivesASearch();
    void quantitiesAreKeptPerEntry();
    void addBuildsOneSaleRowAndCloses();
    void unreadablePriceShowsAndAddsAsZero();
    void pickModeCallsBackAndStaysOpen();
    void failedFetchLooksLikeAnEmptyCatalogue();
    void textTypedBeforeTheListArrivesFiltersIt();
    void oneFetchPerOpening();
    void screenshots();

private:
    // held: the catalogue waits for releaseHeld(); else it is in when this returns.
    ItemPicker* open(const Json& items, ItemPicker::OnPick onPick = {}, bool held = false);
    QStringList shownNames(ItemPicker* picker) const;
    QRect partRect(ItemPicker* picker, int row, Part part) const;
    void click(ItemPicker* picker, int row, Part part);
    QLabel* emptyLabel(ItemPicker* picker) const
    {
        return picker->findChild<QLabel*>(QStringLiteral("emptyStateLabel"));
    }

    // Holds the fake backend and the signed-in session; made anew for each test and data row.
    std::unique_ptr<BackendFixture> m_fx;
    // A QPointer, so it turns null if the window is deleted.
    QPointer<RootWindow> m_root;
    QTemporaryDir m_cache;
};

void TestItemPicker::init()
{
    m_fx = std::make_unique<BackendFixture>();
    // The address comes from the fixture's backend, so the fixture has to exist first. It is set
    // before the window opens and before the sign-in.
    AppSettings::current().apiUrl = m_fx->backend.apiUrl();
    m_root = GuiHelpers::showRoot();
    m_fx->signIn(QStringLiteral("tok"), 3);
    // The loader is one for the whole program, so what an earlier test left in its memory is
    // cleared here.
    NetworkImageLoader::instance().clearMemoryForTests(m_cache.path());
}

void TestItemPicker::cleanup()
{
    // The window goes while the backend still stands, so the widgets in it do not outlive the
    // server they were talking to.
    delete m_root;
    m_fx.reset();
}

namespace {
// Qt's model contract, checked from before the catalogue arrives.
void checkModel(QAbstractItemModel* model)
{
    // The tester is a child of the model and is deleted with it. In QtTest mode a broken model
    // rule counts as a failure of the running test.
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}
} // namespace

ItemPicker* TestItemPicker::open(const Json& items, ItemPicker::OnPick onPick, bool held)
{
    FakeBackend::Reply reply(200, json::dump(Json {{"items", items}}));
    reply.hang = held;
    // In place before the picker exists, so the request finds its reply whichever step of the
    // opening sends it.
    m_fx->backend.on("GET", QStringLiteral("/items"), reply);
    // An empty onPick gives the selling mode, with stepper and add button; a callback gives the
    // pick mode.
    auto* picker = new ItemPicker(std::move(onPick));
    checkModel(picker->model());
    Navigator::instance().showDialog(picker);
    if (!held) {
        // A list that never arrives fails the test's own checks.
        if (!QTest::qWaitFor([picker] { return !picker->isLoading(); }, TestWaits::limitMs))
            qWarning("the catalogue did not arrive");
        // The rows must be laid out for clicks to land on them.
        QCoreApplication::processEvents();
    }
    // With held set, the picker comes back still loading, and its model has no catalogue rows to
    // click yet.
    return picker;
}

// Read in row order, so a comparison with the expected names checks the order as well as the
// selection.
QStringList TestItemPicker::shownNames(ItemPicker* picker) const
{
    QStringList names;
    for (int row = 0; row < picker->model()->rowCount(); ++row)
        names << picker->model()->index(row).data().toString();
    return names;
}

QRect TestItemPicker::partRect(ItemPicker* picker, int row, Part part) const
{
    // visualRect() answers in the viewport's coordinates, which is why click() and the pixel grabs
    // work on the viewport and not on the list view.
    const QRect rowRect = picker->listView()->visualRect(picker->model()->index(row));
    const bool combo = picker->model()->itemAt(row).itemType == QStringLiteral("Combo");
    // The arguments must match the row: a stepper only outside pick mode, and a details button
    // only for a combo.
    const auto g = ItemRowDelegate::geometry(rowRect, !picker->isPickMode(), combo);
    switch (part) {
    case Part::Minus:
        return g.minus;
    case Part::Plus:
        return g.plus;
    case Part::Add:
        return g.add;
    case Part::Combo:
        return g.combo;
    case Part::Row:
        // The text area stands for the row, so the click lands clear of the buttons.
        return g.text;
    case Part::None:
        break;
    }
    // A null rectangle is not valid, and click() takes that as a part the row does not have.
    return QRect();
}

void TestItemPicker::click(ItemPicker* picker, int row, Part part)
{
    const QRect rect = partRect(picker, row, part);
    // On failure QVERIFY2 returns from click() only. The calling test runs on, but it is already
    // marked as failed.
    QVERIFY2(rect.isValid(), "the row has no such part");
    QTest::mouseClick(picker->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// Each row gives a catalogue record and what ItemRules should say of it. A sellable entry starts
// at 1 and an unsellable one at 0, where neither stepper button works.
void TestItemPicker::entryRules_data()
{
    QTest::addColumn<Json>("item");
    QTest::addColumn<bool>("available");
    QTest::addColumn<int>("initial");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<int>("cap"); // where "+" stops; 1000 for never
    QTest::addColumn<bool>("minusAtInitial");

    // A service has no stock, so the count runs to the loop's own limit of 1000. Minus is refused
    // at 1 because a service does not go below that.
    QTest::newRow("service") << entry(1, "Corte", "Service") << true << 1 << QString() << 1000 << false;
    QTest::newRow("stock 3") << entry(2, "Gel", "Product", {{"available", 3}}) << true << 1 << "3 em estoque" << 3
                             << true;
    // The stock is compared unrounded: at 2 the "+" still works.
    QTest::newRow("stock 2.7") << entry(3, "Cera", "Product", {{"available", 2.7}}) << true << 1 << "2 em estoque" << 3
                               << true;
    // A badge alone does not mean the entry can be sold: "3 em estoque" comes with an available
    // entry, "Sem estoque" with one that is not.
    QTest::newRow("stock 0") << entry(4, "Pomada", "Product", {{"available", 0}}) << false << 0 << "Sem estoque" << 0
                             << false;
    // A product that names no stock is treated as one with stock 0.
    QTest::newRow("stock absent") << entry(5, "Tônico", "Product") << false << 0 << "Sem estoque" << 0 << false;
    // The scarcest component sets the limit: of 5 and 2 the combo can be sold twice.
    QTest::newRow("combo 5 and 2") << entry(
        6, "Dia", "Combo", {{"items", components({{{"available", 5}}, {{"available", 2}}})}})
                                   << true << 1 << "Disponível" << 2 << true;
    // One component at 0 is enough to make the whole combo unavailable, however many there are of
    // the others.
    QTest::newRow("combo component at 0")
        << entry(7, "Noite", "Combo", {{"items", components({{{"available", 5}}, {{"available", 0}}})}}) << false << 0
        << "Indisponível" << 0 << false;
    // A component without a stock figure counts as 0 and blocks the combo.
    QTest::newRow("combo component without stock")
        << entry(8, "Tarde", "Combo", {{"items", components({{{"available", 5}}, {{"name", "x"}}})}}) << false << 0
        << "Indisponível" << 0 << false;
    // With no components there is no smallest stock to take, and the count stops at 999 instead.
    // Unlike a service, a combo may go down to 0, so minus works at 1.
    QTest::newRow("combo without components") << entry(9, "Vazio", "Combo") << true << 1 << "Disponível" << 999 << true;
    QTest::newRow("combo with an empty list")
        << entry(10, "Lista", "Combo", {{"items", Json::array()}}) << true << 1 << "Disponível" << 999 << true;
    // A type other than the three known ones cannot be sold, and no badge says why.
    QTest::newRow("other type") << entry(11, "Vale", "Gift") << false << 0 << QString() << 0 << false;
    // A price present but no sane amount used to be sold for nothing.
    const QString invalid = QStringLiteral("Preço inválido");
    QTest::newRow("negative price") << entry(12, "Corte", "Service", {{"amount", "-80.00"}}) << false << 0 << invalid
                                    << 0 << false;
    QTest::newRow("largest real price") << entry(13, "Corte", "Service", {{"amount", 1e308}}) << false << 0 << invalid
                                        << 0 << false;
    // The stock of 3 would allow a sale, but the price decides first, and its badge takes the
    // place of the one for stock.
    QTest::newRow("NaN price") << entry(14, "Gel", "Product", {{"amount", "NaN"}, {"available", 3}}) << false << 0
                               << invalid << 0 << false;
    QTest::newRow("price beyond any amount")
        << entry(15, "Dia", "Combo", {{"amount", "9.3e18"}}) << false << 0 << invalid << 0 << false;
    // 400 digits are beyond the range of a double, which ends near 1.8e308.
    QTest::newRow("400-digit price") << entry(16, "Corte", "Service", {{"amount", std::string(400, '9')}}) << false << 0
                                     << invalid << 0 << false;
    QTest::newRow("price not a number") << entry(17, "Corte", "Service", {{"amount", "oitenta"}}) << false << 0
                                        << invalid << 0 << false;
    // A courtesy, or an item sent without a price, stays sellable.
    QTest::newRow("zero price") << entry(18, "Corte", "Service", {{"amount", "0.00"}}) << true << 1 << QString() << 1000
                                << false;
    // entry() puts in a price each time, so it has to be taken out again to get a record without
    // one.
    Json unpriced = entry(19, "Corte", "Service");
    unpriced.erase("amount");
    QTest::newRow("no price") << unpriced << true << 1 << QString() << 1000 << false;
}

void TestItemPicker::entryRules()
{
    QFETCH(Json, item);
    QFETCH(bool, available);
    QFETCH(int, initial);
    QFETCH(QString, badge);
    QFETCH(int, cap);
    QFETCH(bool, minusAtInitial);

    const CatalogueItem record = read(item);
    QCOMPARE(ItemRules::isAvailable(record), available);
    QCOMPARE(ItemRules::initialQuantity(record), initial);
    const auto shownBadge = ItemRules::availabilityBadge(record);
    // There may be no badge at all; that is compared as an empty text, as the data rows write it.
    QCOMPARE(shownBadge ? shownBadge->text : QString(), badge);
    QCOMPARE(ItemRules::canDecrement(record, initial), minusAtInitial);
    // Counts up from the initial quantity as repeated taps on plus would. For stock 2.7 it goes 1,
    // 2, 3 and stops, as 3 is no longer below 2.7. The bound of 1000 ends the loop for entries
    // without a ceiling.
    int quantity = initial;
    while (quantity < 1000 && ItemRules::canIncrement(record, quantity))
        ++quantity;
    QCOMPARE(quantity, cap);
}

// Expected values count from the starting quantity: a service at 1 with six plus clicks ends at 7.
void TestItemPicker::stepperClicks_data()
{
    QTest::addColumn<Json>("item");
    QTest::addColumn<int>("plusClicks");
    QTest::addColumn<int>("minusClicks");
    QTest::addColumn<int>("expected");

    // The first minus is already refused at 1, and so are the other two.
    QTest::newRow("service keeps at least 1") << entry(1, "Corte", "Service") << 0 << 3 << 1;
    QTest::newRow("service has no ceiling") << entry(1, "Corte", "Service") << 6 << 0 << 7;
    // Five clicks from 1 would give 6; the clicks past 3 have no effect.
    QTest::newRow("stock 3 stops at 3") << entry(2, "Gel", "Product", {{"available", 3}}) << 5 << 0 << 3;
    QTest::newRow("stock 2.7 stops at 3") << entry(3, "Cera", "Product", {{"available", 2.7}}) << 5 << 0 << 3;
    // The first minus takes the product from 1 to 0, and the second must not make it -1.
    QTest::newRow("product down to 0") << entry(2, "Gel", "Product", {{"available", 3}}) << 0 << 2 << 0;
    QTest::newRow("stock 0 stays at 0") << entry(4, "Pomada", "Product", {{"available", 0}}) << 2 << 0 << 0;
    // Unlike a single product, whose 2.7 lets the count reach 3, a combo rounds its smallest stock
    // down: 2.9 stops it at 2.
    QTest::newRow("combo stops at its smallest stock")
        << entry(6, "Dia", "Combo", {{"items", components({{{"available", 5}}, {{"available", 2.9}}})}}) << 4 << 0 << 2;
}

void TestItemPicker::stepperClicks()
{
    QFETCH(Json, item);
    QFETCH(int, plusClicks);
    QFETCH(int, minusClicks);
    QFETCH(int, expected);

    // A catalogue of one entry, so the item under test is in row 0.
    ItemPicker* picker = open(Json::array({item}));
    for (int i = 0; i < plusClicks; ++i)
        click(picker, 0, Part::Plus);
    for (int i = 0; i < minusClicks; ++i)
        click(picker, 0, Part::Minus);
    QCOMPARE(picker->model()->quantityAt(0), expected);
}

void TestItemPicker::stepperAndAddColoursFollowTheQuantity_data()
{
    QTest::addColumn<Json>("item");
    QTest::addColumn<int>("plusClicks");
    QTest::addColumn<int>("minusClicks");
    QTest::addColumn<QColor>("minus");
    QTest::addColumn<QColor>("plus");
    QTest::addColumn<QColor>("add");
    // Grey marks a button that does nothing in the present state; the two colours below mark the
    // working ones.
    const QColor grey(0xE0, 0xE0, 0xE0);
    const QColor green(0x2E, 0x7D, 0x32);
    const QColor primary = Theme::primary;
    // In this order the same buttons change state from row to row, as the rows painted before them stay kept.
    QTest::newRow("service at one") << entry(1, "Corte", "Service") << 0 << 0 << grey << primary << green;
    // From 1, one plus reaches the stock of 2: plus turns grey, while minus and add still work.
    QTest::newRow("stock at its cap") << entry(2, "Gel", "Product", {{"available", 2}}) << 1 << 0 << primary << grey
                                      << green;
    // One minus from 1 leaves 0: there is nothing to take away or add, so only plus keeps its
    // colour.
    QTest::newRow("down to zero") << entry(3, "Cera", "Product", {{"available", 3}}) << 0 << 1 << grey << primary
                                  << grey;
    QTest::newRow("back up") << entry(4, "Pomada", "Product", {{"available", 3}}) << 1 << 0 << primary << primary
                             << green;
}

// The buttons are painted from kept pixmaps: each state must show its own colour.
void TestItemPicker::stepperAndAddColoursFollowTheQuantity()
{
    QFETCH(Json, item);
    QFETCH(int, plusClicks);
    QFETCH(int, minusClicks);
    QFETCH(QColor, minus);
    QFETCH(QColor, plus);
    QFETCH(QColor, add);
    ItemPicker* picker = open(Json::array({item}));
    const int start = picker->model()->quantityAt(0);
    for (int i = 0; i < plusClicks; ++i)
        click(picker, 0, Part::Plus);
    for (int i = 0; i < minusClicks; ++i)
        click(picker, 0, Part::Minus);
    // No click in these rows goes past a limit, so the plain sum holds: for "back up" 1 + 1 - 0 =
    // 2. A click that missed its button shows up here and not as a puzzling colour below.
    QCOMPARE(picker->model()->quantityAt(0), start + plusClicks - minusClicks);
    const auto colourAt = [&](Part part) {
        const QRect rect = partRect(picker, 0, part);
        // Clear of the icon and the label, well inside the rounded edge.
        const QPoint at(rect.left() + 5, rect.center().y());
        // Taken from a fresh grab of the viewport each time, so the pixel is what the delegate
        // paints for the present quantity.
        return picker->listView()->viewport()->grab().toImage().pixelColor(at);
    };
    // Only the first colour is waited for; once the row shows its new state, the other two are
    // compared at once.
    QTRY_COMPARE(colourAt(Part::Minus), minus);
    QCOMPARE(colourAt(Part::Plus), plus);
    QCOMPARE(colourAt(Part::Add), add);
}

// A quick second tap arrives as a double-click event and must still count. The quantity goes from
// 1 to 2 with the first click, and the press, double-click and release that follow add exactly one
// more.
void TestItemPicker::doubleTapOnPlusCountsTwice()
{
    ItemPicker* picker = open(Json::array({entry(1, "Corte", "Service")}));
    const QPoint at = partRect(picker, 0, Part::Plus).center();
    QWidget* viewport = picker->listView()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(picker->model()->quantityAt(0), 3);
}

void TestItemPicker::unavailableEntryIsInertButItsComboDetailsOpen()
{
    // Its one component is at 0, which makes the combo unavailable. The product beside it names no
    // stock and is unavailable too.
    const Json combo = entry(7, "Noite", "Combo", {{"items", components({{{"available", 0}}})}});
    QList<Json> added;
    QList<qint64> detailed;
    QPointer<ItemPicker> picker = open(Json::array({combo, entry(4, "Pomada", "Product")}));
    // The callbacks write to lists in this test, so each row added and each details request can be
    // counted.
    picker->setAddRow([&](Json row) { added << row; });
    picker->setShowComboDetails([&](const CatalogueItem& item) { detailed << item.id.value_or(-1); });

    // Neither the stepper, nor the add button, nor a tap on the text may act on an unavailable
    // entry, be it a combo or a product.
    for (int row : {0, 1}) {
        click(picker, row, Part::Plus);
        click(picker, row, Part::Add);
        click(picker, row, Part::Row);
        QCOMPARE(picker->model()->quantityAt(row), 0);
    }
    click(picker, 0, Part::Combo);
    // Asking for the details must not close the picker.
    QVERIFY(picker);
    const QPoint at = partRect(picker, 0, Part::Combo).center();
    QWidget* viewport = picker->listView()->viewport();
    // Sent by hand, as Qt would send it after the pointer has rested on the button, so there is no
    // need to wait for the tooltip delay.
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &help);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Ver itens do combo"));
    QVERIFY(added.isEmpty());
    // Exactly one request, for entry 7: the earlier taps on the combo's text did not open the
    // details as well.
    QCOMPARE(detailed, QList<qint64> {7});
}

void TestItemPicker::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    // "12" is found inside the id 312 and inside the name "Kit 12 peças", whose own id is 5.
    QTest::newRow("digits of an id") << "12" << QStringList {"Escova", "Kit 12 peças"};
    QTest::newRow("capitals") << "CORTE" << QStringList {"corte masculino"};
    QTest::newRow("small letters") << "corte" << QStringList {"corte masculino"};
    // Case is ignored but accents are not: "cafe" does not find "Café".
    QTest::newRow("accents count") << "cafe" << QStringList {};
    QTest::newRow("with the accent") << "café" << QStringList {"Café"};
    QTest::newRow("no match") << "xyz" << QStringList {};
}

void TestItemPicker::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);

    ItemPicker* picker
        = open(Json::array({entry(312, "Escova", "Service"), entry(5, "Kit 12 peças", "Product", {{"available", 1}}),
            entry(7, "corte masculino", "Service"), entry(8, "Café", "Product"), entry(9, "Barba", "Service")}));
    type(picker->searchEdit(), query);
    QCOMPARE(shownNames(picker), expected);
    // The label shows exactly when no row is left.
    QCOMPARE(emptyLabel(picker)->isVisible(), expected.isEmpty());
    if (expected.isEmpty())
        QCOMPARE(emptyLabel(picker)->text(), QStringLiteral("Nenhum item encontrado"));

    picker->searchEdit()->clear();
    // All five come back, "Café" among them, which has no stock: unavailable entries are listed
    // too.
    QCOMPARE(shownNames(picker).size(), 5);
    QVERIFY(!emptyLabel(picker)->isVisible());
}

void TestItemPicker::typingOnNarrowsAndBackspaceWidens()
{
    ItemPicker* picker = open(Json::array({entry(12, "Corte", "Service"), entry(7, "Corte masculino 12", "Service"),
        entry(8, "Barba", "Service"), entry(120, "Kit", "Product", {{"available", 1}})}));
    QLineEdit* edit = picker->searchEdit();
    QTest::keyClicks(edit, QStringLiteral("corte m"));
    QCOMPARE(shownNames(picker), QStringList {"Corte masculino 12"});
    // Two steps back turn "corte m" into "corte", and "Corte" has to return. Searching only among
    // the rows still shown would lose it.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    QCOMPARE(shownNames(picker), (QStringList {"Corte", "Corte masculino 12"}));
    // A longer text that holds the last one anywhere, not only at its start.
    edit->setText(QStringLiteral("rte"));
    edit->setText(QStringLiteral("corte"));
    QCOMPARE(shownNames(picker), (QStringList {"Corte", "Corte masculino 12"}));
    // Digits are looked for in ids and names alike, narrowing or not.
    edit->setText(QStringLiteral("1"));
    edit->setText(QStringLiteral("12"));
    // "Corte" matches by its id 12, "Corte masculino 12" by its name, and "Kit" by its id 120.
    QCOMPARE(shownNames(picker), (QStringList {"Corte", "Corte masculino 12", "Kit"}));
    edit->setText(QStringLiteral("120"));
    QCOMPARE(shownNames(picker), QStringList {"Kit"});
    // From "120" back to "12", the two entries dropped a moment ago must appear again.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(shownNames(picker), (QStringList {"Corte", "Corte masculino 12", "Kit"}));
}

namespace {
// Names the widgets that get a paint event, inside one widget and outside it.
class PaintWatch : public QObject {
public:
    // The widget is not owned and must outlive the watch, because each paint event is compared
    // with it.
    explicit PaintWatch(QWidget* inside)
        : m_inside(inside)
    {
        // On the application object the filter sees the events of all widgets, including those
        // created later.
        qApp->installEventFilter(this);
    }
    // Removed by hand so that nothing is recorded once the test is done with the watch.
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type test comes before the cast below, since windows and other plain objects pass
        // through here too.
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // isAncestorOf() is false for the widget itself, hence the separate comparison.
            const bool inside = widget == m_inside || m_inside->isAncestorOf(widget);
            (inside ? paintedInside : paintedOutside).insert(widget);
        }
        // The watch only takes notes; returning true would keep the paint from reaching the
        // widget.
        return false;
    }

    QSet<QWidget*> paintedInside;
    QSet<QWidget*> paintedOutside;

private:
    QWidget* m_inside;
};
} // namespace

// A keystroke repaints the field, the list and its bar, and nothing of the dialog layer or the screen behind it:
// a see-through field or bar had Qt repaint, under them, every widget down to the screen behind on every key.
void TestItemPicker::keystrokeRepaintsNothingBehindTheDialog()
{
    Json items = Json::array();
    // Forty rows are more than the list can show, so the scroll bar appears and its range changes
    // with the filter.
    for (int i = 1; i <= 40; ++i)
        items.push_back(entry(i, ("Corte " + std::to_string(i)).c_str(), "Service"));
    ItemPicker* picker = open(items);
    QLineEdit* edit = picker->searchEdit();
    QWidget* rows = picker->listView()->viewport();
    QScrollBar* bar = picker->listView()->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    // The field is never emptied below: the clear button's fade in and out is Qt's own, and repaints under it.
    edit->setText(QStringLiteral("Corte "));
    // The clear button is a tool button inside the field. The wait below ends once it is fully
    // faded in, so its animation adds no repaints during the count.
    const QList<QToolButton*> fieldButtons = edit->findChildren<QToolButton*>();
    QTRY_VERIFY(std::all_of(fieldButtons.begin(), fieldButtons.end(),
        [](QToolButton* button) { return !button->isVisible() || button->property("opacity").toReal() >= 1.0; }));
    // A field behind the dialog with the focus would blink its cursor there.
    QTRY_VERIFY(edit->hasFocus());
    QCoreApplication::sendPostedEvents(m_root, QEvent::UpdateRequest); // paints due before the keys
    // Set up after all the waiting, so only the repaints that the keys cause are recorded.
    PaintWatch watch(picker);
    // Each key changes the rows shown and the bar's range: 11, 40, 11 and 40 rows.
    for (const int key : {int(Qt::Key_1), int(Qt::Key_Backspace), int(Qt::Key_2), int(Qt::Key_Backspace)}) {
        // Only the inner set is emptied, so each key has to repaint the list anew. The outer set
        // keeps growing, and one stray repaint from any of the four keys is still there at the
        // end.
        watch.paintedInside.clear();
        QTest::keyClick(edit, Qt::Key(key));
        QTRY_VERIFY(watch.paintedInside.contains(rows) && watch.paintedInside.contains(bar));
        QVERIFY(watch.paintedInside.contains(edit));
    }
    QCOMPARE(shownNames(picker).size(), 40);
    QStringList behind;
    // Class and object names go into the failure message, so it tells which widget was repainted.
    for (QWidget* widget : std::as_const(watch.paintedOutside))
        behind << QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
    QVERIFY2(behind.isEmpty(), qPrintable(behind.join(QStringLiteral(", "))));
}

// Made ready on a worker, a large catalogue reads as a small one does.
void TestItemPicker::largeCatalogueKeepsItsOrderAndSearches()
{
    Json items = Json::array();
    QStringList names;
    // Types alternate, and the products carry no stock, so half of the list is unavailable and
    // must still be listed and found.
    for (int i = 1; i <= 3000; ++i) {
        names.append(QStringLiteral("Item %1").arg(i));
        items.push_back(entry(i, names.back().toUtf8().constData(), i % 2 ? "Service" : "Product"));
    }
    ItemPicker* picker = open(items);
    QCOMPARE(shownNames(picker), names);
    // Typed in small letters. Item 299 and the ten from 2990 to 2999 hold the text, and they must
    // keep the catalogue's order.
    type(picker->searchEdit(), QStringLiteral("item 299"));
    QCOMPARE(shownNames(picker),
        (QStringList {"Item 299", "Item 2990", "Item 2991", "Item 2992", "Item 2993", "Item 2994", "Item 2995",
            "Item 2996", "Item 2997", "Item 2998", "Item 2999"}));
}

void TestItemPicker::typeChipsNarrowTheSearch()
{
    ItemPicker* picker = open(Json::array({entry(1, "Corte", "Service"), entry(2, "Gel", "Product", {{"available", 1}}),
        entry(3, "Dia de corte", "Combo"), entry(4, "Barba", "Service")}));
    picker->findChild<QPushButton*>(QStringLiteral("chipServiceButton"))->click();
    QCOMPARE(shownNames(picker), (QStringList {"Corte", "Barba"}));
    // Chip and text must both match: "Dia de corte" holds the word but is a combo, so it stays
    // out.
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("corte"));
    QCOMPARE(shownNames(picker), QStringList {"Corte"});
    // The chip already selected filters again too.
    auto* all = picker->findChild<QPushButton*>(QStringLiteral("chipTodosButton"));
    all->click();
    all->click();
    // The second click must not uncheck the chip, or no type would be selected.
    QVERIFY(all->isChecked());
    QCOMPARE(shownNames(picker), (QStringList {"Corte", "Dia de corte"}));
    picker->findChild<QPushButton*>(QStringLiteral("chipComboButton"))->click();
    // Emptying the field lifts only the text filter; the combo chip still holds the list to one
    // entry.
    picker->searchEdit()->clear();
    QCOMPARE(shownNames(picker), QStringList {"Dia de corte"});
}

void TestItemPicker::quantitySurvivesASearch()
{
    ItemPicker* picker = open(Json::array({entry(1, "Corte", "Service"), entry(2, "Barba", "Service")}));
    // Two clicks take "Barba" from 1 to 3 before the search hides it.
    click(picker, 1, Part::Plus);
    click(picker, 1, Part::Plus);
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("corte"));
    QCOMPARE(shownNames(picker), QStringList {"Corte"});
    picker->searchEdit()->clear();
    QCOMPARE(shownNames(picker).at(1), QStringLiteral("Barba"));
    // The quantity belongs to the entry, not to its place in the list, so it is still there when
    // the row returns.
    QCOMPARE(picker->model()->quantityAt(1), 3);
}

void TestItemPicker::quantitiesAreKeptPerEntry()
{
    // A product and a service may share an id; the stepper of one must not move the other.
    ItemPicker* picker
        = open(Json::array({entry(5, "Gel", "Product", {{"available", 9}}), entry(5, "Corte", "Service")}));
    click(picker, 1, Part::Plus);
    QCOMPARE(picker->model()->quantityAt(0), 1);
    QCOMPARE(picker->model()->quantityAt(1), 2);
}

void TestItemPicker::addBuildsOneSaleRowAndCloses()
{
    // The sale row takes its fields from this record, so it carries a stock and a courtesy id that
    // can be followed into the result.
    const Json items = Json::array(
        {entry(2, "Gel", "Product", {{"available", 8.0}, {"courtesy_id", 40}}), entry(1, "Corte", "Service")});
    QList<Json> added;
    QPointer<ItemPicker> picker = open(items);
    picker->setAddRow([&](Json row) { added << row; });
    // From 1 to 2, so that the quantity and the subtotal below differ from the defaults.
    click(picker, 0, Part::Plus);
    click(picker, 0, Part::Add);

    QCOMPARE(added.size(), 1);
    // The price arrives as the text "10.00" and leaves as the number 10.0, and the subtotal is 2 ×
    // 10.0 = 20.0. courtesy_id goes out as courtesy, and items is null because a product has no
    // components.
    const Json expected = {{"name", "Gel"}, {"quantity", 2}, {"amount", 10.0}, {"item_id", 2}, {"item_type", "Product"},
        {"discount", 0.0}, {"subtotal", 20.0}, {"point", 0}, {"courtesy", 40}, {"discount_reason", ""},
        {"available", 8.0}, {"items", nullptr}};
    // Compared as text because Json takes 2 and 2.0 as equal, while their dumps differ. A failure
    // also prints both rows in full.
    QCOMPARE(QString::fromStdString(added.first().dump()), QString::fromStdString(expected.dump()));
    // The QPointer turns null when the dialog is deleted, which may take a few turns of the event
    // loop after the click.
    QTRY_VERIFY(!picker);

    QPointer<ItemPicker> again = open(items);
    // A new opening starts at 1 again; the 2 chosen before went with the closed picker.
    QCOMPARE(again->model()->quantityAt(0), 1);
    QCOMPARE(again->model()->quantityAt(1), 1);
}

void TestItemPicker::unreadablePriceShowsAndAddsAsZero()
{
    // A price that is no amount used to show "R$ 0,00" and add the combo for nothing: it is inert now.
    const Json combo
        = entry(6, "Dia", "Combo", {{"amount", "abc"}, {"items", components({{{"available", 3}, {"name", "a"}}})}});
    // A copy of the same combo under another id, with the price removed instead of unreadable, so
    // the price is all that sets the two apart.
    Json unpriced = combo;
    unpriced["id"] = 7;
    unpriced.erase("amount");
    QList<Json> added;
    ItemPicker* picker = open(Json::array({combo, unpriced}));
    picker->setAddRow([&](Json row) { added << row; });
    // A dash stands where the price would be, so an unreadable price does not look like a free
    // entry.
    QCOMPARE(picker->model()->priceTextAt(0), QStringLiteral("\u2014"));
    click(picker, 0, Part::Row);
    QVERIFY(added.isEmpty());
    // Without a price it adds at 0; a tap on the entry adds like its button.
    QCOMPARE(picker->model()->priceTextAt(1), QStringLiteral("R$ 0,00"));
    click(picker, 1, Part::Row);
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first()["amount"].get<double>(), 0.0);
    QCOMPARE(added.first()["subtotal"].get<double>(), 0.0);
    // No stock of its own: the row carries 10.0, and the components go along.
    QCOMPARE(added.first()["available"].get<double>(), 10.0);
    // The count is written as size_t because QCOMPARE wants the same type on both sides.
    QCOMPARE(added.first()["items"].size(), size_t(1));
}

void TestItemPicker::pickModeCallsBackAndStaysOpen()
{
    QList<qint64> picked;
    QPointer<ItemPicker> picker = open(Json::array({entry(1, "Corte", "Service"), entry(4, "Pomada", "Product")}),
        [&](const CatalogueItem& item) { picked << item.id.value_or(-1); });
    // In pick mode the row has no stepper, so its rectangle comes back invalid.
    QVERIFY(!partRect(picker, 0, Part::Plus).isValid());
    click(picker, 0, Part::Row);
    click(picker, 1, Part::Row);
    // The tap on "Pomada" gives no callback: it has no stock, and unavailable entries cannot be
    // picked either.
    QCOMPARE(picked, QList<qint64> {1});
    // Lets queued work run first, so a close that the pick had only scheduled would show in the
    // next check.
    QCoreApplication::processEvents();
    QVERIFY(picker && picker->isVisible());
}

void TestItemPicker::failedFetchLooksLikeAnEmptyCatalogue()
{
    // Registered here because open() answers with status 200 in each case.
    m_fx->backend.onJson("GET", QStringLiteral("/items"), 500, Json {{"message", "falhou"}});
    auto* picker = new ItemPicker;
    checkModel(picker->model());
    Navigator::instance().showDialog(picker);
    // Loading must end after an error as well, or the placeholder would stay for good.
    QTRY_VERIFY(!picker->isLoading());
    QVERIFY(emptyLabel(picker)->isVisible());
    // No error is shown: with an empty field the dialog invites the user to type, and once there
    // is text it says that nothing was found.
    QCOMPARE(emptyLabel(picker)->text(), QStringLiteral("Digite para buscar um item"));
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("a"));
    QCOMPARE(emptyLabel(picker)->text(), QStringLiteral("Nenhum item encontrado"));
}

void TestItemPicker::textTypedBeforeTheListArrivesFiltersIt()
{
    // The list used to arrive whole, whatever the field held by then.
    ItemPicker* picker = open(Json::array({entry(1, "Corte", "Service"), entry(2, "Barba", "Service")}), {}, true);
    QVERIFY(picker->isLoading());
    QVERIFY(picker->findChild<QWidget*>(QStringLiteral("shimmerPlaceholder"))->isVisible());
    // The field must take text while the list is still on its way.
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("bar"));
    // Waits until the request has come in, so that there is a held reply to release.
    QTRY_COMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/items")).size(), 1);
    m_fx->backend.releaseHeld();
    QTRY_VERIFY(!picker->isLoading());
    // "Corte" must not show: the filter typed earlier applies to the list as it arrives.
    QCOMPARE(shownNames(picker), QStringList {"Barba"});
}

void TestItemPicker::oneFetchPerOpening()
{
    ItemPicker* picker = open(Json::array({entry(1, "Corte", "Service")}));
    QTest::keyClicks(picker->searchEdit(), QStringLiteral("co"));
    picker->findChild<QPushButton*>(QStringLiteral("chipProductButton"))->click();
    // Typing and chips work on the list already loaded; still one request after both.
    QCOMPARE(m_fx->backend.requestsTo("GET", QStringLiteral("/items")).size(), 1);
}

void TestItemPicker::screenshots()
{
    // Writes pictures for a person to look at and compares nothing, so without a target folder the
    // test is skipped.
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set BRISANEL_SCREENSHOT_DIR to write the screenshots");
    // A fixed size keeps the pictures alike from run to run.
    m_root->resize(1400, 800);
    // Chosen for the layout: a name too long for its row, stock present and used up, a combo that
    // can be sold and one that cannot, and a price above one thousand.
    const Json items = Json::array({entry(1, "Corte masculino", "Service"),
        entry(2, "Pomada modeladora efeito seco com fixação forte e brilho natural para todos os tipos de cabelo",
            "Product", {{"available", 3}}),
        entry(3, "Gel", "Product", {{"available", 0}}),
        entry(4, "Dia da noiva", "Combo", {{"items", components({{{"available", 5}}, {{"available", 2}}})}}),
        entry(5, "Noite", "Combo", {{"items", components({{{"available", 0}}})}}),
        entry(6, "Hidratação", "Service", {{"amount", "1234.5"}})});
    ItemPicker* picker = open(items);
    click(picker, 1, Part::Plus);
    QTRY_COMPARE(picker->model()->quantityAt(1), 2);
    // Leaves the pointer on the fourth row, so the picture shows the hover look too.
    QTest::mouseMove(picker->listView()->viewport(), partRect(picker, 3, Part::Row).center());
    QCoreApplication::processEvents(); // the hover and the layout it asked for are handled before the grab
    QVERIFY(m_root->grab().save(dir + QStringLiteral("/item_picker.png")));
    picker->closeCard();
    // The first dialog must be gone before the second opens, or both would be in the next picture.
    QTRY_VERIFY(Navigator::instance().layers().isEmpty());
    // The callback does nothing; that there is one is enough to switch the picker to pick mode.
    open(items, [](const CatalogueItem&) {});
    QCoreApplication::processEvents(); // the hover and the layout it asked for are handled before the grab
    QVERIFY(m_root->grab().save(dir + QStringLiteral("/item_picker_pick.png")));
}

QTEST_MAIN(TestItemPicker)
#include "tst_item_picker.moc"
