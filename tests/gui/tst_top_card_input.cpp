#include "app/controllers/sales_list_controller.h"
#include "app/views/cashier/expense_dialog.h"
#include "app/views/home/change_password_dialog.h"
#include "app/views/sales/payment_dialog.h"
#include "app/views/sales/sale_cancel_dialog.h"
#include "app/views/stock/stock_adjustment_dialog.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"
#include "support/test_helpers.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleHints>
#include <QWindow>
#include <QtTest>

#include <memory>

// A press or a key acts only on the card the operator sees on top, and only once it has been seen: the second click
// of a double click, or an Enter right after a click, that opened a card does not answer it.

using GuiHelpers::child;
using GuiHelpers::layersWith;

namespace {

// The operator's double-click interval during these tests: long enough that a busy machine still delivers the second
// click within it.
constexpr int doubleClickMs = 2000;

// Presses and releases as the window system delivers them, with the time stamps of a real double click.
class Pointer {
public:
    explicit Pointer(QWindow* window)
        : m_window(window)
        , m_stamp(ulong(QTest::lastMouseTimestamp) + 10 * doubleClickMs)
    {
    }
    ~Pointer() { QTest::lastMouseTimestamp = int(m_stamp + 10 * doubleClickMs); } // later QTest clicks are new

    // A click at a point of the window, some milliseconds after the previous one.
    void click(const QPoint& at, int after = 100)
    {
        m_stamp += ulong(after);
        send(at, Qt::LeftButton, QEvent::MouseButtonPress);
        m_stamp += 30;
        send(at, Qt::NoButton, QEvent::MouseButtonRelease);
    }

private:
    void send(const QPoint& at, Qt::MouseButtons buttons, QEvent::Type type)
    {
        // QTest's own way into the window system, with time stamps of our choosing.
        qt_handleMouseEvent(m_window, QPointF(at), QPointF(m_window->mapToGlobal(at)), buttons, Qt::LeftButton, type,
            Qt::NoModifier, int(m_stamp));
        QCoreApplication::processEvents();
    }

    QWindow* m_window;
    ulong m_stamp;
};

QPoint centreIn(const QWidget* widget, const QWidget* root) { return widget->mapTo(root, widget->rect().center()); }

// A card with one button that closes it, named.
DialogCard* cardWith(const QString& name, const QString& button)
{
    auto* card
        = DialogCard::message(name, QStringLiteral("texto"), button, {name, {}, name + QStringLiteral("Button")});
    return card;
}

} // namespace

class TestTopCardInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void secondPressOfADoubleClickKeepsTheErrorItCaused_data();
    void secondPressOfADoubleClickKeepsTheErrorItCaused();
    void enterRightAfterTheClickKeepsTheError();
    void keysGoToTheTopCardOnly();
    void aCardThatGrowsKeepsItsTop_data();
    void aCardThatGrowsKeepsItsTop();

private:
    // The payment dialog of a sale of 80.00 paid by Pix, its post answered 422.
    PaymentDialog* paidDialogWithARefusedPost();
    void shootIfAsked(const QString& name)
    {
        const QString dir = qEnvironmentVariable("BRISANEL_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        const GuiHelpers::ProgramLook look;
        QCoreApplication::processEvents();
        QVERIFY(m_root->grab().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    }
    int posts() const { return int(m_fx->backend.requestsTo("POST", QStringLiteral("/sales")).size()); }

    std::unique_ptr<BackendFixture> m_fx;
    QPointer<RootWindow> m_root;
    int m_interval = 0;
};

void TestTopCardInput::init()
{
    m_interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(doubleClickMs);
    m_fx = std::make_unique<BackendFixture>();
    m_fx->signIn(QStringLiteral("tok"), 7);
    m_root = GuiHelpers::showRoot();
    m_root->resize(1400, 800);
    ApiCore::api = m_fx->backend.apiUrl();
}

void TestTopCardInput::cleanup()
{
    delete m_root;
    m_fx.reset();
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(m_interval);
}

PaymentDialog* TestTopCardInput::paidDialogWithARefusedPost()
{
    m_fx->backend.onJson("GET", QStringLiteral("/payment_methods"), 200,
        Json {{"payment_methods", Json::array({{{"id", 2}, {"name", "Pix"}}})}});
    m_fx->backend.onJson("GET", QStringLiteral("/credit_card_flags"), 200, Json {{"credit_card_flags", Json::array()}});
    m_fx->backend.onJson("POST", QStringLiteral("/sales"), 422, Json {{"messages", {"Caixa fechado: abra o caixa"}}});
    PaymentDialog::Charge charge;
    charge.rows = Json::array({{{"item_type", "Service"}, {"item_id", 1}, {"name", "Corte"}, {"quantity", 1},
        {"amount", 80.0}, {"discount", 0.0}, {"professional_id", 3}}});
    charge.professionalId = 3;
    charge.chargedId = 4;
    charge.cashierId = 77;
    auto* modal = new PaymentDialog(std::move(charge), [] {});
    Navigator::instance().showDialog(modal);
    if (!QTest::qWaitFor(
            [modal] { return modal->findChild<QPushButton*>(QStringLiteral("paymentMethod_2")); }, TestWaits::limitMs))
        return nullptr;
    modal->findChild<QPushButton*>(QStringLiteral("paymentMethod_2"))->click();
    return modal->finalizeButton()->isEnabled() ? modal : nullptr;
}

void TestTopCardInput::secondPressOfADoubleClickKeepsTheErrorItCaused_data()
{
    QTest::addColumn<bool>("onTheCard"); // the second press lands on the error card's button; else beside it
    QTest::newRow("second press beside the error card") << false;
    QTest::newRow("second press on the error card's button") << true;
}

void TestTopCardInput::secondPressOfADoubleClickKeepsTheErrorItCaused()
{
    QFETCH(bool, onTheCard);
    PaymentDialog* modal = paidDialogWithARefusedPost();
    QVERIFY(modal);
    Pointer pointer(m_root->windowHandle());
    const QPoint finalize = centreIn(modal->finalizeButton(), m_root);
    pointer.click(finalize, 0);
    QTRY_COMPARE(layersWith(QStringLiteral("errorCard")).size(), 1);
    QPointer<OverlayLayer> error = layersWith(QStringLiteral("errorCard")).first();
    QVERIFY(!error->isSettled());
    // Where the second click of the double click lands: beside the card (on its barrier), or on its own button.
    QPoint second = finalize;
    if (onTheCard) {
        auto* ok = error->content()->findChild<QPushButton*>();
        QVERIFY(ok);
        second = centreIn(ok, m_root);
    } else {
        QVERIFY2(!error->content()->geometry().contains(error->mapFrom(m_root, second)), "the press falls beside");
    }
    pointer.click(second);
    QVERIFY2(error && !error->isClosed(), "the error the first click caused is still shown");
    shootIfAsked(QStringLiteral("double-clicked-failing-post"));
    QCOMPARE(posts(), 1);

    // Once seen, the card is answered as before.
    QTRY_VERIFY(error->isSettled());
    pointer.click(second, doubleClickMs + 100);
    QVERIFY(!error || error->isClosed());
    QCOMPARE(posts(), 1);
}

void TestTopCardInput::enterRightAfterTheClickKeepsTheError()
{
    PaymentDialog* modal = paidDialogWithARefusedPost();
    QVERIFY(modal);
    QTest::mouseClick(m_root->windowHandle(), Qt::LeftButton, {}, centreIn(modal->finalizeButton(), m_root));
    QTRY_COMPARE(layersWith(QStringLiteral("errorCard")).size(), 1);
    QPointer<OverlayLayer> error = layersWith(QStringLiteral("errorCard")).first();
    QVERIFY(!error->isSettled());
    QTest::keyClick(m_root->windowHandle(), Qt::Key_Return);
    QVERIFY2(error && !error->isClosed(), "an Enter right after the click does not answer the card it opened");

    QTRY_VERIFY(error->isSettled());
    QTest::keyClick(m_root->windowHandle(), Qt::Key_Return);
    QVERIFY(!error || error->isClosed());
    QCOMPARE(posts(), 1);
}

void TestTopCardInput::keysGoToTheTopCardOnly()
{
    // An error card over a card opened after it (a register check failing while a pending sale is looked up): the
    // later card sits under the error card and must not take the keys.
    Navigator& nav = Navigator::instance();
    QPointer<OverlayLayer> error = nav.showOverlay(cardWith(QStringLiteral("checkError"), QStringLiteral("OK")));
    QPointer<OverlayLayer> covered
        = nav.showDialog(cardWith(QStringLiteral("pendingSale"), QStringLiteral("Verificar novamente")),
            DialogOptions::underErrors(DialogOptions::fixed()));
    QSignalSpy retried(child<QPushButton>(covered->content(), "pendingSaleButton"), &QPushButton::clicked);

    QTest::keyClick(m_root->windowHandle(), Qt::Key_Return);
    QCOMPARE(retried.count(), 0);
    QVERIFY2(!error || error->isClosed(), "Enter answers the card on top");
    QVERIFY(covered && !covered->isClosed());
    // Now on top, the other card takes the keys.
    QVERIFY(covered->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(m_root->windowHandle(), Qt::Key_Return);
    QCOMPARE(retried.count(), 1);
}

void TestTopCardInput::aCardThatGrowsKeepsItsTop_data()
{
    QTest::addColumn<QString>("dialog"); // what is opened
    QTest::addColumn<QString>("press"); // the button whose press shows the validation lines
    QTest::addColumn<QString>("field"); // what the operator will press next
    QTest::addColumn<QString>("line"); // a validation line that appears
    QTest::newRow("stock adjustment") << "fitDialog"
                                      << "fitSaveButton"
                                      << "fitQuantityLineEdit"
                                      << "fitReasonErrorLabel";
    QTest::newRow("cancel reason") << "cancelSaleDialog"
                                   << "cancelSaleConfirmButton"
                                   << "cancelReasonEdit"
                                   << "cancelReasonError";
    QTest::newRow("change password") << "changePasswordModal"
                                     << "changePasswordConfirmButton"
                                     << "currentPasswordLineEdit"
                                     << "currentPasswordErrorLabel";
    QTest::newRow("expense") << "costModal"
                             << "costConfirmButton"
                             << "costAmountLineEdit"
                             << "costAmountErrorLabel";
}

void TestTopCardInput::aCardThatGrowsKeepsItsTop()
{
    QFETCH(QString, dialog);
    QFETCH(QString, press);
    QFETCH(QString, field);
    QFETCH(QString, line);
    SalesListController list(m_root, QDateTime::currentDateTime(), std::nullopt, 10, std::nullopt, [] {});
    m_fx->backend.onJson("GET", QStringLiteral("/categories"), 200, Json::array());
    if (dialog == QLatin1String("fitDialog")) {
        StockAdjustmentDialog::show(5, QStringLiteral("Product"), {});
    } else if (dialog == QLatin1String("cancelSaleDialog")) {
        Sale sale;
        sale.id = 31;
        SaleCancelDialog::show(sale, &list);
    } else if (dialog == QLatin1String("changePasswordModal")) {
        ChangePasswordDialog::showDialog();
    } else {
        ExpenseDialog::show(9);
    }
    QCOMPARE(layersWith(dialog).size(), 1);
    OverlayLayer* layer = layersWith(dialog).first();
    QWidget* card = layer->content();
    // Its first layout passes done (the style's polish may still nudge it by a pixel).
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // (A picture is taken in the program's look, which may change the card's size: before the positions are read.)
    if (dialog == QLatin1String("fitDialog"))
        shootIfAsked(QStringLiteral("stock-dialog-before"));
    auto* target = card->findChild<QWidget*>(field);
    QVERIFY2(target, qPrintable(field));
    const QPoint top = card->mapTo(m_root, QPoint());
    const QPoint fieldAt = target->mapTo(m_root, QPoint());

    auto* button = card->findChild<QPushButton*>(press);
    QVERIFY2(button, qPrintable(press));
    const int height = card->height();
    QTest::mouseClick(m_root->windowHandle(), Qt::LeftButton, {}, centreIn(button, m_root));
    QTRY_VERIFY2(child<QWidget>(card, qPrintable(line))->isVisible(), qPrintable(line));
    QTRY_VERIFY2(card->height() > height, "the validation lines make the card taller");
    QCoreApplication::processEvents();
    if (dialog == QLatin1String("fitDialog"))
        shootIfAsked(QStringLiteral("stock-dialog-after"));
    QCOMPARE(card->mapTo(m_root, QPoint()), top);
    QCOMPARE(target->mapTo(m_root, QPoint()), fieldAt);
    QVERIFY2(card->geometry().bottom() < layer->height(), "the card still fits the window");
}

QTEST_MAIN(TestTopCardInput)
#include "tst_top_card_input.moc"
