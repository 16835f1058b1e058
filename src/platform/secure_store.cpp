/*
 * Reads, writes and removes secrets through QtKeychain jobs that the coroutines await, or in a
 * process-wide map when the memory backend is chosen. Both paths share writtenThisRun(): a
 * successful write adds the key, a successful removal takes it out, and a read that finds nothing
 * consults it to tell an absent entry from one kept back. Keychain error codes become
 * SecureStoreError kinds, from which reason() makes the operator's sentence. The shared state has
 * no lock, so the calls belong on one thread.
 */
#include "platform/secure_store.h"

#include <QHash>
#include <QSet>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// Part of each entry's identity in the keychain: under another name, entries already saved are no
// longer found.
const QString service = QStringLiteral("BrisanelPDV");

QHash<QString, QString>& memory()
{
    static QHash<QString, QString> values;
    return values;
}

int& memoryFailure()
{
    static int code = QKeychain::NoError;
    return code;
}

QString& memoryFailureText()
{
    static QString text;
    return text;
}

void failIfAskedForTests()
{
    if (memoryFailure() != QKeychain::NoError)
        throw SecureStoreError::fromKeychain(memoryFailure(), memoryFailureText());
}

// The keys this run wrote and has not removed since: one of them reading as absent was kept back, not deleted
// (only this instance writes them: a second one does not start).
QSet<QString>& writtenThisRun()
{
    static QSet<QString> keys;
    return keys;
}

// Decides what a read that found nothing answers. Write, lock, read throws Withheld; write,
// remove, read gives nullopt, as does a key this run never wrote.
std::optional<QString> absentUnlessWritten(const QString& key, const QString& systemText)
{
    if (writtenThisRun().contains(key))
        throw SecureStoreError(SecureStoreError::Kind::Withheld, systemText);
    return std::nullopt;
}

bool memoryBackend()
{
    // The environment is read once; changing the variable after the first call has no effect.
    static const bool chosen = qEnvironmentVariable("BRISANEL_SECRET_STORE") == QLatin1String("memory");
    return chosen;
}

template <typename JobT> std::unique_ptr<JobT, void (*)(JobT*)> makeJob(const QString& key)
{
    auto* job = new JobT(service);
    // The job has to outlive its finished signal, because error() and the data are read after the
    // await.
    job->setAutoDelete(false);
    // Never degrade to a plain settings file: no protected storage means the operation fails.
    job->setInsecureFallback(false);
    job->setKey(key);
    // The coroutine may resume inside the job's own finished signal, where a plain delete would
    // destroy the sender while it is still emitting.
    return {job, [](JobT* j) { j->deleteLater(); }};
}

} // namespace

bool SecureStore::usesMemoryBackend() { return memoryBackend(); }

void SecureStore::clearMemoryForTests()
{
    memory().clear();
    // The marks go with the values: otherwise reading a wiped key would throw Withheld in the next
    // test.
    writtenThisRun().clear();
    memoryFailure() = QKeychain::NoError;
    memoryFailureText().clear();
}

void SecureStore::failFromNowForTests(int keychainError, const QString& text)
{
    memoryFailure() = keychainError;
    memoryFailureText() = text;
}

SecureStoreError SecureStoreError::fromKeychain(int keychainError, const QString& systemText)
{
    switch (keychainError) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return SecureStoreError(Kind::NoBackend, systemText);
    case QKeychain::AccessDenied:
        return SecureStoreError(Kind::AccessDenied, systemText);
    case QKeychain::AccessDeniedByUser:
        return SecureStoreError(Kind::Canceled, systemText);
    // Codes without a case of their own, such as OtherError, keep their detail only in the system
    // text.
    default:
        return SecureStoreError(Kind::Other, systemText);
    }
}

namespace {
// A withheld value reads as "Entry not found", which is untrue: the entry is there, the keychain keeps it back.
std::string whatOf(SecureStoreError::Kind kind, const QString& systemText)
{
    const QString said = kind == SecureStoreError::Kind::Withheld
        ? QStringLiteral("o chaveiro do sistema não devolveu o login guardado: ele pode estar bloqueado")
        : systemText;
    return "armazenamento protegido: " + said.toStdString();
}
} // namespace

SecureStoreError::SecureStoreError(Kind kind, const QString& systemText)
    : std::runtime_error(whatOf(kind, systemText))
    , m_kind(kind)
    , m_systemText(systemText)
{
}

QString SecureStoreError::reason() const
{
    switch (m_kind) {
    case Kind::NoBackend:
        return QStringLiteral("Nenhum serviço de armazenamento protegido (chaveiro do sistema) está disponível "
                              "neste computador.");
    case Kind::AccessDenied:
        return QStringLiteral("O acesso ao chaveiro do sistema foi negado: ele pode estar bloqueado.");
    case Kind::Canceled:
        return QStringLiteral("O desbloqueio do chaveiro do sistema foi cancelado.");
    case Kind::Withheld:
        return QStringLiteral("O chaveiro do sistema não devolveu o login guardado nesta sessão: ele pode estar "
                              "bloqueado.");
    // Listed instead of a default label, so the compiler can warn when a new Kind has no sentence.
    case Kind::Other:
        break;
    }
    return QStringLiteral("O chaveiro do sistema recusou a operação.");
}

QCoro::Task<std::optional<QString>> SecureStore::read(QString key)
{
    if (memoryBackend()) {
        // Tested before failIfAskedForTests(), which would throw this code as Other; here it has
        // to act as an absent entry.
        if (memoryFailure() == QKeychain::EntryNotFound)
            co_return absentUnlessWritten(key, memoryFailureText());
        failIfAskedForTests();
        auto it = memory().constFind(key);
        // An empty stored value still counts as present; only a missing key goes on to
        // absentUnlessWritten().
        co_return it == memory().constEnd() ? absentUnlessWritten(key, QString()) : std::optional<QString>(*it);
    }
    auto job = makeJob<QKeychain::ReadPasswordJob>(key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() == QKeychain::EntryNotFound)
        co_return absentUnlessWritten(key, job->errorString());
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError::fromKeychain(job->error(), job->errorString());
    co_return job->textData();
}

// Key and value are taken by value so that the coroutine keeps its own copies across the await,
// whatever the caller does with its strings.
QCoro::Task<void> SecureStore::write(QString key, QString value)
{
    if (memoryBackend()) {
        failIfAskedForTests();
        memory().insert(key, value);
        writtenThisRun().insert(key);
        co_return;
    }
    auto job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError::fromKeychain(job->error(), job->errorString());
    // Marked only after success: if a refused write left a mark, a later read of the missing entry
    // would throw Withheld instead of answering nullopt.
    writtenThisRun().insert(key);
}

QCoro::Task<void> SecureStore::remove(QString key)
{
    if (memoryBackend()) {
        // EntryNotFound is the one forced failure let through, matching the keychain path below,
        // where removing an absent entry succeeds.
        if (memoryFailure() != QKeychain::EntryNotFound)
            failIfAskedForTests();
        memory().remove(key);
        writtenThisRun().remove(key);
        co_return;
    }
    auto job = makeJob<QKeychain::DeletePasswordJob>(key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw SecureStoreError::fromKeychain(job->error(), job->errorString());
    // EntryNotFound arrives here too and clears the mark, so the next read that finds nothing
    // gives nullopt.
    writtenThisRun().remove(key);
}
