/*
 * Checks the Format helpers that turn amounts, dates and ages into text, and typed or received
 * text back into amounts. Most tests come in pairs: a slot ending in _data fills a table and its
 * partner runs once for each row. Amounts take three forms, a real number, a whole count of cents
 * and a text, and several tests send a value from one form to another and back. The age test
 * depends on the current time, so it pins the shared Clock, and cleanup() resets it.
 */
#include "platform/format.h"

#include "platform/clock.h"

#include <QtTest>

#include <limits>

class TestFormat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void money_data();
    void money();
    void dates();
    void typedMoney_data();
    void typedMoney();
    void readTypedMoney_data();
    void readTypedMoney();
    void readPrice_data();
    void readPrice();
    void moneyField_data();
    void moneyField();
    void programTextsReadBackExactly();
    void centsSumAndCompareExactly();
    void centTexts_data();
    void centTexts();
    void moneyPoint_data();
    void moneyPoint();
    void relativeTime_data();
    void relativeTime();
    // Qt Test calls this after each test function and each data row, so a time pinned by
    // relativeTime is not handed on to the next one.
    void cleanup() { Clock::setNow({}); }
};

void TestFormat::money_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "R$ 0,00";
    QTest::newRow("cents") << 0.05 << "R$ 0,05";
    QTest::newRow("one decimal") << 12.5 << "R$ 12,50";
    QTest::newRow("no grouping below a thousand") << 999.99 << "R$ 999,99";
    QTest::newRow("thousands") << 1234.56 << "R$ 1.234,56";
    QTest::newRow("millions") << 1234567.8 << "R$ 1.234.567,80";
    QTest::newRow("exact thousand") << 1000.0 << "R$ 1.000,00";
    // The minus stands before the symbol, unlike in moneyPoint, where it follows.
    QTest::newRow("negative") << -1.0 << "-R$ 1,00";
    QTest::newRow("negative thousands") << -1234.5 << "-R$ 1.234,50";
    // The amount is 267.5000001 cents and goes up to 268. The small excess matters: a plain 2.675
    // has no exact binary form and could fall on either side of the half.
    QTest::newRow("rounds half up") << 2.675000001 << "R$ 2,68";
    QTest::newRow("rounds below half down") << 0.004 << "R$ 0,00";
    // The sum is 0.30000000000000004 as a double, and rounding to cents removes the excess.
    QTest::newRow("sum of reals rounds to cents") << (0.1 + 0.2) << "R$ 0,30";
    // Rounds to zero cents, so the sign has to be decided after rounding, not from the amount
    // passed in.
    QTest::newRow("tiny negative is no negative zero") << -0.001 << "R$ 0,00";
    QTest::newRow("not a number counts as zero") << std::numeric_limits<double>::quiet_NaN() << "R$ 0,00";
    // This is 9.1e18 cents, still within a qint64, which ends near 9.22e18.
    QTest::newRow("just below the limit") << 9.1e16 << "R$ 91.000.000.000.000.000,00";
    // 9.2e18 cents would still fit a qint64, so the cut-off lies a little inside the range of the
    // type. Refusal is an empty text, whereas NaN in the row above counts as zero.
    QTest::newRow("limit is refused") << 9.2e16 << "";
    QTest::newRow("far beyond is refused") << 1e300 << "";
    QTest::newRow("negative beyond is refused") << -9.3e16 << "";
}

void TestFormat::money()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(Format::money(amount), text);
    // A plain space, never the no-break space of some locale data.
    QVERIFY(!Format::money(amount).contains(QChar(0x00A0)));
    // The empty-symbol form is the same amount with a no-break space where "R$ " stood.
    QString bare = text;
    // Swaps the symbol and its space for one no-break space, so -R$ 1,00 is expected as a minus,
    // that space and 1,00. For refused amounts both texts are empty.
    bare.replace(QStringLiteral("R$ "), QString(QChar(0x00A0)));
    QCOMPARE(Format::moneyWithoutSymbol(amount), bare);
}

void TestFormat::dates()
{
    QCOMPARE(Format::date(QDate(2024, 3, 7)), QStringLiteral("07/03/2024"));
    QCOMPARE(Format::date(QDate()), QString());
    // Seconds are cut off, not rounded: 09:05:59 stays 09:05.
    QCOMPARE(Format::dateTime(QDateTime(QDate(2024, 12, 31), QTime(9, 5, 59))), QStringLiteral("31/12/2024 09:05"));
    QCOMPARE(Format::dateTime(QDateTime(QDate(2024, 1, 2), QTime(23, 0))), QStringLiteral("02/01/2024 23:00"));
    QCOMPARE(Format::dateTime(QDateTime()), QString());
}

// The rows follow a field that is rewritten after each keystroke. The rule keeps the digits 0 to
// 9, drops the rest and puts a comma before the last two, so a comma in the input has no say in
// the result.
void TestFormat::typedMoney_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << ""
                           << "";
    // A lone digit gets no comma, and readTypedMoney takes such a text as whole reais.
    QTest::newRow("one digit stays") << "1"
                                     << "1";
    QTest::newRow("two digits begin with the comma") << "12"
                                                     << ",12";
    // The field held ,12 and a 3 was typed. The digits 123 give 1,23, so the comma moves one place
    // to the right.
    QTest::newRow("third digit") << ",123"
                                 << "1,23";
    QTest::newRow("fourth digit") << "1,234"
                                  << "12,34";
    // This is 12,34 after its last digit was deleted: the digits 123 remain and the comma moves
    // back.
    QTest::newRow("backspace to three") << "12,3"
                                        << "1,23";
    QTest::newRow("backspace to two") << "1,2"
                                      << ",12";
    QTest::newRow("backspace to one") << ",1"
                                      << "1";
    QTest::newRow("deleted comma comes back") << "1234"
                                              << "12,34";
    QTest::newRow("zeros") << "00"
                           << ",00";
    // Zeros in front are kept, so typing 0, 0 and 5 reaches 0,05. Trimming them would leave a lone
    // 5, which reads as five reais.
    QTest::newRow("leading zeros stay") << ",005"
                                        << "0,05";
    QTest::newRow("pasted currency") << "R$ 1.234,56"
                                     << "1234,56";
    QTest::newRow("letters only") << "abc"
                                  << "";
    // The point is dropped like a letter; the digits 150 make 1,50.
    QTest::newRow("minus and point dropped") << "-1.5a0"
                                             << "1,50";
    QTest::newRow("no length limit, no grouping") << "123456789"
                                                  << "1234567,89";
    // Between 1 and 3 stand an Arabic-Indic two and a superscript two. Neither is one of the
    // digits 0 to 9, so 13 is left.
    QTest::newRow("non-ASCII digits dropped") << QStringLiteral("1\u0662\u00B23") << ",13";
}

void TestFormat::typedMoney()
{
    QFETCH(QString, input);
    QFETCH(QString, text);
    QCOMPARE(Format::typedMoney(input), text);
}

// Text that can't be read gives 0.0, the same as an empty field, so a caller can't tell the two
// apart from the result.
void TestFormat::readTypedMoney_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("single digit is whole reais") << "5" << 5.0;
    QTest::newRow("leading comma") << ",50" << 0.5;
    QTest::newRow("cents") << "5,00" << 5.0;
    QTest::newRow("leading zero") << "0,05" << 0.05;
    QTest::newRow("large") << "12345,67" << 12345.67;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("white space around") << "  7,25 " << 7.25;
    QTest::newRow("unreadable") << "abc" << 0.0;
    QTest::newRow("two commas unreadable") << "1,2,3" << 0.0;
    QTest::newRow("not a number text") << "nan" << 0.0;
    QTest::newRow("infinity text") << "inf" << 0.0;
    // The Brazilian way: a decimal comma, points between thousands.
    QTest::newRow("decimal comma") << "12,50" << 12.5;
    QTest::newRow("thousands and a comma") << "1.234,50" << 1234.5;
    QTest::newRow("millions and a comma") << "1.234.567,89" << 1234567.89;
    // What follows the point decides its meaning: three digits make it a thousands separator, so
    // this is 1234, while one or two digits make it a decimal point, as in the next rows.
    QTest::newRow("thousands, no cents") << "1.234" << 1234.0;
    // The program's own "12.50" (a point before one or two digits) reads back.
    QTest::newRow("program's point") << "12.50" << 12.5;
    QTest::newRow("point and one digit") << "12.5" << 12.5;
    QTest::newRow("uneven groups") << "1.23,45" << 0.0;
    QTest::newRow("a point after the comma") << "1,234.5" << 0.0;
    QTest::newRow("sign") << "-5,00" << 0.0;
    QTest::newRow("exponent") << "1e5" << 0.0;
    // The bound itself is accepted; one cent more, in the next row, reads as 0.
    QTest::newRow("the bound") << "1.000.000.000,00" << 1e9;
    QTest::newRow("beyond the bound") << "1000000000,01" << 0.0;
    QTest::newRow("too many digits for cents") << "99999999999999999999,99" << 0.0;
}

void TestFormat::readTypedMoney()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE allows doubles a tiny relative difference, but against 0.0 it accepts nothing but
    // zero.
    QCOMPARE(Format::readTypedMoney(text), value);
}

// Unlike readTypedMoney, this reader takes a point as the decimal mark and reports unreadable text
// with an empty optional. Negative prices are refused, which leaves -1 free to mark that outcome
// in the table.
void TestFormat::readPrice_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("price"); // -1: unreadable
    QTest::newRow("decimal point") << "35.90" << 35.9;
    QTest::newRow("whole") << "50" << 50.0;
    QTest::newRow("zero") << "0.00" << 0.0;
    QTest::newRow("the bound") << "1000000000.00" << 1e9;
    QTest::newRow("beyond the bound") << "1000000000.01" << -1.0;
    QTest::newRow("1e17") << "1e17" << -1.0;
    QTest::newRow("1e308 as sent") << "1e+308" << -1.0;
    // In cents this is 9223372036854775807, the largest qint64. It lies far beyond the bound of
    // 1e9 as well.
    QTest::newRow("beyond the cents of a qint64") << "92233720368547758.07" << -1.0;
    QTest::newRow("negative") << "-50.00" << -1.0;
    QTest::newRow("comma is no decimal point here") << "12,50" << -1.0;
    QTest::newRow("not a number") << "nan" << -1.0;
    QTest::newRow("empty") << "" << -1.0;
}

void TestFormat::readPrice()
{
    QFETCH(QString, text);
    QFETCH(double, price);
    const std::optional<double> read = Format::readPrice(text);
    QCOMPARE(read.value_or(-1.0), price);
    // Format::price applies the same limits to a number: an accepted price comes back unchanged,
    // and the -1 put in for unreadable text gives an empty optional, equal to read.
    QCOMPARE(Format::price(read.value_or(-1.0)), read);
}

void TestFormat::moneyField_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 150.0 << "150,00";
    QTest::newRow("zero") << 0.0 << "0,00";
    QTest::newRow("cents") << 0.05 << "0,05";
    // Thousands are left ungrouped because typedMoney drops points: a field showing 1.234,50 would
    // change to 1234,50 at the next keystroke.
    QTest::newRow("no grouping") << 1234.5 << "1234,50";
    // 1000.6 cents round to 1001.
    QTest::newRow("rounded to two") << 10.006 << "10,01";
    QTest::newRow("negative zero") << -0.0 << "0,00";
}

void TestFormat::moneyField()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(Format::moneyField(amount), text);
}

void TestFormat::programTextsReadBackExactly()
{
    for (double amount : {0.0, 0.05, 150.0, 1234.5, 99.99}) {
        const QString field = Format::moneyField(amount);
        // Exact reading back matters because a form that is opened and saved untouched must not
        // change the amount.
        QCOMPARE(Format::readTypedMoney(field), amount);
        // What the program writes is already what the typing rule would make of its digits.
        QCOMPARE(Format::typedMoney(field), field);
    }
}

void TestFormat::centsSumAndCompareExactly()
{
    // As reals these miss: 0.1 + 0.2 != 0.3 and 1.11 - 1.10 is 0.01000000000000001.
    QCOMPARE(Format::cents(0.1) + Format::cents(0.2), qint64(30));
    QCOMPARE(Format::cents(0.1) + Format::cents(0.2), Format::cents(0.3));
    // In whole cents this is 111 - 110, so the difference is exactly 1.
    QCOMPARE(Format::cents(1.11) - Format::cents(1.10), qint64(1));
    QCOMPARE(Format::cents(2.675000001), qint64(268));
    // Half a cent below zero goes to -1, so halves round away from zero, not upwards.
    QCOMPARE(Format::cents(-0.005), qint64(-1));
    // An amount that can't be counted in cents gives 0, so the result looks like a true zero;
    // money() returns an empty text for 1e300 instead.
    QCOMPARE(Format::cents(std::numeric_limits<double>::infinity()), qint64(0));
    // Their cents beyond a qint64 used to wrap to -92.233.720.368.547.758,08.
    QCOMPARE(Format::cents(1e17), qint64(0));
    QCOMPARE(Format::cents(-1e308), qint64(0));
    QCOMPARE(Format::fromCents(Format::cents(1234.5)), 1234.5);
}

// One count of cents has three written forms: symbol, grouping and comma for display, comma alone
// for an input field, and a decimal point for the wire.
void TestFormat::centTexts_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("wire");
    QTest::newRow("zero") << qint64(0) << "R$ 0,00"
                          << "0,00"
                          << "0.00";
    QTest::newRow("one cent") << qint64(1) << "R$ 0,01"
                              << "0,01"
                              << "0.01";
    QTest::newRow("whole") << qint64(15000) << "R$ 150,00"
                           << "150,00"
                           << "150.00";
    QTest::newRow("thousands grouped only when shown") << qint64(123450) << "R$ 1.234,50"
                                                       << "1234,50"
                                                       << "1234.50";
    QTest::newRow("negative") << qint64(-100) << "-R$ 1,00"
                              << "-1,00"
                              << "-1.00";
    // The lowest qint64 has no positive counterpart, so negating it to print the digits after a
    // minus would overflow.
    QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << "-R$ 92.233.720.368.547.758,08"
                            << "-92233720368547758,08"
                            << "-92233720368547758.08";
}

void TestFormat::centTexts()
{
    QFETCH(qint64, cents);
    QFETCH(QString, shown);
    QFETCH(QString, field);
    QFETCH(QString, wire);
    QCOMPARE(Format::moneyCents(cents), shown);
    QCOMPARE(Format::moneyFieldCents(cents), field);
    QCOMPARE(Format::wireCents(cents), wire);
    // Does not depend on the row: it goes from a real amount through 123450 cents to the wire
    // text.
    QCOMPARE(Format::wireCents(Format::cents(1234.5)), QStringLiteral("1234.50"));
}

void TestFormat::moneyPoint_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no grouping") << 1234.5 << "R$ 1234.50";
    // Half a cent above 12.50 is rounded up.
    QTest::newRow("rounded to cents") << 12.505 << "R$ 12.51";
    QTest::newRow("zero") << 0.0 << "R$ 0.00";
    // Here the minus belongs to the number and follows the symbol.
    QTest::newRow("negative") << -3.0 << "R$ -3.00";
}

void TestFormat::moneyPoint()
{
    QFETCH(double, amount);
    QFETCH(QString, shown);
    QCOMPARE(Format::moneyPoint(amount), shown);
}

void TestFormat::relativeTime_data()
{
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("shown");
    QTest::newRow("30 s") << qint64(30) << "agora";
    // A moment still to come has a negative age and is shown like one less than a minute old.
    QTest::newRow("future") << qint64(-3600) << "agora";
    QTest::newRow("1 min") << qint64(60) << "1min";
    // Units are cut off, not rounded: 3,599 seconds are still 59 minutes, and the hour begins at
    // 3,600.
    QTest::newRow("59 min 59 s") << qint64(59 * 60 + 59) << "59min";
    QTest::newRow("60 min") << qint64(3600) << "1h";
    QTest::newRow("23 h 59") << qint64(23 * 3600 + 59 * 60) << "23h";
    QTest::newRow("24 h") << qint64(24 * 3600) << "1d";
    // 47 hours hold one full day of 24, so the text stays at 1d until 48.
    QTest::newRow("47 h") << qint64(47 * 3600) << "1d";
    QTest::newRow("49 h") << qint64(49 * 3600) << "2d";
}

void TestFormat::relativeTime()
{
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, shown);
    const QDateTime now(QDate(2025, 3, 5), QTime(12, 0), Qt::UTC);
    // Pinning the clock makes each age exact; with the running clock, rows on a boundary such as
    // 60 seconds could change while the test runs.
    Clock::setNow(now);
    // Subtracting the row's seconds gives the moment, so -3600 places it an hour ahead.
    QCOMPARE(Format::relativeTime(now.addSecs(-secondsAgo)), shown);
    // The zone a moment is held in does not change its age.
    QCOMPARE(Format::relativeTime(now.addSecs(-secondsAgo).toOffsetFromUtc(-3 * 3600)), shown);
    QCOMPARE(Format::relativeTime(QDateTime()), QString());
}

QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
