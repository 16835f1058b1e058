#include "platform/secure_store.h"

#include <QHash>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

const QString service = QStringLiteral("BrisanelPDV");

QHash<QString, QString>& memory()
{
    static QHash<QString, QString> values;
    return values;
}

bool memoryBackend()
{
    static const bool chosen = qEnvironmentVariable("BRISANEL_SECRET_STORE") == QLatin1String("memory");
    return chosen;
}

template <typename JobT> std::unique_ptr<JobT, void (*)(JobT*)> makeJob(const QString& key)
{
    auto* job = new JobT(service);
    job->setAutoDelete(false);
    // Never degrade to a plain settings file: no protected storage means the operation fails.
    job->setInsecureFallback(false);
    job->setKey(key);
    return {job, [](JobT* j) { j->deleteLater(); }};
}

} // namespace

bool SecureStore::usesMemoryBackend() { return memoryBackend(); }

void SecureStore::clearMemoryForTests() { memory().clear(); }

QCoro::Task<std::optional<QString>> SecureStore::read(QString key)
{
    if (memoryBackend()) {
        auto it = memory().constFind(key);
        co_return it == memory().constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    auto job = makeJob<QKeychain::ReadPasswordJob>(key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError("armazenamento protegido: " + job->errorString().toStdString());
    co_return job->textData();
}

QCoro::Task<void> SecureStore::write(QString key, QString value)
{
    if (memoryBackend()) {
        memory().insert(key, value);
        co_return;
    }
    auto job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError("armazenamento protegido: " + job->errorString().toStdString());
}

QCoro::Task<void> SecureStore::remove(QString key)
{
    if (memoryBackend()) {
        memory().remove(key);
        co_return;
    }
    auto job = makeJob<QKeychain::DeletePasswordJob>(key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw SecureStoreError("armazenamento protegido: " + job->errorString().toStdString());
}
