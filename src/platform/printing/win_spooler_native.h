#pragma once

// The Windows spooler calls in plain C++, without Qt, so that they can be compiled on their own.
#include <cstdint>
#include <string>
#include <vector>

namespace WinSpooler {

using Handle = std::uintptr_t;

// EnumPrintersW at level 4 over the local and the connected printers, asked twice: first for the size.
std::vector<std::wstring> enumPrinters();
bool openPrinter(const std::wstring& name, Handle* handle);
// The job's number, 0 on failure.
std::uint32_t startDocPrinter(Handle handle, const std::wstring& documentName, const std::wstring& dataType);
bool startPagePrinter(Handle handle);
int writePrinter(Handle handle, const char* data, std::uint32_t length, std::uint32_t* written);
bool endPagePrinter(Handle handle);
bool endDocPrinter(Handle handle);
bool closePrinter(Handle handle);
std::uint32_t lastError();

} // namespace WinSpooler
