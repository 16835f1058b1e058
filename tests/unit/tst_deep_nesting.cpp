#include "services/api_service.h"
#include "test_helpers.h"

#include <QThread>

#include <atomic>

namespace {

// 100,000 levels: 200 KB, far more than a 1 MB stack survives when the library copies or prints it.
QByteArray nested(const QByteArray& around)
{
    constexpr int levels = 100000;
    const qsizetype at = around.indexOf('@');
    return around.left(at) + QByteArray(levels, '[') + QByteArray(levels, ']') + around.mid(at + 1);
}

} // namespace

// Every reader runs on a thread with a 1 MB stack, the size of a Windows main thread.
class TestDeepNesting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void deepDocumentsFailCleanly_data();
    void deepDocumentsFailCleanly();

private:
    std::unique_ptr<BackendFixture> m_fx;
};

void TestDeepNesting::init() { m_fx = std::make_unique<BackendFixture>(); }
void TestDeepNesting::cleanup() { m_fx.reset(); }

void TestDeepNesting::deepDocumentsFailCleanly_data()
{
    QTest::addColumn<QString>("reader");
    QTest::newRow("sign-in reply") << "signin";
    QTest::newRow("error reply") << "error";
    QTest::newRow("store file") << "store";
}

void TestDeepNesting::deepDocumentsFailCleanly()
{
    QFETCH(QString, reader);
    LocalStore& store = LocalStore::instance();
    store.set(QStringLiteral("userId"), 3);
    if (reader == QLatin1String("signin")) {
        m_fx->backend.on("POST", QStringLiteral("/users/signin"),
            {200, nested(R"({"result":"success","auth_token":"tok","id":7,"units":@})")});
    } else if (reader == QLatin1String("error")) {
        m_fx->backend.on("GET", QStringLiteral("/items"), {500, nested(R"({"messages":@})")});
    } else {
        QFile file(m_fx->storePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(nested(R"({"userId":7,"units":@})"));
    }

    std::atomic_bool done = false;
    std::optional<ApiError> error;
    bool storeOpened = false;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        if (reader == QLatin1String("signin"))
            error = awaitError(ApiService::signin(QStringLiteral("ana@x.com"), QStringLiteral("s3nha")));
        else if (reader == QLatin1String("error"))
            error = awaitError(ApiService::getItems());
        else
            storeOpened = store.open(m_fx->storePath);
        // Used to crash here, copying what was read.
        (void)store.get(QStringLiteral("units"));
        done = true;
    }));
    thread->setStackSize(1024 * 1024);
    thread->start();
    // Meanwhile this thread's event loop serves the fake back-end.
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 60000);
    QVERIFY(thread->wait(10000));

    if (reader == QLatin1String("store")) {
        // Set aside for inspection, like any unreadable file; the program starts empty.
        QVERIFY(storeOpened);
        QVERIFY(!store.quarantinedPath().isEmpty());
        QVERIFY(!store.contains(QStringLiteral("userId")));
        return;
    }
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::Parse);
    QVERIFY(store.value(QStringLiteral("userId")) == Json(3));
    QVERIFY(!store.contains(QStringLiteral("units")));
}

QTEST_GUILESS_MAIN(TestDeepNesting)
#include "tst_deep_nesting.moc"
