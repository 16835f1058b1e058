#include "platform/local_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

LocalStore& LocalStore::instance()
{
    static LocalStore store;
    return store;
}

bool LocalStore::open(const QString& filePath)
{
    m_error.clear();
    m_quarantined.clear();
    m_data = Json::object();
    m_path = filePath;
    if (m_path.isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        m_path = dir + QStringLiteral("/store.json");
    }
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        m_error = QStringLiteral("Não foi possível criar a pasta %1").arg(info.absolutePath());
        m_open = false;
        return false;
    }
    QFile file(m_path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("Não foi possível ler %1: %2").arg(m_path, file.errorString());
            m_open = false;
            return false;
        }
        const QByteArray bytes = file.readAll();
        file.close();
        Json parsed;
        bool readable = true;
        try {
            parsed = json::parse(bytes);
        } catch (const Json::exception&) {
            readable = false;
        } catch (const JsonDepthError&) {
            readable = false;
        }
        if (!readable || !parsed.is_object()) {
            // Keep the unreadable file for inspection instead of silently starting empty over it.
            const QString stem = m_path + QStringLiteral(".corrupt-")
                + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
            // A second bad file within the same second must not stop the start-up.
            m_quarantined = stem;
            for (int n = 1; QFileInfo::exists(m_quarantined); ++n)
                m_quarantined = stem + QLatin1Char('-') + QString::number(n);
            if (!QFile::rename(m_path, m_quarantined)) {
                m_error = QStringLiteral("O arquivo %1 está corrompido e não pôde ser separado").arg(m_path);
                m_quarantined.clear();
                m_open = false;
                return false;
            }
            m_error
                = QStringLiteral("O arquivo %1 estava corrompido e foi guardado como %2").arg(m_path, m_quarantined);
        } else {
            m_data = std::move(parsed);
        }
    }
    m_open = true;
    return true;
}

bool LocalStore::isOpen() const { return m_open; }
QString LocalStore::filePath() const { return m_path; }
QString LocalStore::errorString() const { return m_error; }
QString LocalStore::quarantinedPath() const { return m_quarantined; }

std::optional<Json> LocalStore::get(const QString& key) const
{
    auto it = m_data.find(key.toStdString());
    if (it == m_data.end())
        return std::nullopt;
    return *it;
}

bool LocalStore::contains(const QString& key) const { return m_data.contains(key.toStdString()); }

Json LocalStore::value(const QString& key, const Json& fallback) const
{
    auto v = get(key);
    return v ? *v : fallback;
}

void LocalStore::set(const QString& key, const Json& value)
{
    commit(key, [&](Json& data) { data[key.toStdString()] = value; });
}

void LocalStore::remove(const QString& key)
{
    if (!contains(key))
        return;
    commit(key, [&](Json& data) { data.erase(key.toStdString()); });
}

void LocalStore::commit(const QString& key, const std::function<void(Json&)>& change)
{
    // The store is small: a copy is the simplest way to restore it exactly, key order included.
    Json previous = m_data;
    change(m_data);
    try {
        if (m_failWrite && m_failWrite(key))
            throw StoreWriteError("falha de gravação simulada");
        persist();
    } catch (...) {
        // The file still holds the old state: keep memory in step with it.
        m_data = std::move(previous);
        throw;
    }
    Q_EMIT changed(key);
}

std::function<void()> LocalStore::listen(const QString& key, QObject* context, std::function<void()> callback)
{
    // Without a context the listener lives as long as the store, until it is removed.
    auto connection = connect(
        this, &LocalStore::changed, context ? context : this, [key, callback = std::move(callback)](const QString& k) {
            if (k == key)
                callback();
        });
    return [connection] { QObject::disconnect(connection); };
}

void LocalStore::resetForTests(const QString& filePath)
{
    m_failWrite = nullptr;
    QFile::remove(filePath);
    open(filePath);
}

void LocalStore::setWriteFailureForTests(std::function<bool(const QString& key)> fails)
{
    m_failWrite = std::move(fails);
}

void LocalStore::persist()
{
    if (!m_open)
        throw StoreWriteError("o armazenamento local não está aberto");
    // QSaveFile writes a temporary file and renames it over the old one: a crash never leaves a torn file.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw StoreWriteError(
            QStringLiteral("Não foi possível gravar %1: %2").arg(m_path, file.errorString()).toStdString());
    std::string text;
    try {
        text = m_data.dump(2);
    } catch (const Json::exception& e) {
        // A text that is not UTF-8 cannot be written as JSON.
        throw StoreWriteError(std::string("Não foi possível gravar o armazenamento local: ") + e.what());
    }
    // A small write only fills Qt's buffer: a full disk shows first in the flush, and QSaveFile::commit()
    // can still report success after it. Check both, or the store is replaced by an empty or torn file.
    const bool written = file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.flush()
        && file.error() == QFileDevice::NoError;
    if (!written) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw StoreWriteError(QStringLiteral("Não foi possível gravar %1: %2").arg(m_path, reason).toStdString());
    }
    if (!file.commit())
        throw StoreWriteError(
            QStringLiteral("Não foi possível gravar %1: %2").arg(m_path, file.errorString()).toStdString());
}
