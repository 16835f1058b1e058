/*
 * Pins down how the json helpers read numbers, texts and nesting, mostly by feeding small bodies
 * to json::parse and noting whether a typed exception comes out. The opt readers are strict about
 * kind and throw JsonTypeError, while int64OfNumber accepts a whole real and answers with an empty
 * optional when the value does not fit. Depth is refused by the parser itself with JsonDepthError,
 * so the last two tables never get as far as a reader. One test goes the other way and checks the
 * written bytes.
 */
#include "platform/json.h"

#include <QtTest>

#include <limits>

class TestJsonRead : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kindsAreTold_data();
    void kindsAreTold();
    void wholeNumbersInsideQint64_data();
    void wholeNumbersInsideQint64();
    void realTenIsWrittenWithItsPoint();
    void nestingBeyondTheLimitIsRefusedWhileReading_data();
    void nestingBeyondTheLimitIsRefusedWhileReading();
    void bracketsInTextsAreNotNesting_data();
    void bracketsInTextsAreNotNesting();
};

void TestJsonRead::kindsAreTold_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<bool>("ok");
    QTest::newRow("integer as integer") << R"({"v": 3})"
                                        << "int" << true;
    QTest::newRow("real as integer fails") << R"({"v": 3.0})"
                                           << "int" << false;
    // A zero without a point is an integer to the parser, and the real reader does not convert it.
    // The next row has the same value with its point and passes.
    QTest::newRow("integer as real fails") << R"({"v": 0})"
                                           << "real" << false;
    QTest::newRow("real as real") << R"({"v": 0.0})"
                                  << "real" << true;
    QTest::newRow("digits text as integer fails") << R"({"v": "3"})"
                                                  << "int" << false;
    // A null counts as a missing value, so the reader returns without throwing even though no
    // integer is there.
    QTest::newRow("null is absent") << R"({"v": null})"
                                    << "int" << true;
    QTest::newRow("number as text fails") << R"({"v": 3})"
                                          << "string" << false;
    QTest::newRow("largest qint64") << R"({"v": 9223372036854775807})"
                                    << "int" << true;
    QTest::newRow("smallest qint64") << R"({"v": -9223372036854775808})"
                                     << "int" << true;
    // Used to wrap: 2^64-1 read as -1, "no register open".
    QTest::newRow("beyond qint64 fails") << R"({"v": 9223372036854775808})"
                                         << "int" << false;
    QTest::newRow("largest unsigned fails") << R"({"v": 18446744073709551615})"
                                            << "int" << false;
    // This is 2^64, one past the largest unsigned 64-bit value, so no 64-bit integer type can hold
    // it.
    QTest::newRow("beyond unsigned fails") << R"({"v": 18446744073709551616})"
                                           << "int" << false;
}

void TestJsonRead::kindsAreTold()
{
    QFETCH(QString, body);
    QFETCH(QString, reader);
    QFETCH(bool, ok);
    const Json j = json::parse(body);
    // Only a JsonTypeError turns this false. The value itself is discarded, so a row proves
    // acceptance or refusal and not what was read.
    bool read = true;
    try {
        if (reader == QLatin1String("int"))
            (void)json::optInt(j, "v");
        else if (reader == QLatin1String("real"))
            (void)json::optReal(j, "v");
        else
            (void)json::optString(j, "v");
    } catch (const JsonTypeError&) {
        read = false;
    }
    QCOMPARE(read, ok);
}

void TestJsonRead::wholeNumbersInsideQint64_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<std::optional<qint64>>("read");
    QTest::newRow("integer") << "42" << std::optional<qint64>(42);
    QTest::newRow("whole real") << "42.0" << std::optional<qint64>(42);
    QTest::newRow("negative whole real") << "-7.0" << std::optional<qint64>(-7);
    QTest::newRow("fraction") << "42.5" << std::optional<qint64>();
    QTest::newRow("largest integer") << "9223372036854775807" << std::optional<qint64>(9223372036854775807);
    QTest::newRow("unsigned beyond qint64") << "9223372036854775808" << std::optional<qint64>();
    // The largest qint64 rounds up to exactly this value as a double, so a range check written as
    // "not above the maximum" would let it in and the cast would overflow.
    QTest::newRow("2^63 as a real") << "9223372036854775808.0" << std::optional<qint64>();
    // Doubles just below 2^63 lie 1024 apart, so the last one that fits is 9223372036854775808 -
    // 1024.
    QTest::newRow("last real inside") << "9223372036854774784.0" << std::optional<qint64>(9223372036854774784);
    // The lower bound is itself a double and a valid qint64, so the accepted range includes its
    // lower end but not 2^63 at the upper.
    QTest::newRow("-2^63 as a real") << "-9223372036854775808.0"
                                     << std::optional<qint64>(std::numeric_limits<qint64>::min());
    QTest::newRow("real beyond qint64") << "9.3e18" << std::optional<qint64>();
    QTest::newRow("real below qint64") << "-9.3e18" << std::optional<qint64>();
    QTest::newRow("largest real") << "1e308" << std::optional<qint64>();
    QTest::newRow("integer beyond unsigned") << "92233720368547758070" << std::optional<qint64>();
    QTest::newRow("text") << "\"42\"" << std::optional<qint64>();
}

void TestJsonRead::wholeNumbersInsideQint64()
{
    QFETCH(QString, value);
    QFETCH(std::optional<qint64>, read);
    const std::optional<qint64> got = json::int64OfNumber(json::parse(value));
    // Presence is compared first: a mismatch leaves the test here, so got is not dereferenced
    // while empty.
    QCOMPARE(got.has_value(), read.has_value());
    if (read)
        QCOMPARE(*got, *read);
    // NaN compares false with any bound, so a check that only looks for values outside the range
    // would miss it.
    QVERIFY(!json::int64OfReal(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY(!json::int64OfReal(std::numeric_limits<double>::infinity()));
}

void TestJsonRead::realTenIsWrittenWithItsPoint()
{
    Json body = Json::object();
    body["total"] = 10.0;
    body["id"] = 7;
    // The point keeps 10.0 a real when it is read back, and total stays ahead of id because keys
    // are written in insertion order, not sorted.
    QCOMPARE(json::dump(body), QByteArray(R"({"total":10.0,"id":7})"));
}

void TestJsonRead::nestingBeyondTheLimitIsRefusedWhileReading_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("ok");
    QTest::newRow("at the limit") << json::maxDepth << true;
    QTest::newRow("one beyond") << json::maxDepth + 1 << false;
}

void TestJsonRead::nestingBeyondTheLimitIsRefusedWhileReading()
{
    QFETCH(int, depth);
    QFETCH(bool, ok);
    // Arrays and objects are both tried. A depth of 2 gives [[1]] and {"a":{"a":1}}: each
    // container counts as one level and the number inside adds none.
    for (const char* open : {"[", "{\"a\":"}) {
        const QByteArray opening = QByteArray(open).repeated(depth);
        const QByteArray closing = QByteArray(open[0] == '[' ? "]" : "}").repeated(depth);
        bool read = true;
        try {
            (void)json::parse(opening + "1" + closing);
        } catch (const JsonDepthError&) {
            read = false;
        }
        QVERIFY2(read == ok, open);
    }
}

void TestJsonRead::bracketsInTextsAreNotNesting_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    // Deep is balanced and breaks nothing but the limit, while opens is never closed and is
    // harmless only inside a text. Together they show whether a bracket was counted as nesting or
    // as a character.
    const QByteArray deep = QByteArray("[").repeated(json::maxDepth + 1) + QByteArray("]").repeated(json::maxDepth + 1);
    const QByteArray opens = QByteArray("[{").repeated(json::maxDepth);
    QTest::newRow("brackets in a text") << QByteArray("{\"a\": \"" + opens + "\"}") << true;
    // The escaped quote does not end the text, so the brackets after it are still characters.
    QTest::newRow("after an escaped quote") << QByteArray("[\"\\\"" + opens + "\", 1]") << true;
    // Here the backslash is the escaped character, so the quote after it does end the text and the
    // brackets that follow are real nesting.
    QTest::newRow("after an escaped backslash") << QByteArray("[\"\\\\\", " + deep + "]") << false;
    QTest::newRow("deep after a text") << QByteArray("[\"" + opens + "\", " + deep + "]") << false;
}

void TestJsonRead::bracketsInTextsAreNotNesting()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    bool read = true;
    try {
        const Json value = json::parse(text);
        // Reached only when parsing succeeded. Finding the brackets in the output shows that the
        // text was kept and not cut to get under the limit.
        QVERIFY(value.dump().find("[{[{") != std::string::npos);
    } catch (const JsonDepthError&) {
        read = false;
    }
    QCOMPARE(read, ok);
}

QTEST_GUILESS_MAIN(TestJsonRead)
#include "tst_json_read.moc"
