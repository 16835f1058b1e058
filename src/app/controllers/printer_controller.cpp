/*
 * Prints a receipt on a named or chosen printer. The bytes are built first, then the printer's
 * name is settled, by asking when none is given and again when the name matches no installed one,
 * and the bytes go out raw. A cancelled choice and a failed print both leave as PrintFailure.
 */
#include "app/controllers/printer_controller.h"

#include "app/helpers/custom_printer.h"
#include "platform/printing/print_failure.h"
#include "services/printer_find_service.h"
#include "services/raw_printer.h"

namespace {
const QString cancelled = QStringLiteral("Impressão cancelada pelo usuário");
}

PrinterController::PrinterController(PrinterChoice choosePrinter)
    : m_choosePrinter(std::move(choosePrinter))
{
}

std::optional<ReceiptModel> PrinterController::parseXml(const QString& xml) const { return readFiscalXml(xml); }

// Makes spellings of one printer equal: "Caixa_Fiscal-01" and "caixa fiscal 01" both become
// "caixafiscal01".
QString PrinterController::normalizePrinterName(const QString& name)
{
    QString out = name.toLower();
    out.remove(QLatin1Char(' ')).remove(QLatin1Char('_')).remove(QLatin1Char('-'));
    return out.trimmed();
}

QCoro::Task<void> PrinterController::printCustomLayout(ReceiptModel model, QString wantedPrinterName)
{
    const QByteArray receipt = CustomPrinter().bufferDanfe(model);
    // Copied into the coroutine's frame, so the member is not read after a suspension.
    const PrinterChoice choose = m_choosePrinter;

    QString wanted = wantedPrinterName.trimmed();
    if (wanted.isEmpty()) {
        const std::optional<QString> chosen = co_await choose();
        if (!chosen)
            throw PrintFailure(cancelled);
        wanted = *chosen;
    }

    // Listed after the first choice, so the choice is asked for again only when that printer went away.
    QString printer;
    const QString normalized = normalizePrinterName(wanted);
    for (const QString& installed : PrinterFindService::getInstalledPrinters()) {
        // The installed spelling is kept for printing; of two names that normalize alike, the
        // first listed wins.
        if (normalizePrinterName(installed) == normalized) {
            printer = installed;
            break;
        }
    }
    if (printer.isEmpty()) {
        const std::optional<QString> chosen = co_await choose();
        if (!chosen)
            throw PrintFailure(cancelled);
        // Taken as chosen, without another look at the installed list.
        printer = *chosen;
    }

    if (!RawPrinter(printer).printLines({receipt}))
        throw PrintFailure(QStringLiteral("Falha ao imprimir na impressora: ") + printer);
}
