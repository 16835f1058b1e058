/*
 * Checks the CPF test and the writing of text files into the app's data folder, working on the
 * real disk. Each write goes through a helper that blocks on the coroutine and throws its error in
 * the calling test, so a failed write is tested like a plain throwing call. The data folder is
 * deleted before each test and each data row, which lets the tests compare whole folder listings.
 * The test location must be switched on before that first deletion, otherwise it would hit the
 * folder used outside tests.
 */
#include "app/helpers/cpf_check.h"
#include "platform/app_data_files.h"

#include <qcoro/qcorotask.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

namespace {

// QCoro 0.8's waitFor never returns when the task throws; settle the task first, then rethrow here.
QCoro::Task<std::pair<QString, std::exception_ptr>> settle(QCoro::Task<QString> task)
{
    // A task's exception comes out at co_await, so the await has to sit inside the try. The task
    // is move-only, hence std::move.
    try {
        co_return {co_await std::move(task), nullptr};
    } catch (...) {
        // The exception pointer keeps the thrown type, so a caller can still catch FileWriteError
        // after the rethrow.
        co_return {QString(), std::current_exception()};
    }
}

// Writes the text and returns the path reported by the write, or throws what the write threw.
QString waitForWrite(const QString& name, const QString& text)
{
    auto [path, error] = QCoro::waitFor(settle(AppDataFiles::write(name, text)));
    if (error)
        std::rethrow_exception(error);
    return path;
}

} // namespace

class TestLocalUtilities : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void cpfCheck_data();
    void cpfCheck();
    void writeCreatesThenReplaces();
    void failedWriteLeavesNoPartialFile();
    void failedReplaceKeepsTheEarlierFile();
    void namesThatLeaveTheFolderAreRefused_data();
    void namesThatLeaveTheFolderAreRefused();

private:
    // Asked anew on each call, because the answer depends on the test mode and application name
    // set in initTestCase().
    static QString dataDir() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        // The marker tells a file that can't be opened from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

void TestLocalUtilities::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("brisanel-local-utilities-test"));
}

// The folder is not created again here, so the first write of a test also meets a missing folder.
void TestLocalUtilities::init() { QDir(dataDir()).removeRecursively(); }

void TestLocalUtilities::cleanupTestCase() { QDir(dataDir()).removeRecursively(); }

void TestLocalUtilities::cpfCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // First digit: weights 10 to 2 over 529982247 sum to 295, remainder 9 by 11, and 11 - 9 = 2.
    // Second: weights 11 to 2, with that 2 included, sum to 347, remainder 6, giving 5.
    QTest::newRow("valid digits") << "52998224725" << true;
    QTest::newRow("valid formatted") << "529.982.247-25" << true;
    QTest::newRow("valid with spaces around") << " 529 982 247 25 " << true;
    // The sum is 298, remainder 1, and 11 - 1 = 10 has to be written as 0.
    QTest::newRow("first check digit 0") << "70499962206" << true;
    QTest::newRow("second check digit 0") << "94208093900" << true;
    QTest::newRow("wrong first check digit") << "52998224735" << false;
    QTest::newRow("wrong second check digit") << "52998224724" << false;
    // The sums 54 and 65 both leave remainder 10, which gives check digits 1 and 1. The arithmetic
    // accepts this number, so equal digits need a rule of their own.
    QTest::newRow("all equal digits") << "11111111111" << false;
    QTest::newRow("all equal formatted") << "000.000.000-00" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("ten digits") << "5299822472" << false;
    // A valid number with one more digit: the extra digit must refuse it, not be cut off.
    QTest::newRow("twelve digits") << "529982247250" << false;
    QTest::newRow("letters only") << "abc.def.ghi-jk" << false;
    // Digits of other scripts are not CPF digits: these are Arabic-Indic 5 2 9 9 8 2 2 4 7 2 5.
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("٥٢٩٩٨٢٢٤٧٢٥") << false;
}

void TestLocalUtilities::cpfCheck()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(CpfCheck::isValid(text), valid);
}

void TestLocalUtilities::writeCreatesThenReplaces()
{
    const QString first
        = waitForWrite(QStringLiteral("sale_9_nfce.xml"), QStringLiteral("<nfeProc>versão 1 — longa</nfeProc>"));
    QCOMPARE(first, dataDir() + QStringLiteral("/sale_9_nfce.xml"));
    QCOMPARE(contents(first), QStringLiteral("<nfeProc>versão 1 — longa</nfeProc>").toUtf8());

    // The new text is shorter, so writing over the old bytes without truncating would leave a
    // tail.
    const QString second = waitForWrite(QStringLiteral("sale_9_nfce.xml"), QStringLiteral("<b/>"));
    QCOMPARE(second, first);
    QCOMPARE(contents(second), QByteArray("<b/>"));
    // Hidden files are listed too, so a temporary file with a leading dot would show.
    QCOMPARE(QDir(dataDir()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("sale_9_nfce.xml")});
}

void TestLocalUtilities::failedWriteLeavesNoPartialFile()
{
    // A folder where the file should go: the new text is written aside and can never take its place.
    const QString blocked = dataDir() + QStringLiteral("/sale_3_nfce.xml");
    QVERIFY(QDir().mkpath(blocked + QStringLiteral("/inner")));
    // A write that works in the same folder shows that the later failure comes from the blocked
    // name alone.
    QVERIFY(waitForWrite(QStringLiteral("other.xml"), QStringLiteral("<keep/>")).size() > 0);

    // Without this flag the test would pass when nothing is thrown.
    bool failed = false;
    try {
        waitForWrite(QStringLiteral("sale_3_nfce.xml"), QStringLiteral("<nfeProc/>"));
    } catch (const FileWriteError& e) {
        failed = true;
        QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("sale_3_nfce.xml")));
    }
    QVERIFY(failed);
    // The listing is sorted by name. The expected list needs its outer parentheses because braces
    // don't shield its comma from the macro.
    QCOMPARE(QDir(dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList {QStringLiteral("other.xml"), QStringLiteral("sale_3_nfce.xml")}));
    QVERIFY(QFileInfo(blocked).isDir());
    QCOMPARE(contents(dataDir() + QStringLiteral("/other.xml")), QByteArray("<keep/>"));
}

void TestLocalUtilities::failedReplaceKeepsTheEarlierFile()
{
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders");
    const QString path = waitForWrite(QStringLiteral("sale_4_nfce.xml"), QStringLiteral("<old/>"));
    const auto writable = QFile::permissions(dataDir());
    // Without write permission on the folder no entry can be created or renamed in it, while its
    // files stay readable.
    QVERIFY(QFile::setPermissions(dataDir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QVERIFY_THROWS_EXCEPTION(FileWriteError, waitForWrite(QStringLiteral("sale_4_nfce.xml"), QStringLiteral("<new/>")));
    // Deleting the folder's files needs write permission, so it comes back before the comparisons
    // below, which leave the function on failure.
    QVERIFY(QFile::setPermissions(dataDir(), writable));
    QCOMPARE(contents(path), QByteArray("<old/>"));
    QCOMPARE(QDir(dataDir()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("sale_4_nfce.xml")});
}

void TestLocalUtilities::namesThatLeaveTheFolderAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("parent path") << "../escaped.xml";
    QTest::newRow("sub folder") << "sub/file.xml";
    // A backslash is an ordinary file name character on Unix, yet it is refused there as well.
    QTest::newRow("backslash") << "..\\escaped.xml";
    QTest::newRow("absolute") << "/tmp/brisanel-escaped.xml";
    QTest::newRow("drive") << "C:escaped.xml";
    QTest::newRow("control character") << "a\nb.xml";
}

void TestLocalUtilities::namesThatLeaveTheFolderAreRefused()
{
    QFETCH(QString, name);
    // The name check and the write itself must both refuse, so callers need not ask first.
    QVERIFY(!AppDataFiles::isPlainFileName(name));
    QVERIFY_THROWS_EXCEPTION(FileWriteError, waitForWrite(name, QStringLiteral("x")));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/brisanel-escaped.xml")));
    QVERIFY(!QFile::exists(dataDir() + QStringLiteral("/../escaped.xml")));
    // A missing folder and an empty one both give an empty list. Folders count here, so a created
    // "sub" would be seen.
    QVERIFY(QDir(dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

QTEST_GUILESS_MAIN(TestLocalUtilities)
#include "tst_local_utilities.moc"
