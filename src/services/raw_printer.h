#pragma once

#include "platform/printing/spooler_api.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Sends bytes to one printer as a single raw document named "My document".
class RawPrinter {
public:
    explicit RawPrinter(QString printerName, SpoolerApi& spooler = SpoolerApi::current());

    // True when every byte list was written; false for an empty list, or when the spooler refused to start
    // the page or a write. Throws PrintFailure when the printer cannot be opened, the document cannot be
    // started or the spooler takes fewer bytes than given. The printer is closed in every case.
    bool printLines(const QList<QByteArray>& lines);

    const QString& printerName() const { return m_printerName; }

private:
    QString m_printerName;
    SpoolerApi& m_spooler;
};
