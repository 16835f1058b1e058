/*
 * Turns QString and QByteArray arguments into the wide strings and raw pointers of the WinSpooler
 * functions and passes their results back. A handle is the same integer on both sides, so it goes
 * through unchanged. The open, start and write calls copy the system's error code into m_lastError
 * when they fail, so that it outlives later system calls; a success leaves the older code in
 * place.
 */
#include "platform/printing/win_spooler_api.h"

#include "platform/printing/win_spooler_native.h"

namespace {
std::wstring wide(const QString& text) { return text.toStdWString(); }
} // namespace

// GetLastError is read right after each failed call, before any other call can change it.
QStringList WinSpoolerApi::enumPrinters()
{
    QStringList names;
    for (const std::wstring& name : WinSpooler::enumPrinters())
        names << QString::fromStdWString(name);
    return names;
}

bool WinSpoolerApi::openPrinter(const QString& name, Handle* handle)
{
    WinSpooler::Handle native = 0;
    // On failure the caller's handle stays untouched, so it may be used only after a true result.
    if (!WinSpooler::openPrinter(wide(name), &native)) {
        m_lastError = WinSpooler::lastError();
        return false;
    }
    *handle = Handle(native);
    return true;
}

quint32 WinSpoolerApi::startDocPrinter(Handle handle, const QString& documentName, const QString& dataType)
{
    const quint32 job = WinSpooler::startDocPrinter(handle, wide(documentName), wide(dataType));
    if (job == 0)
        m_lastError = WinSpooler::lastError();
    return job;
}

bool WinSpoolerApi::startPagePrinter(Handle handle)
{
    const bool ok = WinSpooler::startPagePrinter(handle);
    if (!ok)
        m_lastError = WinSpooler::lastError();
    return ok;
}

int WinSpoolerApi::writePrinter(Handle handle, const QByteArray& bytes, quint32* written)
{
    std::uint32_t count = 0;
    const int result = WinSpooler::writePrinter(handle, bytes.constData(), std::uint32_t(bytes.size()), &count);
    // A short write records the code as well: 400 bytes taken of 512 with a non-zero result still
    // returns that result, so the caller has to compare `written` with the size too.
    if (result == 0 || count != std::uint32_t(bytes.size()))
        m_lastError = WinSpooler::lastError();
    *written = count;
    return result;
}

bool WinSpoolerApi::endPagePrinter(Handle handle) { return WinSpooler::endPagePrinter(handle); }
bool WinSpoolerApi::endDocPrinter(Handle handle) { return WinSpooler::endDocPrinter(handle); }
bool WinSpoolerApi::closePrinter(Handle handle) { return WinSpooler::closePrinter(handle); }
