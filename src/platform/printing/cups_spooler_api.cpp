/*
 * Prints through libcups, which is looked up at run time, using handles that callers get from
 * openPrinter. calls() loads the library and fills a table of function pointers once. enumPrinters
 * and openPrinter go through it, while the methods that take a handle find its Printer in
 * m_printers and use m_calls directly, since a stored Printer proves that the table exists. A
 * print runs openPrinter, startDocPrinter, writePrinter, endDocPrinter, closePrinter in that
 * order. A CUPS call that fails while opening, starting, writing or ending comes back as false or
 * 0 with its status in m_lastError; a library that cannot be loaded throws PrintFailure.
 */
#include "platform/printing/cups_spooler_api.h"

#include "platform/log.h"
#include "platform/printing/print_failure.h"

#include <QLibrary>

#include <cups/cups.h>

namespace {
// Function is deduced from the member that receives the address, so the cast follows the signature
// declared in cups.h. A missing symbol leaves the pointer null and returns false.
template <typename Function> bool resolveCupsCall(QLibrary& library, const char* name, Function*& call)
{
    call = reinterpret_cast<Function*>(library.resolve(name));
    return call != nullptr;
}
} // namespace

// The libcups functions this spooler calls, resolved once the library is loaded.
struct CupsSpoolerApi::Calls {
    // decltype takes only the type from cups.h, so these members add no link-time dependency on
    // libcups.
    decltype(&::cupsGetDests2) getDests2 = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsCopyDestInfo) copyDestInfo = nullptr;
    decltype(&::cupsFreeDestInfo) freeDestInfo = nullptr;
    decltype(&::cupsCreateDestJob) createDestJob = nullptr;
    decltype(&::cupsStartDestDocument) startDestDocument = nullptr;
    decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&::cupsFinishDestDocument) finishDestDocument = nullptr;
    decltype(&::cupsCancelDestJob) cancelDestJob = nullptr;
    decltype(&::cupsLastError) lastError = nullptr;

    // The chain stops at the first missing symbol and returns false. calls() then drops the
    // half-filled table, so the other methods never see a null pointer. A function added to the
    // table needs its own line here.
    bool resolve(QLibrary& library)
    {
        return resolveCupsCall(library, "cupsGetDests2", getDests2)
            && resolveCupsCall(library, "cupsFreeDests", freeDests)
            && resolveCupsCall(library, "cupsGetNamedDest", getNamedDest)
            && resolveCupsCall(library, "cupsCopyDestInfo", copyDestInfo)
            && resolveCupsCall(library, "cupsFreeDestInfo", freeDestInfo)
            && resolveCupsCall(library, "cupsCreateDestJob", createDestJob)
            && resolveCupsCall(library, "cupsStartDestDocument", startDestDocument)
            && resolveCupsCall(library, "cupsWriteRequestData", writeRequestData)
            && resolveCupsCall(library, "cupsFinishDestDocument", finishDestDocument)
            && resolveCupsCall(library, "cupsCancelDestJob", cancelDestJob)
            && resolveCupsCall(library, "cupsLastError", lastError);
    }
};

// An open destination and the state of its current job. It owns dest and info and frees them
// through `cups`, which points into m_calls; m_calls is declared before m_printers in the class,
// so it is still alive when the map destroys its printers.
struct CupsSpoolerApi::Printer {
    const Calls* cups = nullptr;
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    int jobId = 0;
    // True between a successful startDocPrinter and the end of that document; it decides whether
    // bytes are accepted and whether closing must cancel the job.
    bool documentOpen = false;

    ~Printer()
    {
        // openPrinter may give up with one or both pointers still null, so each is tested before
        // it is freed.
        if (info)
            cups->freeDestInfo(info);
        if (dest)
            cups->freeDests(1, dest);
    }
};

CupsSpoolerApi::CupsSpoolerApi(QString library)
    : m_library(std::move(library))
{
}

// Defaulted here rather than in the header because the unique_ptr members need the complete Calls
// and Printer types to delete them.
CupsSpoolerApi::~CupsSpoolerApi() = default;

const CupsSpoolerApi::Calls& CupsSpoolerApi::calls()
{
    if (m_calls)
        return *m_calls;
    // Never unloaded: the library stays for the next print. A failed load is tried again on the next call, so
    // installing CUPS needs no restart.
    QLibrary library(m_library);
    // Built aside and moved into m_calls only once all symbols are found, so a set m_calls means a
    // complete table.
    auto calls = std::make_unique<Calls>();
    if (!library.load() || !calls->resolve(library)) {
        qCWarning(lcApp).noquote() << "Biblioteca de impressão indisponível:" << library.errorString();
        throw PrintFailure(QStringLiteral("Não foi possível carregar a biblioteca de impressão do sistema (%1). "
                                          "Verifique se o CUPS está instalado neste computador.")
                               .arg(m_library));
    }
    m_calls = std::move(calls);
    return *m_calls;
}

CupsSpoolerApi::Printer* CupsSpoolerApi::find(Handle handle)
{
    const auto it = m_printers.find(handle);
    if (it == m_printers.end()) {
        m_lastError = IPP_STATUS_ERROR_NOT_FOUND;
        return nullptr;
    }
    return it->second.get();
}

// Must run right after the failed call, because the next CUPS call may replace the status it
// reads. `fallback` is used when CUPS itself reports no error, so that a failure does not leave
// IPP_STATUS_OK in m_lastError. Needs m_calls to be set.
void CupsSpoolerApi::failWith(quint32 fallback)
{
    const ipp_status_t status = m_calls->lastError();
    m_lastError = status == IPP_STATUS_OK ? fallback : quint32(status);
}

QStringList CupsSpoolerApi::enumPrinters()
{
    const Calls& cups = calls();
    cups_dest_t* dests = nullptr;
    // CUPS allocates the array and returns its length. fromUtf8 copies each name, so the list
    // stays valid after freeDests.
    const int count = cups.getDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // Instances are saved option sets of a printer, not printers of their own.
        if (!dests[i].instance)
            names << QString::fromUtf8(dests[i].name);
    }
    cups.freeDests(count, dests);
    return names;
}

// Stores a Printer only when both the destination and its info were obtained. On either failure
// the unique_ptr frees what was already fetched, and *handle is left untouched.
bool CupsSpoolerApi::openPrinter(const QString& name, Handle* handle)
{
    const Calls& cups = calls();
    auto printer = std::make_unique<Printer>();
    printer->cups = &cups;
    printer->dest = cups.getNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
    if (!printer->dest) {
        failWith(IPP_STATUS_ERROR_NOT_FOUND);
        return false;
    }
    printer->info = cups.copyDestInfo(CUPS_HTTP_DEFAULT, printer->dest);
    if (!printer->info) {
        failWith(IPP_STATUS_ERROR_INTERNAL);
        return false;
    }
    *handle = m_nextHandle++;
    // Handles count up from 1 and the number of a closed printer is not given out again, so an old
    // handle is not found instead of reaching another printer.
    m_printers.emplace(*handle, std::move(printer));
    return true;
}

// Creates the job and then opens its single document; returns the job id, with 0 meaning failure.
quint32 CupsSpoolerApi::startDocPrinter(Handle handle, const QString& documentName, const QString& dataType)
{
    Printer* printer = find(handle);
    if (!printer)
        return 0;
    const QByteArray title = documentName.toUtf8();
    int jobId = 0;
    if (m_calls->createDestJob(CUPS_HTTP_DEFAULT, printer->dest, printer->info, &jobId, title.constData(), 0, nullptr)
        != IPP_STATUS_OK) {
        failWith(IPP_STATUS_ERROR_INTERNAL);
        return 0;
    }
    printer->jobId = jobId;
    // "RAW" is translated to the CUPS name for raw data; another data type is passed on as the
    // format name itself.
    const QByteArray format = dataType == QLatin1String("RAW") ? QByteArray(CUPS_FORMAT_RAW) : dataType.toUtf8();
    // The final 1 marks this as the job's last document. HTTP_STATUS_CONTINUE means that the
    // server is ready for the data, so it is the success value here and in writePrinter.
    if (m_calls->startDestDocument(CUPS_HTTP_DEFAULT, printer->dest, printer->info, jobId, title.constData(),
            format.constData(), 0, nullptr, 1)
        != HTTP_STATUS_CONTINUE) {
        // The status is saved before the cancel, which would overwrite it. Without the cancel the
        // job just created would stay behind with no document.
        failWith(IPP_STATUS_ERROR_INTERNAL);
        m_calls->cancelDestJob(CUPS_HTTP_DEFAULT, printer->dest, jobId);
        printer->jobId = 0;
        return 0;
    }
    printer->documentOpen = true;
    return quint32(jobId);
}

// Only checks the handle: an unknown one gives false and IPP_STATUS_ERROR_NOT_FOUND through
// find().
bool CupsSpoolerApi::startPagePrinter(Handle handle) { return find(handle) != nullptr; }

int CupsSpoolerApi::writePrinter(Handle handle, const QByteArray& bytes, quint32* written)
{
    *written = 0;
    Printer* printer = find(handle);
    if (!printer || !printer->documentOpen)
        return 0;
    // The call takes no printer: the bytes go down the default connection, into the request that
    // startDestDocument left open. It is all or nothing, so *written is either 0 or the full size.
    if (m_calls->writeRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
        failWith(IPP_STATUS_ERROR_INTERNAL);
        return 0;
    }
    *written = quint32(bytes.size());
    return 1;
}

bool CupsSpoolerApi::endPagePrinter(Handle handle) { return find(handle) != nullptr; }

bool CupsSpoolerApi::endDocPrinter(Handle handle)
{
    Printer* printer = find(handle);
    if (!printer || !printer->documentOpen)
        return false;
    // Cleared before the result is known, so that closePrinter does not finish the same document
    // again even when this call fails.
    printer->documentOpen = false;
    printer->jobId = 0;
    if (m_calls->finishDestDocument(CUPS_HTTP_DEFAULT, printer->dest, printer->info) != IPP_STATUS_OK) {
        failWith(IPP_STATUS_ERROR_INTERNAL);
        return false;
    }
    return true;
}

bool CupsSpoolerApi::closePrinter(Handle handle)
{
    // Looks the handle up itself instead of calling find(), because erase needs the iterator.
    const auto it = m_printers.find(handle);
    if (it == m_printers.end()) {
        m_lastError = IPP_STATUS_ERROR_NOT_FOUND;
        return false;
    }
    Printer& printer = *it->second;
    // A job whose document was never finished would wait in the queue for ever.
    if (printer.documentOpen) {
        // The open request is completed first, since the cancel is a new request on the same
        // connection.
        m_calls->finishDestDocument(CUPS_HTTP_DEFAULT, printer.dest, printer.info);
        m_calls->cancelDestJob(CUPS_HTTP_DEFAULT, printer.dest, printer.jobId);
    }
    // Destroys the Printer, which frees its dest and info; `printer` must not be used after this.
    m_printers.erase(it);
    return true;
}
