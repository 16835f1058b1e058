#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A raw print spooler, one call per call of the Windows spooler, so that the printing code is the same on
// every platform and a test can stand in for the spooler. Calls block; they run on the UI thread. A spooler
// whose system library cannot be loaded throws PrintFailure, with the operator's message, from any call.
class SpoolerApi {
public:
    using Handle = quintptr;

    virtual ~SpoolerApi() = default;

    // The local and connected printers in the spooler's order; empty when there are none or listing failed.
    virtual QStringList enumPrinters() = 0;
    // False when the printer cannot be opened; lastError() says why.
    virtual bool openPrinter(const QString& name, Handle* handle) = 0;
    // The job's number, 0 when the document cannot be started.
    virtual quint32 startDocPrinter(Handle handle, const QString& documentName, const QString& dataType) = 0;
    virtual bool startPagePrinter(Handle handle) = 0;
    // The spooler's result (non-zero for success); `written` receives how many bytes it took.
    virtual int writePrinter(Handle handle, const QByteArray& bytes, quint32* written) = 0;
    virtual bool endPagePrinter(Handle handle) = 0;
    virtual bool endDocPrinter(Handle handle) = 0;
    virtual bool closePrinter(Handle handle) = 0;
    // The platform's code for the last failed call.
    virtual quint32 lastError() const = 0;

    // The platform's spooler, or the one a test put in its place.
    static SpoolerApi& current();
    // nullptr restores the platform's spooler.
    static void setCurrentForTests(SpoolerApi* api);
};
