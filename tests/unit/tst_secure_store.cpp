#include "platform/secure_store.h"
#include "services/store_keys.h"
#include "test_helpers.h"

#include <QtTest>

#include <qt6keychain/keychain.h>

class TestSecureStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void writeReadRemove();
    void lockedTokenIsWithheldNotAbsent();
};

void TestSecureStore::initTestCase()
{
    // CTest picks the in-process backend; never touch the real keychain from a test.
    if (!SecureStore::usesMemoryBackend())
        QSKIP("BRISANEL_SECRET_STORE=memory is not set");
    SecureStore::clearMemoryForTests();
}

void TestSecureStore::writeReadRemove()
{
    const QString key = StoreKey::authToken;
    QCOMPARE(QCoro::waitFor(SecureStore::read(key)), std::nullopt);

    QCoro::waitFor(SecureStore::write(key, QStringLiteral("tok-1")));
    QCOMPARE(QCoro::waitFor(SecureStore::read(key)), std::optional<QString>(QStringLiteral("tok-1")));
    QCoro::waitFor(SecureStore::write(key, QStringLiteral("tok-2")));
    QCOMPARE(QCoro::waitFor(SecureStore::read(key)), std::optional<QString>(QStringLiteral("tok-2")));
    // An empty token is still a stored value, not an absent one.
    QCoro::waitFor(SecureStore::write(QStringLiteral("other"), QString()));
    QCOMPARE(QCoro::waitFor(SecureStore::read(QStringLiteral("other"))), std::optional<QString>(QString()));

    QCoro::waitFor(SecureStore::remove(key));
    QCOMPARE(QCoro::waitFor(SecureStore::read(key)), std::nullopt);
    QCoro::waitFor(SecureStore::remove(key)); // removing what is gone is no error
    QCOMPARE(QCoro::waitFor(SecureStore::read(QStringLiteral("other"))), std::optional<QString>(QString()));
}

void TestSecureStore::lockedTokenIsWithheldNotAbsent()
{
    const QString key = StoreKey::authToken;
    QCoro::waitFor(SecureStore::write(key, QStringLiteral("tok-1")));
    // A locked Secret Service collection answers "not found" for what this run wrote.
    SecureStore::failFromNowForTests(QKeychain::EntryNotFound, QStringLiteral("Entry not found"));
    std::optional<SecureStoreError::Kind> kind;
    try {
        await(SecureStore::read(key));
    } catch (const SecureStoreError& e) {
        kind = e.kind();
    }
    QCOMPARE(kind, std::optional(SecureStoreError::Kind::Withheld));
    // A key this run never wrote is simply absent.
    QCOMPARE(QCoro::waitFor(SecureStore::read(QStringLiteral("never-written"))), std::nullopt);
    // Once removed, "not found" is the truth.
    QCoro::waitFor(SecureStore::remove(key));
    QCOMPARE(QCoro::waitFor(SecureStore::read(key)), std::nullopt);
    SecureStore::clearMemoryForTests();
}

QTEST_GUILESS_MAIN(TestSecureStore)
#include "tst_secure_store.moc"
