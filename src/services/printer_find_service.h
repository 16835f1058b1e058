#pragma once

#include <QStringList>

// The printers the operator can print a receipt on.
class PrinterFindService {
public:
    // The installed printers, local and connected, in the spooler's order; empty when there are none or the
    // spooler cannot list them. Throws PrintFailure when there is no spooler to ask (its library is missing).
    static QStringList getInstalledPrinters();
};
