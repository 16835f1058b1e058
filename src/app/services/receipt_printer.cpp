#include "app/services/receipt_printer.h"

#include "app/helpers/receipt_layout.h"
#include "platform/printing/print_failure.h"
#include "services/printer_find_service.h"
#include "services/raw_printer.h"

namespace {
const QString canceled = QStringLiteral("Impressão cancelada pelo usuário");
const QString noPrinter = QStringLiteral("Nenhuma impressora encontrada no sistema");

// The choice answers nothing also when there is no printer left to choose: only a real cancel reads as one.
QCoro::Task<QString> askForPrinter(ReceiptPrinter::PrinterChoice choose)
{
    const std::optional<QString> chosen = co_await choose();
    if (!chosen)
        throw PrintFailure(PrinterFindService::getInstalledPrinters().isEmpty() ? noPrinter : canceled);
    co_return *chosen;
}
} // namespace

ReceiptPrinter::ReceiptPrinter(PrinterChoice choosePrinter)
    : m_choosePrinter(std::move(choosePrinter))
{
}

std::optional<ReceiptModel> ReceiptPrinter::parseXml(const QString& xml) const { return readFiscalXml(xml); }

QString ReceiptPrinter::normalizePrinterName(const QString& name)
{
    QString out = name.toLower();
    out.remove(QLatin1Char(' ')).remove(QLatin1Char('_')).remove(QLatin1Char('-'));
    return out.trimmed();
}

QCoro::Task<void> ReceiptPrinter::printCustomLayout(ReceiptModel model, QString wantedPrinterName)
{
    const QByteArray receipt = ReceiptLayout().bufferDanfe(model);
    const PrinterChoice choose = m_choosePrinter;

    // Nothing to choose from: said on the failure's card, not in a choice that would only be canceled.
    if (PrinterFindService::getInstalledPrinters().isEmpty())
        throw PrintFailure(noPrinter);
    QString wanted = wantedPrinterName.trimmed();
    if (wanted.isEmpty())
        wanted = co_await askForPrinter(choose);

    // Listed after the first choice, so the choice is asked for again only when that printer went away.
    QString printer;
    const QString normalized = normalizePrinterName(wanted);
    for (const QString& installed : PrinterFindService::getInstalledPrinters()) {
        if (normalizePrinterName(installed) == normalized) {
            printer = installed;
            break;
        }
    }
    if (printer.isEmpty())
        printer = co_await askForPrinter(choose);

    if (!RawPrinter(printer).printLines({receipt}))
        throw PrintFailure(QStringLiteral("Falha ao imprimir na impressora: ") + printer);
}
