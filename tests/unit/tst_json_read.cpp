#include "platform/json.h"

#include <QtTest>

class TestJsonRead : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kindsAreTold_data();
    void kindsAreTold();
    void realTenIsWrittenWithItsPoint();
    void nestingBeyondTheLimitIsRefusedWhileReading_data();
    void nestingBeyondTheLimitIsRefusedWhileReading();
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
    QTest::newRow("integer as real fails") << R"({"v": 0})"
                                           << "real" << false;
    QTest::newRow("real as real") << R"({"v": 0.0})"
                                  << "real" << true;
    QTest::newRow("digits text as integer fails") << R"({"v": "3"})"
                                                  << "int" << false;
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
    QTest::newRow("beyond unsigned fails") << R"({"v": 18446744073709551616})"
                                           << "int" << false;
}

void TestJsonRead::kindsAreTold()
{
    QFETCH(QString, body);
    QFETCH(QString, reader);
    QFETCH(bool, ok);
    const Json j = json::parse(body);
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

void TestJsonRead::realTenIsWrittenWithItsPoint()
{
    Json body = Json::object();
    body["total"] = 10.0;
    body["id"] = 7;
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

QTEST_GUILESS_MAIN(TestJsonRead)
#include "tst_json_read.moc"
