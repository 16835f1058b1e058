#pragma once

#include "platform/printing/fiscal_xml.h"

#include <QByteArray>
#include <QDateTime>

#include <functional>

// The fiscal receipt (the simplified DANFE of an NFC-e, or the CF-e-SAT receipt) as ESC/POS bytes for 80 mm
// paper.
class ReceiptLayout {
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int paperSizeMm = 80;

    // The clock gives the local time printed on "Data:" (and on "Data de impressão:" without an emission date);
    // none means the system's.
    explicit ReceiptLayout(Clock clock = {});

    // The whole receipt. Throws PrintFailure for a value that must be printed and is absent or not a number,
    // a value too wide for its column, a payment group without payments, a text the printer cannot print or
    // a QR code too long for the printer; nothing is printed then.
    QByteArray bufferDanfe(const ReceiptModel& model) const;

private:
    Clock m_clock;
};
