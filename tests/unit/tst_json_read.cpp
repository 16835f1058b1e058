#include "platform/json.h"

#include <QtTest>

class TestJsonRead : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kindsAreTold_data();
    void kindsAreTold();
    void realTenIsWrittenWithItsPoint();
};

void TestJsonRead::kindsAreTold_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<bool>("ok");
    QTest::newRow("integer as integer") << R"({"v": 3})" << "int" << true;
    QTest::newRow("real as integer fails") << R"({"v": 3.0})" << "int" << false;
    QTest::newRow("integer as real fails") << R"({"v": 0})" << "real" << false;
    QTest::newRow("real as real") << R"({"v": 0.0})" << "real" << true;
    QTest::newRow("digits text as integer fails") << R"({"v": "3"})" << "int" << false;
    QTest::newRow("null is absent") << R"({"v": null})" << "int" << true;
    QTest::newRow("number as text fails") << R"({"v": 3})" << "string" << false;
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

QTEST_GUILESS_MAIN(TestJsonRead)
#include "tst_json_read.moc"
