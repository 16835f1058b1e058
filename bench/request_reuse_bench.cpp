/*
 * Times one small JSON GET through three clients and prints the median, worst and total of each
 * beside its ratio to the reused plain client. main() makes a certificate, starts one HttpsServer
 * and puts a new DelayingProxy in front of it for each delay; both live on a second thread while
 * the main thread sends and waits. The proxy forwards encrypted bytes as they come, so a TLS
 * handshake pays the delay just as a request does. The trust settings must be in place before the
 * first request, and client and server share replyBody, so a reply with other content counts as a
 * failure.
 */
#include "services/api_core.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

// N sequential GETs (BRISANEL_BENCH_REQUESTS, default 20) against a local HTTPS server behind a proxy that delays
// every chunk by 0 and by 30 ms each way (BRISANEL_BENCH_DELAYS, comma-separated): a plain QNetworkAccessManager made
// for every request, one plain manager reused for all, and the program's own ApiCore. The certificate is made for
// this run and trusted by this program only.

namespace {

// Used on both sides: the server sends it and the GET functions compare what they receive with it,
// byte for byte.
const QByteArray replyBody = R"({"items":[{"id":1,"name":"Corte"},{"id":2,"name":"Barba"}]})";

// Keep-alive HTTP/1.1 over TLS: every request head is answered with the same small JSON body.
class HttpsServer : public QTcpServer {
public:
    HttpsServer(QSslCertificate certificate, QSslKey key)
        : m_certificate(std::move(certificate))
        , m_key(std::move(key))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // The socket is a child of the server, so it is created on the server's thread and goes
        // with the server if the connection is still open then.
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        // Holds what has arrived of a request between two readyRead signals, since a head may come
        // in pieces. The lambda shares ownership, so the buffer lives as long as the connection to
        // that signal.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, socket, [socket, buffer] {
            *buffer += socket->readAll();
            // One read may complete no head, one or several, so the loop answers each blank line
            // found and leaves the rest for the next read. A GET has no body, so the next head
            // starts right after the blank line.
            for (qsizetype end = buffer->indexOf("\r\n\r\n"); end >= 0; end = buffer->indexOf("\r\n\r\n")) {
                buffer->remove(0, end + 4);
                // Content-Length tells the client where the body ends; without it the client would
                // have to wait for the connection to close, and nothing could be reused.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                    + QByteArray::number(replyBody.size()) + "\r\n\r\n" + replyBody);
            }
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
};

// Forwards each connection to the server, every chunk held for `delayMs` in each direction: a back-end in another
// city. Chunks keep their order: each is sent by a precise timer of the same length, started in arrival order.
class DelayingProxy : public QTcpServer {
public:
    DelayingProxy(quint16 target, int delayMs)
        : m_target(target)
        , m_delayMs(delayMs)
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* client = new QTcpSocket(this);
        client->setSocketDescriptor(descriptor);
        // The client side is already accepted while this side still has to connect, so bytes from
        // the client can be ready before there is anywhere to write them.
        auto* upstream = new QTcpSocket(this);
        upstream->connectToHost(QHostAddress::LocalHost, m_target);
        // Turns off the joining of small writes on both sides, so that the configured delay is not
        // lengthened by the socket's own waiting.
        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        upstream->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto pending = std::make_shared<QByteArray>(); // sent by the client before the upstream connected
        pipe(client, upstream, pending);
        // No pending buffer is needed this way: the upstream can only deliver data once connected,
        // and the client already is.
        pipe(upstream, client, nullptr);
        connect(upstream, &QTcpSocket::connected, upstream, [upstream, pending] {
            upstream->write(*pending);
            pending->clear();
        });
        // Either side closing closes the other, so a dropped client does not leave its upstream
        // connection open, nor the reverse.
        connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
        connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(upstream, &QTcpSocket::disconnected, upstream, &QObject::deleteLater);
    }

private:
    void pipe(QTcpSocket* from, QTcpSocket* to, std::shared_ptr<QByteArray> pending)
    {
        // With 30 ms each way, one exchange on an open connection takes at least 60 ms, and each
        // further exchange a handshake needs adds as much again.
        connect(from, &QTcpSocket::readyRead, to, [this, from, to, pending] {
            const QByteArray chunk = from->readAll();
            auto forward = [to, pending, chunk] {
                // The state is looked at when the chunk is due, not when it was read. Early chunks
                // are appended in order and written out together by the connected handler.
                if (pending && to->state() != QAbstractSocket::ConnectedState)
                    *pending += chunk;
                else
                    to->write(chunk);
            };
            if (m_delayMs <= 0)
                forward();
            else
                QTimer::singleShot(m_delayMs, Qt::PreciseTimer, to, forward);
        });
    }

    quint16 m_target;
    int m_delayMs;
};

struct Samples {
    std::vector<double> ms;
    double total() const
    {
        double sum = 0;
        for (double m : ms)
            sum += m;
        return sum;
    }
    // Sorts a copy, so ms keeps the order of the requests. An even count takes the upper of the
    // two middle values: of 20 samples, index 10, the 11th smallest. No samples give 0.
    double median() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
    double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// One GET on a plain manager, waited for; false on any failure.
bool plainGet(QNetworkAccessManager& manager, const QUrl& url)
{
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Ends the wait after 10 seconds; the reply is then still unfinished, which makes ok false
    // below.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // A reply that has already finished would not emit the signal again, and the loop would run
    // until the timeout.
    if (!reply->isFinished())
        loop.exec();
    const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError && reply->readAll() == replyBody;
    if (!ok)
        std::fprintf(stderr, "plain GET failed: %s\n", qPrintable(reply->errorString()));
    // Stops a request that timed out; a finished one is left as it is.
    reply->abort();
    reply->deleteLater();
    return ok;
}

// Blocks like plainGet, with waitFor running the event loop until the task ends. The path is
// relative, so ApiCore::api must be set first. An ApiError is reported and becomes false, so one
// failed request does not end the run.
bool programGet()
{
    try {
        const ApiReply reply
            = QCoro::waitFor(ApiCore::send(ApiRequest::get(QStringLiteral("/items")), ApiCore::headers()));
        return reply.status == 200 && reply.body == replyBody;
    } catch (const ApiError& e) {
        std::fprintf(stderr, "program GET failed: %s\n", qPrintable(e.displayText()));
        return false;
    }
}

bool makeCertificate(const QString& dir, QSslCertificate& certificate, QSslKey& key)
{
    const QString certPath = dir + QStringLiteral("/cert.pem");
    const QString keyPath = dir + QStringLiteral("/key.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
            QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
            keyPath, QStringLiteral("-out"), certPath});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return false;
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    certificate = QSslCertificate(certFile.readAll());
    key = QSslKey(keyFile.readAll(), QSsl::Ec);
    return !certificate.isNull() && !key.isNull();
}

// The ratio is this row over the reused client: 120 ms against 60 ms prints 2.00. A reused figure
// of 0 prints 0 instead of dividing by it.
void printRow(const char* what, const Samples& s, const Samples& reused)
{
    const double ratio = reused.median() > 0 ? s.median() / reused.median() : 0;
    const double worstRatio = reused.worst() > 0 ? s.worst() / reused.worst() : 0;
    std::printf("  %-26s median %8.2f ms  worst %8.2f ms  total %9.1f ms  ratio median %5.2f  worst %5.2f\n", what,
        s.median(), s.worst(), s.total(), ratio, worstRatio);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool ok = false;
    int requests = qEnvironmentVariableIntValue("BRISANEL_BENCH_REQUESTS", &ok);
    // Unset, unreadable, zero or negative values fall back to 20, and 5000 would be cut to 1000.
    if (!ok || requests <= 0)
        requests = 20;
    requests = std::min(requests, 1000);
    QList<int> delays;
    for (const QString& d :
        qEnvironmentVariable("BRISANEL_BENCH_DELAYS", QStringLiteral("0,30")).split(QLatin1Char(',')))
        delays << std::clamp(d.trimmed().toInt(), 0, 1000);

    QTemporaryDir dir;
    QSslCertificate certificate;
    QSslKey key;
    if (!dir.isValid() || !makeCertificate(dir.path(), certificate, key)) {
        std::fprintf(stderr, "could not make a certificate with openssl\n");
        return 1;
    }
    // This run's certificate is the only one this program trusts; the product's checks are unchanged.
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.setCaCertificates({certificate});
    QSslConfiguration::setDefaultConfiguration(trusting);

    // The server and the proxies run on a thread of their own, so their work does not wait on the clients'.
    QThread serverThread;
    serverThread.start();
    auto* server = new HttpsServer(certificate, key);
    // Port 0 lets the system pick a free one. Listening comes before the move to the other thread,
    // so the port is known when the proxy is built.
    server->listen(QHostAddress::LocalHost, 0);
    server->moveToThread(&serverThread);

    std::printf("%d sequential GETs over HTTPS through a delaying proxy on 127.0.0.1; ratio to the reused plain "
                "client\n",
        requests);
    int failures = 0;
    for (int delay : delays) {
        auto* proxy = new DelayingProxy(server->serverPort(), delay);
        proxy->listen(QHostAddress::LocalHost, 0);
        proxy->moveToThread(&serverThread);
        const QUrl url(QStringLiteral("https://127.0.0.1:%1/api/v1/items").arg(proxy->serverPort()));
        ApiCore::api = QStringLiteral("https://127.0.0.1:%1/api/v1").arg(proxy->serverPort());
        ApiCore::dropConnections();

        // Lives for all rounds of one delay, so its first request pays for the handshake: that
        // shows in the worst figure and hardly in the median.
        QNetworkAccessManager reusedManager;
        Samples fresh, reused, program;
        QElapsedTimer clock;
        // Interleaved, so all three see the same load of the machine.
        for (int i = 0; i < requests; ++i) {
            clock.start();
            {
                // The inner block ends before the clock is read, so making and destroying the
                // manager are part of the fresh client's time.
                QNetworkAccessManager freshManager;
                failures += !plainGet(freshManager, url);
            }
            fresh.ms.push_back(double(clock.nsecsElapsed()) / 1e6);
            clock.start();
            failures += !plainGet(reusedManager, url);
            reused.ms.push_back(double(clock.nsecsElapsed()) / 1e6);
            clock.start();
            failures += !programGet();
            program.ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::printf("delay %d ms each way\n", delay);
        printRow("plain Qt, fresh client", fresh, reused);
        printRow("plain Qt, reused client", reused, reused);
        printRow("program (ApiCore)", program, reused);
        std::fflush(stdout);
        ApiCore::dropConnections();
        // Deletion is left to the proxy's own thread; the server stays for the next delay.
        QMetaObject::invokeMethod(proxy, &QObject::deleteLater);
    }
    QMetaObject::invokeMethod(server, &QObject::deleteLater);
    serverThread.quit();
    // The thread must have ended before serverThread is destroyed at the end of main().
    serverThread.wait();
    if (failures > 0)
        std::fprintf(stderr, "%d requests failed\n", failures);
    return failures > 0 ? 1 : 0;
}
