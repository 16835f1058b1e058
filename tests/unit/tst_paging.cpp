/*
 * Checks how a row count is split into pages and how a requested page becomes a range of row
 * indexes. Qt Test runs each check once per row of the _data slot with the matching name, so the
 * tables hold the cases and the checks just fetch and compare.
 */
#include "app/helpers/paging.h"

#include <QtTest>

class TestPaging : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pageCount_data();
    void pageCount();
    void sliceClampsThePage_data();
    void sliceClampsThePage();
};

void TestPaging::pageCount_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("pages");

    QTest::newRow("no rows") << qint64(0) << 10 << 1;
    QTest::newRow("one row") << qint64(1) << 10 << 1;
    QTest::newRow("exactly one page") << qint64(10) << 10 << 1;
    QTest::newRow("one past a page") << qint64(11) << 10 << 2;
    QTest::newRow("exact multiple") << qint64(30) << 10 << 3;
    QTest::newRow("remainder") << qint64(31) << 10 << 4;
    QTest::newRow("pages of one") << qint64(7) << 1 << 7;
    // A page size of 0 gives one page, not a division by zero, just as zero rows still give one
    // page.
    QTest::newRow("no page size") << qint64(25) << 0 << 1;
    // 30000000000 does not fit a 32-bit int, so the count must stay a qint64 until it has been
    // divided.
    QTest::newRow("total beyond int") << qint64(30000000000) << 1000 << 30000000;
}

void TestPaging::pageCount()
{
    QFETCH(qint64, count);
    QFETCH(int, pageSize);
    QFETCH(int, pages);
    QCOMPARE(Paging::pageCount(count, pageSize), pages);
}

void TestPaging::sliceClampsThePage_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("slice"); // pages, shown, first, end (pages of 10)

    QTest::newRow("first page") << 25 << 1 << QList<int> {3, 1, 0, 10};
    QTest::newRow("last page, short") << 25 << 3 << QList<int> {3, 3, 20, 25};
    QTest::newRow("last page, full") << 30 << 3 << QList<int> {3, 3, 20, 30};
    // Page 9 of 25 rows falls back to page 3. The end is exclusive, so 20 to 25 covers the indexes
    // 20 to 24.
    QTest::newRow("past the end") << 25 << 9 << QList<int> {3, 3, 20, 25};
    QTest::newRow("before the start") << 25 << 0 << QList<int> {3, 1, 0, 10};
    QTest::newRow("one row") << 1 << 2 << QList<int> {1, 1, 0, 1};
}

void TestPaging::sliceClampsThePage()
{
    QFETCH(int, count);
    QFETCH(int, page);
    QFETCH(QList<int>, slice);
    const PageSlice shown = Paging::slice(count, 10, page);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QList<int> {shown.pages, shown.shown, shown.first, shown.end}), slice);
}

QTEST_GUILESS_MAIN(TestPaging)
#include "tst_paging.moc"
