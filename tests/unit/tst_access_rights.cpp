#include "app/helpers/access_rights.h"
#include "platform/local_store.h"

#include <QTemporaryDir>
#include <QtTest>

class TestAccessRights : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void grantsOnlyBooleanTrue_data();
    void grantsOnlyBooleanTrue();
    void newAccessesTakeEffectAtOnce();
    void listenersReadTheNewMap();

private:
    QTemporaryDir m_dir;
};

void TestAccessRights::init()
{
    LocalStore::instance().resetForTests(m_dir.filePath(QStringLiteral("store.json")));
    AccessRights::resetForTests();
}

void TestAccessRights::grantsOnlyBooleanTrue_data()
{
    QTest::addColumn<QString>("accesses"); // JSON text; empty: nothing stored
    QTest::addColumn<bool>("granted");
    QTest::newRow("boolean true") << R"({"sales":true})" << true;
    QTest::newRow("boolean false") << R"({"sales":false})" << false;
    QTest::newRow("text true") << R"({"sales":"true"})" << false;
    QTest::newRow("number 1") << R"({"sales":1})" << false;
    QTest::newRow("key missing") << R"({"customers":true})" << false;
    QTest::newRow("nothing stored") << "" << false;
    QTest::newRow("stored null") << "null" << false;
    QTest::newRow("stored list") << R"(["sales"])" << false;
}

void TestAccessRights::grantsOnlyBooleanTrue()
{
    QFETCH(QString, accesses);
    QFETCH(bool, granted);
    if (!accesses.isEmpty())
        LocalStore::instance().set(QStringLiteral("accesses"), json::parse(accesses));
    QCOMPARE(AccessRights::hasAccess(QStringLiteral("sales")), granted);
}

void TestAccessRights::newAccessesTakeEffectAtOnce()
{
    QVERIFY(!AccessRights::hasAccess(QStringLiteral("sales")));
    LocalStore::instance().set(QStringLiteral("accesses"), Json {{"sales", true}});
    QVERIFY(AccessRights::hasAccess(QStringLiteral("sales")));
    // An operator switch writes a new map: the cached one must go.
    LocalStore::instance().set(QStringLiteral("accesses"), Json {{"reports", true}});
    QVERIFY(!AccessRights::hasAccess(QStringLiteral("sales")));
    QVERIFY(AccessRights::hasAccess(QStringLiteral("reports")));
    // A value that is not a map denies everything, rather than keeping the previous rights.
    LocalStore::instance().set(QStringLiteral("accesses"), Json("all"));
    QVERIFY(!AccessRights::hasAccess(QStringLiteral("reports")));
}

void TestAccessRights::listenersReadTheNewMap()
{
    // A listener added before any check runs before the cache's own: it must not answer from the replaced map.
    LocalStore::instance().set(QStringLiteral("accesses"), Json {{"sales", false}});
    QObject context;
    QList<bool> heard;
    AccessRights::listen(&context, [&heard] { heard << AccessRights::hasAccess(QStringLiteral("sales")); });
    QVERIFY(!AccessRights::hasAccess(QStringLiteral("sales")));
    LocalStore::instance().set(QStringLiteral("accesses"), Json {{"sales", true}});
    QTRY_COMPARE(heard, QList<bool> {true});
    LocalStore::instance().set(QStringLiteral("accesses"), Json {{"reports", true}});
    QTRY_COMPARE(heard, (QList<bool> {true, false}));
}

QTEST_GUILESS_MAIN(TestAccessRights)
#include "tst_access_rights.moc"
