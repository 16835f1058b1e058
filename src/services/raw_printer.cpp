/*
 * Runs one print job: open the printer, start a RAW document, start one page, then write the byte
 * lists in turn. A Job on the stack holds the handle and remembers which steps succeeded, so its
 * destructor winds up just those on a normal return, an early stop or an exception. A refused page
 * or a zero write status ends the loop with false; the other refusals throw.
 */
#include "services/raw_printer.h"

#include "platform/printing/print_failure.h"

namespace {
// Ends what was started and closes what was opened, also when a step throws.
class Job {
public:
    explicit Job(SpoolerApi& spooler)
        : m_spooler(spooler)
    {
    }
    // A copy would end the document and close the handle a second time.
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job()
    {
        // The page and the document end before the printer closes, as both calls still need the
        // handle.
        if (m_documentStarted) {
            m_spooler.endPagePrinter(m_handle);
            m_spooler.endDocPrinter(m_handle);
        }
        if (m_opened)
            m_spooler.closePrinter(m_handle);
    }

    void open(const QString& name)
    {
        if (!m_spooler.openPrinter(name, &m_handle))
            throw PrintFailure(
                QStringLiteral("OpenPrint error, status: 0, error: ") + QString::number(m_spooler.lastError()));
        // Set only after success, so a throw above leaves the destructor nothing to close.
        m_opened = true;
    }

    void startDocument()
    {
        if (m_spooler.startDocPrinter(m_handle, QStringLiteral("My document"), QStringLiteral("RAW")) == 0) {
            throw PrintFailure(
                QStringLiteral("StartDocPrinter error, status: 0, error: ") + QString::number(m_spooler.lastError()));
        }
        m_documentStarted = true;
    }

    bool startPage() { return m_spooler.startPagePrinter(m_handle); }

    bool write(const QByteArray& bytes)
    {
        quint32 written = 0;
        const int status = m_spooler.writePrinter(m_handle, bytes, &written);
        // The count is judged before the status: 60 bytes taken out of 100 throws even when the
        // status is not zero.
        if (written != quint32(bytes.size())) {
            throw PrintFailure(QStringLiteral("WritePrinter error, status: ") + QString::number(status)
                + QStringLiteral(", error: ") + QString::number(m_spooler.lastError()));
        }
        return status != 0;
    }

private:
    SpoolerApi& m_spooler;
    SpoolerApi::Handle m_handle = 0;
    bool m_opened = false;
    bool m_documentStarted = false;
};
} // namespace

RawPrinter::RawPrinter(QString printerName, SpoolerApi& spooler)
    : m_printerName(std::move(printerName))
    , m_spooler(spooler)
{
}

bool RawPrinter::printLines(const QList<QByteArray>& lines)
{
    // Returns before a Job exists, so an empty list does not touch the spooler.
    if (lines.isEmpty())
        return false;
    Job job(m_spooler);
    job.open(m_printerName);
    job.startDocument();
    bool result = job.startPage();
    // The first refusal stops the loop: with the second of three lists refused, the third is not
    // written. The first has already gone to the spooler, so false does not mean that nothing was
    // sent.
    for (const QByteArray& bytes : lines) {
        if (!result)
            break;
        result = job.write(bytes);
    }
    return result;
}
