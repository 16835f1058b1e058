/*
 * Wraps the winspool functions in standard C++ types, carrying the HANDLE as an integer so that
 * callers need no windows.h. A job goes through openPrinter, startDocPrinter, startPagePrinter and
 * writePrinter, then the matching end and close calls, all on the handle the first one gave.
 * Failures come back as false, 0 or an empty list. lastError() reads the calling thread's code, so
 * it has to be asked before another system call changes it.
 */
#include "platform/printing/win_spooler_native.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winspool.h>

namespace {
HANDLE native(WinSpooler::Handle handle) { return reinterpret_cast<HANDLE>(handle); }
} // namespace

std::vector<std::wstring> WinSpooler::enumPrinters()
{
    constexpr DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD returned = 0;
    // Without a buffer this call can only report the size, in bytes, through `needed`; its own
    // result is therefore not looked at.
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &returned);
    if (needed == 0)
        return {};
    std::vector<BYTE> buffer(needed, 0);
    std::vector<std::wstring> names;
    // A printer added between the two calls can make the buffer too small; the call then fails and
    // the list comes back empty.
    if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &returned))
        return names;
    // The names that the entries point to lie in this same buffer, so each is copied into a
    // wstring before the buffer goes.
    const auto* entries = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    names.reserve(returned);
    for (DWORD i = 0; i < returned; ++i) {
        if (entries[i].pPrinterName)
            names.emplace_back(entries[i].pPrinterName);
    }
    return names;
}

bool WinSpooler::openPrinter(const std::wstring& name, Handle* handle)
{
    std::wstring writable = name; // OpenPrinterW takes a non-const name
    HANDLE printer = nullptr;
    if (!OpenPrinterW(writable.data(), &printer, nullptr))
        return false;
    *handle = reinterpret_cast<Handle>(printer);
    return true;
}

std::uint32_t WinSpooler::startDocPrinter(Handle handle, const std::wstring& documentName, const std::wstring& dataType)
{
    // The structure below only points at these copies, which have to live until StartDocPrinterW
    // returns.
    std::wstring name = documentName;
    std::wstring type = dataType;
    DOC_INFO_1W info {};
    info.pDocName = name.data();
    info.pOutputFile = nullptr;
    info.pDatatype = type.data();
    return StartDocPrinterW(native(handle), 1, reinterpret_cast<LPBYTE>(&info));
}

bool WinSpooler::startPagePrinter(Handle handle) { return StartPagePrinter(native(handle)) != 0; }

int WinSpooler::writePrinter(Handle handle, const char* data, std::uint32_t length, std::uint32_t* written)
{
    // WritePrinter takes a non-const buffer.
    std::vector<char> buffer(data, data + length);
    DWORD count = 0;
    const BOOL result = WritePrinter(native(handle), buffer.data(), length, &count);
    *written = count;
    return result;
}

bool WinSpooler::endPagePrinter(Handle handle) { return EndPagePrinter(native(handle)) != 0; }
bool WinSpooler::endDocPrinter(Handle handle) { return EndDocPrinter(native(handle)) != 0; }
bool WinSpooler::closePrinter(Handle handle) { return ClosePrinter(native(handle)) != 0; }
std::uint32_t WinSpooler::lastError() { return GetLastError(); }
