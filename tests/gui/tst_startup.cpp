#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Starts the real executable in a throw-away home, as the benchmark does.
class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstWindowShowsAndTheStoreIsNeverLost_data();
    void firstWindowShowsAndTheStoreIsNeverLost();
};

void TestStartup::firstWindowShowsAndTheStoreIsNeverLost_data()
{
    QTest::addColumn<QByteArray>("storeFile");
    QTest::newRow("fresh machine") << QByteArray();
    QTest::newRow("readable store") << QByteArray(R"({"userId":7})");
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
    if (!storeFile.isEmpty()) {
        QVERIFY(QDir().mkpath(storeDir));
        QFile file(storeDir + QStringLiteral("/store.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(storeFile);
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("BRISANEL_QUIT_AFTER_SHOW"), QStringLiteral("1"));
    env.remove(QStringLiteral("BRISANEL_UPDATE_FEED"));
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(bin + QStringLiteral("/brisanel-pdv"), {});
    QVERIFY(app.waitForFinished(30000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    QCOMPARE(app.readAllStandardOutput(), QByteArray("first-window-shown\n"));

    // Whatever was on disk is still there, under its own name or set aside.
    QByteArray kept;
    for (const QString& name : QDir(storeDir).entryList(QDir::Files)) {
        QFile file(storeDir + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        kept += file.readAll();
    }
    QCOMPARE(kept, storeFile);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
