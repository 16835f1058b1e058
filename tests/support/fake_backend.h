#pragma once

#include "platform/json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QHttpServer;
class QHttpServerResponder;

// A scripted back-end on 127.0.0.1 (free port): canned replies per method and path, and a log of
// every request it received. Tests drive ApiService against it over real HTTP.
class FakeBackend : public QObject {
    Q_OBJECT

public:
    struct Reply {
        Reply(int status_ = 200, QByteArray body_ = QByteArray())
            : status(status_)
            , body(std::move(body_))
        {
        }

        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers {{"Content-Type", "application/json; charset=utf-8"}};
        int delayMs = 0;
        bool hang = false; // held until releaseHeld()
        bool drop = false; // the connection is closed once the request is in, with no reply
        int trickleMs = 0; // the body sent one byte at a time, this far apart (headers at once)
    };

    struct Request {
        QByteArray method;
        QString target; // as sent: path and query text, percent-encoding kept
        QString path; // without the /api/v1 prefix
        std::vector<std::pair<QString, QString>> query; // decoded, in order
        QHash<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
        std::optional<Json> json; // the body parsed, when it is JSON

        QString queryValue(const QString& key) const;
        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    };

    explicit FakeBackend(QObject* parent = nullptr);
    ~FakeBackend() override;

    // Answered at once and neither recorded nor counted: a test's own probe.
    static QString roundTripPath() { return QStringLiteral("/__round-trip"); }

    // Listens on 127.0.0.1 and a free port; false when it cannot.
    bool start();
    // The same over TLS, with a self-signed certificate that the program refuses: no request gets through.
    bool startTls();
    quint16 port() const;
    // "http://127.0.0.1:<port>/api/v1": what ApiService::api is set to.
    QString apiUrl() const;
    QString rootUrl() const;

    // The reply to `method path` (path without /api/v1; the query is not part of the match).
    void on(const QByteArray& method, const QString& path, Reply reply);
    void onJson(const QByteArray& method, const QString& path, int status, const Json& body);
    void onText(const QByteArray& method, const QString& path, int status, const QByteArray& body,
        const QByteArray& contentType);

    const QList<Request>& requests() const { return m_requests; }
    // The requests to one method and path, in order.
    QList<Request> requestsTo(const QByteArray& method, const QString& path) const;
    void clearRequests() { m_requests.clear(); }
    void reset();

    // Answers every held ("hang") request with its scripted reply.
    void releaseHeld();
    // Replies written so far (reset() starts again at 0).
    int repliesSent() const { return m_repliesSent; }
    // The most requests that were in and still waiting for their reply at one moment (reset() starts again at 0).
    int mostAwaitingAtOnce() const { return m_mostAwaiting; }
    // Held ("hang") requests whose connection the client closed before they were answered: no longer held.
    const QList<Request>& closedWhileHeld() const { return m_closedWhileHeld; }

Q_SIGNALS:
    void requestReceived();
    void replySent(const QByteArray& method, const QString& path);

private:
    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
    QHash<QString, Reply> m_replies;
    QList<Request> m_requests;
    bool m_tls = false;
    void respond(QHttpServerResponder& responder, const Reply& reply, const Request& request);
    void trickle(std::shared_ptr<QHttpServerResponder> responder, const Reply& reply, const Request& request);

    struct Held {
        std::shared_ptr<QHttpServerResponder> responder;
        Reply reply;
        Request request;
    };
    std::vector<Held> m_held;
    QList<Request> m_closedWhileHeld;
    int m_repliesSent = 0;
    int m_awaiting = 0;
    int m_mostAwaiting = 0;
    void answered() { m_awaiting = std::max(0, m_awaiting - 1); }
};
