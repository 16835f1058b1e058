/*
 * Picks the spooler at compile time, winspool on Windows and CUPS elsewhere, and hands out one
 * shared instance unless a replacement pointer is set.
 */
#include "platform/printing/spooler_api.h"

#ifdef Q_OS_WIN
#include "platform/printing/win_spooler_api.h"
using PlatformSpoolerApi = WinSpoolerApi;
#else
#include "platform/printing/cups_spooler_api.h"
using PlatformSpoolerApi = CupsSpoolerApi;
#endif

namespace {
SpoolerApi* replacement = nullptr;
}

SpoolerApi& SpoolerApi::current()
{
    if (replacement)
        return *replacement;
    // Built on the first call that finds no replacement, then kept until the program ends.
    static PlatformSpoolerApi platform;
    return platform;
}

void SpoolerApi::setCurrentForTests(SpoolerApi* api) { replacement = api; }
