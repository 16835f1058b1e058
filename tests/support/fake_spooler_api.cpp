#include "fake_spooler_api.h"

#include <algorithm>

FakeSpoolerApi::FakeSpoolerApi() { SpoolerApi::setCurrentForTests(this); }

FakeSpoolerApi::~FakeSpoolerApi() { SpoolerApi::setCurrentForTests(nullptr); }

QStringList FakeSpoolerApi::enumPrinters()
{
    calls << QStringLiteral("EnumPrinters");
    return printers;
}

bool FakeSpoolerApi::openPrinter(const QString& name, Handle* handle)
{
    calls << QStringLiteral("OpenPrinter ") + name;
    if (openError || !printers.contains(name)) {
        m_lastError = openError.value_or(1801); // ERROR_INVALID_PRINTER_NAME
        return false;
    }
    *handle = m_next++;
    m_open.insert(*handle, name);
    return true;
}

quint32 FakeSpoolerApi::startDocPrinter(Handle handle, const QString& documentName, const QString& dataType)
{
    calls << QStringLiteral("StartDocPrinter ") + documentName + QLatin1Char(' ') + dataType;
    if (startDocError || !m_open.contains(handle)) {
        m_lastError = startDocError.value_or(6);
        return 0;
    }
    m_documents.insert(handle, QByteArray());
    return quint32(jobs.size() + 1);
}

bool FakeSpoolerApi::startPagePrinter(Handle handle)
{
    calls << QStringLiteral("StartPagePrinter");
    return !startPageFails && m_documents.contains(handle);
}

int FakeSpoolerApi::writePrinter(Handle handle, const QByteArray& bytes, quint32* written)
{
    calls << QStringLiteral("WritePrinter %1").arg(bytes.size());
    if (!m_documents.contains(handle)) {
        *written = 0;
        return 0;
    }
    const quint32 taken
        = shortWriteBy ? quint32(bytes.size()) - std::min(*shortWriteBy, quint32(bytes.size())) : quint32(bytes.size());
    m_documents[handle] += bytes.left(taken);
    *written = taken;
    if (shortWriteBy || writeFails) {
        m_lastError = writeErrorCode;
        return writeFails ? 0 : 1;
    }
    return 1;
}

bool FakeSpoolerApi::endPagePrinter(Handle handle)
{
    calls << QStringLiteral("EndPagePrinter");
    return m_documents.contains(handle);
}

bool FakeSpoolerApi::endDocPrinter(Handle handle)
{
    calls << QStringLiteral("EndDocPrinter");
    if (!m_documents.contains(handle))
        return false;
    jobs << m_documents.take(handle);
    jobPrinters << m_open.value(handle);
    return true;
}

bool FakeSpoolerApi::closePrinter(Handle handle)
{
    calls << QStringLiteral("ClosePrinter");
    m_documents.remove(handle);
    return m_open.remove(handle);
}
