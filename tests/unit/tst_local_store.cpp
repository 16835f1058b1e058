/*
 * Tests LocalStore against a real file in a temporary folder, which init makes anew for each run
 * because the store is a single shared instance. The usual pattern is to set values, call open
 * again on the same path so that they are read back from disk, and compare. The failure tests
 * break the file, the disk limit or the folder first, then check that memory, file and signals
 * still agree. Those that alter the process or the folder must put it back before they end.
 */
#include "platform/local_store.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

class TestLocalStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void absentIsNotPresentNull();
    void changesAreSignalledPerKey();
    void dataRoundTripsAcrossReopen();
    void tornTemporaryFileNeverReplacesTheStore();
    void writeCutShortByAFullDiskKeepsTheStore_data();
    void writeCutShortByAFullDiskKeepsTheStore();
    void corruptFileIsMovedAside_data();
    void corruptFileIsMovedAside();
    void twoCorruptFilesInARowBothMovedAside();
    void failedWriteKeepsMemoryAsTheFile();
    void textThatIsNotUtf8IsRefusedCleanly();

private:
    // A new temporary folder has no data folder in it. The tests that write the file directly rely
    // on init having opened the store, which creates it.
    QString storePath() const { return m_dir->filePath(QStringLiteral("data/store.json")); }
    QByteArray fileBytes() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLocalStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    LocalStore::instance().resetForTests(storePath());
    QVERIFY(LocalStore::instance().isOpen());
}

// Deletes the folder with the files in it. The store is not to be written again until the next
// init gives it a new path.
void TestLocalStore::cleanup() { m_dir.reset(); }

// A missing or unreadable file gives empty bytes, so comparing it with real contents fails instead
// of passing by accident.
QByteArray TestLocalStore::fileBytes() const
{
    QFile file(storePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestLocalStore::absentIsNotPresentNull()
{
    LocalStore& store = LocalStore::instance();
    store.set(QStringLiteral("cashierID"), nullptr);

    const auto present = store.get(QStringLiteral("cashierID"));
    QVERIFY(present.has_value());
    QVERIFY(present->is_null());
    QVERIFY(store.contains(QStringLiteral("cashierID")));
    // The fallback of 5 is for an absent key only. A stored null is a value and comes back as
    // null.
    QCOMPARE(store.value(QStringLiteral("cashierID"), 5), Json(nullptr));

    QVERIFY(!store.get(QStringLiteral("idXML")).has_value());
    QVERIFY(!store.contains(QStringLiteral("idXML")));
    QCOMPARE(store.value(QStringLiteral("idXML"), 5), Json(5));

    // The difference survives the file.
    QVERIFY(store.open(storePath()));
    QVERIFY(store.get(QStringLiteral("cashierID")).has_value());
    QVERIFY(!store.get(QStringLiteral("idXML")).has_value());
}

void TestLocalStore::changesAreSignalledPerKey()
{
    LocalStore& store = LocalStore::instance();
    QSignalSpy spy(&store, &LocalStore::changed);
    int accessesCalls = 0;
    int contextFreeCalls = 0;
    QObject context;
    // What listen returns is the call that ends the listening. A listener with a context object
    // and one with null must count alike.
    auto stopListening = store.listen(QStringLiteral("accesses"), &context, [&accessesCalls] { ++accessesCalls; });
    auto stopContextFree
        = store.listen(QStringLiteral("accesses"), nullptr, [&contextFreeCalls] { ++contextFreeCalls; });

    store.set(QStringLiteral("accesses"), Json {{"sales", true}});
    store.set(QStringLiteral("unitId"), 3);
    QCOMPARE(accessesCalls, 1);
    QCOMPARE(contextFreeCalls, 1);
    // Both writes reach the general signal, but unitId does not reach the listeners for accesses,
    // so their counts stay at 1.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("accesses"));
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("unitId"));

    store.remove(QStringLiteral("accesses"));
    QCOMPARE(accessesCalls, 2);
    store.remove(QStringLiteral("accesses")); // already gone: no change, no call
    QCOMPARE(accessesCalls, 2);
    QCOMPARE(spy.count(), 3);

    stopListening();
    stopContextFree();
    store.set(QStringLiteral("accesses"), Json::object());
    QCOMPARE(accessesCalls, 2);
    QCOMPARE(contextFreeCalls, 2);
    // The write after both listeners stopped is still signalled: two sets, one effective removal
    // and this one make four.
    QCOMPARE(spy.count(), 4);
}

void TestLocalStore::dataRoundTripsAcrossReopen()
{
    LocalStore& store = LocalStore::instance();
    // QString::toStdString gives UTF-8, so the accented name also checks that text beyond ASCII
    // survives the file.
    store.set(QStringLiteral("operatorName"), QStringLiteral("João Araújo").toStdString());
    store.set(QStringLiteral("amount"), 10.0);
    store.set(QStringLiteral("unitId"), 10);
    store.set(QStringLiteral("unit"), Json {{"zeta", 1}, {"alpha", Json::array({1, 2.5, "x"})}});

    QVERIFY(store.open(storePath()));
    QCOMPARE(store.value(QStringLiteral("operatorName")).get<std::string>(), std::string("João Araújo"));
    const Json amount = store.value(QStringLiteral("amount"));
    QVERIFY(amount.is_number_float()); // 10.0 stays a real, not the integer 10
    QCOMPARE(amount.get<double>(), 10.0);
    QVERIFY(store.value(QStringLiteral("unitId")).is_number_integer());
    // A store that sorted its keys would put alpha before zeta; the expected text has them as they
    // were inserted.
    QCOMPARE(store.value(QStringLiteral("unit")).dump(), std::string(R"({"zeta":1,"alpha":[1,2.5,"x"]})"));

    // A write after reopening goes to the same file and keeps what was there, in its order.
    store.set(QStringLiteral("idXML"), 42);
    QVERIFY(store.open(storePath()));
    QCOMPARE(store.value(QStringLiteral("idXML")), Json(42));
    // Read from the file itself and not through the store, so that the order on disk is what gets
    // checked.
    const Json onDisk = json::parse(fileBytes());
    std::vector<std::string> keys;
    for (auto it = onDisk.begin(); it != onDisk.end(); ++it)
        keys.push_back(it.key());
    QCOMPARE(keys, (std::vector<std::string> {"operatorName", "amount", "unitId", "unit", "idXML"}));
}

void TestLocalStore::tornTemporaryFileNeverReplacesTheStore()
{
    LocalStore& store = LocalStore::instance();
    store.set(QStringLiteral("userId"), 7);
    const QByteArray good = fileBytes();

    // A crash in the middle of a write leaves a partial temporary file beside the store.
    QFile torn(storePath() + QStringLiteral(".Xa91bQ"));
    QVERIFY(torn.open(QIODevice::WriteOnly));
    torn.write(R"({"userId": 8, "unitI)");
    torn.close();

    QVERIFY(store.open(storePath()));
    // No quarantine means that open looked at store.json alone and did not take the leftover
    // beside it for a damaged store.
    QVERIFY(store.quarantinedPath().isEmpty());
    QCOMPARE(store.value(QStringLiteral("userId")), Json(7));
    QCOMPARE(fileBytes(), good);

    // The leftover is still there, and it must not get in the way of the next write either.
    store.set(QStringLiteral("unitId"), 2);
    QVERIFY(store.open(storePath()));
    QCOMPARE(store.value(QStringLiteral("userId")), Json(7));
    QCOMPARE(store.value(QStringLiteral("unitId")), Json(2));
}

void TestLocalStore::writeCutShortByAFullDiskKeepsTheStore_data()
{
    QTest::addColumn<int>("valueSize");
    // Larger than Qt's write buffer, the write itself fails.
    QTest::newRow("write past the buffer") << 64 * 1024;
    // Within it, only the flush does: the commit used to report success and put a torn file in the store's place.
    QTest::newRow("write within the buffer") << 2 * 1024;
}

void TestLocalStore::writeCutShortByAFullDiskKeepsTheStore()
{
#ifndef Q_OS_UNIX
    QSKIP("the file-size limit stands in for a full disk on Unix only");
#else
    QFETCH(int, valueSize);
    LocalStore& store = LocalStore::instance();
    // Written before the limit is set, so that there is a complete file to compare with and to
    // measure the limit from.
    store.set(QStringLiteral("unitId"), 2);
    store.set(QStringLiteral("operatorName"), "Ana");
    const QByteArray complete = fileBytes();

    // A file-size limit just above the store fails the write as a full disk does.
    struct rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the store can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = saved;
    // Only the soft limit is lowered, so it can be raised again afterwards. The 64 spare bytes let
    // the new file begin like the old one, while both value sizes, 2048 and 65536, run well past
    // them.
    tight.rlim_cur = rlim_t(complete.size() + 64);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
    QSignalSpy spy(&store, &LocalStore::changed);
    QString refusal;
    // Caught by hand so that no check can leave the test while the limit is in force. If nothing
    // is thrown, refusal stays empty and the check on its text fails.
    try {
        store.set(QStringLiteral("units"), std::string(size_t(valueSize), 'x'));
    } catch (const StoreWriteError& e) {
        refusal = QString::fromUtf8(e.what());
    }
    // The limit covers any file the process writes, a redirected test log included, so it is
    // lifted before the first check that may print.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY2(refusal.startsWith(QStringLiteral("Não foi possível gravar ")), qPrintable(refusal));
    QCOMPARE(spy.count(), 0);
    // The refused key is in neither memory nor file, and no listener was told of it.
    QVERIFY(!store.contains(QStringLiteral("units")));
    QCOMPARE(fileBytes(), complete);
    // The canceled write leaves no temporary file behind.
    QCOMPARE(QDir(QFileInfo(storePath()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
        QStringList {QStringLiteral("store.json")});
    QVERIFY(store.open(storePath()));
    QVERIFY(store.quarantinedPath().isEmpty());
    QCOMPARE(store.value(QStringLiteral("unitId")), Json(2));
    QCOMPARE(store.value(QStringLiteral("operatorName")), Json("Ana"));
#endif
}

void TestLocalStore::corruptFileIsMovedAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("cut short") << QByteArray(R"({"userId": 7, "units": [)");
    // Valid JSON, but the store needs an object at the top to hold its keys.
    QTest::newRow("not an object") << QByteArray("[1, 2, 3]");
    // A file of zero bytes counts as damaged, although a folder with no store file yet opens
    // normally.
    QTest::newRow("empty file") << QByteArray();
    // The length is given because the first byte is zero: without it the array would end there and
    // be empty.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe{", 4);
}

void TestLocalStore::corruptFileIsMovedAside()
{
    QFETCH(QByteArray, content);
    {
        // The inner block closes the file, which also flushes it, before the store reads it.
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    LocalStore& store = LocalStore::instance();
    // Opening succeeds despite the damage. The error text and the quarantine path are how the
    // caller learns of it.
    QVERIFY(store.open(storePath()));
    QVERIFY(!store.errorString().isEmpty());
    QVERIFY(!store.quarantinedPath().isEmpty());
    QVERIFY(!store.contains(QStringLiteral("userId")));

    QFile kept(store.quarantinedPath());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content); // the bad file is kept as it was, for inspection

    // The store goes on with a fresh file.
    store.set(QStringLiteral("userId"), 1);
    QVERIFY(store.open(storePath()));
    QVERIFY(store.quarantinedPath().isEmpty());
    // Both reports describe the latest open only, so a good one clears them.
    QVERIFY(store.errorString().isEmpty());
    QCOMPARE(store.value(QStringLiteral("userId")), Json(1));
}

void TestLocalStore::twoCorruptFilesInARowBothMovedAside()
{
    // Both quarantines fall within the same second: the second must not fail to open the store.
    LocalStore& store = LocalStore::instance();
    QStringList quarantined;
    for (int i = 0; i < 2; ++i) {
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{broken " + QByteArray::number(i));
        file.close();
        QVERIFY2(store.open(storePath()), qPrintable(store.errorString()));
        quarantined << store.quarantinedPath();
    }
    // The names must differ, or the second damaged file would take the place of the first.
    QVERIFY(quarantined.at(0) != quarantined.at(1));
    QVERIFY(QFile::exists(quarantined.at(0)));
    QVERIFY(QFile::exists(quarantined.at(1)));
}

void TestLocalStore::failedWriteKeepsMemoryAsTheFile()
{
    LocalStore& store = LocalStore::instance();
    // The key whose removal will fail is the first of three. Putting it back by appending would
    // show at the end as b, c, a.
    store.set(QStringLiteral("a"), 1);
    store.set(QStringLiteral("b"), 2);
    store.set(QStringLiteral("c"), 3);
    const QByteArray good = fileBytes();

    const QString dir = QFileInfo(storePath()).absolutePath();
    // Kept so that they can be restored; without write permission the temporary folder could not
    // be emptied afterwards.
    const QFileDevice::Permissions permissions = QFile::permissions(dir);
    // Reading and entering stay allowed, so only creating or replacing files in the folder fails.
    QVERIFY(QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Permissions do not stop a superuser: then take the folder away from under the store instead.
    const QString movedDir = dir + QStringLiteral(".away");
    bool swapped = false;
    {
        // A probe that opens shows that the permissions do not bind this user, and the test
        // switches to its second way of making writes fail.
        QFile probe(dir + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            QVERIFY(QFile::setPermissions(dir, permissions));
            QVERIFY(QDir().rename(dir, movedDir));
            // A plain file under the folder's name keeps the store from simply creating the folder
            // again and writing there.
            QFile blocker(dir);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            swapped = true;
        }
    }

    QSignalSpy spy(&store, &LocalStore::changed);
    // Changing a key, adding one and removing one are tried in turn, since each has a different
    // step to undo in memory.
    QVERIFY_THROWS_EXCEPTION(StoreWriteError, store.set(QStringLiteral("a"), 10));
    QVERIFY_THROWS_EXCEPTION(StoreWriteError, store.set(QStringLiteral("d"), 4));
    QVERIFY_THROWS_EXCEPTION(StoreWriteError, store.remove(QStringLiteral("a")));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(store.value(QStringLiteral("a")), Json(1));
    QVERIFY(!store.contains(QStringLiteral("d")));

    if (swapped) {
        // The blocking file has to go first, because the folder needs its name back.
        QVERIFY(QFile::remove(dir));
        QVERIFY(QDir().rename(movedDir, dir));
    } else {
        QVERIFY(QFile::setPermissions(dir, permissions));
    }
    // Compared only now, since the path does not lead to the file while the folder is moved away.
    QCOMPARE(fileBytes(), good);

    // The next successful write keeps the keys in their old order: the failed removal put nothing back at the end.
    store.set(QStringLiteral("e"), 5);
    QVERIFY(store.open(storePath()));
    QCOMPARE(json::parse(fileBytes()).dump(), std::string(R"({"a":1,"b":2,"c":3,"e":5})"));
}

void TestLocalStore::textThatIsNotUtf8IsRefusedCleanly()
{
    LocalStore& store = LocalStore::instance();
    store.set(QStringLiteral("name"), "ok");
    // The bytes ff and fe never occur in UTF-8, so the value cannot be written as JSON text. The
    // refusal comes out as the same StoreWriteError that a disk failure gives, and the old value
    // stays.
    QVERIFY_THROWS_EXCEPTION(StoreWriteError, store.set(QStringLiteral("name"), std::string("\xff\xfe")));
    QCOMPARE(store.value(QStringLiteral("name")), Json("ok"));
    // Reading the file again shows that it was left alone too, not just the copy in memory.
    QVERIFY(store.open(storePath()));
    QCOMPARE(store.value(QStringLiteral("name")), Json("ok"));
}

QTEST_GUILESS_MAIN(TestLocalStore)
#include "tst_local_store.moc"
