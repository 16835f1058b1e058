/*
 * Drives the discount dialog with keys and clicks and checks the amount it shows, when it can be
 * applied and what it reports back. Typed digits count as cents, and quick buttons fill in a share
 * of the limit. open() wires the three callbacks to one log, so a test can compare both their
 * values and their order. One test goes through the whole sales counter with canned back-end
 * replies, and the last one calls the static limit rules without opening a dialog.
 */
#include "app/controllers/sales_counter_state.h"
#include "app/helpers/access_rights.h"
#include "app/helpers/route_names.h"
#include "app/views/sales/discount_dialog.h"
#include "app/views/sales/discount_share_bar.h"
#include "app/views/sales/sale_rows_table.h"
#include "app/views/sales/sales_counter_screen.h"
#include "platform/controller_registry.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "services/store_keys.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class TestDiscountDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void opensAtTheCurrentDiscountSelected();
    void typing_data();
    void typing();
    void quickButtons_data();
    void quickButtons();
    void applyCallsBackInOrderAndCloses();
    void closingOtherwiseCallsNothing_data();
    void closingOtherwiseCallsNothing();
    void typedDiscountReplacesAPointDiscount();
    void limitIsComparedInCents_data();
    void limitIsComparedInCents();

private:
    struct Calls {
        QStringList log;
    };
    DiscountDialog* open(double discount, double maxDiscount, const QString& reason = QString());
    // Works only after open() and with the name of an existing label, as both pointers are
    // followed directly.
    QString text(const char* name) const { return m_dialog->findChild<QLabel*>(QString::fromLatin1(name))->text(); }

    QPointer<RootWindow> m_root;
    // Turns null when the dialog is deleted, which is how the tests see that closing has finished.
    QPointer<DiscountDialog> m_dialog;
    // One entry per callback, in the order in which they were called.
    QStringList m_calls;
};

void TestDiscountDialog::init()
{
    m_root = GuiHelpers::showRoot();
    // One test object serves all functions and data rows, so entries of the previous case would
    // otherwise remain.
    m_calls.clear();
}

void TestDiscountDialog::cleanup() { delete m_root; }

// Shows a dialog whose callbacks write to m_calls and returns it once its amount is selected.
// Waiting matters because typed keys replace a selection; without one they would be added to the
// amount already there.
DiscountDialog* TestDiscountDialog::open(double discount, double maxDiscount, const QString& reason)
{
    m_dialog = new DiscountDialog([this](double value) { m_calls << QStringLiteral("discount %1").arg(value); },
        [this](double value) { m_calls << QStringLiteral("subtotal %1").arg(value); },
        [this](const QString& value) { m_calls << QStringLiteral("reason '%1'").arg(value); }, discount, maxDiscount,
        reason);
    Navigator::instance().showDialog(m_dialog);
    // The amount is selected after the first frame.
    if (!QTest::qWaitFor([this] { return m_dialog->valueEdit()->hasSelectedText(); }, TestWaits::limitMs))
        qWarning("the amount was never selected");
    // A timeout only warns. The dialog is returned all the same, and the checks of the calling
    // test decide.
    return m_dialog;
}

void TestDiscountDialog::opensAtTheCurrentDiscountSelected()
{
    DiscountDialog* dialog = open(0.0, 100.0);
    QVERIFY(dialog->valueEdit()->hasSelectedText());
    QCOMPARE(dialog->valueEdit()->text(), QStringLiteral("0,00"));
    QCOMPARE(dialog->valueEdit()->selectedText(), QStringLiteral("0,00"));
    QVERIFY(dialog->valueEdit()->hasFocus());
    // Zero lies within the limit but is no discount, so there is nothing to apply yet.
    QVERIFY(!dialog->applyButton()->isEnabled());
    // The share is written with a decimal point, while the amounts use a comma.
    QCOMPARE(text("discountShareLabel"), QStringLiteral("0.0% do subtotal"));
    QCOMPARE(text("discountLimitLabel"), QStringLiteral("Máx: R$ 100,00"));
    QCOMPARE(text("cardTitleLabel"), QStringLiteral("Aplicar Desconto"));
    // Ends the first dialog before open() points m_dialog at another one. The raw pointer is stale
    // until it is assigned again below.
    delete m_dialog;

    // An existing discount within the limit is valid at once, and the reason is shown.
    dialog = open(1234.5, 2000.0, QStringLiteral("cliente fiel"));
    // Two decimals and a comma, with no thousands separator.
    QCOMPARE(dialog->valueEdit()->text(), QStringLiteral("1234,50"));
    QVERIFY(dialog->applyButton()->isEnabled());
    QCOMPARE(dialog->reasonEdit()->toPlainText(), QStringLiteral("cliente fiel"));
}

// typing() opens every row with a limit of 100.00, so the expected percentage equals the amount:
// 1250 is read as 1250 cents, 12,50, and 12.5% of the limit.
void TestDiscountDialog::typing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("share");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("over");
    QTest::newRow("12,50") << "1250"
                           << "12,50"
                           << "12.5% do subtotal" << true << false;
    QTest::newRow("over the limit") << "15000"
                                    << "150,00"
                                    << "Valor acima do permitido" << false << true;
    QTest::newRow("exactly the limit") << "10000"
                                       << "100,00"
                                       << "100.0% do subtotal" << true << false;
    // 10001 cents against 10000: a single cent flips the label, the button and the bar.
    QTest::newRow("one cent over") << "10001"
                                   << "100,01"
                                   << "Valor acima do permitido" << false << true;
    // Not valid and not over either: the two columns are not opposites.
    QTest::newRow("zero") << "000"
                          << "0,00"
                          << "0.0% do subtotal" << false << false;
    // Only the digits 5, 0 and 0 remain, which makes 500 cents.
    QTest::newRow("letters and signs dropped") << "-5a0,0"
                                               << "5,00"
                                               << "5.0% do subtotal" << true << false;
}

void TestDiscountDialog::typing()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, share);
    QFETCH(bool, valid);
    QFETCH(bool, over);
    DiscountDialog* dialog = open(0.0, 100.0);
    // The first key replaces the selected 0,00.
    QTest::keyClicks(dialog->valueEdit(), keys);
    QCOMPARE(dialog->valueEdit()->text(), text);
    // The cursor has to stay at the end while the text is reformatted, so that the next digit is
    // added on the right.
    QCOMPARE(dialog->valueEdit()->cursorPosition(), int(text.size()));
    // The fetched local named text hides the method, hence this->.
    QCOMPARE(this->text("discountShareLabel"), share);
    QCOMPARE(dialog->applyButton()->isEnabled(), valid);
    auto* bar = dialog->findChild<DiscountShareBar*>();
    QCOMPARE(bar->isOver(), over);
    // Over the limit the bar is exactly full: 150,00 of 100,00 gives 1.0, not 1.5.
    if (over)
        QCOMPARE(bar->share(), 1.0);
}

void TestDiscountDialog::quickButtons_data()
{
    QTest::addColumn<double>("limit");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("25 % of 80.00") << 80.0 << "quick25Button"
                                   << "20,00" << true;
    // Half of ten cents is five cents, so small limits must not be cut to zero.
    QTest::newRow("50 % of 0.10") << 0.10 << "quick50Button"
                                  << "0,05" << true;
    // 5 % of 0.10 is 0.005, half a cent, which rounds up to 0,01.
    QTest::newRow("5 % of 0.10") << 0.10 << "quick5Button"
                                 << "0,01" << true;
    // With a limit of zero each share is zero, and zero cannot be applied.
    QTest::newRow("10 % of nothing") << 0.0 << "quick10Button"
                                     << "0,00" << false;
}

void TestDiscountDialog::quickButtons()
{
    QFETCH(double, limit);
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    DiscountDialog* dialog = open(0.0, limit);
    dialog->findChild<QPushButton*>(button)->click();
    QCOMPARE(dialog->valueEdit()->text(), text);
    QCOMPARE(dialog->applyButton()->isEnabled(), valid);
}

void TestDiscountDialog::applyCallsBackInOrderAndCloses()
{
    DiscountDialog* dialog = open(0.0, 100.0);
    QTest::keyClicks(dialog->valueEdit(), QStringLiteral("1250"));
    // The blanks and the line break around the word must be gone when the reason callback gets it.
    dialog->reasonEdit()->setPlainText(QStringLiteral("  vip \n"));
    dialog->applyButton()->click();
    // The order is part of the check: discount, subtotal, reason. The subtotal callback receives
    // 0, not the 87.5 that would be left of the limit.
    QCOMPARE(m_calls, (QStringList {"discount 12.5", "subtotal 0", "reason 'vip'"}));
    QTRY_VERIFY(!m_dialog);
}

void TestDiscountDialog::closingOtherwiseCallsNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancelar") << "cancel";
    QTest::newRow("close button") << "close";
    QTest::newRow("barrier") << "barrier";
    QTest::newRow("Esc") << "esc";
}

void TestDiscountDialog::closingOtherwiseCallsNothing()
{
    QFETCH(QString, how);
    // Starts from a valid discount and then types another valid one, 20,00 of 100,00. A way of
    // closing that applied the amount would therefore leave entries in the log.
    DiscountDialog* dialog = open(5.0, 100.0, QStringLiteral("antes"));
    QTest::keyClicks(dialog->valueEdit(), QStringLiteral("2000"));
    if (how == QLatin1String("cancel"))
        dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    else if (how == QLatin1String("close"))
        dialog->findChild<QToolButton*>(QStringLiteral("cardCloseButton"))->click();
    else if (how == QLatin1String("barrier"))
        GuiHelpers::clickBarrier(GuiHelpers::layersWith(QStringLiteral("discountDialog")).value(0));
    else
        QTest::keyClick(dialog->valueEdit(), Qt::Key_Escape);
    // The log is read only after the dialog is gone, so calls made while it closes would be
    // noticed too.
    QTRY_VERIFY(!m_dialog);
    QVERIFY(m_calls.isEmpty());
}

void TestDiscountDialog::typedDiscountReplacesAPointDiscount()
{
    BackendFixture fixture;
    fixture.signIn(QStringLiteral("tok"), 1);
    // The access rights and the controller registry outlive a single test, so both are reset
    // before the counter is opened.
    AccessRights::resetForTests();
    ControllerRegistry::instance().clearForTests();
    // Stored before the home route is opened, so the permission is there when the counter is
    // built.
    LocalStore::instance().set(QString(StoreKey::accesses), Json {{"discount_permission", true}});
    fixture.backend.onJson("GET", QStringLiteral("/items"), 200,
        {{"items",
            Json::array({{{"id", 1}, {"name", "Corte"}, {"amount", "30.00"}, {"item_type", "Service"},
                {"courtesy_id", nullptr}}})}});
    fixture.backend.onJson("GET", QStringLiteral("/cashiers/check"), 200,
        {{"cashier", 42}, {"entries", Json::array()}, {"sales", Json::array()}});
    fixture.backend.onJson("GET", QStringLiteral("/customers/5"), 200,
        {{"customer", {{"id", 5}, {"balance", 5000}, {"design_count", 3}}}});
    Navigator::instance().replaceAllNamed(Routes::home, 0);
    auto* screen = m_root->findChild<SalesCounterScreen*>();
    QVERIFY(screen);
    SalesCounterState* state = screen->state();
    // The catalogue and the register check arrive as separate replies, and both must be in before
    // an item is tapped.
    QTRY_VERIFY(!state->cardProducts().empty() && !state->cashierCheck().empty());
    state->handleSelectedCustomer(5, QStringLiteral("Ana"));
    // The points are taken from this balance, so the customer's reply has to arrive before
    // applyPoints().
    QTRY_VERIFY(state->customerDetails().contains("balance"));

    // One point press on 1 x 30.00 took 4000 points for 10.00 off. Typing 5,00 used to keep the 4000 points
    // spent on the row (and posted as used) while the customer got only the 5.00.
    state->tapItem(state->cardProducts().front());
    state->applyPoints(0);
    // 5000 points less the 4000 just spent.
    QCOMPARE(state->customerDetails()["balance"], Json(1000));
    SaleRowsTable* table = screen->rowsTable();
    // The discount action is a part of a table row, not a widget of its own, so the click goes to
    // the viewport at the centre of that part's rectangle.
    QTest::mouseClick(
        table->viewport(), Qt::LeftButton, {}, table->partRect(0, SaleRowsDelegate::Part::DiscountAction).center());
    QTRY_VERIFY(!GuiHelpers::layersWith(QStringLiteral("discountDialog")).isEmpty());
    auto* dialog
        = qobject_cast<DiscountDialog*>(GuiHelpers::layersWith(QStringLiteral("discountDialog")).first()->content());
    QVERIFY(dialog);
    // This dialog was opened by the screen and not by open(), so m_dialog does not follow it.
    QPointer<DiscountDialog> guard = dialog;
    QTRY_VERIFY(dialog->valueEdit()->hasSelectedText());
    // The 10.00 that came from the points appears as the current discount, selected and ready to
    // be typed over.
    QCOMPARE(dialog->valueEdit()->text(), QStringLiteral("10,00"));
    QTest::keyClicks(dialog->valueEdit(), QStringLiteral("500"));
    dialog->reasonEdit()->setPlainText(QStringLiteral("promoção"));
    dialog->applyButton()->click();
    QTRY_VERIFY(!guard);

    const SaleRow& row = state->rows().front();
    // The typed 5.00 takes the place of the 10.00 and is not added to it: 30.00 less 5.00 leaves
    // 25.00, or 2500 cents in the total.
    QCOMPARE(row.discount, 5.0);
    QCOMPARE(row.point, qint64(0));
    QCOMPARE(row.subtotal, 25.0);
    QCOMPARE(row.discountReason, QStringLiteral("promoção"));
    // The 4000 points go back to the customer: 1000 + 4000 = 5000.
    QCOMPARE(state->customerDetails()["balance"], Json(5000));
    QCOMPARE(state->totalCents(), qint64(2500));
    delete m_root; // before the back-end it talks to
    // Emptied again for the tests that follow. cleanup() then finds m_root null and has nothing
    // left to delete.
    ControllerRegistry::instance().clearForTests();
    AccessRights::resetForTests();
}

// Both amounts are rounded to whole cents before they are compared, so the rows sit on either side
// of half a cent.
void TestDiscountDialog::limitIsComparedInCents_data()
{
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("limit");
    QTest::addColumn<bool>("acceptable");
    QTest::addColumn<bool>("over");
    QTest::newRow("under") << 5.0 << 100.0 << true << false;
    // 10000.4 cents becomes 10000, equal to the limit.
    QTest::newRow("under half a cent over rounds to the limit") << 100.004 << 100.0 << true << false;
    // 10000.5 cents rounds up to 10001, against a limit of 10000.
    QTest::newRow("half a cent over is a cent over") << 100.005 << 100.0 << false << true;
    QTest::newRow("nothing") << 0.0 << 100.0 << false << false;
    // As the counter counts the row: a value whose cents do not fit is worth nothing, so no discount fits under it.
    QTest::newRow("limit beyond countable cents") << 5.0 << 9.21e16 << false << true;
}

void TestDiscountDialog::limitIsComparedInCents()
{
    QFETCH(double, typed);
    QFETCH(double, limit);
    QFETCH(bool, acceptable);
    QFETCH(bool, over);
    // Both functions are checked in each row because one does not follow from the other: a zero
    // amount is neither acceptable nor over.
    QCOMPARE(DiscountDialog::acceptable(typed, limit), acceptable);
    QCOMPARE(DiscountDialog::over(typed, limit), over);
}

QTEST_MAIN(TestDiscountDialog)
#include "tst_discount_dialog.moc"
