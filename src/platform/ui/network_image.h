#pragma once

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

// Pictures named by the back-end (unit logos, avatars), fetched once and kept in memory and in the
// per-user cache folder. One request per address at a time, however many views ask. Pictures are read off
// the GUI thread, no larger than they are shown, into a bounded memory cache; a picture of more than
// maxPixels is refused.
class NetworkImageLoader : public QObject {
    Q_OBJECT

public:
    using Callback = std::function<void(const QPixmap&)>;

    // Beyond this a picture is not decoded at all (a small file may claim a huge one).
    static constexpr qint64 maxPixels = 4096 * 4096;
    // Without a size to show at, a picture is read no larger than this on either side.
    static constexpr int largestSide = 1024;

    static NetworkImageLoader& instance();

    // Calls back with the picture, or with a null pixmap when it cannot be had (bad address, network
    // failure, not an image, too large). Never calls back once context is gone (nor at all without one). A picture
    // already in memory is handed over before load returns; only http and https addresses are fetched. With
    // shownAt, the picture is read scaled down to just cover that size (in device pixels), its shape kept.
    void load(const QString& address, QObject* context, Callback callback, QSize shownAt = QSize());

    // Where the pictures are kept on disk.
    QString cacheDirectory() const { return m_cacheDir; }
    // Tests only: forget what is in memory; with a folder, keep the disk copies there from now on.
    void clearMemoryForTests(const QString& cacheDirectory = QString());

private:
    struct Waiter {
        QPointer<QObject> context;
        Callback callback;
    };

    NetworkImageLoader();
    QString diskPath(const QString& address) const;
    void fetch(const QString& key, const QUrl& url, QSize shownAt);
    void finished(const QString& key, QNetworkReply* reply, const QString& path, QSize shownAt);
    void deliver(const QString& key, const QImage& image);

    QNetworkAccessManager* m_network;
    QString m_cacheDir;
    QCache<QString, QPixmap> m_memory; // costs in KiB
    QHash<QString, std::vector<Waiter>> m_waiting;
    QThreadPool m_readers;
};
