#include "platform/ui/network_image.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {
constexpr int transferTimeoutMs = 15000;
// A logo far bigger than this is not a logo; it would only eat memory.
constexpr qint64 maxImageBytes = 8 * 1024 * 1024;
// What the pictures in memory may take, in KiB.
constexpr int memoryCacheKiB = 64 * 1024;

// The picture in bytes, read no larger than needed; null when it is not one or claims too many pixels.
QImage readPicture(const QByteArray& bytes, QSize shownAt)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    // The size from the header, before any pixel is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > NetworkImageLoader::maxPixels)
        return {};
    const QSize wanted = shownAt.isValid() && !shownAt.isEmpty()
        ? size.scaled(shownAt, Qt::KeepAspectRatioByExpanding)
        : size.scaled(NetworkImageLoader::largestSide, NetworkImageLoader::largestSide, Qt::KeepAspectRatio);
    if (wanted.width() < size.width() && !wanted.isEmpty())
        reader.setScaledSize(wanted);
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

QString memoryKey(const QString& address, QSize shownAt)
{
    if (!shownAt.isValid() || shownAt.isEmpty())
        return address;
    return address + QStringLiteral("#%1x%2").arg(shownAt.width()).arg(shownAt.height());
}
} // namespace

NetworkImageLoader& NetworkImageLoader::instance()
{
    static NetworkImageLoader* loader = new NetworkImageLoader;
    return *loader;
}

NetworkImageLoader::NetworkImageLoader()
    : m_network(new QNetworkAccessManager(this))
    , m_cacheDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/network-images"))
    , m_memory(memoryCacheKiB)
{
    // Two at a time: each read may briefly hold a full-size picture.
    m_readers.setMaxThreadCount(2);
}

void NetworkImageLoader::clearMemoryForTests(const QString& cacheDirectory)
{
    m_memory.clear();
    if (!cacheDirectory.isEmpty())
        m_cacheDir = cacheDirectory;
}

QString NetworkImageLoader::diskPath(const QString& address) const
{
    // The address never becomes part of a path: only its digest does.
    const QByteArray digest = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex();
    return m_cacheDir + QLatin1Char('/') + QString::fromLatin1(digest);
}

void NetworkImageLoader::load(const QString& address, QObject* context, Callback callback, QSize shownAt)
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
    const QString encoded = QString::fromLatin1(url.toEncoded());
    const QString key = memoryKey(encoded, shownAt);

    if (const QPixmap* kept = m_memory.object(key)) {
        callback(*kept);
        return;
    }

    auto& waiters = m_waiting[key];
    waiters.push_back(Waiter {guard, std::move(callback)});
    if (waiters.size() > 1)
        return; // already on its way

    // The disk copy first, read off the GUI thread; the network when there is none.
    const QString path = diskPath(encoded);
    m_readers.start([this, key, url, path, shownAt] {
        QFile file(path);
        QImage image;
        if (file.open(QIODevice::ReadOnly) && file.size() <= maxImageBytes)
            image = readPicture(file.readAll(), shownAt);
        QMetaObject::invokeMethod(this, [this, key, url, shownAt, image] {
            if (image.isNull())
                fetch(key, url, shownAt);
            else
                deliver(key, image);
        });
    });
}

void NetworkImageLoader::fetch(const QString& key, const QUrl& url, QSize shownAt)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxImageBytes)
            reply->abort();
    });
    const QString path = diskPath(QString::fromLatin1(url.toEncoded()));
    connect(reply, &QNetworkReply::finished, this,
        [this, key, reply, path, shownAt] { finished(key, reply, path, shownAt); });
}

void NetworkImageLoader::finished(const QString& key, QNetworkReply* reply, const QString& path, QSize shownAt)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        deliver(key, QImage());
        return;
    }
    const QByteArray bytes = reply->readAll();
    const QString folder = m_cacheDir;
    m_readers.start([this, key, bytes, path, folder, shownAt] {
        const QImage image = readPicture(bytes, shownAt);
        // The disk copy only saves a later run the download; failing to write it loses nothing.
        if (!image.isNull() && QDir().mkpath(folder)) {
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
                file.commit();
        }
        QMetaObject::invokeMethod(this, [this, key, image] { deliver(key, image); });
    });
}

void NetworkImageLoader::deliver(const QString& key, const QImage& image)
{
    const QPixmap pixmap = QPixmap::fromImage(image);
    if (!pixmap.isNull()) {
        const qint64 kib = qint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8 / 1024;
        m_memory.insert(key, new QPixmap(pixmap), int(std::clamp<qint64>(kib, 1, memoryCacheKiB)));
    }
    const std::vector<Waiter> waiters = m_waiting.take(key);
    for (const Waiter& waiter : waiters) {
        if (waiter.context)
            waiter.callback(pixmap);
    }
}
