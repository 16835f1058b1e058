#pragma once

#include "platform/printing/fiscal_xml.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Lays a fiscal receipt out and prints it raw on the wanted printer, asking the operator for one when the
// wanted name is blank or matches no installed printer. Made anew for each print.
class ReceiptPrinter {
public:
    // Asks the operator for a printer; nothing when canceled or when there is none.
    using PrinterChoice = std::function<QCoro::Task<std::optional<QString>>()>;

    explicit ReceiptPrinter(PrinterChoice choosePrinter);

    // The receipt of the authorised XML; nothing when it cannot be read.
    std::optional<ReceiptModel> parseXml(const QString& xml) const;
    // Completes once the bytes are written. Throws PrintFailure otherwise; its message says why.
    QCoro::Task<void> printCustomLayout(ReceiptModel model, QString wantedPrinterName);

    // Lower case, without " ", "_" and "-": "Caixa-01", "caixa_01" and "CAIXA 01" are one printer.
    static QString normalizePrinterName(const QString& name);

private:
    PrinterChoice m_choosePrinter;
};
