/*
 * Drives the Navigator singleton through a real root window and checks its stack of pages and the
 * layers above them: dialogs, side panels, overlays and snackbars. Each test gets a new window
 * from init, and cleanup deletes it and checks that the singleton has let go of it, so no page or
 * layer carries over to the next test. Tests open layers around small named labels, then look them
 * up by object name, ask which widget lies at a point, or send clicks and keys as a user would.
 * Several checks depend on when a closed layer or page is really deleted, so they use QPointer or
 * wait with QTRY macros.
 */
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"
#include "support/gui_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QtTest>

#include <qcoro/qcorotask.h>

using GuiHelpers::layersWith;

class TestNavigator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void routesReplacePushAndGoBack();
    void replaceAllClosesDialogsButKeepsOverlaysAndSnackbars();
    void overlayStaysAboveDialogsOpenedLater();
    void barrierTapClosesOnlyWhenAllowed_data();
    void barrierTapClosesOnlyWhenAllowed();
    void escClosesTopmostOnlyWhenAllowed_data();
    void escClosesTopmostOnlyWhenAllowed();
    void closeSnackbarAndDialogClosesBothInOneCall();
    void snackbarClosesAfterItsDurationAndLeavesScreenUsable();
    void markupInSnackbarsAndCardTitlesShowsAsTyped();
    void longSnackbarTextsAreBounded_data();
    void longSnackbarTextsAreBounded();
    void sidePanelIsAnchoredRightAndFollowsResize();
    void execDialogCompletesWithTheResult();
    void callsWithoutRootWindowDoNothing();

private:
    // The object name lets layersWith find the layer again. The fixed 300 x 200 is far smaller
    // than the window, so a dialog around it leaves free barrier to click, and the label covers
    // more than the single point a test clicks.
    static QLabel* content(const QString& name)
    {
        auto* label = new QLabel(name);
        label->setObjectName(name);
        label->setFixedSize(300, 200);
        return label;
    }
    // The widget a click at the window's centre would reach.
    QWidget* atCentre() const { return m_root->childAt(m_root->rect().center()); }

    // Turns null by itself when the window is deleted, so a test may delete the window early and
    // cleanup's delete then acts on null, which does nothing.
    QPointer<RootWindow> m_root;
};

void TestNavigator::init() { m_root = GuiHelpers::showRoot(); }

void TestNavigator::cleanup()
{
    delete m_root;
    QVERIFY(!Navigator::instance().hasRoot());
}

// Follows one stack: login; login, second; login, third; login; login, a, b; home. Push adds on
// top, replace swaps only the top page, and replaceAll leaves just the new one.
void TestNavigator::routesReplacePushAndGoBack()
{
    Navigator& nav = Navigator::instance();
    QCOMPARE(nav.pageCount(), 1);
    QCOMPARE(nav.currentPage()->objectName(), QStringLiteral("loginPage"));

    QPointer<QWidget> login = nav.currentPage();
    nav.push(content(QStringLiteral("second")));
    QCOMPARE(nav.pageCount(), 2);
    QCOMPARE(nav.currentPage()->objectName(), QStringLiteral("second"));

    QPointer<QWidget> second = nav.currentPage();
    nav.replace(content(QStringLiteral("third")));
    QCOMPARE(nav.pageCount(), 2);
    QCOMPARE(nav.currentPage()->objectName(), QStringLiteral("third"));
    // The replaced page may still exist when replace returns, so its deletion is waited for.
    QTRY_VERIFY(!second);

    QVERIFY(nav.back());
    // Going back must show the very same login widget again, not a new page of that name.
    QCOMPARE(nav.currentPage(), login.data());
    QVERIFY2(!nav.back(), "the last route stays");
    QCOMPARE(nav.pageCount(), 1);

    nav.push(content(QStringLiteral("a")));
    nav.push(content(QStringLiteral("b")));
    nav.replaceAll(content(QStringLiteral("home")));
    QCOMPARE(nav.pageCount(), 1);
    QCOMPARE(nav.currentPage()->objectName(), QStringLiteral("home"));
    QTRY_VERIFY(!login);
    QVERIFY(!Navigator::routeNamed(QStringLiteral("/nowhere")));
}

// A change of all routes drops what belonged to the old page, the dialog and the side panel, while
// overlays and snackbars live on over the new page.
void TestNavigator::replaceAllClosesDialogsButKeepsOverlaysAndSnackbars()
{
    Navigator& nav = Navigator::instance();
    nav.showDialog(content(QStringLiteral("oldDialog")));
    nav.showSidePanel(content(QStringLiteral("oldPanel")));
    nav.showOverlay(content(QStringLiteral("card")));
    nav.showSnackbar(QStringLiteral("Aviso"), QStringLiteral("mensagem"));

    nav.replaceAll(content(QStringLiteral("home")));
    QVERIFY(!nav.isDialogOpen());
    QVERIFY(layersWith(QStringLiteral("oldPanel")).isEmpty());
    QCOMPARE(layersWith(QStringLiteral("card")).size(), 1);
    QVERIFY(nav.isSnackbarOpen());
}

void TestNavigator::overlayStaysAboveDialogsOpenedLater()
{
    Navigator& nav = Navigator::instance();
    nav.showDialog(content(QStringLiteral("first")));
    OverlayLayer* card = nav.showOverlay(content(QStringLiteral("card")));
    OverlayLayer* later = nav.showDialog(content(QStringLiteral("later")));
    nav.showSnackbar(QString(), QStringLiteral("snack"));

    QVERIFY(card->isAncestorOf(atCentre()));
    // The card was opened before the later dialog and the snackbar and still comes last, so the
    // order of layers() is not simply the order of opening.
    QCOMPARE(nav.layers().last(), card);
    QVERIFY2(!nav.layers().contains(nullptr), "no stale layer");
    // The overlay is not a dialog: closing "the dialog" closes the one below it.
    nav.closeDialog();
    // This reads the layer right after closing it, so a closed layer has to outlive the
    // closeDialog call; deleting it at once would leave the pointer dangling.
    QVERIFY(later->isClosed());
    QVERIFY(!card->isClosed());
    QVERIFY(card->isAncestorOf(atCentre()));
}

void TestNavigator::barrierTapClosesOnlyWhenAllowed_data()
{
    QTest::addColumn<bool>("dismissible");
    QTest::addColumn<bool>("onContent");
    QTest::addColumn<bool>("closes");
    QTest::newRow("dismissible, barrier") << true << false << true;
    QTest::newRow("dismissible, on the content") << true << true << false;
    QTest::newRow("not dismissible, barrier") << false << false << false;
}

void TestNavigator::barrierTapClosesOnlyWhenAllowed()
{
    QFETCH(bool, dismissible);
    QFETCH(bool, onContent);
    QFETCH(bool, closes);
    // The first option decides whether a tap on the barrier closes the dialog, the second does the
    // same for Esc. Esc stays allowed here so that only the barrier rule varies.
    QPointer<OverlayLayer> layer
        = Navigator::instance().showDialog(content(QStringLiteral("dialog")), DialogOptions {dismissible, true});
    QWidget* label = layer->content();
    // The position is relative to the label, so this click lands inside the content, which must
    // keep the dialog open even when it is dismissible.
    if (onContent)
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    else
        GuiHelpers::clickBarrier(layer);
    QCOMPARE(Navigator::instance().isDialogOpen(), !closes);
    // The point (4, 4) is in the window's corner, well away from the content, so a layer found
    // there shows that an open dialog covers the page up to its edges.
    if (!closes)
        QVERIFY2(layer->isAncestorOf(m_root->childAt(4, 4)), "the barrier, not the route below, takes taps");
}

void TestNavigator::escClosesTopmostOnlyWhenAllowed_data()
{
    QTest::addColumn<bool>("escDismissible");
    QTest::addColumn<bool>("focusInPage");
    QTest::addColumn<bool>("closes");
    QTest::newRow("allowed") << true << false << true;
    QTest::newRow("allowed, focus left in the page below") << true << true << true;
    QTest::newRow("not allowed") << false << false << false;
}

// Stacks two dialogs over a page with a line edit and presses Esc once. The bottom dialog must
// survive in each row, and after a close the focus has to move to it.
void TestNavigator::escClosesTopmostOnlyWhenAllowed()
{
    QFETCH(bool, escDismissible);
    QFETCH(bool, focusInPage);
    QFETCH(bool, closes);
    Navigator& nav = Navigator::instance();
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("pageLineEdit"));
    nav.replaceAll(field);
    field->setFocus();

    OverlayLayer* bottom = nav.showDialog(content(QStringLiteral("bottom")));
    QPointer<OverlayLayer> top = nav.showDialog(content(QStringLiteral("top")), DialogOptions {true, escDismissible});
    // Opening a dialog must take the focus from the page. Both tests are needed because
    // isAncestorOf is false for the widget itself, and the layer may hold the focus directly.
    QVERIFY(top->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == top);
    if (focusInPage)
        field->setFocus();
    // The key goes to whatever has the focus, not to the top layer. With the focus back in the
    // page's line edit, Esc starts outside both dialogs and must still close the top one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    // A closed layer may already be deleted or may still await deletion; the null QPointer covers
    // the first case and isClosed the second.
    QCOMPARE(!top || top->isClosed(), closes);
    QVERIFY2(!bottom->isClosed(), "one Esc closes one layer");
    if (closes)
        QVERIFY(bottom->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == bottom);
}

void TestNavigator::closeSnackbarAndDialogClosesBothInOneCall()
{
    Navigator& nav = Navigator::instance();
    nav.showDialog(content(QStringLiteral("dialog")));
    nav.showSnackbar(QStringLiteral("Erro"), QStringLiteral("falhou"), SnackbarStyle {Qt::red, Qt::white, {}, 0});
    OverlayLayer* card = nav.showOverlay(content(QStringLiteral("card")));
    QVERIFY(nav.isDialogOpen());
    QVERIFY(nav.isSnackbarOpen());

    nav.closeSnackbarAndDialog();
    QVERIFY(!nav.isDialogOpen());
    QVERIFY(!nav.isSnackbarOpen());
    // Overlays are neither dialogs nor snackbars, so the card opened last, on top of both, has to
    // stay.
    QVERIFY(!card->isClosed());
}

void TestNavigator::snackbarClosesAfterItsDurationAndLeavesScreenUsable()
{
    Navigator& nav = Navigator::instance();
    SnackbarStyle style;
    style.color = Qt::red;
    style.position = SnackbarStyle::Position::Top;
    style.durationMs = 50;
    // The checks that follow do not run the event loop, so a 50 ms timer cannot close the bar
    // while they read it.
    OverlayLayer* bar = nav.showSnackbar(QStringLiteral("Sem permissão"), QStringLiteral("texto"), style);
    QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("snackbarTitleLabel"))->text(), QStringLiteral("Sem permissão"));
    QVERIFY(bar->geometry().top() < 50);
    QVERIFY2(!bar->geometry().contains(m_root->rect().center()), "no barrier over the screen");
    // The page may be hit itself or through a child, and isAncestorOf does not count the page as
    // its own ancestor, hence the two cases.
    QVERIFY(atCentre() == nav.currentPage() || nav.currentPage()->isAncestorOf(atCentre()));

    // A second snackbar replaces the first.
    nav.showSnackbar(QString(), QStringLiteral("outra"), style);
    // The first bar has to leave the list as soon as the second is shown, not when its own 50 ms
    // are over.
    QCOMPARE(layersWith(QStringLiteral("snackbar")).size(), 1);
    QTRY_VERIFY(!nav.isSnackbarOpen());
}

void TestNavigator::markupInSnackbarsAndCardTitlesShowsAsTyped()
{
    // Either may carry text from the back-end: a name such as "<img src=...>" must never be rendered.
    Navigator& nav = Navigator::instance();
    const QString markup = QStringLiteral("<b>x</b>");
    OverlayLayer* bar = nav.showSnackbar(markup, markup);
    // A QLabel returns its text as set even when it renders it as rich text, so equal text alone
    // would not show that the tags appear as typed; labelsArePlain is asked as well.
    QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("snackbarMessageLabel"))->text(), markup);
    const bool barIsPlain = GuiHelpers::labelsArePlain(bar);
    OverlayLayer* dialog = nav.showDialog(DialogCard::message(markup, markup, QStringLiteral("Fechar")));
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogTitleLabel"))->text(), markup);
    const bool cardIsPlain = GuiHelpers::labelsArePlain(dialog);
    QVERIFY(barIsPlain);
    QVERIFY(cardIsPlain);
}

void TestNavigator::longSnackbarTextsAreBounded_data()
{
    QTest::addColumn<bool>("inTitle");
    QTest::addColumn<qsizetype>("length");
    QTest::newRow("message of 10 MB") << false << qsizetype(10 * 1024 * 1024);
    QTest::newRow("title of 100,000 characters") << true << qsizetype(100000);
    // Exactly at the limit, the first shownTextLimit characters are the whole text, so the
    // startsWith check demands that nothing of it is lost.
    QTest::newRow("message at the limit") << false << shownTextLimit;
}

void TestNavigator::longSnackbarTextsAreBounded()
{
    QFETCH(bool, inTitle);
    QFETCH(qsizetype, length);
    // A back-end's message laid out whole holds the window for seconds; its head says what went wrong.
    const QString text(length, QLatin1Char('x'));
    OverlayLayer* bar = inTitle ? Navigator::instance().showSnackbar(text, QStringLiteral("Falha"))
                                : Navigator::instance().showSnackbar(QStringLiteral("Erro"), text);
    QVERIFY(bar);
    const QString shown = bar->findChild<QLabel*>(inTitle ? QStringLiteral("snackbarTitleLabel")
                                                          : QStringLiteral("snackbarMessageLabel"))
                              ->text();
    QCOMPARE(shown, boundedText(text));
    // The margin leaves room for up to 99 characters that boundedText may add to the part it
    // keeps.
    QVERIFY(shown.size() < shownTextLimit + 100);
    QVERIFY(shown.startsWith(text.left(shownTextLimit)));
}

void TestNavigator::sidePanelIsAnchoredRightAndFollowsResize()
{
    Navigator& nav = Navigator::instance();
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("panel"));
    // The 0.6 is the panel's share of the window width: in a window 1400 wide it takes 840 and
    // starts at 1400 - 840 = 560. At 2000 it takes 1200 and starts at 800, with the full height
    // both times.
    OverlayLayer* layer = nav.showSidePanel(panel, 0.6);
    QVERIFY(!nav.isDialogOpen());
    QTRY_COMPARE(panel->geometry(), QRect(560, 0, 840, 800));

    m_root->resize(2000, 1000);
    QTRY_COMPARE(panel->geometry(), QRect(800, 0, 1200, 1000));
    // Only the panel is narrow; its layer spans the whole window, which leaves the left part as a
    // barrier to click.
    QCOMPARE(layer->geometry(), m_root->rect());
    GuiHelpers::clickBarrier(layer);
    QVERIFY(layersWith(QStringLiteral("panel")).isEmpty());
}

void TestNavigator::execDialogCompletesWithTheResult()
{
    Navigator& nav = Navigator::instance();
    // The timer is queued first but can fire only once waitFor runs the event loop, and by then
    // execDialog has opened the dialog it closes.
    QTimer::singleShot(0, this, [] { Navigator::instance().closeDialog(QStringLiteral("escolhido")); });
    const QVariant result = QCoro::waitFor(nav.execDialog(content(QStringLiteral("picker"))));
    QCOMPARE(result.toString(), QStringLiteral("escolhido"));

    QTimer::singleShot(0, this, [] { GuiHelpers::clickBarrier(Navigator::instance().layers().last()); });
    // Dismissing by the barrier also completes the task, but with an invalid QVariant, which lets
    // a caller tell it from a chosen result.
    QVERIFY(!QCoro::waitFor(nav.execDialog(content(QStringLiteral("picker")))).isValid());
}

void TestNavigator::callsWithoutRootWindowDoNothing()
{
    delete m_root;
    Navigator& nav = Navigator::instance();
    QPointer<QWidget> orphan = content(QStringLiteral("orphan"));
    QVERIFY(!nav.showDialog(orphan));
    // Checked without waiting, so the widget must be deleted before showDialog returns.
    QVERIFY2(!orphan, "a widget handed over without a window is deleted, not leaked");
    QVERIFY(!nav.showSnackbar(QString(), QStringLiteral("x")));
    QVERIFY(!nav.isDialogOpen());
    QVERIFY(!nav.back());
    // With no window there is nothing a user could close, so the task must complete by itself;
    // otherwise waitFor would block here for good.
    QVERIFY(!QCoro::waitFor(nav.execDialog(content(QStringLiteral("orphan")))).isValid());
}

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
