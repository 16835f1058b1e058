#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

// Looks for a newer release in an appcast feed and announces it. It only reads the feed:
// nothing it downloads is ever saved or run.
class QTimer;

class Updater : public QObject {
    Q_OBJECT

public:
    // One release in the feed.
    struct Release {
        QString version; // compared with the running version ("1.2.0")
        QString shortVersion; // the version as shown, when the feed names one
        QUrl pageUrl; // the release's page, else its download; only http(s), else empty

        QString displayVersion() const { return shortVersion.isEmpty() ? version : shortVersion; }
    };

    static Updater& instance();

    void setFeedUrl(const QUrl& url);
    QUrl feedUrl() const;

    // Starts one check and returns at once; a check already running is not doubled. Failures are ignored.
    void checkInBackground();
    // Checks again every so many seconds; 0 or less stops the schedule.
    void setScheduledCheckInterval(int seconds);
    int scheduledCheckInterval() const;

    // Fetches the feed; the newest release when it is newer than this build, else nullopt. Never throws.
    // A feed over plain HTTP to another machine is not fetched, one beyond 1 MiB not read.
    QCoro::Task<std::optional<Release>> check();

    // The newest release of an appcast document (nullopt when none can be read, or it nests beyond 256 levels).
    static std::optional<Release> newestRelease(const QByteArray& appcast, const QUrl& feedUrl = QUrl());
    // Compares dotted versions by their numbers: <0, 0, >0. Missing parts count as 0 ("1.2" == "1.2.0").
    static int compareVersions(const QString& a, const QString& b);

Q_SIGNALS:
    void updateAvailable(const QString& version, const QUrl& pageUrl);

private:
    Updater();
    QCoro::Task<void> runCheck();

    QUrl m_feedUrl;
    // Parented to the application, so it is gone before the application's event loop is.
    QPointer<QTimer> m_schedule;
    int m_intervalSeconds = 0;
    bool m_checking = false;
};
