/*
 * Asks the current spooler for its printers anew at each call.
 */
#include "services/printer_find_service.h"

#include "platform/printing/spooler_api.h"

QStringList PrinterFindService::getInstalledPrinters() { return SpoolerApi::current().enumPrinters(); }
