/*
 * Checks which source AppSettings::load takes three addresses from: the settings file, the
 * environment or the argument list, where a later one in that order wins. The tests seed the
 * sources, then call load with a list whose first entry stands for the program name, and compare
 * the fields of the result. The file and the environment outlive a test function, so init wipes
 * both beforehand and cleanup does the same wipe afterwards. Sources have to be in place before
 * load runs, because the tests look at the object it returned.
 */
#include "platform/app_settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

class TestAppSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void nothingBuiltIn();
    void fileIsTheLastSource();
    void environmentBeatsFile();
    void commandLineBeatsEnvironment_data();
    void commandLineBeatsEnvironment();
    void blankValuesFallThrough();

private:
    void writeFile(const QString& apiUrl, const QString& updateFeed, const QString& cepHost);
};

void TestAppSettings::initTestCase()
{
    // Moves the writable locations of QStandardPaths to test folders. This has to come before the
    // first init, which clears and deletes whatever file filePath() names.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(AppSettings::filePath().endsWith(QLatin1String("/settings.ini")));
}

void TestAppSettings::init()
{
    {
        // Through QSettings as well, so its in-process cache of the file is emptied too.
        QSettings file(AppSettings::filePath(), QSettings::IniFormat);
        file.clear();
    }
    // The QSettings object must be gone by now, hence the inner scope: its destructor writes
    // pending changes and could bring the file back after the removal.
    QFile::remove(AppSettings::filePath());
    for (const char* name : {"BRISANEL_API_URL", "BRISANEL_UPDATE_FEED", "BRISANEL_CEP_HOST"})
        qunsetenv(name);
}

// Qt Test calls this even after a failed check, so a test that stops halfway leaves no variables
// behind.
void TestAppSettings::cleanup() { init(); }

// A failed check in here returns from this helper and not from the calling test, though the test
// is still recorded as failed.
void TestAppSettings::writeFile(const QString& apiUrl, const QString& updateFeed, const QString& cepHost)
{
    QVERIFY(QDir().mkpath(QFileInfo(AppSettings::filePath()).absolutePath()));
    QSettings file(AppSettings::filePath(), QSettings::IniFormat);
    file.setValue(QStringLiteral("apiUrl"), apiUrl);
    file.setValue(QStringLiteral("updateFeed"), updateFeed);
    file.setValue(QStringLiteral("cepHost"), cepHost);
    // Writes now rather than in the destructor, so that the status below tells how the write went.
    file.sync();
    QCOMPARE(file.status(), QSettings::NoError);
}

void TestAppSettings::nothingBuiltIn()
{
    // With the file deleted and the variables unset, a non-empty field could come only from a
    // default inside the program.
    const AppSettings settings = AppSettings::load({QStringLiteral("brisanel-pdv")});
    QCOMPARE(settings.apiUrl, QString());
    QCOMPARE(settings.updateFeed, QString());
    QCOMPARE(settings.cepHost, QString());
}

void TestAppSettings::fileIsTheLastSource()
{
    writeFile(QStringLiteral("https://file.example/api/v1/"), QStringLiteral("https://up.file.example/appcast.xml"),
        QStringLiteral("https://cep.file.example"));
    const AppSettings settings = AppSettings::load({QStringLiteral("brisanel-pdv")});
    // A trailing slash on the base would double the slash of every request path.
    QCOMPARE(settings.apiUrl, QStringLiteral("https://file.example/api/v1"));
    QCOMPARE(settings.updateFeed, QStringLiteral("https://up.file.example/appcast.xml"));
    QCOMPARE(settings.cepHost, QStringLiteral("https://cep.file.example"));
}

void TestAppSettings::environmentBeatsFile()
{
    writeFile(QStringLiteral("https://file.example/api/v1"), QStringLiteral("https://up.file.example/a.xml"),
        QStringLiteral("https://cep.file.example"));
    // The feed variable stays unset, which shows that the source is chosen field by field: one
    // result mixes two environment values with one from the file.
    qputenv("BRISANEL_API_URL", "https://env.example/api/v1");
    qputenv("BRISANEL_CEP_HOST", "https://cep.env.example");
    const AppSettings settings = AppSettings::load({QStringLiteral("brisanel-pdv")});
    QCOMPARE(settings.apiUrl, QStringLiteral("https://env.example/api/v1"));
    QCOMPARE(settings.updateFeed, QStringLiteral("https://up.file.example/a.xml")); // not in the environment
    QCOMPARE(settings.cepHost, QStringLiteral("https://cep.env.example"));
}

// A row holds the arguments and the three expected values. Where envApi, envFeed or envCep is
// expected, the command line supplied nothing usable for that field.
void TestAppSettings::commandLineBeatsEnvironment_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("apiUrl");
    QTest::addColumn<QString>("updateFeed");
    QTest::addColumn<QString>("cepHost");
    const QString envApi = QStringLiteral("https://env.example/api/v1");
    const QString envFeed = QStringLiteral("https://up.env.example/a.xml");
    const QString envCep = QStringLiteral("https://cep.env.example");
    QTest::newRow("separate values") << QStringList {"pdv", "--api-url", "https://cli.example/api/v1", "--update-feed",
        "https://up.cli/a.xml"} << "https://cli.example/api/v1"
                                     << "https://up.cli/a.xml" << envCep;
    QTest::newRow("joined values") << QStringList {"pdv", "--api-url=https://cli.example/api/v1",
        "--cep-host=https://c"} << "https://cli.example/api/v1"
                                   << envFeed << "https://c";
    // The option is the last entry, so no value follows it and the environment's address stays.
    QTest::newRow("option without value is ignored") << QStringList {"pdv", "--api-url"} << envApi << envFeed << envCep;
    // The first entry is skipped even when it is shaped like an option.
    QTest::newRow("program name is no option") << QStringList {"--api-url=https://x"} << envApi << envFeed << envCep;
    QTest::newRow("last occurrence wins")
        << QStringList {"pdv", "--api-url=https://a", "--api-url", "https://b"} << "https://b" << envFeed << envCep;
    // "--api-urls" starts with the option's name, so a mere prefix match would take it; "api-url"
    // lacks the dashes.
    QTest::newRow("unrelated arguments") << QStringList {"pdv", "--api-urls=https://a", "api-url", "https://b"}
                                         << envApi << envFeed << envCep;
}

void TestAppSettings::commandLineBeatsEnvironment()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, apiUrl);
    QFETCH(QString, updateFeed);
    QFETCH(QString, cepHost);
    // No row expects an address from the file, so one that slips past the environment shows up as
    // a mismatch.
    writeFile(QStringLiteral("https://file.example/api/v1"), QStringLiteral("https://up.file.example/a.xml"),
        QStringLiteral("https://cep.file.example"));
    qputenv("BRISANEL_API_URL", "https://env.example/api/v1");
    qputenv("BRISANEL_UPDATE_FEED", "https://up.env.example/a.xml");
    qputenv("BRISANEL_CEP_HOST", "https://cep.env.example");
    const AppSettings settings = AppSettings::load(arguments);
    QCOMPARE(settings.apiUrl, apiUrl);
    QCOMPARE(settings.updateFeed, updateFeed);
    QCOMPARE(settings.cepHost, cepHost);
}

void TestAppSettings::blankValuesFallThrough()
{
    // The API address is blank in two ways, an empty joined option and a variable of three spaces,
    // so load goes on down to the file's value. The CEP host is empty in the file and absent
    // elsewhere, so it ends up empty.
    writeFile(QStringLiteral("https://file.example/api/v1"), QString(), QString());
    qputenv("BRISANEL_API_URL", "   ");
    const AppSettings settings = AppSettings::load({QStringLiteral("pdv"), QStringLiteral("--api-url=")});
    QCOMPARE(settings.apiUrl, QStringLiteral("https://file.example/api/v1"));
    QCOMPARE(settings.cepHost, QString());
}

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_app_settings.moc"
