/*
 * Runs the built program as a child process and judges a start by its standard output, its exit
 * code and the files left in its data folder. Most tests first lay out a store or a lock file in a
 * temporary home, then launch the program there and wait for it to quit by itself. The cases cover
 * damaged stores, a second instance, and locks that cannot be written because of a file-size limit
 * or a read-only folder. The last test instead keeps the program running through an automation
 * client and inspects its loaded libraries.
 */
#include "support/automation_client.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

// Starts the real executable in a throw-away home, as the benchmark does.
class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstWindowShowsAndTheStoreIsNeverLost_data();
    void firstWindowShowsAndTheStoreIsNeverLost();
    void secondInstanceSaysSoAndLeavesTheStoreAlone();
    void lockThatCannotBeWrittenRefusesTheStart();
    void staleLockInAFolderThatCannotBeWrittenIsNamed();
    void loginScreenLoadsNoPrintingLibrary();

private:
    // The real program in a throw-away home, asked to quit once its first window or message is up;
    // inChild runs in the child process before the program starts.
    static std::unique_ptr<QProcess> start(const QTemporaryDir& home, std::function<void()> inChild = {});
};

// Returns as soon as the launch is requested, so the caller has to wait for the process to finish
// before reading its output. The callers check BRISANEL_TEST_BIN_DIR first, since the program's
// path is built from it. On systems other than Unix inChild is ignored.
std::unique_ptr<QProcess> TestStartup::start(const QTemporaryDir& home, std::function<void()> inChild)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    // The tests build their store folder from "data" under the same home, so the two have to stay
    // in step.
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("BRISANEL_QUIT_AFTER_SHOW"), QStringLiteral("1"));
    // The rest of the environment is inherited; a feed set on the machine running the tests must
    // not reach the program.
    env.remove(QStringLiteral("BRISANEL_UPDATE_FEED"));
    auto app = std::make_unique<QProcess>();
    app->setProcessEnvironment(env);
#ifdef Q_OS_UNIX
    // The modifier has to be set before start(), because it runs in the child between fork and
    // exec.
    if (inChild)
        app->setChildProcessModifier(inChild);
#endif
    app->start(qEnvironmentVariable("BRISANEL_TEST_BIN_DIR") + QStringLiteral("/brisanel-pdv"), {});
    return app;
}

void TestStartup::firstWindowShowsAndTheStoreIsNeverLost_data()
{
    QTest::addColumn<QByteArray>("storeFile");
    // An empty value means no file is written beforehand, and also that the run must leave no
    // content behind in the folder.
    QTest::newRow("fresh machine") << QByteArray();
    QTest::newRow("readable store") << QByteArray(R"({"userId":7})");
    // The JSON is cut off in the middle of a key, as an interrupted write would leave it.
    QTest::newRow("torn store") << QByteArray(R"({"userId":7,"tok)");
}

void TestStartup::firstWindowShowsAndTheStoreIsNeverLost()
{
    QFETCH(QByteArray, storeFile);
    const QString bin = qEnvironmentVariable("BRISANEL_TEST_BIN_DIR");
    if (bin.isEmpty())
        QSKIP("BRISANEL_TEST_BIN_DIR is set by CTest");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString storeDir = home.filePath(QStringLiteral("data/Brisanel/BrisanelPDV"));
    // The file object ends with this block, which closes it and flushes the bytes before the
    // program starts.
    if (!storeFile.isEmpty()) {
        QVERIFY(QDir().mkpath(storeDir));
        QFile file(storeDir + QStringLiteral("/store.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(storeFile);
    }

    const std::unique_ptr<QProcess> app = start(home);
    QVERIFY(app->waitForFinished(30000));
    QCOMPARE(app->exitStatus(), QProcess::NormalExit);
    QCOMPARE(app->exitCode(), 0);
    // The whole output is compared, so an extra line fails as well.
    QCOMPARE(app->readAllStandardOutput(), QByteArray("first-window-shown\n"));

    // Whatever was on disk is still there, under its own name or set aside.
    QByteArray kept;
    // Joins the contents of all files in the folder without looking at their names. A torn store
    // that was renamed still matches, while a lost one, or an additional file with content, does
    // not.
    for (const QString& name : QDir(storeDir).entryList(QDir::Files)) {
        QFile file(storeDir + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        kept += file.readAll();
    }
    QCOMPARE(kept, storeFile);
}

void TestStartup::secondInstanceSaysSoAndLeavesTheStoreAlone()
{
    if (qEnvironmentVariable("BRISANEL_TEST_BIN_DIR").isEmpty())
        QSKIP("BRISANEL_TEST_BIN_DIR is set by CTest");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString storeDir = home.filePath(QStringLiteral("data/Brisanel/BrisanelPDV"));
    QVERIFY(QDir().mkpath(storeDir));
    // Torn on purpose: a start that opened it would set it aside.
    const QByteArray storeFile(R"({"userId":7,"tok)");
    {
        QFile file(storeDir + QStringLiteral("/store.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(storeFile);
    }
    // This process stands in for the first instance.
    QLockFile first(storeDir + QStringLiteral("/brisanel-pdv.lock"));
    // With a wait of 0 this either takes the lock at once or fails. The lock records the pid of
    // this test, which is alive, so the program cannot treat it as stale.
    QVERIFY(first.tryLock(0));

    const std::unique_ptr<QProcess> app = start(home);
    QVERIFY(app->waitForFinished(30000));
    QCOMPARE(app->exitStatus(), QProcess::NormalExit);
    // Finding another instance counts as a normal end, unlike a lock that cannot be written, which
    // exits with 1 in the tests below.
    QCOMPARE(app->exitCode(), 0);
    QCOMPARE(QString::fromUtf8(app->readAllStandardOutput()),
        QStringLiteral("message-shown: O Brisanel PDV já está aberto neste computador.\n"));
    // entryList sorts by name, which fixes the order expected here. An extra entry would mean the
    // store was set aside, and a missing lock that the second instance removed the first one's.
    QCOMPARE(QDir(storeDir).entryList(QDir::Files),
        QStringList({QStringLiteral("brisanel-pdv.lock"), QStringLiteral("store.json")}));
    QFile file(storeDir + QStringLiteral("/store.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), storeFile);

    // Once the first one is gone, the next start is the only instance again.
    first.unlock();
    // This start does open the torn store, and still reports its first window.
    const std::unique_ptr<QProcess> next = start(home);
    QVERIFY(next->waitForFinished(30000));
    QCOMPARE(next->readAllStandardOutput(), QByteArray("first-window-shown\n"));
}

void TestStartup::lockThatCannotBeWrittenRefusesTheStart()
{
#ifndef Q_OS_UNIX
    QSKIP("the file-size limit stands in for a full disk on Unix only");
#else
    if (qEnvironmentVariable("BRISANEL_TEST_BIN_DIR").isEmpty())
        QSKIP("BRISANEL_TEST_BIN_DIR is set by CTest");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString storeDir = home.filePath(QStringLiteral("data/Brisanel/BrisanelPDV"));
    QVERIFY(QDir().mkpath(storeDir));
    const QByteArray storeFile(R"({"userId":7})");
    {
        QFile file(storeDir + QStringLiteral("/store.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(storeFile);
    }

    // No byte may be written, as on a full disk: the lock file is created but its contents fail. This used to
    // start anyway, so a second instance could run beside the first.
    const std::unique_ptr<QProcess> app = start(home, [] {
        // Runs in the child only, so the test process keeps its own limit and can still write
        // files.
        struct rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit drops to 0. It applies to regular files and not to pipes, so the
        // program can still report its message on standard output.
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &limit);
        // Exceeding the limit raises SIGXFSZ, which ends a process by default. Once ignored, a
        // setting that survives exec, the write fails with an error that the program can handle.
        std::signal(SIGXFSZ, SIG_IGN);
    });
    QVERIFY(app->waitForFinished(30000));
    QCOMPARE(app->exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(app->readAllStandardOutput()),
        QStringLiteral("message-shown: Não foi possível iniciar o Brisanel PDV: a trava que impede que ele seja aberto "
                       "duas vezes não pôde ser gravada em %1.\n\nVerifique se há espaço livre no disco e permissão de "
                       "escrita nessa pasta.\n")
            .arg(QDir::toNativeSeparators(storeDir)));
    QCOMPARE(app->exitCode(), 1);
    // The lock file that was created but could not be filled must be gone again, and the store
    // must be untouched.
    QCOMPARE(QDir(storeDir).entryList(QDir::Files), QStringList({QStringLiteral("store.json")}));
    QFile file(storeDir + QStringLiteral("/store.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), storeFile);
#endif
}

void TestStartup::staleLockInAFolderThatCannotBeWrittenIsNamed()
{
#ifndef Q_OS_LINUX
    QSKIP("a folder is kept from root by dropping a Linux capability");
#else
    if (qEnvironmentVariable("BRISANEL_TEST_BIN_DIR").isEmpty())
        QSKIP("BRISANEL_TEST_BIN_DIR is set by CTest");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString storeDir = home.filePath(QStringLiteral("data/Brisanel/BrisanelPDV"));
    QVERIFY(QDir().mkpath(storeDir));
    const QString lockPath = storeDir + QStringLiteral("/brisanel-pdv.lock");
    // The lock an instance that ended without unlocking leaves: its contents, with the pid of a process gone.
    QByteArray contents;
    {
        QLockFile lock(lockPath);
        QVERIFY(lock.tryLock(0));
        // The contents are read while the lock is held, because destroying the QLockFile removes
        // the file. It is written back by hand further down.
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        contents = file.readAll();
    }
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    QVERIFY(gone.waitForStarted());
    // The pid is read before waiting for the end, since QProcess reports 0 once the process has
    // finished.
    const QByteArray deadPid = QByteArray::number(gone.processId());
    QVERIFY(gone.waitForFinished());
    // The pid is the first line of a lock file. Only the text before the first newline is
    // replaced, so the remaining lines stay as QLockFile wrote them.
    contents.replace(0, contents.indexOf('\n'), deadPid);
    {
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // Without write permission on the folder its entries can be read but not created or removed,
    // so the stale lock cannot be cleared away.
    QVERIFY(QFile::setPermissions(storeDir, QFile::ReadOwner | QFile::ExeOwner));
    // Declared after the temporary home and so run before its destructor, which needs the write
    // permission to delete the folder. It also covers the early returns of a failed check or a
    // skip.
    const auto writable = qScopeGuard(
        [storeDir] { QFile::setPermissions(storeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    // Root writes anywhere: the child gives up the capability that lets it, for itself and what it runs.
    const auto asPlainOwner = [] { prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0); };
    // Tries a write with the same modifier as the real start. If touch succeeds, the permissions
    // do not bind this user and the case cannot be reproduced.
    QProcess probe;
    probe.setChildProcessModifier(asPlainOwner);
    probe.start(QStringLiteral("touch"), {storeDir + QStringLiteral("/probe")});
    QVERIFY(probe.waitForFinished());
    if (probe.exitCode() == 0)
        QSKIP("this user can still write to a folder without write permission");

    const std::unique_ptr<QProcess> app = start(home, asPlainOwner);
    QVERIFY(app->waitForFinished(30000));
    QCOMPARE(app->exitStatus(), QProcess::NormalExit);
    // Used to say "O Brisanel PDV já está aberto neste computador.", with no instance running.
    QCOMPARE(QString::fromUtf8(app->readAllStandardOutput()),
        QStringLiteral("message-shown: Não foi possível iniciar o Brisanel PDV: a trava que impede que ele seja aberto "
                       "duas vezes não pôde ser gravada em %1.\n\nVerifique se há espaço livre no disco e permissão de "
                       "escrita nessa pasta.\n")
            .arg(QDir::toNativeSeparators(storeDir)));
    QCOMPARE(app->exitCode(), 1);
    // The stale lock is still there and nothing was added beside it.
    QCOMPARE(QDir(storeDir).entryList(QDir::Files), QStringList({QStringLiteral("brisanel-pdv.lock")}));
#endif
}

void TestStartup::loginScreenLoadsNoPrintingLibrary()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the program's mappings from /proc");
#else
    if (qEnvironmentVariable("BRISANEL_TEST_BIN_DIR").isEmpty())
        QSKIP("BRISANEL_TEST_BIN_DIR is set by CTest");
    AutomationClient app;
    QVERIFY2(app.start(AutomationClient::programPath(), {}), qPrintable(app.error()));
    // The mappings are a snapshot, so they are read only once the login page is up and start-up
    // loading has taken place.
    QVERIFY2(app.ok(QStringLiteral("wait loginPage")), qPrintable(app.output()));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(app.pid()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    // A positive control: without it, an empty or wrong listing would pass the check below.
    QVERIFY(mapped.contains("libQt6Widgets"));
    // libcups brought two dozen libraries to every start; it is loaded by the first print.
    QVERIFY2(!mapped.contains("/libcups.so"), "the printing library is loaded at start-up");
#endif
}

// The windows belong to the child processes; the test itself needs only an event loop without a
// display.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
