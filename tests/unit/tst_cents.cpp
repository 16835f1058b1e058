/*
 * Checks how Cents turns typed text and doubles into a 64-bit count, where 100 is R$ 1,00, how it
 * writes that count in three text forms, and how it adds, subtracts and negates. The values are
 * made while the data functions build their rows, and the test functions compare the outcome. Two
 * rules for extremes run through the rows: a conversion that can't be done gives zero, while a sum
 * beyond the range stops at the nearest end.
 */
#include "platform/cents.h"

#include <QtTest>

#include <limits>

// Lets addColumn and QFETCH carry a Cents through the test table.
Q_DECLARE_METATYPE(Cents)

class TestCents : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void madeAndWritten_data();
    void madeAndWritten();
    void sumsAndComparesWithoutReals();
    void sumsStopAtTheEndsInsteadOfWrapping_data();
    void sumsStopAtTheEndsInsteadOfWrapping();
};

// The three texts differ in their marks: money has the symbol, grouping points and a decimal
// comma, field keeps just the comma, and wire uses a decimal point without grouping.
void TestCents::madeAndWritten_data()
{
    QTest::addColumn<Cents>("made");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("wire");
    QTest::newRow("typed whole") << Cents::fromTyped("1") << qint64(100) << "R$ 1,00"
                                 << "1,00"
                                 << "1.00";
    // A single decimal digit counts tenths: "1,5" is 150 cents, not 105.
    QTest::newRow("typed one decimal") << Cents::fromTyped("1,5") << qint64(150) << "R$ 1,50"
                                       << "1,50"
                                       << "1.50";
    QTest::newRow("typed grouped") << Cents::fromTyped("1.234,56") << qint64(123456) << "R$ 1.234,56"
                                   << "1234,56"
                                   << "1234.56";
    // The point's role depends on the comma. In "1.234,56" above it groups thousands, giving
    // 123456; here there is no comma, so it marks the decimals and gives 1250.
    QTest::newRow("typed with a decimal point") << Cents::fromTyped("12.50") << qint64(1250) << "R$ 12,50"
                                                << "12,50"
                                                << "12.50";
    QTest::newRow("typed nothing") << Cents::fromTyped("") << qint64(0) << "R$ 0,00"
                                   << "0,00"
                                   << "0.00";
    // The leading digits are not salvaged: the result is 0, not 1200.
    QTest::newRow("typed garbage") << Cents::fromTyped("12abc") << qint64(0) << "R$ 0,00"
                                   << "0,00"
                                   << "0.00";
    // Typed text takes no sign, although a Cents can be negative when made from a double.
    QTest::newRow("typed with a sign") << Cents::fromTyped("-5,00") << qint64(0) << "R$ 0,00"
                                       << "0,00"
                                       << "0.00";
    QTest::newRow("typed beyond belief") << Cents::fromTyped("99999999999999999999,99") << qint64(0) << "R$ 0,00"
                                         << "0,00"
                                         << "0.00";
    // 0.125 is exact in binary, so this is a true tie at 12.5 cents and tests the rounding rule
    // itself.
    QTest::newRow("half a cent rounds up") << Cents::fromReais(0.125) << qint64(13) << "R$ 0,13"
                                           << "0,13"
                                           << "0.13";
    // The double product falls just short of 3.45, at about 3.4499999999999997, and must still
    // come out as 345 cents.
    QTest::newRow("product of reals") << Cents::fromReais(1.15 * 3) << qint64(345) << "R$ 3,45"
                                      << "3,45"
                                      << "3.45";
    QTest::newRow("negative") << Cents::fromReais(-2.5) << qint64(-250) << "-R$ 2,50"
                              << "-2,50"
                              << "-2.50";
    QTest::newRow("negative half a cent away from zero") << Cents::fromReais(-0.125) << qint64(-13) << "-R$ 0,13"
                                                         << "-0,13"
                                                         << "-0.13";
    // 1e17 reais would be 1e19 cents, and a qint64 ends near 9.22e18.
    QTest::newRow("reais beyond the cents of a qint64") << Cents::fromReais(1e17) << qint64(0) << "R$ 0,00"
                                                        << "0,00"
                                                        << "0.00";
    QTest::newRow("not a number") << Cents::fromReais(std::numeric_limits<double>::quiet_NaN()) << qint64(0)
                                  << "R$ 0,00"
                                  << "0,00"
                                  << "0.00";
    // This count has no positive counterpart in a qint64, so its digits can't be had by simply
    // negating it first.
    QTest::newRow("lowest count") << Cents(std::numeric_limits<qint64>::min()) << std::numeric_limits<qint64>::min()
                                  << "-R$ 92.233.720.368.547.758,08"
                                  << "-92233720368547758,08"
                                  << "-92233720368547758.08";
}

void TestCents::madeAndWritten()
{
    QFETCH(Cents, made);
    QFETCH(qint64, count);
    QFETCH(QString, money);
    QFETCH(QString, field);
    QFETCH(QString, wire);
    QCOMPARE(made.count(), count);
    QCOMPARE(made.money(), money);
    QCOMPARE(made.field(), field);
    QCOMPARE(made.wire(), wire);
    // Counts have to survive the trip through a double. The lowest one is the exception: its 19
    // digits are more than a double holds, and fromReais gives zero for it.
    QCOMPARE(Cents::fromReais(made.reais()).count(), count == std::numeric_limits<qint64>::min() ? 0 : count);
}

void TestCents::sumsAndComparesWithoutReals()
{
    // Shows the trap with plain doubles; the next line makes the same comparison as 10 + 20 == 30
    // whole cents.
    QVERIFY(0.1 + 0.2 != 0.3);
    QVERIFY(Cents::fromReais(0.1) + Cents::fromReais(0.2) == Cents::fromReais(0.3));
    // 1000 - 1 = 999, one cent below the right-hand side.
    QVERIFY(Cents::fromTyped("10,00") - Cents::fromReais(0.01) < Cents(1000));
    QCOMPARE((-Cents(150)).count(), qint64(-150));
}

void TestCents::sumsStopAtTheEndsInsteadOfWrapping_data()
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    QTest::addColumn<Cents>("sum");
    QTest::addColumn<qint64>("count");
    // Two tab lines of 1e15 used to wrap to "-R$ 69.467.440.737.095.516,16".
    QTest::newRow("two large lines") << Cents(3'500'000'000'000'000'000) + Cents(8'000'000'000'000'000'000) << most;
    QTest::newRow("one past the top") << Cents(most) + Cents(1) << most;
    QTest::newRow("one past the bottom") << Cents(least) - Cents(1) << least;
    // Zero minus the lowest count is 2^63, one more than the largest qint64. Subtracting by adding
    // the negated operand would already overflow in the negation, the case of the next row.
    QTest::newRow("taking the bottom away") << Cents(0) - Cents(least) << most;
    QTest::newRow("the bottom turned") << -Cents(least) << most;
    // Touches the limit without crossing it, so the exact result must come back.
    QTest::newRow("within") << Cents(most) - Cents(1) << most - 1;
}

void TestCents::sumsStopAtTheEndsInsteadOfWrapping()
{
    QFETCH(Cents, sum);
    QFETCH(qint64, count);
    QCOMPARE(sum.count(), count);
}

QTEST_GUILESS_MAIN(TestCents)
#include "tst_cents.moc"
