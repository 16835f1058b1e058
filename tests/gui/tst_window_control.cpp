/*
 * Checks that a window asked to be smaller than 1400 x 800 ends at that minimum, with width and
 * height raised separately, and that resizing a maximised window takes it out of that state.
 */
#include "platform/ui/root_window.h"
#include "platform/ui/window_control.h"

#include <QtTest>

class TestWindowControl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sizeBelowMinimumIsClamped_data();
    void sizeBelowMinimumIsClamped();
};

void TestWindowControl::sizeBelowMinimumIsClamped_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");
    // Only the width is too small: 800 rises to 1400, while the height already equals its minimum
    // and stays.
    QTest::newRow("sign-out size 800 x 800") << QSize(800, 800) << QSize(1400, 800);
    QTest::newRow("too low only") << QSize(1600, 500) << QSize(1600, 800);
    QTest::newRow("larger than the minimum") << QSize(1500, 900) << QSize(1500, 900);
}

void TestWindowControl::sizeBelowMinimumIsClamped()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    RootWindow root;
    WindowControl control(&root);
    control.setMinimumSize();
    control.show();
    // Maximised first, so that the resize also has to restore the normal state before its size can
    // apply.
    control.maximize();
    QVERIFY(root.isMaximized());
    control.resizeAndCenter(requested);
    QVERIFY(!root.isMaximized());
    QCOMPARE(root.size(), expected);

    // The window itself cannot be made smaller either.
    root.resize(1000, 600);
    QCOMPARE(root.size(), QSize(1400, 800));
}

QTEST_MAIN(TestWindowControl)
#include "tst_window_control.moc"
