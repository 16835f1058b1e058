/*
 * Checks how SaleRowJson::roundedWhole reads a whole number out of a Json value: the data slot
 * pairs each value with the expected optional and the test slot compares them. Reals round to the
 * nearest integer, and what is no number or lies outside qint64 must give an empty optional.
 */
#include "app/helpers/sale_row_json.h"

#include <QtTest>

#include <limits>
#include <optional>

// QFETCH and addColumn carry values through QVariant, which needs this type declared to the
// meta-object system.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestSaleRowJson : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundedWhole_data();
    void roundedWhole();
};

void TestSaleRowJson::roundedWhole_data()
{
    QTest::addColumn<Json>("value");
    QTest::addColumn<std::optional<qint64>>("expected");

    const std::optional<qint64> none;
    QTest::newRow("integer") << Json(456) << std::optional<qint64>(456);
    QTest::newRow("real rounded up") << Json(455.5) << std::optional<qint64>(456);
    QTest::newRow("real rounded down") << Json(-2.4) << std::optional<qint64>(-2);
    QTest::newRow("numeric text") << Json(" 456 ") << std::optional<qint64>(456);
    QTest::newRow("text that is no number") << Json("quatro") << none;
    QTest::newRow("boolean") << Json(true) << none;
    QTest::newRow("null") << Json(nullptr) << none;
    QTest::newRow("largest integer") << Json(std::numeric_limits<qint64>::max())
                                     << std::optional<qint64>(std::numeric_limits<qint64>::max());
    // Used to come back as the lowest qint64 (or anything): an absurd id or count is unreadable.
    QTest::newRow("real beyond qint64") << Json(1e19) << none;
    QTest::newRow("real below qint64") << Json(-1e300) << none;
    // One above the largest qint64, 9223372036854775807, and exactly a double, so it tests the
    // edge itself.
    QTest::newRow("2^63 exactly") << Json(9223372036854775808.0) << none;
    QTest::newRow("unsigned beyond qint64") << Json(std::numeric_limits<quint64>::max()) << none;
}

void TestSaleRowJson::roundedWhole()
{
    QFETCH(Json, value);
    QFETCH(std::optional<qint64>, expected);
    QCOMPARE(SaleRowJson::roundedWhole(value), expected);
}

QTEST_GUILESS_MAIN(TestSaleRowJson)
#include "tst_sale_row_json.moc"
