/*
 * Exercises the cash entries screen against a fake back-end: which day it asks for, how each entry
 * is shown, which actions a row offers and what a click on them does. A test sets the reply to the
 * listing first and then opens the screen, which asks at once; rows are read through the table's
 * model, and clicks are aimed at the rectangles the table reports for its actions. Other tests
 * cover deleting with its delayed reload, the empty day, a failed listing and replies that come in
 * late. The register stored locally, 5 unless a test changes it, decides which entries count as
 * open.
 */
#include "app/controllers/cash_entries_controller.h"
#include "app/helpers/route_names.h"
#include "app/services/global_error_dialog.h"
#include "app/views/finance/action_table.h"
#include "app/views/finance/entries_screen.h"
#include "app/views/finance/entries_table.h"
#include "app/views/home/home_page.h"
#include "app/views/sales/sale_details_dialog.h"
#include "app/widgets/date_picker_card.h"
#include "platform/clock.h"
#include "platform/controller_registry.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "platform/ui/theme.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"
#include "support/time_zone.h"

#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

// Test data columns travel as QVariant, so each type used in addColumn() and QFETCH() beyond Qt's
// own has to be declared here.
Q_DECLARE_METATYPE(Json)
using OptionalJson = std::optional<Json>;
Q_DECLARE_METATYPE(OptionalJson)
Q_DECLARE_METATYPE(EntriesModel::Action)

using GuiHelpers::child;
using GuiHelpers::layersWith;

namespace {

// The currency text has a no-break space after "R$"; an ordinary space in the expected text would
// never match.
const QString nbsp = QString(QChar(0x00A0));

// A null operation or an empty cashierId leaves the key out of the record, which is not the same
// as sending null. A sale entry points at sale 70 + id, so entry 7 belongs to sale 77 and entry 1
// to sale 71.
Json entryRecord(int id, std::optional<int> cashierId, const char* operation, bool sale = false)
{
    Json e {{"id", id}, {"amount", "25.5"}, {"note", "Nota"}, {"payment_method_name", "Dinheiro"},
        {"created_by_name", "Ana"}, {"created_at", "2024-05-10T09:05:00.000Z"},
        {"updated_at", "2024-05-10T09:05:00.000Z"}, {"due_date", "2024-05-10"}};
    if (operation)
        e["operation"] = operation;
    if (cashierId)
        e["cashier_id"] = *cashierId;
    if (sale) {
        e["relatable_type"] = "Sale";
        e["relatable_id"] = 70 + id;
    }
    return e;
}

// The envelope the listing is expected in; an empty array stands for a day without entries.
Json entriesReply(const Json& list) { return Json {{"entries", list}}; }

// Just enough of a sale for its details dialog to open. Tests put it under "sale" in the reply to
// /sales/<id>.
Json saleRecord(int id)
{
    return Json {{"id", id}, {"status", "DONE"}, {"total", 25.5}, {"discount", 0},
        {"created_at", "2024-05-10T09:05:00.000"}, {"customer_name", "Cliente"}, {"sale_items", Json::array()},
        {"sale_payments", Json::array()}};
}

// Asks the model, so it gives what the view is told and not what is painted. A row that does not
// exist yields an empty value, which lets callers poll before the reply is in.
QVariant cellData(QTableView* table, int row, int column, int role = Qt::DisplayRole)
{
    return table->model()->index(row, column).data(role);
}

QString cellText(QTableView* table, int row, int column) { return cellData(table, row, column).toString(); }

EntriesModel::Action cellAction(QTableView* table, int row, int column)
{
    return EntriesModel::Action(cellData(table, row, column, EntriesModel::ActionRole).toInt());
}

// Not the number of entries: an empty table still has one row for its message. With a single entry
// expected, wait on filteredItems() instead, since this is 1 before the reply as well.
int rowsOf(QTableView* table) { return table->model()->rowCount(); }

// A left click at the middle of the row's action, where the operator would click it.
void clickAction(EntriesTable* list, int row, EntriesModel::Action action)
{
    // The rectangle is in viewport coordinates, the same that the click uses. An empty one means
    // the row has no such action, and the click is then not made.
    const QRect rect = list->actionRect(row, action);
    QVERIFY2(!rect.isEmpty(), "the row offers no such action");
    QTest::mouseClick(list->table()->viewport(), Qt::LeftButton, {}, rect.center());
}

// For a pause a test waits out and checks was not cut short: well above a reply's time, and little to wait.
constexpr std::chrono::milliseconds entriesPageWatchedPause {400};

} // namespace

// Each test gets its own back-end and window. The clock stands at 10 May 2024, 15:30:12.345, and
// register 5 is the open one.
class TestEntriesScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void opensOnNowAndEveryPickAsksAgain();
    void badgesAndDeleteFollowTheStoredCashier_data();
    void badgesAndDeleteFollowTheStoredCashier();
    void cells_data();
    void cells();
    void saleEntryOpensTheSale_data();
    void saleEntryOpensTheSale();
    void actionClickNeedsLeftPressAndReleaseOnIt_data();
    void actionClickNeedsLeftPressAndReleaseOnIt();
    void actionsShowTheirTipAndTheHand();
    void deleteAsksThenReloadsLater_data();
    void deleteAsksThenReloadsLater();
    void cancelingTheDeleteSendsNothing();
    void emptyDayShowsOneRow();
    void emptyRowTextReadsWhole();
    void failedLoadKeepsWhatWasShown();
    void onlyTheNewestDayIsShown_data();
    void onlyTheNewestDayIsShown();
    void screenshots();

private:
    EntriesScreen* openPage(const Json& reply)
    {
        // Set before the page exists, because the page asks for its entries as soon as it opens.
        m_fixture->backend.onJson("GET", QStringLiteral("/entries"), 200, reply);
        auto* page = new EntriesScreen;
        Navigator::instance().replaceAll(page);
        // The table is one for the page's life: under Qt's model checks before the first reply fills it.
        QAbstractItemModel* model = page->listView()->table()->model();
        // Made a child of the model, so the tester lives as long as what it watches and needs no
        // clean-up.
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
        return page;
    }
    // Counts from the start of the test, the opening request included, so each reload raises it by
    // one.
    int entriesAsked() const { return int(m_fixture->backend.requestsTo("GET", QStringLiteral("/entries")).size()); }
    void pick(const QDate& day)
    {
        // Picks a day the way an operator would, from the button to OK, on the page now on top.
        // The day itself is set on the calendar directly, which avoids paging through months.
        auto* page = qobject_cast<EntriesScreen*>(Navigator::instance().currentPage());
        QVERIFY(page);
        QTest::mouseClick(child<QPushButton>(page, "filterDateButton"), Qt::LeftButton);
        QTRY_COMPARE(layersWith(QStringLiteral("datePicker")).size(), 1);
        // The card is destroyed when it closes; the guarded pointer turning null shows that the
        // choice is finished.
        QPointer<DatePickerCard> card
            = qobject_cast<DatePickerCard*>(layersWith(QStringLiteral("datePicker")).first()->content());
        card->calendar()->setSelectedDate(day);
        QTest::mouseClick(child<QPushButton>(card, "datePickerOkButton"), Qt::LeftButton);
        QTRY_VERIFY(!card);
    }
    static QTableView* tableOf(EntriesScreen* page) { return page->listView()->table(); }

    std::unique_ptr<BackendFixture> m_fixture;
    QPointer<RootWindow> m_root;
};

void TestEntriesScreen::initTestCase()
{
    // Both are needed once per run. The error dialog has to be installed for a failed listing to
    // show up as a layer, which failedLoadKeepsWhatWasShown() waits for.
    pinLocalTimeZone("America/Sao_Paulo");
    GlobalErrorDialog::install();
}

void TestEntriesScreen::init()
{
    // Comes first, since the session and the API address below depend on it.
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 1);
    // Shortens the app's pauses for the tests. One that has to observe a pause sets its own length
    // afterwards.
    shortenTimings();
    ControllerRegistry::instance().clearForTests();
    // The milliseconds matter: the opening request carries them, and a test compares the full
    // text.
    Clock::setNow(QDateTime(QDate(2024, 5, 10), QTime(15, 30, 12, 345)));
    // The register taken as open. Entries with cashier_id 5 are badged "ABERTO" unless the test
    // stores something else.
    LocalStore::instance().set(QString(StoreKey::cashierId), 5);
    m_root = GuiHelpers::showRoot();
    ApiCore::api = m_fixture->backend.apiUrl();
}

void TestEntriesScreen::cleanup()
{
    // Controllers and window go before the back-end, so nothing that might still talk to it is
    // left when it is destroyed.
    ControllerRegistry::instance().clearForTests();
    delete m_root;
    m_fixture.reset();
    Clock::setNow(QDateTime());
}

void TestEntriesScreen::opensOnNowAndEveryPickAsksAgain()
{
    EntriesScreen* page = openPage(entriesReply(Json::array({entryRecord(1, 5, "C")})));
    QTRY_COMPARE(entriesAsked(), 1);
    // On opening, the date sent is the present moment down to the millisecond. A picked day is
    // sent as its midnight instead, as checked further down.
    QCOMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/entries")).at(0).queryValue(QStringLiteral("date")),
        QStringLiteral("2024-05-10 15:30:12.345"));
    QCOMPARE(child<QPushButton>(page, "filterDateButton")->text(), QStringLiteral("10/05/2024"));
    // Lets the first reply arrive before another day is picked, so the requests do not overlap.
    QTRY_COMPARE(page->filteredItems().size(), size_t(1));

    pick(QDate(2024, 5, 1));
    // The count goes up by exactly one per pick. The request just made is then the last in the
    // log, at index count - 1.
    QTRY_COMPARE(entriesAsked(), 2);
    QCOMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/entries")).at(1).queryValue(QStringLiteral("date")),
        QStringLiteral("2024-05-01 00:00:00.000"));
    // The same day again is asked for again.
    pick(QDate(2024, 5, 1));
    QTRY_COMPARE(entriesAsked(), 3);
    QCOMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/entries")).at(2).queryValue(QStringLiteral("date")),
        QStringLiteral("2024-05-01 00:00:00.000"));
}

void TestEntriesScreen::badgesAndDeleteFollowTheStoredCashier_data()
{
    // Optional, because an absent key and a stored null are separate cases: an empty optional
    // removes the key, while Json(nullptr) stores null under it.
    QTest::addColumn<std::optional<Json>>("stored");
    QTest::addColumn<QStringList>("badges");
    QTest::addColumn<QList<bool>>("deletable");

    // Rows: of register 5, without a register id, of register 9, a sale of register 5.
    QTest::newRow("register 5 open") << std::optional<Json>(5) << QStringList {"ABERTO", "FECHADO", "FECHADO", "ABERTO"}
                                     << QList<bool> {true, false, false, false};
    QTest::newRow("register 5 stored as text")
        << std::optional<Json>("5") << QStringList {"ABERTO", "FECHADO", "FECHADO", "ABERTO"}
        << QList<bool> {true, false, false, false};
    // An entry without a register id is never taken for the open one when none is stored.
    const QStringList closed {"FECHADO", "FECHADO", "FECHADO", "FECHADO"};
    // With no register open nothing can be deleted, not even the entry that has no register id and
    // might be matched with the missing one.
    const QList<bool> none {false, false, false, false};
    QTest::newRow("-1 stored") << std::optional<Json>(-1) << closed << none;
    QTest::newRow("null stored") << std::optional<Json>(Json(nullptr)) << closed << none;
    QTest::newRow("nothing stored") << std::optional<Json>() << closed << none;
}

void TestEntriesScreen::badgesAndDeleteFollowTheStoredCashier()
{
    QFETCH(std::optional<Json>, stored);
    QFETCH(QStringList, badges);
    QFETCH(QList<bool>, deletable);
    // Overrides the 5 stored by init(). This has to come before the page opens, so that the rows
    // are built with it.
    if (stored)
        LocalStore::instance().set(QString(StoreKey::cashierId), *stored);
    else
        LocalStore::instance().remove(QString(StoreKey::cashierId));
    // The four rows differ in register and kind. The last has the open register but belongs to a
    // sale, so it is badged open and still offers no delete.
    EntriesScreen* page = openPage(entriesReply(Json::array({entryRecord(1, 5, "D"), entryRecord(2, std::nullopt, "C"),
        entryRecord(3, 9, "D"), entryRecord(4, 5, "C", true)})));
    // Four rows cannot be mistaken for the single row of an empty table, so this wait really means
    // the reply has been shown.
    QTRY_COMPARE(rowsOf(tableOf(page)), 4);
    QTRY_COMPARE(page->filteredItems().size(), size_t(4));
    QTableView* table = tableOf(page);
    QStringList shownBadges;
    QList<bool> shownDelete;
    // Gathered into lists and compared as a whole, so a failure points at the row that differs.
    for (int r = 0; r < 4; ++r) {
        shownBadges << cellText(table, r, EntriesTable::CashierColumn);
        shownDelete << (cellAction(table, r, EntriesTable::ActionColumn) == EntriesModel::DeleteAction);
    }
    QCOMPARE(shownBadges, badges);
    QCOMPARE(shownDelete, deletable);
    // A sale entry keeps its search button whatever the register.
    QCOMPARE(cellAction(table, 3, EntriesTable::ActionColumn), EntriesModel::SaleSearchAction);
}

void TestEntriesScreen::cells_data()
{
    QTest::addColumn<Json>("entry");
    QTest::addColumn<QStringList>("texts"); // date, amount, payment, related, author, note
    QTest::addColumn<bool>("plus");
    QTest::addColumn<QColor>("amountColour");

    // An invalid colour stands for a cell that names no colour of its own.
    const QColor none;
    // "C" gives the plus sign, the success colour and "Complemento". The hour is shown as the
    // record has it, 09:05, although the text ends in Z and the local zone is hours away from UTC.
    // The amount "25.5" gets a decimal comma and two places.
    QTest::newRow("top-up") << entryRecord(
        1, 5, "C") << QStringList {"10/05/2024 09:05", "R$" + nbsp + "25,50", "Dinheiro", "Complemento", "Ana", "Nota"}
                            << true << QColor(Theme::success);
    // "D" is a withdrawal: no plus, the error colour and "Despesa". With 1234.5 it also covers the
    // point between thousands.
    Json withdrawal = entryRecord(1, 5, "D");
    withdrawal["amount"] = "1234.5";
    QTest::newRow("withdrawal") << withdrawal
                                << QStringList {"10/05/2024 09:05", "R$" + nbsp + "1.234,50", "Dinheiro", "Despesa",
                                       "Ana", "Nota"}
                                << false << QColor(Theme::formError);
    // An operation other than "C" and "D" reads as "Despesa" without a plus, but keeps the plain
    // text colour. Missing texts show "-" and a missing amount 0,00.
    Json other = entryRecord(1, 5, "X");
    other.erase("amount");
    other.erase("note");
    other.erase("payment_method_name");
    other.erase("created_by_name");
    QTest::newRow("other operation, absent values")
        << other << QStringList {"10/05/2024 09:05", "R$" + nbsp + "0,00", "-", "Despesa", "-", "-"} << false << none;
    // An amount that is no number is shown as 0,00, and an empty note looks the same as a missing
    // one.
    Json unreadable = entryRecord(1, 5, "C");
    unreadable["amount"] = "abc";
    unreadable["note"] = "";
    QTest::newRow("unreadable amount, empty note")
        << unreadable << QStringList {"10/05/2024 09:05", "R$" + nbsp + "0,00", "Dinheiro", "Complemento", "Ana", "-"}
        << true << QColor(Theme::success);
}

void TestEntriesScreen::cells()
{
    QFETCH(Json, entry);
    QFETCH(QStringList, texts);
    QFETCH(bool, plus);
    QFETCH(QColor, amountColour);
    EntriesScreen* page = openPage(entriesReply(Json::array({entry})));
    // Waits for the entry itself: the row count is 1 before the reply too, because of the empty
    // row.
    QTRY_COMPARE(page->filteredItems().size(), size_t(1));
    QTableView* table = tableOf(page);
    const QStringList shown {cellText(table, 0, EntriesTable::DateColumn),
        cellText(table, 0, EntriesTable::AmountColumn), cellText(table, 0, EntriesTable::PaymentColumn),
        cellText(table, 0, EntriesTable::RelatedColumn), cellText(table, 0, EntriesTable::AuthorColumn),
        cellText(table, 0, EntriesTable::NoteColumn)};
    QCOMPARE(shown, texts);
    // The operation column has no text to compare; whether it is a plus is a flag in UserRole.
    QCOMPARE(cellData(table, 0, EntriesTable::OperationColumn, Qt::UserRole).toBool(), plus);
    const QVariant foreground = cellData(table, 0, EntriesTable::AmountColumn, Qt::ForegroundRole);
    // No foreground set becomes a default QColor, which is invalid and so equals the colour
    // expected for plain cells.
    QCOMPARE(foreground.isValid() ? foreground.value<QBrush>().color() : QColor(), amountColour);
    // Only a sale entry links to anything.
    QCOMPARE(cellAction(table, 0, EntriesTable::RelatedColumn), EntriesModel::NoAction);
}

void TestEntriesScreen::saleEntryOpensTheSale_data()
{
    // A sale entry leads to its sale from two places, the link in one column and the magnifier in
    // another; both have to do the same.
    QTest::addColumn<int>("column");
    QTest::addColumn<EntriesModel::Action>("action");
    QTest::newRow("VENDA 77") << int(EntriesTable::RelatedColumn) << EntriesModel::SaleLinkAction;
    QTest::newRow("search button") << int(EntriesTable::ActionColumn) << EntriesModel::SaleSearchAction;
}

void TestEntriesScreen::saleEntryOpensTheSale()
{
    QFETCH(int, column);
    QFETCH(EntriesModel::Action, action);
    // Entry 7 refers to sale 70 + 7 = 77, hence the route here and the "VENDA 77" shown in the
    // row.
    m_fixture->backend.onJson("GET", QStringLiteral("/sales/77"), 200, Json {{"sale", saleRecord(77)}});
    EntriesScreen* page = openPage(entriesReply(Json::array({entryRecord(7, 5, "C", true)})));
    QTRY_COMPARE(page->filteredItems().size(), size_t(1));
    QCOMPARE(cellAction(tableOf(page), 0, EntriesTable::RelatedColumn), EntriesModel::SaleLinkAction);
    QCOMPARE(cellText(tableOf(page), 0, EntriesTable::RelatedColumn), QStringLiteral("VENDA 77"));
    QCOMPARE(cellAction(tableOf(page), 0, column), action);
    clickAction(page->listView(), 0, action);
    QTRY_COMPARE(layersWith(QStringLiteral("salesInfo")).size(), 1);
    // One click has to fetch the sale once. The id checked next is read from the open dialog, so
    // it proves that the reply got there.
    QCOMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/sales/77")).size(), 1);
    QCOMPARE(qobject_cast<SaleDetailsDialog*>(layersWith(QStringLiteral("salesInfo")).first()->content())->sale().id,
        std::optional<qint64>(77));
}

// Where a press or a release lands: on a row's action, or in its cell beside the action.
struct ActionSpot {
    int row = 0;
    EntriesModel::Action action = EntriesModel::NoAction;
    // The point is then near the right end of the row's action column, in the same cell but off
    // the button.
    bool beside = false;
};
// Lets a spot be used as a test data column. It stands at global scope, as the macro requires.
Q_DECLARE_METATYPE(ActionSpot)

void TestEntriesScreen::actionClickNeedsLeftPressAndReleaseOnIt_data()
{
    QTest::addColumn<ActionSpot>("press");
    QTest::addColumn<ActionSpot>("release");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("deleteCards");
    QTest::addColumn<bool>("saleOpened");

    // Row 0 is a sale (link and magnifier); rows 1 and 2 may be deleted.
    const ActionSpot link {0, EntriesModel::SaleLinkAction};
    // Brace initialization with two values leaves beside false, so a spot is on the action unless
    // told otherwise.
    const ActionSpot remove {1, EntriesModel::DeleteAction};
    // An action is taken only when the left button goes down and up on the same action of the same
    // row. The rows below each break one part of that rule.
    QTest::newRow("left on the delete") << remove << remove << Qt::LeftButton << 1 << false;
    QTest::newRow("left on the link") << link << link << Qt::LeftButton << 0 << true;
    QTest::newRow("right on the delete") << remove << remove << Qt::RightButton << 0 << false;
    QTest::newRow("right on the link") << link << link << Qt::RightButton << 0 << false;
    // The kind of action is the same here and only the row differs, so comparing the action alone
    // would wrongly delete.
    QTest::newRow("pressed on a delete, released on another row's")
        << remove << ActionSpot {2, EntriesModel::DeleteAction} << Qt::LeftButton << 0 << false;
    QTest::newRow("pressed on the link, released on a delete") << link << remove << Qt::LeftButton << 0 << false;
    QTest::newRow("pressed on a delete, released on the magnifier")
        << remove << ActionSpot {0, EntriesModel::SaleSearchAction} << Qt::LeftButton << 0 << false;
    // Starts inside the right cell but off the button: being in the cell is not enough, neither
    // for the press nor, two rows below, for the release.
    QTest::newRow("pressed beside the delete, released on it")
        << ActionSpot {1, EntriesModel::DeleteAction, true} << remove << Qt::LeftButton << 0 << false;
    QTest::newRow("pressed on the delete, released beside it")
        << remove << ActionSpot {1, EntriesModel::DeleteAction, true} << Qt::LeftButton << 0 << false;
}

void TestEntriesScreen::actionClickNeedsLeftPressAndReleaseOnIt()
{
    QFETCH(ActionSpot, press);
    QFETCH(ActionSpot, release);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, deleteCards);
    QFETCH(bool, saleOpened);
    m_fixture->backend.onJson("GET", QStringLiteral("/sales/71"), 200, Json {{"sale", saleRecord(71)}});
    EntriesScreen* page = openPage(
        entriesReply(Json::array({entryRecord(1, 5, "C", true), entryRecord(2, 5, "D"), entryRecord(3, 5, "C")})));
    QTRY_COMPARE(page->filteredItems().size(), size_t(3));
    EntriesTable* list = page->listView();
    // Turns a spot into a point of the viewport. Beside the action it keeps the action's height
    // and moves to one pixel inside the cell's right edge, so only the horizontal position is off.
    const auto at = [&](const ActionSpot& spot) {
        const QRect rect = list->actionRect(spot.row, spot.action);
        const QRect cell
            = list->table()->visualRect(list->table()->model()->index(spot.row, EntriesTable::ActionColumn));
        // The action sits at the cell's left; its right end is clear of it.
        return spot.beside ? QPoint(cell.right() - 1, rect.center().y()) : rect.center();
    };
    // Without these checks a missing action would give an empty rectangle, the mouse would land
    // nowhere useful, and the rows expecting no effect would pass for the wrong reason.
    QVERIFY(!list->actionRect(press.row, press.action).isEmpty());
    QVERIFY(!list->actionRect(release.row, release.action).isEmpty());
    auto* actions = qobject_cast<ActionTable*>(list->table());
    QVERIFY(actions);
    // Counts actions really taken. That is stricter than looking for dialogs, which would miss one
    // taken without a visible effect.
    QSignalSpy taken(actions, &ActionTable::actionClicked);
    QWidget* viewport = list->table()->viewport();
    // Sent separately, because a combined click would press and release at a single point.
    QTest::mousePress(viewport, button, {}, at(press));
    QTest::mouseRelease(viewport, button, {}, at(release));
    // Compared without waiting: the question is up by the time the release has been handled.
    QCOMPARE(layersWith(QStringLiteral("deleteEntryDialog")).size(), deleteCards);
    if (saleOpened) {
        QTRY_COMPARE(layersWith(QStringLiteral("salesInfo")).size(), 1);
        // The remaining checks are for the cases that must not open the sale, so this one ends
        // here.
        return;
    }
    // The sale is asked for only by a taken action, at once: the delete card's action is the only one taken.
    QCOMPARE(taken.size(), deleteCards);
    QVERIFY(m_fixture->backend.requestsTo("GET", QStringLiteral("/sales/71")).isEmpty());
    QVERIFY(layersWith(QStringLiteral("salesInfo")).isEmpty());
}

void TestEntriesScreen::actionsShowTheirTipAndTheHand()
{
    EntriesScreen* page = openPage(entriesReply(Json::array({entryRecord(1, 5, "C", true), entryRecord(2, 5, "D")})));
    QTRY_COMPARE(page->filteredItems().size(), size_t(2));
    EntriesTable* list = page->listView();
    QWidget* viewport = list->table()->viewport();
    // Both ways to the sale carry the same tip; the delete has its own. The rectangles are taken
    // once, as the rows do not change during the test.
    const QList<std::pair<QRect, QString>> actions {
        {list->actionRect(0, EntriesModel::SaleLinkAction), QStringLiteral("Ver venda")},
        {list->actionRect(0, EntriesModel::SaleSearchAction), QStringLiteral("Ver venda")},
        {list->actionRect(1, EntriesModel::DeleteAction), QStringLiteral("Excluir lançamento")}};
    for (const auto& [rect, tip] : actions) {
        QVERIFY(!rect.isEmpty());
        QTest::mouseMove(viewport, rect.center());
        QTRY_COMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
        // The help event is built by hand, so the test need not sit out the hover delay. It takes
        // the position twice, in the viewport's coordinates and in the screen's.
        QHelpEvent help(QEvent::ToolTip, rect.center(), viewport->mapToGlobal(rect.center()));
        QCoreApplication::sendEvent(viewport, &help);
        QTRY_COMPARE(QToolTip::text(), tip);
        // Off the action, in a cell of none: the plain arrow.
        const QRect date = list->table()->visualRect(list->table()->model()->index(1, EntriesTable::DateColumn));
        // Leaving the action each time also makes the next round start from the arrow, so the hand
        // has to be set anew for each action.
        QTest::mouseMove(viewport, date.center());
        QTRY_COMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
    }
}

void TestEntriesScreen::deleteAsksThenReloadsLater_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("outcome");
    // The outcome decides which card appears and what its label is called; the later reload is the
    // same for both.
    QTest::newRow("deleted") << 200 << QStringLiteral("successCard") << QStringLiteral("successCardLabel")
                             << QStringLiteral("Deletado com sucesso!");
    QTest::newRow("refused") << 500 << QStringLiteral("cashierErrorDialog")
                             << QStringLiteral("cashierErrorMessageLabel")
                             << QStringLiteral("Não foi possivel deletar!");
}

void TestEntriesScreen::deleteAsksThenReloadsLater()
{
    QFETCH(int, status);
    QFETCH(QString, card);
    QFETCH(QString, label);
    QFETCH(QString, outcome);
    m_fixture->backend.onJson("DELETE", QStringLiteral("/entries/3"), status, Json::object());
    timings().successCard = std::chrono::seconds(30); // only looked at
    // Longer than the shortened default, so that a reload made at once can be told from one made
    // after the pause.
    timings().entriesReload = entriesPageWatchedPause;
    EntriesScreen* page = openPage(entriesReply(Json::array({entryRecord(3, 5, "D")})));
    QTRY_COMPARE(page->filteredItems().size(), size_t(1));
    // The opening request has to be in before the reply is replaced below, or it could be given
    // the empty list.
    QTRY_COMPARE(entriesAsked(), 1);
    clickAction(page->listView(), 0, EntriesModel::DeleteAction);
    QCOMPARE(layersWith(QStringLiteral("deleteEntryDialog")).size(), 1);
    QCOMPARE(child<QLabel>(m_root, "deleteEntryTextLabel")->text(), QStringLiteral("Deseja excluir o lançamento?"));
    QCOMPARE(child<QPushButton>(m_root, "deleteEntryOkButton")->text(), QStringLiteral("OK"));
    QCOMPARE(child<QPushButton>(m_root, "deleteEntryCancelButton")->text(), QStringLiteral("CANCELAR"));
    // What the reload will get: the entry is gone. Set before OK is clicked, so the delayed
    // request cannot meet the old reply.
    m_fixture->backend.onJson("GET", QStringLiteral("/entries"), 200, entriesReply(Json::array()));
    QElapsedTimer clock;
    // Started before the click, so the time measured contains the whole pause and the lower bound
    // checked later cannot fail by a few milliseconds.
    clock.start();
    // A second click reaching the closed question in the same pass used to delete again.
    QSignalSpy deleting(&CashEntriesController::instance(), &CashEntriesController::changed);
    auto* ok = child<QPushButton>(m_root, "deleteEntryOkButton");
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(deleting.size(), 1); // a deletion starts with this signal, before it sends anything
    QTRY_VERIFY(layersWith(QStringLiteral("deleteEntryDialog")).isEmpty());
    // Together with the signal count this shows that the double click led to one DELETE only.
    QTRY_COMPARE(m_fixture->backend.requestsTo("DELETE", QStringLiteral("/entries/3")).size(), 1);
    QTRY_COMPARE(layersWith(card).size(), 1);
    // The card's name and label come from the row, as success and refusal are shown by different
    // widgets.
    QCOMPARE(child<QLabel>(layersWith(card).first(), qPrintable(label))->text(), outcome);
    // Not at once: the list is asked for again a while after "OK", whatever the outcome.
    QTRY_COMPARE(entriesAsked(), 2);
    // Two requests alone would not show that the second one waited. The pause is at least 400 ms
    // here, and elapsed() is in milliseconds as well.
    QVERIFY2(clock.elapsed() >= timings().entriesReload.count(), qPrintable(QString::number(clock.elapsed())));
    // The last entry of the day gone, the empty row shows.
    QTRY_COMPARE(cellText(tableOf(page), 0, EntriesTable::RelatedColumn), QStringLiteral("Nenhum item encontrado"));
}

void TestEntriesScreen::cancelingTheDeleteSendsNothing()
{
    EntriesScreen* page = openPage(entriesReply(Json::array({entryRecord(3, 5, "D")})));
    QTRY_COMPARE(page->filteredItems().size(), size_t(1));
    // Only opens the question. The spy is made after this, so it watches nothing but the
    // cancelling.
    clickAction(page->listView(), 0, EntriesModel::DeleteAction);
    // A delete starts with this signal, before anything is sent.
    QSignalSpy asked(&CashEntriesController::instance(), &CashEntriesController::changed);
    QTest::mouseClick(child<QPushButton>(m_root, "deleteEntryCancelButton"), Qt::LeftButton);
    QTRY_VERIFY(layersWith(QStringLiteral("deleteEntryDialog")).isEmpty());
    // Nothing was started by the click. The checks after the pause then cover what might have been
    // sent later.
    QCOMPARE(asked.size(), 0);
    // A reload wrongly set off by the click would be due before this pause is over, and what it sent before the
    // round trip has reached the back-end when the round trip comes back.
    outlastPause(timings().entriesReload);
    m_fixture->roundTrip();
    QVERIFY(m_fixture->backend.requestsTo("DELETE", QStringLiteral("/entries/3")).isEmpty());
    // Still just the request made on opening: cancelling does not set off the reload that OK does.
    QCOMPARE(entriesAsked(), 1);
}

void TestEntriesScreen::emptyDayShowsOneRow()
{
    FakeBackend::Reply held(200, QByteArray(R"({"entries":[]})"));
    // The back-end keeps this reply until releaseHeld() is called, which gives the test time to
    // look at the table before any answer.
    held.hang = true;
    m_fixture->backend.on("GET", QStringLiteral("/entries"), held);
    // Built by hand, because openPage() would replace the held reply with one that answers at
    // once.
    auto* page = new EntriesScreen;
    Navigator::instance().replaceAll(page);
    QAbstractItemModel* model = tableOf(page)->model();
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
    // The request has to have arrived before the reply can be released.
    QTRY_COMPARE(entriesAsked(), 1);
    m_fixture->markHandled();
    // Until the reply and after an empty one: the one row, no buttons.
    for (int pass = 0; pass < 2; ++pass) {
        // Makes sure of what each pass is looking at: the first runs before any reply was handled,
        // the second after the empty one.
        QCOMPARE(m_fixture->handled() >= 1, pass == 1);
        QTableView* table = tableOf(page);
        QCOMPARE(rowsOf(table), 1);
        QCOMPARE(table->model()->columnCount(), 9);
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            // The message sits in one column and the other eight stay blank. No column offers an
            // action, so a click on this row has nothing to start.
            QCOMPARE(cellText(table, 0, c),
                c == EntriesTable::RelatedColumn ? QStringLiteral("Nenhum item encontrado") : QString());
            QCOMPARE(cellAction(table, 0, c), EntriesModel::NoAction);
        }
        m_fixture->backend.releaseHeld();
        // The empty reply changes nothing that shows.
        QVERIFY(m_fixture->waitForHandled(1));
    }
}

void TestEntriesScreen::emptyRowTextReadsWhole()
{
    EntriesScreen* page = openPage(entriesReply(Json::array()));
    QTRY_COMPARE(entriesAsked(), 1);
    QTableView* table = tableOf(page);
    const QModelIndex cell = table->model()->index(0, EntriesTable::RelatedColumn);
    const QString text = cell.data().toString();
    QCOMPARE(text, QStringLiteral("Nenhum item encontrado"));
    // The cell's font may set only some properties; resolve() fills in the rest from the table,
    // giving the font the text is measured in.
    const QFontMetrics metrics(cell.data(Qt::FontRole).value<QFont>().resolve(table->font()));
    // Laid out in the events after the page is shown; the cell's padding is 8 px.
    QTRY_VERIFY(table->viewport()->width() > 0);
    GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("entries_empty"));
    const QRect shown = table->visualRect(cell);
    // The 16 px are the padding on both sides, 8 each. A narrower cell would cut the message
    // short.
    QVERIFY2(shown.width() >= metrics.horizontalAdvance(text) + 16, qPrintable(QString::number(shown.width())));
    QVERIFY(shown.left() >= table->columnViewportPosition(EntriesTable::RelatedColumn));
    // visualRect() is in viewport coordinates, so this means the whole cell can be seen without
    // scrolling.
    QVERIFY(table->viewport()->rect().contains(shown));
}

void TestEntriesScreen::failedLoadKeepsWhatWasShown()
{
    EntriesScreen* page = openPage(entriesReply(Json::array({entryRecord(1, 5, "C"), entryRecord(2, 5, "D")})));
    // Two entries have to be on screen first, otherwise there would be nothing for the failure to
    // leave in place.
    QTRY_COMPARE(rowsOf(tableOf(page)), 2);
    // From now on the listing fails, so the pick below is the request that gets the error.
    m_fixture->backend.onJson("GET", QStringLiteral("/entries"), 500, Json {{"messages", "Falha ao listar"}});
    pick(QDate(2024, 5, 2));
    QTRY_COMPARE(layersWith(QStringLiteral("globalErrorDialog")).size(), 1);
    QCOMPARE(rowsOf(tableOf(page)), 2);
    // The second row is still the withdrawal from the first reply, so the old rows were kept and
    // not merely their number.
    QCOMPARE(cellText(tableOf(page), 1, EntriesTable::RelatedColumn), QStringLiteral("Despesa"));
}

void TestEntriesScreen::onlyTheNewestDayIsShown_data()
{
    QTest::addColumn<bool>("olderFails");
    QTest::newRow("older reply") << false;
    QTest::newRow("older failure") << true;
}

void TestEntriesScreen::onlyTheNewestDayIsShown()
{
    QFETCH(bool, olderFails);
    // The late answer has two rows of "C", shown as "Complemento", while the newer day has a
    // single "D". If the late one won, both the row count and the text would change.
    FakeBackend::Reply older(olderFails ? 500 : 200,
        olderFails ? QByteArray(R"({"messages":"Falha ao listar"})")
                   : json::dump(entriesReply(Json::array({entryRecord(1, 5, "C"), entryRecord(2, 5, "C")}))));
    older.hang = true; // the opening's day answers after the picked one
    m_fixture->backend.on("GET", QStringLiteral("/entries"), older);
    auto* page = new EntriesScreen;
    Navigator::instance().replaceAll(page);
    // The opening request must have reached the back-end by now: it takes the held reply with it,
    // and the reply set next is used for later requests only.
    QTRY_COMPARE(entriesAsked(), 1);

    m_fixture->backend.onJson(
        "GET", QStringLiteral("/entries"), 200, entriesReply(Json::array({entryRecord(3, 5, "D")})));
    pick(QDate(2024, 5, 2));
    // The newer day is on screen before the older reply is let go, which puts the two answers in
    // the wrong order on purpose.
    QTRY_COMPARE(cellText(tableOf(page), 0, EntriesTable::RelatedColumn), QStringLiteral("Despesa"));
    ConsoleCapture console;
    // Marked after the newer reply was handled, so the wait below is met by the late one and not
    // by the one already counted.
    m_fixture->markHandled();
    m_fixture->backend.releaseHeld();
    QVERIFY(m_fixture->waitForHandled(1));
    QCoreApplication::sendPostedEvents(); // the error dialog is shown through a queued call: deliver it now
    // Still the one row of the picked day, neither replaced nor added to.
    QCOMPARE(rowsOf(tableOf(page)), 1);
    QCOMPARE(cellText(tableOf(page), 0, EntriesTable::RelatedColumn), QStringLiteral("Despesa"));
    // A failure of a day no longer shown is only logged. (Only its own text counts: a request of the test before,
    // cut off by its end, may report here.)
    for (OverlayLayer* layer : layersWith(QStringLiteral("globalErrorDialog")))
        QVERIFY(!child<QLabel>(layer, "errorMessageLabel")->text().contains(QStringLiteral("Falha ao listar")));
    // The capture began before the release, so the late failure's text is in it.
    if (olderFails)
        QVERIFY2(console.all().contains(QStringLiteral("Falha ao listar")), qPrintable(console.all()));
}

void TestEntriesScreen::screenshots()
{
    if (qEnvironmentVariableIsEmpty("BRISANEL_SCREENSHOT_DIR"))
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
    Json accesses = Json::object();
    // Rights for the home page, through which this test opens the screen instead of creating it
    // directly.
    for (const char* right : {"entries", "cashiers", "sales", "customers", "stock", "reports"})
        accesses[right] = true;
    LocalStore::instance().set(QString(StoreKey::accesses), accesses);
    // An expense of another register without a payment method, so the picture also has a closed
    // row with a blank value.
    Json other = entryRecord(6, 3, "D");
    other["note"] = "Conta de luz";
    other.erase("payment_method_name");
    m_fixture->backend.onJson("GET", QStringLiteral("/entries"), 200,
        entriesReply(Json::array({entryRecord(1, 5, "C", true), entryRecord(2, 5, "C"), entryRecord(3, 5, "D"),
            entryRecord(4, 3, "C", true), other, entryRecord(7, std::nullopt, "D")})));
    // Opens the home page on the entries section; the cast of its section view below fails if the
    // number no longer leads there.
    Navigator::instance().replaceAllNamed(Routes::home, 4);
    QTest::qWait(300); // a picture only: lets the page load and lay out, no state to wait on
    // Back to a normal window first, as a maximized one may not take the fixed size that the
    // picture needs.
    m_root->showNormal();
    m_root->resize(1400, 800);
    QTest::qWait(200); // a picture only: lets layout and polish settle, no state to wait on
    QCOMPARE(m_root->size(), QSize(1400, 800));
    auto* home = qobject_cast<HomePage*>(Navigator::instance().currentPage());
    QVERIFY(home);
    auto* page = qobject_cast<EntriesScreen*>(home->sectionView());
    QVERIFY(page);
    QTRY_COMPARE(page->filteredItems().size(), size_t(6));
    QTest::qWait(200); // a picture only: lets layout and polish settle, no state to wait on
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("entries.png"))));
    // Row 2 is entry 3: it belongs to open register 5 and to no sale, so it is a row that offers
    // the delete button.
    clickAction(page->listView(), 2, EntriesModel::DeleteAction);
    QTest::qWait(200); // a picture only: lets layout and polish settle, no state to wait on
    QVERIFY(m_root->grab().save(QDir(dir).filePath(QStringLiteral("entries_delete.png"))));
}

// Supplies main(). The generated meta-object code is included after it because the test class
// lives in this source file.
QTEST_MAIN(TestEntriesScreen)
#include "tst_entries_screen.moc"
