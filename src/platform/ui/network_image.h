#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

// Pictures named by the back-end (unit logos, avatars), fetched once and kept in memory and in the
// per-user cache folder. One request per address at a time, however many views ask.
class NetworkImageLoader : public QObject {
    Q_OBJECT

public:
    using Callback = std::function<void(const QPixmap&)>;

    static NetworkImageLoader& instance();

    // Calls back with the picture, or with a null pixmap when it cannot be had (bad address, network
    // failure, not an image). Never calls back once context is gone (nor at all without one). A picture already in
    // memory is handed over before load returns; only http and https addresses are fetched.
    void load(const QString& address, QObject* context, Callback callback);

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
    QString diskPath(const QString& key) const;
    void finished(const QString& key, QNetworkReply* reply);
    void deliver(const QString& key, const QPixmap& pixmap);

    QNetworkAccessManager* m_network;
    QString m_cacheDir;
    QHash<QString, QPixmap> m_memory;
    QHash<QString, std::vector<Waiter>> m_waiting;
};
