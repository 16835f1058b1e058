#pragma once

#include "platform/printing/spooler_api.h"

// The Windows print spooler (winspool). The calls themselves are in win_spooler_native.cpp; this class
// only turns Qt's texts and bytes into theirs.
class WinSpoolerApi : public SpoolerApi {
public:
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
    quint32 m_lastError = 0;
};
