/*
 * Checks how the open cashier and the unit are read back from the local store when the stored JSON
 * has an unexpected form. Each row writes its text under the key, or writes nothing, and then asks
 * StoredSession. Unusable values must come back as an empty optional.
 */
#include "platform/local_store.h"
#include "services/store_keys.h"
#include "services/stored_session.h"

#include <QTemporaryDir>
#include <QtTest>

class TestStoredSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void openCashierFollowsOneRule_data();
    void openCashierFollowsOneRule();
    void unitIsReadOrNone_data();
    void unitIsReadOrNone();

private:
    // Shared by all rows, which is why init() resets the store before each one.
    QTemporaryDir m_dir;
};

void TestStoredSession::init() { LocalStore::instance().resetForTests(m_dir.filePath(QStringLiteral("store.json"))); }

void TestStoredSession::openCashierFollowsOneRule_data()
{
    QTest::addColumn<QString>("stored"); // JSON text; empty: nothing stored
    QTest::addColumn<qint64>("open"); // -1: none open

    QTest::newRow("integer") << "12" << qint64(12);
    QTest::newRow("negative integer") << "-12" << qint64(-12);
    QTest::newRow("numeric text") << R"("12")" << qint64(12);
    // This is 2^53 + 1, which a double cannot hold; a detour through floating point would give
    // ...992.
    QTest::newRow("large integer") << "9007199254740993" << qint64(9007199254740993);
    // -1 itself means none open, while other negative numbers such as -12 are accepted as ids.
    QTest::newRow("-1") << "-1" << qint64(-1);
    QTest::newRow("-1 as text") << R"("-1")" << qint64(-1);
    QTest::newRow("null") << "null" << qint64(-1);
    QTest::newRow("missing") << "" << qint64(-1);
    QTest::newRow("empty text") << R"("")" << qint64(-1);
    QTest::newRow("garbage text") << R"("caixa 12")" << qint64(-1);
    // Text must be an integer as a whole; it is not cut down to 12.
    QTest::newRow("decimal text") << R"("12.5")" << qint64(-1);
    QTest::newRow("real") << "12.5" << qint64(-1);
    QTest::newRow("boolean") << "true" << qint64(-1);
    QTest::newRow("object") << R"({"id": 12})" << qint64(-1);
    // 2^64 - 1 is above the largest qint64, 9223372036854775807.
    QTest::newRow("beyond a signed id") << "18446744073709551615" << qint64(-1);
}

void TestStoredSession::openCashierFollowsOneRule()
{
    QFETCH(QString, stored);
    QFETCH(qint64, open);
    // The "empty text" row still stores something: its JSON is a pair of quotes, not an empty
    // string.
    if (!stored.isEmpty())
        LocalStore::instance().set(QString(StoreKey::cashierId), json::parse(stored));
    const std::optional<qint64> expected = open == -1 ? std::nullopt : std::optional<qint64>(open);
    QCOMPARE(StoredSession::openCashierId(), expected);
}

void TestStoredSession::unitIsReadOrNone_data()
{
    QTest::addColumn<QString>("stored"); // JSON text; empty: nothing stored
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("name");

    QTest::newRow("unit") << R"({"id": 3, "name": "Centro"})" << true << "Centro";
    // An object without fields is still a unit; only its name is absent, compared below as empty
    // text.
    QTest::newRow("empty object") << "{}" << true << "";
    QTest::newRow("missing") << "" << false << "";
    QTest::newRow("null") << "null" << false << "";
    QTest::newRow("list") << R"([{"id": 3}])" << false << "";
    // One field of the wrong type discards the whole unit, whereas a cashier id is accepted as
    // text.
    QTest::newRow("malformed field") << R"({"id": "3"})" << false << "";
}

void TestStoredSession::unitIsReadOrNone()
{
    QFETCH(QString, stored);
    QFETCH(bool, read);
    QFETCH(QString, name);
    if (!stored.isEmpty())
        LocalStore::instance().set(QString(StoreKey::unit), json::parse(stored));
    const std::optional<Unit> unit = StoredSession::unit();
    QCOMPARE(unit.has_value(), read);
    if (unit)
        QCOMPARE(unit->name.value_or(QString()), name);
}

QTEST_GUILESS_MAIN(TestStoredSession)
#include "tst_stored_session.moc"
