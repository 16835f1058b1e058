#include "platform/printing/cups_spooler_api.h"
#include "platform/printing/print_failure.h"
#include "services/raw_printer.h"

#include <QTemporaryDir>
#include <QtTest>

// The printing library is loaded on the first call of the spooler: from the system when it is there, and with a
// message the operator can read when it is not.
class TestCupsLoading : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void withoutTheLibraryEveryCallFailsWithAMessage_data();
    void withoutTheLibraryEveryCallFailsWithAMessage();
    void theSystemLibraryAnswersEveryCall();

private:
    QTemporaryDir m_dir;
};

void TestCupsLoading::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A print server that is not there: the calls reach libcups and fail fast, whatever this machine runs.
    qputenv("CUPS_SERVER", m_dir.filePath(QStringLiteral("no-server.sock")).toUtf8());
}

void TestCupsLoading::withoutTheLibraryEveryCallFailsWithAMessage_data()
{
    QTest::addColumn<bool>("printing");
    QTest::newRow("listing the printers") << false;
    QTest::newRow("printing a receipt") << true;
}

void TestCupsLoading::withoutTheLibraryEveryCallFailsWithAMessage()
{
    QFETCH(bool, printing);
    CupsSpoolerApi cups(QStringLiteral("libcups-absent.so.2"));
    // Asked twice: a failed load is tried again, and fails the same way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString message;
        try {
            if (printing)
                RawPrinter(QStringLiteral("caixa_01"), cups).printLines({QByteArray("x")});
            else
                cups.enumPrinters();
        } catch (const PrintFailure& e) {
            message = e.message();
        }
        QCOMPARE(message,
            QStringLiteral("Não foi possível carregar a biblioteca de impressão do sistema (libcups-absent.so.2). "
                           "Verifique se o CUPS está instalado neste computador."));
    }
}

void TestCupsLoading::theSystemLibraryAnswersEveryCall()
{
    CupsSpoolerApi cups;
    // Every function is found: no server means no printers and a failed open with the library's code.
    QCOMPARE(cups.enumPrinters(), QStringList());
    SpoolerApi::Handle handle = 0;
    QVERIFY(!cups.openPrinter(QStringLiteral("escpos"), &handle));
    QVERIFY(cups.lastError() != 0);
    QString message;
    try {
        RawPrinter(QStringLiteral("escpos"), cups).printLines({QByteArray("x")});
    } catch (const PrintFailure& e) {
        message = e.message();
    }
    QVERIFY2(message.startsWith(QStringLiteral("OpenPrint error, status: 0, error: ")), qPrintable(message));
}

QTEST_GUILESS_MAIN(TestCupsLoading)
#include "tst_cups_loading.moc"
