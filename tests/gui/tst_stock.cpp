/*
 * Drives the supply and product screens, and the dialogs they open, with mouse and key events in a
 * real root window, against a fake back-end that records each request. A test sets the replies and
 * pauses it needs, shows a page or a dialog, acts on it, then compares what is shown with what was
 * posted or fetched. init() gives each data row a new back-end, window and set of default replies,
 * and cleanup() takes them down again. Replies arrive through the event loop, so results are
 * polled with the QTRY macros, while a controller's changed signal tells at once whether a press
 * started anything. Pauses are shortened by default and lengthened only where a test has to look
 * at the state before one ends.
 */
#include "app/controllers/stock_adjustment_controller.h"
#include "app/controllers/supply_controller.h"
#include "app/views/stock/adjust_button_delegate.h"
#include "app/views/stock/product_name_delegate.h"
#include "app/views/stock/product_photo_dialog.h"
#include "app/views/stock/product_table_model.h"
#include "app/views/stock/products_page_model.h"
#include "app/views/stock/products_screen.h"
#include "app/views/stock/products_table.h"
#include "app/views/stock/stock_adjustment_dialog.h"
#include "app/views/stock/supplies_screen.h"
#include "app/views/stock/supplies_table.h"
#include "app/views/stock/supplies_table_model.h"
#include "app/widgets/labelled_field.h"
#include "app/widgets/table_pager.h"
#include "platform/async.h"
#include "platform/controller_registry.h"
#include "platform/timings.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/network_image.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <type_traits>

using GuiHelpers::child;
using GuiHelpers::layersWith;

namespace {

// Row n holds id n + 1, so Cola is id 2. The third supply has no name on purpose: the table shows
// it as an empty text, which suppliesFilterByName() expects.
Json stockSupplies()
{
    return Json {{"materials",
        Json::array({Json {{"id", 1}, {"name", "Parafina"}, {"available", 10}, {"minimum_quantity", 2}},
            Json {{"id", 2}, {"name", "Cola"}, {"available", 3}, {"minimum_quantity", 1}},
            Json {{"id", 3}, {"available", 0}, {"minimum_quantity", 0}}})}};
}

// Products named "Produto 1" up to count, with ids to match, so that a row's name and the id it
// posts can be worked out from its position. Amount and stock are texts here, not numbers.
Json stockProducts(int count)
{
    // Made an array before anything is added, so a count of 0 would still give an empty list and
    // not a JSON null.
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back(Json {{"id", i}, {"name", "Produto " + std::to_string(i)}, {"amount", "12.50"},
            {"available", "5"}, {"photo_url", ""}});
    return Json {{"products", list}};
}

// A small red picture encoded in memory, so the tests need no image file. QPixmap needs a running
// GUI application, so this may be called from a test but not while statics are set up.
QByteArray stockPng()
{
    QPixmap pixmap(60, 30);
    pixmap.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A device has no file name to take the format from, so it is named here.
    pixmap.save(&buffer, "PNG");
    return bytes;
}

// A click on the painted "Ajuste" button of a row.
void clickAdjust(QTableView* table, int row, int column)
{
    // The button is painted, not a widget, so only the column's delegate knows where it lies. A
    // failed check here leaves this helper alone; the calling test goes on without a click.
    auto* delegate = qobject_cast<AdjustButtonDelegate*>(table->itemDelegateForColumn(column));
    QVERIFY(delegate);
    // visualRect() answers in the viewport's coordinates, which is why the click goes to the
    // viewport and not to the table.
    const QRect cell = table->visualRect(table->model()->index(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, delegate->buttonRect(cell).center());
}

// Opens the adjustment dialog without a page behind it. The item id 12 comes back as item_id in
// the bodies adjustmentChecksAndBody_data() expects. Gives null when no layer was opened or its
// content is another widget.
StockAdjustmentDialog* openFit(const QString& type, std::function<void()> callback = {})
{
    OverlayLayer* layer = StockAdjustmentDialog::show(12, type, std::move(callback));
    return layer ? qobject_cast<StockAdjustmentDialog*>(layer->content()) : nullptr;
}

// For a pause a test looks into before it ends, then waits out: on a machine whose cores are all busy, a look
// meant for right after the pause starts can come a second late.
constexpr std::chrono::milliseconds stockWatchedPause {1500};

// The model under Qt's model checks for as long as it lives.
void watchStockModel(QAbstractItemModel* model)
{
    // The tester is a child of the model it watches, so it goes when the model does, and a second
    // call finds it here and adds no other. In QtTest mode a broken model rule fails the running
    // test.
    if (!model->findChild<QAbstractItemModelTester*>(QString(), Qt::FindDirectChildrenOnly))
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot with a _data partner runs once for
// each row of it, with init() and cleanup() around every row, so rows share nothing but m_cache
// and process-wide state.
class TestStock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void textButtonsLeaveRoomAroundTheirText_data();
    void textButtonsLeaveRoomAroundTheirText();
    void adjustmentChecksAndBody_data();
    void adjustmentChecksAndBody();
    void lettersCannotBeTyped();
    void adjustmentPostsOnceAndClosesAfterASecond_data();
    void adjustmentPostsOnceAndClosesAfterASecond();
    void cancelPostsNothing();
    void suppliesFilterByName_data();
    void suppliesFilterByName();
    void newSupplyChecks_data();
    void newSupplyChecks();
    void newSupplyReloads_data();
    void newSupplyReloads();
    void newSupplyPostsOncePerPress();
    void newSupplyFieldsFitTheCard();
    void supplyAdjustmentReloadsTheList();
    void productsPagesAndCells();
    void productCellTexts_data();
    void productCellTexts();
    void productPhotos();
    void productAdjustmentReloadsAfterThreeSeconds();
    void unconfirmedAdjustmentReadsTheListAgain();
    void onlyTheNewestListIsShown_data();
    void onlyTheNewestListIsShown();
    void screenshots();

private:
    // The picture's format follows from the suffix of the name. Saving into a directory that
    // doesn't exist fails, and with it the test.
    void grab(const QString& name)
    {
        const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
        QVERIFY(m_root->grab().save(QDir(dir).filePath(name)));
    }
    // Shows a page the way the home page would: in the root window. Its models are under Qt's model checks before
    // the first reply fills them.
    template <class T> T* showPage()
    {
        auto* page = new T;
        Navigator::instance().push(page);
        // The product list has two models, one with all rows and one with the page shown, and both
        // are watched. The choice has to be made at compile time, since the branch not taken
        // wouldn't compile for the other page.
        if constexpr (std::is_same_v<T, ProductsScreen>) {
            watchStockModel(page->listView()->source());
            watchStockModel(page->listView()->window());
        } else {
            watchStockModel(page->listView()->model());
        }
        return page;
    }

    // Rebuilt for each row and dropped last in cleanup().
    std::unique_ptr<BackendFixture> m_fixture;
    // Deleted by hand in cleanup(). As a QPointer it turns null if the window goes earlier, and
    // deleting null does nothing.
    QPointer<RootWindow> m_root;
    // Lives as long as the test object, so one directory serves all tests and is removed at the
    // end of the run.
    QTemporaryDir m_cache;
};

// The fixture has to come first, since the API address and the default replies hang on its
// back-end. The pauses are shortened here too, so a test that wants a longer one must set it in
// its own body, before the step that starts the pause.
void TestStock::init()
{
    m_fixture = std::make_unique<BackendFixture>();
    m_fixture->signIn(QStringLiteral("tok"), 1);
    shortenTimings();
    ControllerRegistry::instance().clearForTests();
    NetworkImageLoader::instance().clearMemoryForTests(m_cache.path());
    m_root = GuiHelpers::showRoot();
    // productPhotos() counts on this size: its dialog is measured as eight tenths of it.
    m_root->resize(1400, 800);
    ApiCore::api = m_fixture->backend.apiUrl();
    // Default replies, which a test replaces by registering the same method and path again. There
    // is none for /products, so a test that opens the products page registers its own list before
    // showing it.
    m_fixture->backend.onJson("POST", QStringLiteral("/adjusts"), 200, Json {{"result", "ok"}});
    m_fixture->backend.onJson("POST", QStringLiteral("/materials"), 200, Json {{"result", "ok"}});
    m_fixture->backend.onJson("GET", QStringLiteral("/materials"), 200, stockSupplies());
}

void TestStock::cleanup()
{
    // The window goes before the controllers and the back-end, so none of its widgets is left to
    // react while those are taken down.
    delete m_root;
    ControllerRegistry::instance().clearForTests();
    m_fixture.reset();
}

// An empty body marks a row whose input is refused: the two error texts are then compared and
// nothing may be sent. In an accepted row both errors are empty. The quantity travels as a text
// with its leading zeros gone, so "0056" is sent as "56".
void TestStock::adjustmentChecksAndBody_data()
{
    QTest::addColumn<bool>("exit");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("quantityError");
    QTest::addColumn<QString>("reasonError");
    QTest::addColumn<QByteArray>("body");
    const QString noQuantity = QStringLiteral("Digite a quantidade.");
    const QString noReason = QStringLiteral("Digite o motivo / razão.");
    QTest::newRow("out, leading zeros, reason trimmed")
        << true << "0056"
        << "  falta  " << QString() << QString()
        << QByteArray(R"({"adjust":{"item_id":12,"item_type":"Product","reason":"falta","operation":"OUT",)"
                      R"("quantity":"56"}})");
    // Three blanks count as a reason given, yet they are trimmed to an empty text in the body.
    // Only a field left wholly empty is refused, as the next row shows.
    QTest::newRow("in, blanks as reason") << false << "3"
                                          << "   " << QString() << QString()
                                          << QByteArray(R"({"adjust":{"item_id":12,"item_type":"Product",)"
                                                        R"("reason":"","operation":"IN","quantity":"3"}})");
    // Both fields are checked at one press, so a missing quantity doesn't hide the missing reason.
    QTest::newRow("both empty") << false << ""
                                << "" << noQuantity << noReason << QByteArray();
    // A typed quantity used to be refused as an empty field.
    const QString notWhole = QStringLiteral("Digite uma quantidade inteira.");
    QTest::newRow("comma") << false << "2,5"
                           << "x" << notWhole << QString() << QByteArray();
    // Refused for its point, although its value would be whole.
    QTest::newRow("trailing point") << false << "1."
                                    << "x" << notWhole << QString() << QByteArray();
    // Twenty nines are about 10^20, past the largest 64-bit integer of about 1.8 × 10^19. The
    // input is all digits, so it gets a message of its own and not the one about whole numbers.
    QTest::newRow("too large") << false << "99999999999999999999"
                               << "x" << QStringLiteral("Quantidade muito grande.") << QString() << QByteArray();
}

// Fills in the dialog, presses save and compares the errors at once, since the checks run within
// the press. Only an accepted row then waits for the back-end.
void TestStock::adjustmentChecksAndBody()
{
    QFETCH(bool, exit);
    QFETCH(QString, quantity);
    QFETCH(QString, reason);
    QFETCH(QString, quantityError);
    QFETCH(QString, reasonError);
    QFETCH(QByteArray, body);
    StockAdjustmentDialog* fit = openFit(QStringLiteral("Product"));
    QVERIFY(fit);
    auto* caption = child<QLabel>(fit, "fitQuantityCaption");
    QCOMPARE(caption->text(), QStringLiteral("Selecione a quantidade a ser adicionada"));
    auto* edit = child<QLineEdit>(fit, "fitQuantityLineEdit");
    // The quantity field is meant to have the focus without a click, but the window may become
    // active only after a few turns of the event loop, hence the wait.
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QTest::keyClicks(edit, quantity);
    child<QPlainTextEdit>(fit, "fitReasonTextEdit")->setPlainText(reason);
    // The dialog opens as an entry, so a row with exit false presses no kind button and expects
    // "IN". Pressing the exit button changes the caption and makes the body say "OUT".
    if (exit) {
        QTest::mouseClick(child<QPushButton>(fit, "fitExitButton"), Qt::LeftButton);
        QCOMPARE(caption->text(), QStringLiteral("Selecione a quantidade a ser retirada"));
        QCOMPARE(edit->text(), quantity); // switching keeps what was typed
    }
    // An adjustment starts with this signal, before anything is sent.
    QSignalSpy asked(&StockAdjustmentController::instance(), &StockAdjustmentController::changed);
    QTest::mouseClick(child<QPushButton>(fit, "fitSaveButton"), Qt::LeftButton);
    auto* quantityLabel = child<QLabel>(fit, "fitQuantityErrorLabel");
    auto* reasonLabel = child<QLabel>(fit, "fitReasonErrorLabel");
    // A hidden label counts as no error, whatever text it may still hold.
    QCOMPARE(quantityLabel->isVisible() ? quantityLabel->text() : QString(), quantityError);
    QCOMPARE(reasonLabel->isVisible() ? reasonLabel->text() : QString(), reasonError);
    if (QByteArray(QTest::currentDataTag()) == "comma")
        GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("stock_adjustment_not_whole"));
    // No waiting is needed in a refused row: the signal would have come during the press, so none
    // now means none later. The save button must stay enabled, or the user couldn't correct the
    // entry and try again.
    if (body.isEmpty()) {
        QCOMPARE(asked.size(), 0);
        QVERIFY(m_fixture->backend.requestsTo("POST", QStringLiteral("/adjusts")).isEmpty());
        QVERIFY(child<QPushButton>(fit, "fitSaveButton")->isEnabled());
        return;
    }
    QTRY_COMPARE(m_fixture->backend.requestsTo("POST", QStringLiteral("/adjusts")).size(), 1);
    // Compared as parsed JSON, so key order and spacing don't matter, but types do: a quantity
    // sent as the number 56 would not equal the text "56".
    QCOMPARE(*m_fixture->backend.requestsTo("POST", QStringLiteral("/adjusts")).first().json, json::parse(body));
    // Its reply handled here, not in the next test, where its card would show.
    QTRY_COMPARE(asked.size(), 2);
}

void TestStock::lettersCannotBeTyped()
{
    StockAdjustmentDialog* fit = openFit(QStringLiteral("Material"));
    auto* edit = child<QLineEdit>(fit, "fitQuantityLineEdit");
    // The letters, the minus and the blank are dropped, leaving 1, 2, the comma, the point and 3.
    // Comma and point have to stay: if the field swallowed them, a typed 2,5 would become 25 and
    // pass the check for whole numbers.
    QTest::keyClicks(edit, QStringLiteral("a1b-2 ,.x3"));
    QCOMPARE(edit->text(), QStringLiteral("12,.3"));
}

// The two rows differ only in the card shown. The single post, the moment of closing and the one
// callback are the same whether the adjustment was saved or refused.
void TestStock::adjustmentPostsOnceAndClosesAfterASecond_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("shown");
    QTest::newRow("saved") << 200 << "successCard";
    QTest::newRow("refused") << 500 << "stockErrorDialog";
}

void TestStock::adjustmentPostsOnceAndClosesAfterASecond()
{
    QFETCH(int, status);
    QFETCH(QString, shown);
    // Takes the place of the reply set in init(), and must be in force before the save button is
    // pressed.
    m_fixture->backend.onJson("POST", QStringLiteral("/adjusts"), status, Json {{"result", "ok"}});
    timings().successCard = std::chrono::seconds(30); // only looked at
    // Long enough for the reply's card to be seen while the dialog is still open. With the
    // shortened pause the dialog could be gone before the checks on alive and callbacks are
    // reached.
    timings().stockAdjustmentClose = stockWatchedPause;
    int callbacks = 0;
    StockAdjustmentDialog* fit = openFit(QStringLiteral("Material"), [&callbacks] { ++callbacks; });
    // Turns null when the dialog is deleted, so it can be asked about after fit itself no longer
    // points at anything.
    QPointer<StockAdjustmentDialog> alive {fit};
    QTest::keyClicks(child<QLineEdit>(fit, "fitQuantityLineEdit"), QStringLiteral("4"));
    child<QPlainTextEdit>(fit, "fitReasonTextEdit")->setPlainText(QStringLiteral("perda"));
    auto* save = child<QPushButton>(fit, "fitSaveButton");
    // Started before the press, so the time measured can't come out shorter than the pause the
    // press starts.
    QElapsedTimer pressed;
    pressed.start();
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY2(!save->isEnabled(), "one press, one adjustment");
    // Lands on a button already disabled. That it had no effect is seen at the end, in the count
    // of posts and of callbacks.
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_COMPARE(layersWith(shown).size(), 1);
    if (status == 200)
        QCOMPARE(child<QLabel>(layersWith(shown).first(), "successCardLabel")->text(),
            QStringLiteral("Ajuste concluído com sucesso!"));
    else
        QCOMPARE(child<QLabel>(layersWith(shown).first(), "stockErrorMessageLabel")->text(),
            QStringLiteral("Não foi possivel realizar o cadastro"));
    // The reply has been handled by now, since its card is up, yet the dialog is still there and
    // the callback hasn't run: both wait for the pause, not for the reply.
    QVERIFY(alive);
    QCOMPARE(callbacks, 0);
    QTRY_VERIFY(!alive);
    // The 50 ms allow for a timer that fires a little early: with the pause at 1500 ms, anything
    // from 1450 ms on passes.
    QVERIFY2(pressed.elapsed() >= int(timings().stockAdjustmentClose.count()) - 50,
        "closes a second after the press, not at the reply");
    // Checked straight after the dialog is gone, so the callback must have run by then, and once
    // only.
    QCOMPARE(callbacks, 1);
    QCOMPARE(m_fixture->backend.requestsTo("POST", QStringLiteral("/adjusts")).size(), 1);
}

// The buttons are given by object name and looked up inside the dialog the row opens.
void TestStock::textButtonsLeaveRoomAroundTheirText_data()
{
    QTest::addColumn<bool>("adjustment");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("adjustment") << true << QStringList {"fitCancelButton", "fitSaveButton"};
    QTest::newRow("new supply") << false << QStringList {"newMaterialsCancelButton", "newMaterialsConfirmButton"};
}

void TestStock::textButtonsLeaveRoomAroundTheirText()
{
    QFETCH(bool, adjustment);
    QFETCH(QStringList, buttons);
    // Made before the dialog and kept until the end of the test, because the widths measured below
    // depend on the fonts and the style sheet in force.
    const GuiHelpers::ProgramLook look;
    QWidget* dialog = nullptr;
    if (adjustment) {
        dialog = openFit(QStringLiteral("Material"));
    } else {
        // The form for a new supply is reached through the page's button, unlike the adjustment
        // dialog, which can be shown alone. The page has to finish loading first.
        auto* page = showPage<SuppliesScreen>();
        QTRY_VERIFY(!page->isLoading());
        QTest::mouseClick(child<QPushButton>(page, "newMaterialButton"), Qt::LeftButton);
        QTRY_COMPARE(layersWith(QStringLiteral("newMaterialsDialog")).size(), 1);
        dialog = layersWith(QStringLiteral("newMaterialsDialog")).first();
    }
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    for (const QString& name : buttons) {
        auto* button = child<QPushButton>(dialog, name.toLatin1().constData());
        // "CANCELAR" used to touch its frame on both sides.
        const int room = button->width() - button->fontMetrics().horizontalAdvance(button->text());
        // The room is that of both sides together, so 24 means 12 px on each side of a centred
        // text. A button 100 px wide with 70 px of text has 30 px and passes; with 80 px of text
        // it has 20 px and fails.
        QVERIFY2(room >= 24, qPrintable(QStringLiteral("%1: %2 px around the text").arg(name).arg(room)));
    }
}

void TestStock::cancelPostsNothing()
{
    int callbacks = 0;
    StockAdjustmentDialog* fit = openFit(QStringLiteral("Material"), [&callbacks] { ++callbacks; });
    QPointer<StockAdjustmentDialog> alive {fit};
    QTest::keyClicks(child<QLineEdit>(fit, "fitQuantityLineEdit"), QStringLiteral("4"));
    // Set up before the click, because a wrongly started adjustment would give its signal during
    // the press.
    QSignalSpy asked(&StockAdjustmentController::instance(), &StockAdjustmentController::changed);
    QTest::mouseClick(child<QPushButton>(fit, "fitCancelButton"), Qt::LeftButton);
    QTRY_VERIFY(!alive);
    // A callback wrongly set off by the click would be due before this pause is over.
    outlastPause(timings().stockAdjustmentClose);
    QCOMPARE(callbacks, 0);
    // Stricter than the look at the back-end below: the signal comes before the request is sent,
    // so it would show even a post still on its way.
    QCOMPARE(asked.size(), 0);
    QVERIFY(m_fixture->backend.requestsTo("POST", QStringLiteral("/adjusts")).isEmpty());
}

// The names are those expected in the table, in the order of stockSupplies(). The filter ignores
// case and matches anywhere in the name, so both "PAR" and "fina" find Parafina.
void TestStock::suppliesFilterByName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("upper start") << "PAR" << QStringList {"Parafina"};
    QTest::newRow("inside") << "fina" << QStringList {"Parafina"};
    // An empty filter lets all three supplies through, the nameless one included as an empty text.
    QTest::newRow("cleared") << "" << QStringList {"Parafina", "Cola", ""};
    QTest::newRow("nothing") << "xyz" << QStringList {};
}

void TestStock::suppliesFilterByName()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    auto* page = showPage<SuppliesScreen>();
    QVERIFY(page->isLoading());
    QTRY_VERIFY(!page->isLoading());
    // Narrows the list first, so that the next text is applied to a list already filtered. "a"
    // keeps Parafina and Cola and drops the nameless supply; the "cleared" row passes only if that
    // one returns, so each filter must start from the full list.
    QTest::keyClicks(page->search(), QStringLiteral("a"));
    page->search()->setText(text);
    SuppliesTableModel* model = page->listView()->model();
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, SuppliesTableModel::NameColumn).data().toString();
    QCOMPARE(shown, names);
    // The other two columns are looked at only when Parafina is the first row, to see that the
    // numbers belong to the same supply as the name.
    if (!names.isEmpty() && names.first() == QStringLiteral("Parafina")) {
        QCOMPARE(model->index(0, SuppliesTableModel::AvailableColumn).data().toString(), QStringLiteral("10"));
        QCOMPARE(model->index(0, SuppliesTableModel::MinimumColumn).data().toString(), QStringLiteral("2"));
    }
}

// The errors stand in the order of the form: name, available, minimum. As with the adjustments, an
// empty body marks a refused row. Here the quantities are sent as JSON numbers, not as texts.
void TestStock::newSupplyChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("available");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("valid") << "Cola"
                           << "10"
                           << "2" << QStringList {"", "", ""}
                           << QByteArray(R"({"material":{"name":"Cola","initial_quantity":10,"minimum_quantity":2}})");
    // Unlike an adjustment's reason, the name keeps its outer blanks. Zero is a valid quantity in
    // both fields.
    QTest::newRow("name as typed") << " Cola "
                                   << "0"
                                   << "0" << QStringList {"", "", ""}
                                   << QByteArray(R"({"material":{"name":" Cola ","initial_quantity":0,)"
                                                 R"("minimum_quantity":0}})");
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << QStringList {"O nome é obrigatório.", "A quantidade disponível é obrigatória.",
                                  "A quantidade mínima é obrigatória."}
                           << QByteArray();
    // These fields let letters in, unlike the adjustment's quantity field, so "dois" arrives whole
    // and is refused at the press. Each field gets its own message, and the valid name none.
    QTest::newRow("not whole") << "Cola"
                               << "2,5"
                               << "dois"
                               << QStringList {"", "A quantidade disponível deve ser um número inteiro.",
                                      "A quantidade mínima deve ser um número inteiro."}
                               << QByteArray();
}

// Opens the form from the page, types the row's texts and confirms. A refused row must leave the
// form open with its errors; an accepted one closes it, posts, and shows the success card for its
// pause.
void TestStock::newSupplyChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, available);
    QFETCH(QString, minimum);
    QFETCH(QStringList, errors);
    QFETCH(QByteArray, body);
    auto* page = showPage<SuppliesScreen>();
    QTRY_VERIFY(!page->isLoading());
    QTest::mouseClick(child<QPushButton>(page, "newMaterialButton"), Qt::LeftButton);
    QTRY_COMPARE(layersWith(QStringLiteral("newMaterialsDialog")).size(), 1);
    OverlayLayer* layer = layersWith(QStringLiteral("newMaterialsDialog")).first();
    // Closing may delete the layer, so the checks after the press ask this pointer before they
    // touch layer.
    QPointer<OverlayLayer> alive {layer};
    auto* nameEdit = child<QLineEdit>(layer, "materialNameLineEdit");
    QTRY_COMPARE(QApplication::focusWidget(), nameEdit);
    QTest::keyClicks(nameEdit, name);
    QTest::keyClicks(child<QLineEdit>(layer, "materialAvailableLineEdit"), available);
    QTest::keyClicks(child<QLineEdit>(layer, "materialMinimumLineEdit"), minimum);
    QCOMPARE(layer->findChildren<QLineEdit*>().size(), 3); // only what is sent is asked
    // Collected while the form is open and read only in the refused branch, where it still is. In
    // an accepted row these pointers may be dangling after the press.
    const QList<LabelledField*> fields = layer->findChildren<LabelledField*>();
    // A new supply starts with this signal, before anything is sent.
    QSignalSpy asked(&SupplyController::instance(), &SupplyController::changed);
    // Keeps the success card up long enough to be found and read. It must be set before the press
    // that leads to the card.
    timings().newSupplyCard = stockWatchedPause;
    QTest::mouseClick(child<QPushButton>(layer, "newMaterialsConfirmButton"), Qt::LeftButton);
    if (body.isEmpty()) {
        QVERIFY(alive && !layer->isClosed());
        QStringList shown;
        for (LabelledField* field : fields)
            shown << field->errorText();
        QCOMPARE(shown, errors);
        QCOMPARE(asked.size(), 0);
        QVERIFY(m_fixture->backend.requestsTo("POST", QStringLiteral("/materials")).isEmpty());
        return;
    }
    // The form closes at the press, before the reply. Its deletion may follow later, so closed and
    // already deleted both count.
    QVERIFY(!alive || layer->isClosed());
    QTRY_COMPARE(m_fixture->backend.requestsTo("POST", QStringLiteral("/materials")).size(), 1);
    QCOMPARE(*m_fixture->backend.requestsTo("POST", QStringLiteral("/materials")).first().json, json::parse(body));
    QTRY_COMPARE(layersWith(QStringLiteral("successCard")).size(), 1);
    QCOMPARE(child<QLabel>(layersWith(QStringLiteral("successCard")).first(), "successCardLabel")->text(),
        QStringLiteral("Cadastro concluído com sucesso!"));
    // Waits the card out, so that it isn't still open when the next row starts. Its pause of 1.5 s
    // fits in the five seconds a QTRY check waits by default.
    QTRY_VERIFY(layersWith(QStringLiteral("successCard")).isEmpty());
}

void TestStock::newSupplyPostsOncePerPress()
{
    // The dialog closes at the press; a second click reaching it in the same pass used to post the supply again.
    auto* page = showPage<SuppliesScreen>();
    QTRY_VERIFY(!page->isLoading());
    QTest::mouseClick(child<QPushButton>(page, "newMaterialButton"), Qt::LeftButton);
    QTRY_COMPARE(layersWith(QStringLiteral("newMaterialsDialog")).size(), 1);
    OverlayLayer* layer = layersWith(QStringLiteral("newMaterialsDialog")).first();
    QTest::keyClicks(child<QLineEdit>(layer, "materialNameLineEdit"), QStringLiteral("Luva"));
    QTest::keyClicks(child<QLineEdit>(layer, "materialAvailableLineEdit"), QStringLiteral("5"));
    QTest::keyClicks(child<QLineEdit>(layer, "materialMinimumLineEdit"), QStringLiteral("1"));
    auto* confirm = child<QPushButton>(layer, "newMaterialsConfirmButton");
    QSignalSpy asked(&SupplyController::instance(), &SupplyController::changed);
    timings().newSupplyCard = stockWatchedPause;
    QTest::mouseClick(confirm, Qt::LeftButton);
    // Follows with no wait between, so closing must not delete the layer on the spot: confirm has
    // to be a live button here, and one that no longer posts.
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCOMPARE(asked.size(), 1); // a supply post starts with this signal
    QTRY_COMPARE(layersWith(QStringLiteral("successCard")).size(), 1);
    // Looked at once the first post has been answered. Together with the single signal above, it
    // shows that the second click neither started nor sent anything.
    QCOMPARE(m_fixture->backend.requestsTo("POST", QStringLiteral("/materials")).size(), 1);
    QTRY_VERIFY(layersWith(QStringLiteral("successCard")).isEmpty());
}

void TestStock::newSupplyFieldsFitTheCard()
{
    // The form once asked for more width than a card has, so its fields ran past the card's right edge.
    auto* page = showPage<SuppliesScreen>();
    QTRY_VERIFY(!page->isLoading());
    QTest::mouseClick(child<QPushButton>(page, "newMaterialButton"), Qt::LeftButton);
    QTRY_COMPARE(layersWith(QStringLiteral("newMaterialsDialog")).size(), 1);
    auto* card = layersWith(QStringLiteral("newMaterialsDialog")).first()->findChild<DialogCard*>();
    QVERIFY(card);
    // Sizes are final only after the card has been laid out, which happens when it is shown.
    QTRY_VERIFY(card->isVisible());
    // In the card's own coordinates, starting at 0,0. The fields may sit in nested widgets, so
    // each one's corner is mapped to the card before the two are compared.
    const QRect inside = card->rect();
    for (LabelledField* field : card->findChildren<LabelledField*>()) {
        const QRect shown(field->mapTo(card, QPoint(0, 0)), field->size());
        QVERIFY2(inside.contains(shown),
            qPrintable(QStringLiteral("%1 ends at %2, the card at %3")
                           .arg(field->objectName())
                           .arg(shown.right())
                           .arg(inside.right())));
    }
    // Closes the form again, so the test doesn't end with a layer open.
    QTest::mouseClick(child<QPushButton>(card, "newMaterialsCancelButton"), Qt::LeftButton);
    QTRY_VERIFY(layersWith(QStringLiteral("newMaterialsDialog")).isEmpty());
}

// loads is the number of times the list is fetched after the click. It also gives the number of
// posts, loads - 1: cancelling makes one fetch and no post, confirming two fetches and one post.
void TestStock::newSupplyReloads_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("loads");
    QTest::newRow("cancel: once") << "newMaterialsCancelButton" << 1;
    QTest::newRow("confirm: at once and a second later") << "newMaterialsConfirmButton" << 2;
}

void TestStock::newSupplyReloads()
{
    QFETCH(QString, button);
    QFETCH(int, loads);
    // The first reload comes at the press and the second after this pause. With a short pause both
    // could arrive between two polls, and the wait for exactly one request would miss its moment.
    timings().suppliesReload = stockWatchedPause;
    auto* page = showPage<SuppliesScreen>();
    QTRY_VERIFY(!page->isLoading());
    // Forgets the fetch made when the page opened, so the counts below start at zero.
    m_fixture->backend.clearRequests();
    QTest::mouseClick(child<QPushButton>(page, "newMaterialButton"), Qt::LeftButton);
    OverlayLayer* layer = layersWith(QStringLiteral("newMaterialsDialog")).value(0);
    QVERIFY(layer);
    QTest::keyClicks(child<QLineEdit>(layer, "materialNameLineEdit"), QStringLiteral("Cola"));
    QTest::keyClicks(child<QLineEdit>(layer, "materialAvailableLineEdit"), QStringLiteral("1"));
    QTest::keyClicks(child<QLineEdit>(layer, "materialMinimumLineEdit"), QStringLiteral("1"));
    QSignalSpy posted(&SupplyController::instance(), &SupplyController::changed);
    QElapsedTimer sinceClick;
    sinceClick.start();
    QTest::mouseClick(child<QPushButton>(layer, button.toLatin1().constData()), Qt::LeftButton);
    QTRY_COMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/materials")).size(), 1);
    if (loads == 2) {
        QTRY_COMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/materials")).size(), 2);
        // The clock was started before the click, so a second fetch that waits its full pause
        // can't measure less than that.
        QVERIFY2(sinceClick.elapsed() >= timings().suppliesReload.count(),
            qPrintable(QString::number(sinceClick.elapsed())));
        QTRY_COMPARE(m_fixture->backend.requestsTo("POST", QStringLiteral("/materials")).size(), 1);
        // Its reply handled here, not in the next test, where its card would show.
        QTRY_COMPARE(posted.size(), 2);
    } else {
        QCOMPARE(posted.size(), 0);
        // A reload wrongly set off by the click would be due before this pause is over, and what it sent before the
        // round trip has reached the back-end when the round trip comes back.
        outlastPause(timings().suppliesReload);
        m_fixture->roundTrip();
    }
    // Lets the reply to the last fetch be handled before the final counts and before the page
    // goes.
    QTRY_VERIFY(!page->isLoading());
    QCOMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/materials")).size(), loads);
    QCOMPARE(m_fixture->backend.requestsTo("POST", QStringLiteral("/materials")).size(), loads - 1);
}

// Follows an adjustment from the table's button to the refreshed list: the right supply is posted,
// the dialog closes after its pause, and the list is fetched once after another.
void TestStock::supplyAdjustmentReloadsTheList()
{
    timings().suppliesReload = stockWatchedPause;
    auto* page = showPage<SuppliesScreen>();
    QTRY_VERIFY(!page->isLoading());
    // Puts Cola in row 0, where Parafina stood. The post must then carry id 2; an id of 1 would
    // mean the row was looked up in the unfiltered list.
    page->search()->setText(QStringLiteral("cola"));
    m_fixture->backend.clearRequests();
    QTableView* table = page->listView()->table();
    clickAdjust(table, 0, SuppliesTableModel::AdjustColumn);
    StockAdjustmentDialog* fit
        = qobject_cast<StockAdjustmentDialog*>(layersWith(QStringLiteral("fitDialog")).value(0)->content());
    QVERIFY(fit);
    QTest::keyClicks(child<QLineEdit>(fit, "fitQuantityLineEdit"), QStringLiteral("2"));
    child<QPlainTextEdit>(fit, "fitReasonTextEdit")->setPlainText(QStringLiteral("entrega"));
    QSignalSpy adjusting(&StockAdjustmentController::instance(), &StockAdjustmentController::changed);
    QElapsedTimer sinceSave;
    sinceSave.start();
    QTest::mouseClick(child<QPushButton>(fit, "fitSaveButton"), Qt::LeftButton);
    QTRY_COMPARE(m_fixture->backend.requestsTo("POST", QStringLiteral("/adjusts")).size(), 1);
    QCOMPARE((*m_fixture->backend.requestsTo("POST", QStringLiteral("/adjusts")).first().json)["adjust"]["item_id"],
        Json(2));
    QCOMPARE((*m_fixture->backend.requestsTo("POST", QStringLiteral("/adjusts")).first().json)["adjust"]["item_type"],
        Json("Material"));
    // The dialog closes after its pause, and the list comes again after one more.
    QTRY_COMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/materials")).size(), 1);
    // Two pauses one after the other, counted from the press. A reload started at the press or at
    // the reply would come too early and fail here.
    QVERIFY2(sinceSave.elapsed() >= (timings().stockAdjustmentClose + timings().suppliesReload).count(),
        qPrintable(QString::number(sinceSave.elapsed())));
    QTRY_VERIFY(!page->isLoading());
    QCOMPARE(page->listView()->model()->rowCount(), 3); // a reload shows every supply again
    // One signal at the start and one at the reply. Waiting for the second keeps the reply from
    // being handled after this test has ended.
    QTRY_COMPARE(adjusting.size(), 2);
}

// The source model holds every product that passes the filter, and the window model the ten or
// fewer of the page shown.
void TestStock::productsPagesAndCells()
{
    m_fixture->backend.onJson("GET", QStringLiteral("/products"), 200, stockProducts(25));
    auto* page = showPage<ProductsScreen>();
    ProductsTable* list = page->listView();
    QTRY_COMPARE(list->source()->rowCount(), 25);
    QList<int> pages;
    for (int i = 0; i < 3; ++i) {
        // Counted before the click, so the three rounds record pages one, two and three. The third
        // click comes on the last page and must change nothing: the window still shows products 21
        // to 25, and its row 4 is "Produto 25".
        pages << list->window()->rowCount();
        QTest::mouseClick(child<QToolButton>(list->footer(), "nextPageButton"), Qt::LeftButton);
    }
    QCOMPARE(pages, (QList<int> {10, 10, 5}));
    QCOMPARE(list->window()->index(4, ProductTableModel::NameColumn).data().toString(), QStringLiteral("Produto 25"));
    page->search()->setText(QStringLiteral("nada"));
    QCOMPARE(list->window()->rowCount(), 0);
    page->search()->setText(QStringLiteral("produto 2"));
    // The filter narrows the source itself, not just the page. It was typed while the third page
    // was open, yet seven rows fit on one page, so the window has to be back at the first page for
    // its row 0 to be "Produto 2".
    QCOMPARE(list->source()->rowCount(), 7); // 2, 20..25
    QCOMPARE(list->window()->index(0, ProductTableModel::NameColumn).data().toString(), QStringLiteral("Produto 2"));
}

void TestStock::productCellTexts_data()
{
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<QString>("available");
    QTest::addColumn<QString>("price");
    QTest::newRow("whole") << QByteArray(R"({"id":1,"available":5,"amount":"12.5"})") << "5.0"
                           << QStringLiteral("R$\u00a012,50");
    QTest::newRow("text, fraction") << QByteArray(R"({"id":1,"available":"2.25","amount":"1234.56"})") << "2.25"
                                    << QStringLiteral("R$\u00a01.234,56");
    // A missing stock is shown as a dash, while a stock of 0 in the next row is shown as "0.0".
    // For prices no such difference is made: missing and unreadable both become zero.
    QTest::newRow("no price, no stock") << QByteArray(R"({"id":1})") << "-" << QStringLiteral("R$\u00a00,00");
    QTest::newRow("unreadable price") << QByteArray(R"({"id":1,"available":0,"amount":"abc"})") << "0.0"
                                      << QStringLiteral("R$\u00a00,00");
}

void TestStock::productCellTexts()
{
    QFETCH(QByteArray, product);
    QFETCH(QString, available);
    QFETCH(QString, price);
    // Goes through the same reading of JSON as a fetched list, so numbers and texts are both
    // covered, without a page or a request.
    const Product read = Product::fromJson(json::parse(product));
    QCOMPARE(ProductTableModel::availableText(read.available), available);
    QCOMPARE(ProductTableModel::priceText(read.amount), price);
}

// Covers one product with a picture and one without, first in the table's model, then in the
// enlarged view opened by a click and by a direct call.
void TestStock::productPhotos()
{
    FakeBackend::Reply png(200, stockPng());
    png.headers = {{"Content-Type", "image/png"}};
    m_fixture->backend.on("GET", QStringLiteral("/p1.png"), png);
    // Built from the back-end's own root, so the picture is fetched from the fake server and
    // nothing outside is asked.
    const QString address = m_fixture->backend.rootUrl() + QStringLiteral("/p1.png");
    Json body {{"products",
        Json::array({Json {{"id", 1}, {"name", "Com foto"}, {"photo_url", address.toStdString()}},
            Json {{"id", 2}, {"name", "Sem foto"}}})}};
    m_fixture->backend.onJson("GET", QStringLiteral("/products"), 200, body);
    auto* page = showPage<ProductsScreen>();
    ProductTableModel* source = page->listView()->source();
    QTRY_COMPARE(source->rowCount(), 2);
    QTRY_COMPARE(source->photoState(address), ProductTableModel::PhotoState::Ready);
    // The second product has no address, which reads as an empty one. It must end as failed and
    // not stay waiting, and the default picture has to exist to stand in for it.
    QTRY_COMPARE(source->photoState(QString()), ProductTableModel::PhotoState::Failed);
    QVERIFY(!ProductTableModel::defaultPicture().isNull());

    QTableView* table = page->listView()->table();
    const QRect cell = table->visualRect(table->model()->index(0, ProductTableModel::NameColumn));
    // Like the adjust button, the photo is painted by a delegate, so the place to click is worked
    // out from the cell.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, ProductNameDelegate::photoRect(cell).center());
    QTRY_COMPARE(layersWith(QStringLiteral("productPhotoDialog")).size(), 1);
    auto* dialog
        = qobject_cast<ProductPhotoDialog*>(layersWith(QStringLiteral("productPhotoDialog")).first()->content());
    // Eight tenths of the window init() sized: 1120 by 640. The picture of 60 by 30 has no say in
    // it.
    QCOMPARE(dialog->size(), QSize(1400 * 8 / 10, 800 * 8 / 10));
    QTRY_VERIFY(dialog->hasPicture());
    // A click beside the dialog is enough to close it.
    GuiHelpers::clickBarrier(layersWith(QStringLiteral("productPhotoDialog")).first());
    QTRY_VERIFY(layersWith(QStringLiteral("productPhotoDialog")).isEmpty());

    // A photo that cannot be had shows the default picture enlarged too.
    ProductPhotoDialog* missing = ProductsTable::showImageDialog(QString());
    QTRY_VERIFY(missing->hasPicture());
}

void TestStock::productAdjustmentReloadsAfterThreeSeconds()
{
    timings().productsReload = stockWatchedPause;
    m_fixture->backend.onJson("GET", QStringLiteral("/products"), 200, stockProducts(3));
    auto* page = showPage<ProductsScreen>();
    QTRY_COMPARE(page->listView()->source()->rowCount(), 3);
    m_fixture->backend.clearRequests();
    // Row 1 is the second product, whose id is 2; the posted item_id is compared with that below.
    clickAdjust(page->listView()->table(), 1, ProductTableModel::AdjustColumn);
    StockAdjustmentDialog* fit
        = qobject_cast<StockAdjustmentDialog*>(layersWith(QStringLiteral("fitDialog")).value(0)->content());
    QVERIFY(fit);
    QTest::keyClicks(child<QLineEdit>(fit, "fitQuantityLineEdit"), QStringLiteral("1"));
    child<QPlainTextEdit>(fit, "fitReasonTextEdit")->setPlainText(QStringLiteral("venda"));
    // Starts the count of handled replies that waitForHandled(2) ends: the adjustment's and the
    // reloaded table's. It has to come before the press, or a quick reply would be missed.
    m_fixture->markHandled();
    QElapsedTimer sinceSave;
    sinceSave.start();
    QTest::mouseClick(child<QPushButton>(fit, "fitSaveButton"), Qt::LeftButton);
    QTRY_COMPARE(m_fixture->backend.requestsTo("POST", QStringLiteral("/adjusts")).size(), 1);
    QCOMPARE((*m_fixture->backend.requestsTo("POST", QStringLiteral("/adjusts")).first().json)["adjust"]["item_id"],
        Json(2));
    // The dialog closes after its pause, and the table comes again after one more.
    QTRY_COMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/products")).size(), 1);
    QVERIFY2(sinceSave.elapsed() >= (timings().stockAdjustmentClose + timings().productsReload).count(),
        qPrintable(QString::number(sinceSave.elapsed())));
    // The adjustment's reply and the table's, both handled: the same rows come back.
    QVERIFY(m_fixture->waitForHandled(2));
    QCOMPARE(page->listView()->source()->rowCount(), 3);
}

void TestStock::unconfirmedAdjustmentReadsTheListAgain()
{
    // The list reloads once the dialog closes, before a slow reply; a gateway's 504 then used to read
    // "Não foi possivel realizar o cadastro", and the list never showed the adjustment stored meanwhile.
    FakeBackend::Reply late(504, "<html>Gateway Timeout</html>");
    // Holds the reply back so that the dialog's shortened pause can end, and the first reload
    // start, before the adjustment is answered.
    late.delayMs = 300;
    m_fixture->backend.on("POST", QStringLiteral("/adjusts"), late);
    m_fixture->backend.onJson("GET", QStringLiteral("/products"), 200, stockProducts(3));
    auto* page = showPage<ProductsScreen>();
    QTRY_COMPARE(page->listView()->source()->rowCount(), 3);
    m_fixture->backend.clearRequests();
    clickAdjust(page->listView()->table(), 1, ProductTableModel::AdjustColumn);
    auto* fit = qobject_cast<StockAdjustmentDialog*>(layersWith(QStringLiteral("fitDialog")).value(0)->content());
    QVERIFY(fit);
    QTest::keyClicks(child<QLineEdit>(fit, "fitQuantityLineEdit"), QStringLiteral("1"));
    child<QPlainTextEdit>(fit, "fitReasonTextEdit")->setPlainText(QStringLiteral("venda"));
    QTest::mouseClick(child<QPushButton>(fit, "fitSaveButton"), Qt::LeftButton);
    QTRY_COMPARE(layersWith(QStringLiteral("stockErrorDialog")).size(), 1);
    OverlayLayer* card = layersWith(QStringLiteral("stockErrorDialog")).first();
    // A 504 leaves open whether the adjustment was stored, so the card says it is not confirmed
    // and doesn't claim that it failed.
    QCOMPARE(child<QLabel>(card, "dialogTitleLabel")->text(), QStringLiteral("Não confirmado"));
    QVERIFY(child<QLabel>(card, "stockErrorMessageLabel")->text().contains(QStringLiteral("confirmar")));
    // One fetch follows the closing of the dialog, the other the unconfirmed reply, since only the
    // list can tell whether the adjustment was stored.
    QTRY_COMPARE(m_fixture->backend.requestsTo("GET", QStringLiteral("/products")).size(), 2);
    // The post isn't repeated by itself: if the first had been stored after all, a second would
    // count the quantity twice.
    QCOMPARE(m_fixture->backend.requestsTo("POST", QStringLiteral("/adjusts")).size(), 1);
    GuiHelpers::saveScreenshotIfAsked(m_root, QStringLiteral("stock_adjustment_unconfirmed"));
}

void TestStock::onlyTheNewestListIsShown_data()
{
    QTest::addColumn<bool>("products");
    QTest::addColumn<bool>("olderFails");
    QTest::newRow("supplies, older reply") << false << false;
    QTest::newRow("products, older reply") << true << false;
    QTest::newRow("supplies, older failure") << false << true;
    QTest::newRow("products, older failure") << true << true;
}

// Holds back the reply to the page's first fetch, lets a second fetch be answered, then releases
// the first. The late reply, be it a list or a failure, must change neither the rows nor the
// loading state, and no error may be reported to the user.
void TestStock::onlyTheNewestListIsShown()
{
    QFETCH(bool, products);
    QFETCH(bool, olderFails);
    const QString path = products ? QStringLiteral("/products") : QStringLiteral("/materials");
    // A list of one item in the shape the chosen page reads. Only the name differs between the two
    // replies, so it tells which of them is shown.
    const auto list = [products](const char* name) {
        return products
            ? Json {{"products",
                Json::array(
                    {Json {{"id", 1}, {"name", name}, {"amount", "1.00"}, {"available", "1"}, {"photo_url", ""}}})}}
            : Json {{"materials",
                Json::array({Json {{"id", 1}, {"name", name}, {"available", 1}, {"minimum_quantity", 0}}})}};
    };
    // The failure carries a text found nowhere else in the test, so it can be searched for in the
    // reports and in the console.
    FakeBackend::Reply older(olderFails ? 500 : 200,
        olderFails ? QByteArray(R"({"messages":"Lista indisponível"})") : json::dump(list("Antigo")));
    older.hang = true; // the opening's list answers after the one asked for again
    m_fixture->backend.on("GET", path, older);
    // Just one of the two pages exists, the other pointer stays null. Each later use has to go by
    // the same flag.
    auto* supplies = products ? nullptr : showPage<SuppliesScreen>();
    auto* productsPage = products ? showPage<ProductsScreen>() : nullptr;
    const auto shown = [&] {
        // The two models are of different classes, so one is cast to the common base to give the
        // conditional a single type.
        const QAbstractItemModel* model = products
            ? static_cast<QAbstractItemModel*>(productsPage->listView()->source())
            : supplies->listView()->model();
        // Before the first reply there is no row to read, so an empty text stands for that state
        // while the test polls.
        return model->rowCount() == 0
            ? QString()
            : model->index(0, products ? int(ProductTableModel::NameColumn) : int(SuppliesTableModel::NameColumn))
                  .data()
                  .toString();
    };
    // The first fetch must have reached the back-end before the reply is replaced below. Otherwise
    // it would be given the new list, and nothing would be held back.
    QTRY_COMPARE(m_fixture->backend.requestsTo("GET", path).size(), 1);

    m_fixture->backend.onJson("GET", path, 200, list("Novo"));
    if (products)
        productsPage->fetchProducts();
    else
        supplies->fetchProducts();
    QTRY_COMPARE(shown(), QStringLiteral("Novo"));
    // For the products page the left side is already true, so the null supplies pointer isn't
    // touched.
    QVERIFY(products || !supplies->isLoading());
    QStringList reported;
    UncaughtErrors::setHandler([&reported](const QString& message, const QString&) { reported << message; });
    // The handler writes to a local list, so it must be removed before that list goes, even when a
    // failed check returns early. The guard is declared after the list and is therefore destroyed
    // before it.
    const auto restore = qScopeGuard([] { UncaughtErrors::setHandler({}); });
    ConsoleCapture console;
    // Counting starts before the held reply is let go, so the wait below ends once that reply has
    // been handled. Without it the checks could pass simply because the old reply hadn't arrived
    // yet.
    m_fixture->markHandled();
    m_fixture->backend.releaseHeld();
    QVERIFY(m_fixture->waitForHandled(1));
    // It used to put the older list back over the newer one, or to report a failure of a list no longer asked for.
    QCOMPARE(shown(), QStringLiteral("Novo"));
    QVERIFY(products || !supplies->isLoading());
    // Only its own text counts: a request of the test before, cut off by its end, may report here.
    QVERIFY2(!reported.join(QLatin1Char(';')).contains(QStringLiteral("Lista indisponível")),
        qPrintable(reported.join(QLatin1Char(';'))));
    // The outdated failure isn't lost: it is kept from the user but still written to the console.
    if (olderFails)
        QVERIFY2(console.all().contains(QStringLiteral("Lista indisponível")), qPrintable(console.all()));
}

// Makes pictures for a person to look at and compares nothing. It runs only when the environment
// variable names a directory for them.
void TestStock::screenshots()
{
    if (qEnvironmentVariableIsEmpty("BRISANEL_SCREENSHOT_DIR"))
        QSKIP("BRISANEL_SCREENSHOT_DIR names where the screens go");
    // In the program's own look, style sheet included.
    const GuiHelpers::ProgramLook look;
    auto* supplies = showPage<SuppliesScreen>();
    QTRY_VERIFY(!supplies->isLoading());
    grab(QStringLiteral("stock-supplies.png"));
    QTest::mouseClick(child<QPushButton>(supplies, "newMaterialButton"), Qt::LeftButton);
    OverlayLayer* layer = layersWith(QStringLiteral("newMaterialsDialog")).value(0);
    QVERIFY(layer);
    // Confirming an empty form brings all three error texts into the picture.
    QTest::mouseClick(child<QPushButton>(layer, "newMaterialsConfirmButton"), Qt::LeftButton);
    grab(QStringLiteral("stock-new-supply.png"));
    layer->close();
    QTest::qWait(50); // a picture only: lets the dialog go, no state to wait on

    StockAdjustmentDialog* fit = openFit(QStringLiteral("Material"));
    QTest::mouseClick(child<QPushButton>(fit, "fitExitButton"), Qt::LeftButton);
    // The same for the adjustment dialog, here with the caption for taking stock out.
    QTest::mouseClick(child<QPushButton>(fit, "fitSaveButton"), Qt::LeftButton);
    grab(QStringLiteral("stock-adjustment.png"));
    OverlayLayer::closeContaining(fit);

    FakeBackend::Reply png(200, stockPng());
    png.headers = {{"Content-Type", "image/png"}};
    m_fixture->backend.on("GET", QStringLiteral("/p1.png"), png);
    // Fourteen products fill a page of ten and leave four for a second, so the pager has something
    // to show.
    Json body = stockProducts(14);
    // The first product gets a photo and the second loses its price, so the picture also shows the
    // default picture beside a real one and a price of zero. Both changes must be made before the
    // list is registered.
    body["products"][0]["photo_url"] = QString(m_fixture->backend.rootUrl() + QStringLiteral("/p1.png")).toStdString();
    body["products"][1].erase("amount");
    m_fixture->backend.onJson("GET", QStringLiteral("/products"), 200, body);
    auto* products = showPage<ProductsScreen>();
    QTRY_COMPARE(products->listView()->source()->rowCount(), 14);
    QTest::qWait(300); // a picture only: lets the photo and the layout settle, no state to wait on
    grab(QStringLiteral("stock-products.png"));
    ProductPhotoDialog* photo
        = ProductsTable::showImageDialog(m_fixture->backend.rootUrl() + QStringLiteral("/p1.png"));
    QTRY_VERIFY(photo->hasPicture());
    grab(QStringLiteral("stock-products-photo.png"));
}

// Makes the application object and runs the tests. The include after it is needed because a class
// with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestStock)
#include "tst_stock.moc"
