/*
 * Runs the raw printing path against a fake spooler and checks the exact order of spooler calls,
 * the bytes that reach a job and how each failure is reported. A table row names at most one
 * fault, which printLines sets on the fake before the printer object is used. Failures come out in
 * two ways, as a false result or as a thrown PrintFailure, and in both whatever was opened must be
 * closed again. Smaller checks cover the list of installed printers and the normalising of printer
 * names.
 */
#include "app/services/receipt_printer.h"
#include "platform/printing/print_failure.h"
#include "services/printer_find_service.h"
#include "services/raw_printer.h"
#include "support/fake_spooler_api.h"

#include <QtTest>

namespace {
enum class Fault { None, OpenFails, StartDocFails, StartPageFails, WriteFails, ShortWrite };

// The printer name is part of the expected text, so it must match the name the test passes to
// RawPrinter.
const QStringList opening {QStringLiteral("OpenPrinter caixa_01"), QStringLiteral("StartDocPrinter My document RAW")};
const QStringList closing {
    QStringLiteral("EndPagePrinter"), QStringLiteral("EndDocPrinter"), QStringLiteral("ClosePrinter")};
} // namespace

// Lets a data column hold a Fault. It stands outside the unnamed namespace because the macro
// specialises a Qt template.
Q_DECLARE_METATYPE(Fault)

class TestRawPrinter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void printLines_data();
    void printLines();
    void installedPrintersInSpoolerOrder();
    void normalizePrinterName_data();
    void normalizePrinterName();
};

void TestRawPrinter::printLines_data()
{
    QTest::addColumn<int>("lists");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("result"); // 1 true, 0 false, -1 throws
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArrayList>("jobs");

    const QStringList page {QStringLiteral("StartPagePrinter")};
    const QString write3 = QStringLiteral("WritePrinter 3");
    QTest::newRow("one list") << 1 << Fault::None << opening + page + QStringList {write3} + closing << 1 << QString()
                              << QByteArrayList {"abc"};
    // Both lists share one document and one page: "abc" and "de" are written as 3 and 2 bytes and
    // end up as the single job "abcde".
    QTest::newRow("two lists, one document")
        << 2 << Fault::None << opening + page + QStringList {write3, QStringLiteral("WritePrinter 2")} + closing << 1
        << QString() << QByteArrayList {"abcde"};
    // With nothing to print the spooler is not touched at all, and the result is false, not an
    // exception.
    QTest::newRow("empty list") << 0 << Fault::None << QStringList {} << 0 << QString() << QByteArrayList {};
    // No handle was obtained, so no ClosePrinter may follow.
    QTest::newRow("open fails") << 1 << Fault::OpenFails << QStringList {QStringLiteral("OpenPrinter caixa_01")} << -1
                                << QStringLiteral("OpenPrint error, status: 0, error: 1801") << QByteArrayList {};
    // Used to leave the printer open.
    QTest::newRow("document start fails")
        << 1 << Fault::StartDocFails << opening + QStringList {QStringLiteral("ClosePrinter")} << -1
        << QStringLiteral("StartDocPrinter error, status: 0, error: 5") << QByteArrayList {};
    // The document had already started, so one empty job remains. EndPagePrinter is still expected
    // although the page did not start.
    QTest::newRow("page start fails") << 2 << Fault::StartPageFails << opening + page + closing << 0 << QString()
                                      << QByteArrayList {""};
    QTest::newRow("write fails, later lists skipped")
        << 2 << Fault::WriteFails << opening + page + QStringList {write3} + closing << 0 << QString()
        << QByteArrayList {"abc"};
    // Used to leave the document open and the printer with it.
    QTest::newRow("short write") << 2 << Fault::ShortWrite << opening + page + QStringList {write3} + closing << -1
                                 << QStringLiteral("WritePrinter error, status: 1, error: 28") << QByteArrayList {"ab"};
}

void TestRawPrinter::printLines()
{
    QFETCH(int, lists);
    QFETCH(Fault, fault);
    QFETCH(QStringList, calls);
    QFETCH(int, result);
    QFETCH(QString, message);
    QFETCH(QByteArrayList, jobs);

    // RawPrinter is not handed the fake, so the fake has to exist, with its fault set, before
    // printLines is called.
    FakeSpoolerApi spooler;
    spooler.printers = {QStringLiteral("caixa_01")};
    switch (fault) {
    case Fault::None:
        break;
    case Fault::OpenFails:
        spooler.openError = 1801;
        break;
    case Fault::StartDocFails:
        spooler.startDocError = 5;
        break;
    case Fault::StartPageFails:
        spooler.startPageFails = true;
        break;
    case Fault::WriteFails:
        spooler.writeFails = true;
        break;
    case Fault::ShortWrite:
        // One byte less than asked for: of "abc" the job keeps "ab".
        spooler.shortWriteBy = 1;
        spooler.writeErrorCode = 28;
        break;
    }

    const QList<QByteArray> lines = QList<QByteArray> {"abc", "de"}.mid(0, lists);
    // Stays -1 when printLines throws, since the assignment is then not reached.
    int outcome = -1;
    QString thrown;
    try {
        outcome = RawPrinter(QStringLiteral("caixa_01")).printLines(lines) ? 1 : 0;
    } catch (const PrintFailure& e) {
        thrown = e.message();
    }
    QCOMPARE(outcome, result);
    QCOMPARE(thrown, message);
    QCOMPARE(spooler.calls, calls);
    QCOMPARE(spooler.jobs, jobs);
    // Must hold for each row, the throwing ones included.
    QCOMPARE(spooler.openHandles(), 0);
}

void TestRawPrinter::installedPrintersInSpoolerOrder()
{
    FakeSpoolerApi spooler;
    QCOMPARE(PrinterFindService::getInstalledPrinters(), QStringList());
    spooler.printers = {QStringLiteral("Zebra"), QStringLiteral("caixa_01"), QStringLiteral("\\\\srv\\Balcão")};
    // "Zebra" stays ahead of "caixa_01", so the names must not be sorted.
    QCOMPARE(PrinterFindService::getInstalledPrinters(), spooler.printers);
}

void TestRawPrinter::normalizePrinterName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("hyphen") << QStringLiteral("Caixa-01") << QStringLiteral("caixa01");
    QTest::newRow("underscore") << QStringLiteral("caixa_01") << QStringLiteral("caixa01");
    QTest::newRow("space") << QStringLiteral("CAIXA 01") << QStringLiteral("caixa01");
    QTest::newRow("tabs around") << QStringLiteral("\tCaixa 01\n") << QStringLiteral("caixa01");
    // Upper case is lowered here too, but ã does not become a.
    QTest::newRow("accents kept") << QStringLiteral("Balcão") << QStringLiteral("balcão");
}

void TestRawPrinter::normalizePrinterName()
{
    QFETCH(QString, name);
    QFETCH(QString, normalized);
    QCOMPARE(ReceiptPrinter::normalizePrinterName(name), normalized);
}

QTEST_GUILESS_MAIN(TestRawPrinter)
#include "tst_raw_printer.moc"
