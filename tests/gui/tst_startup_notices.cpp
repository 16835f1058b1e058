/*
 * Checks that start-up notices appear as dialogs over a root window and close again when answered.
 * A fresh root is shown before each test and destroyed after it. The update case emits the
 * updater's signal directly and catches the page to open in a test handler, so no release feed or
 * browser is involved. The recovery case calls its notice directly and looks for the detail in the
 * message.
 */
#include "app/services/startup_notices.h"
#include "platform/ui/navigator.h"
#include "platform/ui/open_url.h"
#include "platform/ui/root_window.h"
#include "platform/updater.h"
#include "support/gui_helpers.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using GuiHelpers::layersWith;

class TestStartupNotices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void newerReleaseIsAnnouncedOnceAndItsPageOpensInTheBrowser();
    void recoveredStoreIsToldWithItsDetail();

private:
    // Turns null if the window is destroyed elsewhere, which makes the delete in cleanup()
    // harmless.
    QPointer<RootWindow> m_root;
};

void TestStartupNotices::init() { m_root = GuiHelpers::showRoot(); }

void TestStartupNotices::cleanup()
{
    // The handler set in a test captures one of its local variables by reference, so it must not
    // outlive that test.
    OpenUrl::setHandlerForTests({});
    delete m_root;
}

void TestStartupNotices::newerReleaseIsAnnouncedOnceAndItsPageOpensInTheBrowser()
{
    QList<QUrl> opened;
    OpenUrl::setHandlerForTests([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    StartupNotices::announceUpdates();
    // The second call is deliberate: one signal must still produce a single dialog, even when
    // announcing was requested twice.
    StartupNotices::announceUpdates();
    const QUrl page(QStringLiteral("https://updates.example.com/pdv/2.0.0"));
    Q_EMIT Updater::instance().updateAvailable(QStringLiteral("2.0.0"), page);

    QCOMPARE(layersWith(QStringLiteral("updateDialog")).size(), 1);
    QWidget* dialog = layersWith(QStringLiteral("updateDialog")).first()->content();
    QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("updateMessageLabel"))->text().contains(QStringLiteral("2.0.0")));
    // One click has to do two things: pass the page to the handler exactly once and close the
    // dialog.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("updateOpenPageButton")), Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl> {page});
    QVERIFY(!Navigator::instance().isDialogOpen());

    // The hourly re-check finds the same release again: the operator is not asked again.
    Q_EMIT Updater::instance().updateAvailable(QStringLiteral("2.0.0"), page);
    QVERIFY(!Navigator::instance().isDialogOpen());
}

void TestStartupNotices::recoveredStoreIsToldWithItsDetail()
{
    StartupNotices::showStoreRecovered(QStringLiteral("guardado como store.json.corrupt-1"));
    const QList<OverlayLayer*> found = layersWith(QStringLiteral("storeRecoveredDialog"));
    // The dialog must be up as soon as the call returns, since no events are processed in between.
    QCOMPARE(found.size(), 1);
    QVERIFY(found.first()
                ->content()
                ->findChild<QLabel*>(QStringLiteral("storeRecoveredMessageLabel"))
                ->text()
                .contains(QStringLiteral("store.json.corrupt-1")));
    QTest::mouseClick(
        found.first()->content()->findChild<QPushButton*>(QStringLiteral("storeRecoveredOkButton")), Qt::LeftButton);
    QVERIFY(!Navigator::instance().isDialogOpen());
}

QTEST_MAIN(TestStartupNotices)
#include "tst_startup_notices.moc"
