#pragma once

#include "platform/printing/spooler_api.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

// A spooler in memory: a list of printers, a failure to put on any step, and every call and finished job
// recorded in order. Installs itself as the current spooler while it lives.
class FakeSpoolerApi : public SpoolerApi {
public:
    FakeSpoolerApi();
    ~FakeSpoolerApi() override;
    FakeSpoolerApi(const FakeSpoolerApi&) = delete;
    FakeSpoolerApi& operator=(const FakeSpoolerApi&) = delete;

    // The printers, as installed.
    QStringList printers;

    // Failures, each with the code lastError() gives after it.
    std::optional<quint32> openError;
    std::optional<quint32> startDocError;
    bool startPageFails = false;
    bool writeFails = false; // the write reports failure, all bytes taken
    std::optional<quint32> shortWriteBy; // the spooler takes this many bytes fewer than given
    quint32 writeErrorCode = 0;

    // "EnumPrinters", "OpenPrinter <name>", "StartDocPrinter <document> <type>", "StartPagePrinter",
    // "WritePrinter <size>", "EndPagePrinter", "EndDocPrinter", "ClosePrinter".
    QStringList calls;
    // The bytes of each document that was ended, and the printer it went to.
    QList<QByteArray> jobs;
    QStringList jobPrinters;

    int openHandles() const { return int(m_open.size()); }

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
    QHash<Handle, QString> m_open;
    QHash<Handle, QByteArray> m_documents;
    Handle m_next = 100;
    quint32 m_lastError = 0;
};
