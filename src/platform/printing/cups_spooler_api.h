#pragma once

#include "platform/printing/spooler_api.h"

#include <map>
#include <memory>

// The spooler calls over CUPS: printers are CUPS destinations by name, a document is one raw job, and the
// error code is cupsLastError(). Pages mean nothing to CUPS, so starting and ending one always succeeds.
// Printer names go to libcups only, never to a command line.
// libcups (and the two dozen libraries it brings) is loaded on the first call, not with the program: most
// starts never print. Without it every call throws PrintFailure with a message for the operator.
class CupsSpoolerApi : public SpoolerApi {
public:
    // The library's file name; another name stands in for a machine without CUPS.
    explicit CupsSpoolerApi(QString library = QStringLiteral("libcups.so.2"));
    ~CupsSpoolerApi() override;

    QStringList enumPrinters() override;
    bool openPrinter(const QString& name, Handle* handle) override;
    quint32 startDocPrinter(Handle handle, const QString& documentName, const QString& dataType) override;
    bool startPagePrinter(Handle handle) override;
    int writePrinter(Handle handle, const QByteArray& bytes, quint32* written) override;
    bool endPagePrinter(Handle handle) override;
    bool endDocPrinter(Handle handle) override;
    bool closePrinter(Handle handle) override;
    quint32 lastError() const override { return m_lastError; }

private:
    struct Calls;
    struct Printer;
    const Calls& calls();
    Printer* find(Handle handle);
    void failWith(quint32 fallback);

    QString m_library;
    std::unique_ptr<Calls> m_calls;
    std::map<Handle, std::unique_ptr<Printer>> m_printers;
    Handle m_nextHandle = 1;
    quint32 m_lastError = 0;
};
