#pragma once

#include "app/models/sale.h"

#include <QString>

#include <qcoro/qcorotask.h>

// Prints a sale's fiscal receipt and tells the operator how it went: an error card when it could not be
// printed, a snackbar when it was.
class CfePrintService {
public:
    // Completes with whether the receipt was printed; never throws for a reading or printing problem.
    // A blank wanted printer asks the operator for one.
    static QCoro::Task<bool> printCfe(Sale sale, QString wantedPrinterName);
};
