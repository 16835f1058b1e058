#include "platform/printing/cups_spooler_api.h"

#include <cups/cups.h>

struct CupsSpoolerApi::Printer {
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    int jobId = 0;
    bool documentOpen = false;

    ~Printer()
    {
        if (info)
            cupsFreeDestInfo(info);
        if (dest)
            cupsFreeDests(1, dest);
    }
};

CupsSpoolerApi::CupsSpoolerApi() = default;
CupsSpoolerApi::~CupsSpoolerApi() = default;

CupsSpoolerApi::Printer* CupsSpoolerApi::find(Handle handle)
{
    const auto it = m_printers.find(handle);
    if (it == m_printers.end()) {
        m_lastError = IPP_STATUS_ERROR_NOT_FOUND;
        return nullptr;
    }
    return it->second.get();
}

void CupsSpoolerApi::failWith(quint32 fallback)
{
    const ipp_status_t status = cupsLastError();
    m_lastError = status == IPP_STATUS_OK ? fallback : quint32(status);
}

QStringList CupsSpoolerApi::enumPrinters()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // Instances are saved option sets of a printer, not printers of their own.
        if (!dests[i].instance)
            names << QString::fromUtf8(dests[i].name);
    }
    cupsFreeDests(count, dests);
    return names;
}

bool CupsSpoolerApi::openPrinter(const QString& name, Handle* handle)
{
    auto printer = std::make_unique<Printer>();
    printer->dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
    if (!printer->dest) {
        failWith(IPP_STATUS_ERROR_NOT_FOUND);
        return false;
    }
    printer->info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, printer->dest);
    if (!printer->info) {
        failWith(IPP_STATUS_ERROR_INTERNAL);
        return false;
    }
    *handle = m_nextHandle++;
    m_printers.emplace(*handle, std::move(printer));
    return true;
}

quint32 CupsSpoolerApi::startDocPrinter(Handle handle, const QString& documentName, const QString& dataType)
{
    Printer* printer = find(handle);
    if (!printer)
        return 0;
    const QByteArray title = documentName.toUtf8();
    int jobId = 0;
    if (cupsCreateDestJob(CUPS_HTTP_DEFAULT, printer->dest, printer->info, &jobId, title.constData(), 0, nullptr)
        != IPP_STATUS_OK) {
        failWith(IPP_STATUS_ERROR_INTERNAL);
        return 0;
    }
    printer->jobId = jobId;
    const QByteArray format = dataType == QLatin1String("RAW") ? QByteArray(CUPS_FORMAT_RAW) : dataType.toUtf8();
    if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, printer->dest, printer->info, jobId, title.constData(),
            format.constData(), 0, nullptr, 1)
        != HTTP_STATUS_CONTINUE) {
        failWith(IPP_STATUS_ERROR_INTERNAL);
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, printer->dest, jobId);
        printer->jobId = 0;
        return 0;
    }
    printer->documentOpen = true;
    return quint32(jobId);
}

bool CupsSpoolerApi::startPagePrinter(Handle handle) { return find(handle) != nullptr; }

int CupsSpoolerApi::writePrinter(Handle handle, const QByteArray& bytes, quint32* written)
{
    *written = 0;
    Printer* printer = find(handle);
    if (!printer || !printer->documentOpen)
        return 0;
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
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
    printer->documentOpen = false;
    printer->jobId = 0;
    if (cupsFinishDestDocument(CUPS_HTTP_DEFAULT, printer->dest, printer->info) != IPP_STATUS_OK) {
        failWith(IPP_STATUS_ERROR_INTERNAL);
        return false;
    }
    return true;
}

bool CupsSpoolerApi::closePrinter(Handle handle)
{
    const auto it = m_printers.find(handle);
    if (it == m_printers.end()) {
        m_lastError = IPP_STATUS_ERROR_NOT_FOUND;
        return false;
    }
    Printer& printer = *it->second;
    // A job whose document was never finished would wait in the queue for ever.
    if (printer.documentOpen) {
        cupsFinishDestDocument(CUPS_HTTP_DEFAULT, printer.dest, printer.info);
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, printer.dest, printer.jobId);
    }
    m_printers.erase(it);
    return true;
}
