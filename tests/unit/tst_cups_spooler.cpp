/*
 * Starts a private cupsd in a temporary folder, gives it a raw queue named escpos, and compares
 * the bytes sent through RawPrinter and CupsSpoolerApi with those that reach the queue's backend.
 * initTestCase builds the set-up in a fixed order: folders and configuration, then the server,
 * then the queue, and last the CUPS_SERVER variable that steers libcups to it. printAndCapture
 * sends one job and waits for the backend's output file. cleanupTestCase stops the server before
 * the folder is deleted.
 */
#include "app/helpers/receipt_layout.h"
#include "platform/printing/cups_spooler_api.h"
#include "platform/printing/print_failure.h"
#include "services/raw_printer.h"
#include "support/receipt_fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

// Prints through libcups to a print server of the test's own: its own configuration, spool and programs in a
// temporary folder, and a raw queue whose backend writes each job to a file.
class TestCupsSpooler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void receiptReachesThePrinterByteForByte();
    void unknownPrinterFailsToOpen();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    bool writeFile(const QString& name, const QByteArray& text, QFile::Permissions permissions = {});
    int runTool(const QString& tool, const QStringList& arguments, QByteArray* output = nullptr);
    QByteArray printAndCapture(const QByteArray& bytes, const QString& out);

    // The server's socket lives in here, and a Unix socket path has room for only about a hundred
    // bytes, so the folder sits right under the temp path with a short name.
    QTemporaryDir m_dir {QDir::tempPath() + QStringLiteral("/cups-XXXXXX")};
    QProcess m_cupsd;
    // Set once in initTestCase. runTool and libcups both reach the private server through it.
    QString m_socket;
};

// Gives false for a short write as well as for a failed open. Empty permissions leave the file's
// mode as created.
bool TestCupsSpooler::writeFile(const QString& name, const QByteArray& text, QFile::Permissions permissions)
{
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    file.close();
    return permissions == QFile::Permissions() || file.setPermissions(permissions);
}

// Puts -h and the private socket ahead of the arguments, so the tool talks to this server and not
// to the machine's own. The result is the tool's exit code, or -1 if it didn't start, crashed or
// took longer than ten seconds; output is left untouched when the wait fails.
int TestCupsSpooler::runTool(const QString& tool, const QStringList& arguments, QByteArray* output)
{
    QProcess process;
    // Error text lands in output too, where the failure messages pick it up.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStandardPaths::findExecutable(tool, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")}),
        QStringList {QStringLiteral("-h"), m_socket} + arguments);
    if (!process.waitForFinished(10000))
        return -1;
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void TestCupsSpooler::initTestCase()
{
    const QStringList sbin {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")};
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), sbin);
    // Skipping here skips the test functions as well. No server has been started yet, so
    // cleanupTestCase finds nothing to stop.
    if (cupsd.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("lpadmin"), sbin).isEmpty()
        || !QFileInfo::exists(QStringLiteral("/usr/lib/cups/daemon"))) {
        QSKIP("cupsd and lpadmin are not installed (scripts/setup installs cups-daemon and cups-client)");
    }
    QVERIFY(m_dir.isValid());
    m_socket = path(QStringLiteral("cups.sock"));
    for (const char* dir : {"spool", "spool/tmp", "cache", "state", "log", "bin", "bin/backend", "bin/filter", "ppd"})
        QVERIFY(QDir(m_dir.path()).mkpath(QLatin1String(dir)));
    // ServerBin below points at this bin folder, so cupsd looks there for its helper programs. The
    // link lends it the system's daemon folder, while the backend folder holds just the capture
    // script.
    QVERIFY(QFile::link(QStringLiteral("/usr/lib/cups/daemon"), path(QStringLiteral("bin/daemon"))));

    QTcpServer probe;
    // Listening without a port number lets the system choose a free one. The probe is closed
    // before cupsd starts, which needs to bind the same port.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    const QByteArray root = m_dir.path().toUtf8();
    // Access is open to everyone without a login, so lpadmin can add the queue without a password.
    // With abort-job a failed job is dropped instead of stopping the queue for the jobs after it.
    QVERIFY(writeFile(QStringLiteral("cupsd.conf"),
        "Listen " + m_socket.toUtf8() + "\nListen 127.0.0.1:" + QByteArray::number(port)
            + "\nBrowsing Off\nErrorPolicy abort-job\nDefaultAuthType None\nLogLevel warn\n"
              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n"));
    // Keeps the server's state, spool and logs inside the temporary folder, away from those of the
    // system's CUPS.
    QVERIFY(writeFile(QStringLiteral("cups-files.conf"),
        "ServerRoot " + root + "\nStateDir " + root + "/state\nCacheDir " + root + "/cache\nRequestRoot " + root
            + "/spool\nTempDir " + root + "/spool/tmp\nErrorLog " + root + "/log/error_log\nAccessLog " + root
            + "/log/access_log\nPageLog " + root + "/log/page_log\nPrintcap " + root + "/printcap\nServerBin " + root
            + "/bin\n"));
    // The device URI names the file; the job comes as a file argument or on stdin. Mode 0700: run as root.
    QVERIFY(writeFile(QStringLiteral("bin/backend/capture"),
        "#!/bin/sh\n"
        "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
        "out=\"${DEVICE_URI#capture:}\"\n"
        "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\" || exit 1; else cat > \"$out.part\" || exit 1; fi\n"
        "mv \"$out.part\" \"$out\" || exit 1\n",
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // With -f cupsd stays in the foreground as a child of this process, so terminate and kill in
    // cleanupTestCase reach it.
    m_cupsd.start(cupsd,
        {QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
            path(QStringLiteral("cups-files.conf"))});
    QVERIFY2(m_cupsd.waitForStarted(), qPrintable(m_cupsd.errorString()));
    // lpstat -r exits 0 whether or not the scheduler answers; only its words tell.
    QByteArray status;
    // A started process isn't yet a listening one, so the question is repeated until the scheduler
    // answers or the time runs out.
    QTRY_VERIFY2(runTool(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &status) == 0
            && status.startsWith("scheduler is running"),
        m_cupsd.readAll().constData());

    QByteArray output;
    // The scheme of the device URI picks the backend program and the rest names its output:
    // capture:/tmp/x/out.bin runs bin/backend/capture, which strips "capture:" and writes
    // /tmp/x/out.bin. -E enables the queue and lets it accept jobs, and the raw model keeps
    // filters out.
    QVERIFY2(runTool(QStringLiteral("lpadmin"),
                 {QStringLiteral("-p"), QStringLiteral("escpos"), QStringLiteral("-E"), QStringLiteral("-v"),
                     QStringLiteral("capture:") + path(QStringLiteral("out.bin")), QStringLiteral("-m"),
                     QStringLiteral("raw")},
                 &output)
            == 0,
        output.constData());
    // libcups reads the server from here on its first call, which comes after this.
    qputenv("CUPS_SERVER", m_socket.toUtf8());
}

void TestCupsSpooler::cleanupTestCase()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        // A server that ignores the polite request for five seconds is killed. The wait after it
        // returns at once if the process has already ended.
        if (!m_cupsd.waitForFinished(5000))
            m_cupsd.kill();
        m_cupsd.waitForFinished();
    }
}

// On failure the reason is returned in place of the captured bytes, so the caller's comparison
// fails and shows it.
QByteArray TestCupsSpooler::printAndCapture(const QByteArray& bytes, const QString& out)
{
    // Both jobs of the receipt test write to the same file; without this the second wait would end
    // at once on the first job's output.
    QFile::remove(out);
    CupsSpoolerApi cups;
    if (!RawPrinter(QStringLiteral("escpos"), cups).printLines({bytes}))
        return "printLines gave false";
    QFile captured(out);
    // Waiting for the file to exist is enough: the backend writes to a ".part" name and renames it
    // when done, so the final name appears with the whole job in it.
    if (!QTest::qWaitFor([&] { return captured.exists(); }, TestWaits::limitMs)
        || !captured.open(QIODevice::ReadOnly)) {
        QFile log(path(QStringLiteral("log/error_log")));
        return "no job reached the backend: " + (log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray());
    }
    return captured.readAll();
}

void TestCupsSpooler::receiptReachesThePrinterByteForByte()
{
    CupsSpoolerApi cups;
    QVERIFY(cups.enumPrinters().contains(QStringLiteral("escpos")));

    const std::optional<ReceiptModel> model = readFiscalXml(QString::fromUtf8(ReceiptFixtures::nfceXml));
    QVERIFY(model);
    // The same bytes are sent and then expected back, so this judges the way to the printer and
    // not the layout of the receipt.
    const QByteArray receipt = ReceiptLayout(&ReceiptFixtures::printedAt).bufferDanfe(*model);
    QCOMPARE(printAndCapture(receipt, path(QStringLiteral("out.bin"))), receipt);

    // No filter touches a raw job: every byte value arrives as sent.
    QByteArray everyByte;
    // Includes the zero byte, line ends and values above 127, which a step that treated the job as
    // text could cut short or convert.
    for (int i = 0; i < 256; ++i)
        everyByte += char(i);
    QCOMPARE(printAndCapture(everyByte, path(QStringLiteral("out.bin"))), everyByte);
}

void TestCupsSpooler::unknownPrinterFailsToOpen()
{
    CupsSpoolerApi cups;
    // Stays empty if nothing is thrown, and the prefix check below then fails.
    QString message;
    try {
        // The semicolon, blanks and slash are part of one printer name that no queue has, so the
        // job must fail at the open step.
        RawPrinter(QStringLiteral("nao_existe; rm -rf /"), cups).printLines({QByteArray("x")});
    } catch (const PrintFailure& e) {
        message = e.message();
    }
    QVERIFY2(message.startsWith(QStringLiteral("OpenPrint error, status: 0, error: ")), qPrintable(message));
    // The number after "error:" has to be a real code from the library, not zero.
    QVERIFY(message != QStringLiteral("OpenPrint error, status: 0, error: 0"));
}

QTEST_GUILESS_MAIN(TestCupsSpooler)
#include "tst_cups_spooler.moc"
