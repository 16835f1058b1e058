#include "platform/ui/network_image.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
constexpr int transferTimeoutMs = 15000;
// A logo far bigger than this is not a logo; it would only eat memory.
constexpr qint64 maxImageBytes = 8 * 1024 * 1024;
} // namespace

NetworkImageLoader& NetworkImageLoader::instance()
{
    static NetworkImageLoader* loader = new NetworkImageLoader;
    return *loader;
}

NetworkImageLoader::NetworkImageLoader()
    : m_network(new QNetworkAccessManager(this))
    , m_cacheDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/network-images"))
{
}

void NetworkImageLoader::clearMemoryForTests(const QString& cacheDirectory)
{
    m_memory.clear();
    if (!cacheDirectory.isEmpty())
        m_cacheDir = cacheDirectory;
}

QString NetworkImageLoader::diskPath(const QString& key) const
{
    // The address never becomes part of a path: only its digest does.
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return m_cacheDir + QLatin1Char('/') + QString::fromLatin1(digest);
}

void NetworkImageLoader::load(const QString& address, QObject* context, Callback callback)
{
    if (!callback || !context)
        return;
    QPointer<QObject> guard(context);
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        callback(QPixmap());
        return;
    }
    const QString key = QString::fromLatin1(url.toEncoded());

    if (auto it = m_memory.constFind(key); it != m_memory.constEnd()) {
        callback(*it);
        return;
    }
    QPixmap fromDisk;
    if (fromDisk.load(diskPath(key))) {
        m_memory.insert(key, fromDisk);
        callback(fromDisk);
        return;
    }

    auto& waiters = m_waiting[key];
    waiters.push_back(Waiter {guard, std::move(callback)});
    if (waiters.size() > 1)
        return; // already on its way

    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxImageBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, key, reply] { finished(key, reply); });
}

void NetworkImageLoader::finished(const QString& key, QNetworkReply* reply)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QPixmap pixmap;
    QByteArray bytes;
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        bytes = reply->readAll();
        if (!pixmap.loadFromData(bytes))
            pixmap = QPixmap();
    }
    if (!pixmap.isNull()) {
        m_memory.insert(key, pixmap);
        // The disk copy only saves a later run the download; failing to write it loses nothing.
        if (QDir().mkpath(m_cacheDir)) {
            QSaveFile file(diskPath(key));
            if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
                file.commit();
        }
    }
    deliver(key, pixmap);
}

void NetworkImageLoader::deliver(const QString& key, const QPixmap& pixmap)
{
    const std::vector<Waiter> waiters = m_waiting.take(key);
    for (const Waiter& waiter : waiters) {
        if (waiter.context)
            waiter.callback(pixmap);
    }
}
