/*
 * Checks the dialog that shows errors nobody caught, both when it is asked for directly and when
 * an exception escapes from a slot or a coroutine. The handler is installed once for the whole
 * run, while each test gets its own root window. Showing is queued, so a test requests the dialog,
 * lets the event loop run and then looks for it among the navigator's layers. Closing it, by
 * contrast, is expected to take effect within the click. The application class takes part too,
 * which is why main() is written out by hand.
 */
#include "app/services/global_error_dialog.h"
#include "platform/async.h"
#include "platform/ui/brisanel_application.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <stdexcept>

using GuiHelpers::layersWith;
using namespace std::chrono_literals;

class TestGlobalErrorDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void detailsOnlyForANonBlankStack_data();
    void detailsOnlyForANonBlankStack();
    void longTextsScrollInsideTheBounds();
    void longUnbrokenWordWrapsInsideTheCard_data();
    void longUnbrokenWordWrapsInsideTheCard();
    void escapedExceptionShowsItsTypeAndText_data();
    void escapedExceptionShowsItsTypeAndText();
    void okAndTapOutsideClose_data();
    void okAndTapOutsideClose();
    void secondErrorReplacesTheFirst();
    void navigatorDialogAndSnackbarGiveWayButAPlainDialogStays();
    void nothingShowsWithoutARootWindow();
    void exceptionInAButtonsAsynchronousActionReachesTheDialog();
    void exceptionInASlotReachesTheDialog();

private:
    // The one open error dialog; fails the test when there is not exactly one.
    static QWidget* errorDialog()
    {
        const QList<OverlayLayer*> found = layersWith(QStringLiteral("globalErrorDialog"));
        // Null both for no dialog and for several, so waiting for a non-null result also proves
        // that there is only one.
        return found.size() == 1 ? found.first()->content() : nullptr;
    }
    static QString shownMessage()
    {
        // An empty text while no dialog is open lets QTRY_COMPARE poll this before the dialog
        // appears, without touching a null pointer.
        QWidget* dialog = errorDialog();
        return dialog ? dialog->findChild<QLabel*>(QStringLiteral("errorMessageLabel"))->text() : QString();
    }

    QPointer<RootWindow> m_root;
};

// Runs before the first init() and is not repeated, so the handler outlives the root windows that
// come and go between tests.
void TestGlobalErrorDialog::initTestCase() { GlobalErrorDialog::install(); }

void TestGlobalErrorDialog::init() { m_root = GuiHelpers::showRoot(); }

// Deleting is harmless when the window is already gone, because the pointer is then null.
void TestGlobalErrorDialog::cleanup() { delete m_root; }

void TestGlobalErrorDialog::detailsOnlyForANonBlankStack_data()
{
    QTest::addColumn<QString>("stack");
    QTest::addColumn<bool>("details");
    QTest::newRow("no stack") << QString() << false;
    // Spaces, a newline and a tab count as no stack, so the user is not offered an empty details
    // box.
    QTest::newRow("blank stack") << QStringLiteral("  \n\t ") << false;
    QTest::newRow("stack") << QStringLiteral("#0 SalesController::create\n#1 main") << true;
}

void TestGlobalErrorDialog::detailsOnlyForANonBlankStack()
{
    QFETCH(QString, stack);
    QFETCH(bool, details);
    GlobalErrorDialog::show(QStringLiteral("Falha ao salvar"), stack);
    // Holds only because no event has been processed since show(). A QTRY macro before it would
    // let the dialog open.
    QVERIFY2(!errorDialog(), "the dialog is queued, not shown at once");
    QTRY_VERIFY(errorDialog());
    QWidget* dialog = errorDialog();
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("errorTitleLabel"))->text(), QStringLiteral("Erro"));
    QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("errorTitleLabel"))->font().bold());
    QCOMPARE(shownMessage(), QStringLiteral("Falha ao salvar"));
    QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("errorMessageLabel"))->textInteractionFlags()
        & Qt::TextSelectableByMouse);

    auto* toggle = dialog->findChild<QToolButton*>(QStringLiteral("errorDetailsToggle"));
    // Without details the toggle must not exist at all; a hidden one would still be found and fail
    // here.
    QCOMPARE(toggle != nullptr, details);
    if (!details)
        return;
    QCOMPARE(toggle->text(), QStringLiteral("Detalhes técnicos"));
    auto* body = dialog->findChild<QWidget*>(QStringLiteral("errorDetailsBody"));
    QVERIFY2(!body->isVisible(), "closed at first");
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(body->isVisible());
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("errorDetailsText"))->text(), stack);
}

void TestGlobalErrorDialog::longTextsScrollInsideTheBounds()
{
    // Both texts are far too long for their areas: 200 stack lines in at most 250 pixels would
    // leave 1.25 pixels for each line.
    QString message;
    for (int i = 0; i < 300; ++i)
        message += QStringLiteral("Não foi possível concluir a operação %1. ").arg(i);
    QString stack;
    for (int i = 0; i < 200; ++i)
        stack += QStringLiteral("#%1 frame\n").arg(i);
    GlobalErrorDialog::show(message, stack);
    QTRY_VERIFY(errorDialog());
    QWidget* dialog = errorDialog();
    QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("errorDetailsToggle")), Qt::LeftButton);
    // The details body needs a moment to unfold. Sizes are read only after it has grown and the
    // pending layout events are done, or they would describe a half-open dialog.
    QTRY_VERIFY(dialog->findChild<QWidget*>(QStringLiteral("errorDetailsBody"))->height() > 40);
    QCoreApplication::processEvents();

    QVERIFY(dialog->width() <= 600);
    QVERIFY(dialog->height() <= 400);
    QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("errorDetailsBody"))->height() <= 250);
    // A scroll bar maximum above 0 means that the content is taller than its viewport, so the text
    // is reachable by scrolling and not cut off.
    QVERIFY(
        dialog->findChild<QScrollArea*>(QStringLiteral("errorMessageScrollArea"))->verticalScrollBar()->maximum() > 0);
    QVERIFY(
        dialog->findChild<QScrollArea*>(QStringLiteral("errorDetailsScrollArea"))->verticalScrollBar()->maximum() > 0);
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("errorOkButton"));
    QVERIFY2(dialog->rect().contains(ok->geometry()), "OK stays inside the dialog");
}

void TestGlobalErrorDialog::longUnbrokenWordWrapsInsideTheCard_data()
{
    QTest::addColumn<QString>("message");
    // The address part has 27 characters, which makes a word of 327 without a space. The run of
    // 300 equal letters offers no natural place to break a line.
    const QString token = QStringLiteral("https://pdv.example/api/v1/") + QString(300, QLatin1Char('x'));
    QTest::newRow("the word alone") << token;
    QTest::newRow("among words") << QStringLiteral("Falha ao abrir ") + token + QStringLiteral(" agora.");
}

void TestGlobalErrorDialog::longUnbrokenWordWrapsInsideTheCard()
{
    QFETCH(QString, message);
    // A long message of ordinary words gives the card its full width.
    QString words;
    // 40 times 8 characters gives 320, about the length of the long word, but with a space to
    // break at after each word.
    for (int i = 0; i < 40; ++i)
        words += QStringLiteral("palavra ");
    GlobalErrorDialog::show(words);
    QTRY_VERIFY(errorDialog());
    QCoreApplication::processEvents();
    const int fullWidth = errorDialog()->width();
    QTest::mouseClick(errorDialog()->findChild<QPushButton*>(QStringLiteral("errorOkButton")), Qt::LeftButton);
    // The first dialog must be gone before the second is requested, or its width could be measured
    // twice.
    QTRY_VERIFY(!errorDialog());

    GlobalErrorDialog::show(message);
    QTRY_VERIFY(errorDialog());
    QCoreApplication::processEvents();
    QWidget* dialog = errorDialog();
    QVERIFY2(dialog->width() >= fullWidth && dialog->width() <= 600, "as wide as an ordinary long message, no wider");
    auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("errorMessageScrollArea"));
    // A maximum of 0 means nothing sticks out sideways. Together with the label's width below, it
    // shows that the word was wrapped and not merely hidden.
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("errorMessageLabel"));
    QVERIFY(label->width() <= scroll->viewport()->width());
    // More than two line heights rules out a label that shows one or two lines and drops the rest.
    QVERIFY2(label->height() > 2 * label->fontMetrics().height(), "the word goes on over several lines");
    // What shows is the message, character for character (break opportunities are invisible).
    QCOMPARE(label->text().remove(QChar(0x200B)), message);
}

void TestGlobalErrorDialog::escapedExceptionShowsItsTypeAndText_data()
{
    QTest::addColumn<int>("kind"); // 0 runtime_error, 1 invalid_argument, 2 not an exception class
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("details"); // empty: no details box
    QTest::newRow("runtime_error") << 0 << "Falha no cupom"
                                   << "std::runtime_error: Falha no cupom";
    QTest::newRow("invalid_argument") << 1 << "Valor inválido"
                                      << "std::invalid_argument: Valor inválido";
    // A thrown int has no what() text and is no std::exception, so a general message stands in and
    // there is no type line to show.
    QTest::newRow("nothing readable") << 2 << "Erro desconhecido" << QString();
}

void TestGlobalErrorDialog::escapedExceptionShowsItsTypeAndText()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, details);
    // The pointer keeps the exact type it was made from. That lets the details name
    // std::invalid_argument and not a base class such as std::logic_error.
    std::exception_ptr error;
    if (kind == 0)
        error = std::make_exception_ptr(std::runtime_error("Falha no cupom"));
    else if (kind == 1)
        error = std::make_exception_ptr(std::invalid_argument("Valor inválido"));
    else
        error = std::make_exception_ptr(42);
    // Hands the error over directly, without a throw, so this test covers the wording alone. The
    // last two tests cover the way an escaping exception gets here.
    UncaughtErrors::report(error);
    QTRY_COMPARE(shownMessage(), message);
    auto* text = errorDialog()->findChild<QLabel*>(QStringLiteral("errorDetailsText"));
    QCOMPARE(text != nullptr, !details.isEmpty());
    if (text)
        QCOMPARE(text->text(), details);
}

void TestGlobalErrorDialog::okAndTapOutsideClose_data()
{
    QTest::addColumn<bool>("useOk");
    QTest::newRow("OK") << true;
    QTest::newRow("tap outside") << false;
}

void TestGlobalErrorDialog::okAndTapOutsideClose()
{
    QFETCH(bool, useOk);
    GlobalErrorDialog::show(QStringLiteral("x"));
    QTRY_VERIFY(errorDialog());
    if (useOk) {
        auto* ok = errorDialog()->findChild<QPushButton*>(QStringLiteral("errorOkButton"));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QTest::mouseClick(ok, Qt::LeftButton);
    } else {
        GuiHelpers::clickBarrier(layersWith(QStringLiteral("globalErrorDialog")).first());
    }
    // No wait here: both ways of closing must take the dialog off the navigator before the click
    // returns.
    QVERIFY(!Navigator::instance().isDialogOpen());
}

void TestGlobalErrorDialog::secondErrorReplacesTheFirst()
{
    // Both requests are made before the event loop runs, so the second arrives while the first is
    // still queued. One layer at the end shows that they did not pile up.
    GlobalErrorDialog::show(QStringLiteral("primeiro"));
    GlobalErrorDialog::show(QStringLiteral("segundo"), QStringLiteral("stack"));
    QTRY_COMPARE(shownMessage(), QStringLiteral("segundo"));
    QCOMPARE(Navigator::instance().layers().size(), 1);
}

void TestGlobalErrorDialog::navigatorDialogAndSnackbarGiveWayButAPlainDialogStays()
{
    Navigator& nav = Navigator::instance();
    auto* failing = new QLabel(QStringLiteral("pagamento"));
    failing->setObjectName(QStringLiteral("paymentDialog"));
    nav.showDialog(failing);
    nav.showSnackbar(QStringLiteral("Aviso"), QStringLiteral("texto"), SnackbarStyle {Qt::red, Qt::white, {}, 0});
    // Lives on the stack although it has a parent. It is destroyed when the test function ends,
    // before cleanup() deletes the root window, so the window never deletes it.
    QDialog plain(m_root);
    plain.setObjectName(QStringLiteral("plainDialog"));
    plain.show();

    GlobalErrorDialog::show(QStringLiteral("Falhou"));
    QTRY_VERIFY(errorDialog());
    // The navigator's own dialog and snackbar must be gone by the time the error dialog is there.
    // The QDialog is not one of its layers and is left alone.
    QVERIFY(layersWith(QStringLiteral("paymentDialog")).isEmpty());
    QVERIFY(!nav.isSnackbarOpen());
    QVERIFY(plain.isVisible());
}

void TestGlobalErrorDialog::nothingShowsWithoutARootWindow()
{
    delete m_root;
    GlobalErrorDialog::show(QStringLiteral("cedo demais"), QStringLiteral("stack"));
    // Lets the queued request run while there is no window to show it in.
    QCoreApplication::processEvents();
    m_root = GuiHelpers::showRoot();
    // A request that was merely postponed would come up now that a window exists. No layers after
    // this means it was dropped.
    QCoreApplication::processEvents();
    QVERIFY(Navigator::instance().layers().isEmpty());
}

void TestGlobalErrorDialog::exceptionInAButtonsAsynchronousActionReachesTheDialog()
{
    auto* button = new QPushButton(QStringLiteral("Salvar"));
    button->setObjectName(QStringLiteral("saveButton"));
    connect(button, &QPushButton::clicked, button, [] {
        // The coroutine lambda is a temporary that dies at the end of this statement, while the
        // coroutine goes on. It captures nothing; a capture would dangle after the first
        // suspension.
        spawn([]() -> QCoro::Task<void> {
            // Suspends first, so the exception is thrown after the click handler has returned. No
            // catch around the click can see it, and it has to come through spawn().
            co_await QCoro::sleepFor(5ms);
            throw std::runtime_error("O servidor recusou a venda");
        }());
    });
    // The button becomes the page, because it must be on screen before it can be clicked.
    Navigator::instance().replaceAll(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(shownMessage(), QStringLiteral("O servidor recusou a venda"));
}

void TestGlobalErrorDialog::exceptionInASlotReachesTheDialog()
{
    auto* button = new QPushButton(QStringLiteral("Salvar"));
    button->setObjectName(QStringLiteral("saveButton"));
    // Thrown while the click is being delivered, so it travels up through the application's
    // notify() and not through spawn().
    connect(button, &QPushButton::clicked, button, [] { throw std::runtime_error("Falha no clique"); });
    Navigator::instance().replaceAll(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(shownMessage(), QStringLiteral("Falha no clique"));
    QVERIFY2(button->isEnabled(), "the program goes on");
}

// The application object itself is under test: its notify() catches what slots throw.
int main(int argc, char* argv[])
{
    // Has to exist before any widget is created. QTEST_MAIN would build a plain QApplication,
    // whose notify() does not catch exceptions.
    BrisanelApplication app(argc, argv);
    TestGlobalErrorDialog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_global_error_dialog.moc"
