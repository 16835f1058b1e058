/*
 * Serves canned replies on the loopback address, over HTTP or HTTPS, and records requests for
 * tests to inspect. No routes are registered, so the handler set in the constructor receives them
 * all: it records the request, looks up a reply by method and path, and answers at once, late,
 * byte by byte, on releaseHeld(), or by dropping the connection. Each of these ways reports its
 * end through answered(), which goes with the count of open requests. The work runs on the event
 * loop, so a test in the same thread has to keep it turning.
 */
#include "fake_backend.h"

#include "self_signed.h"

#include <QCoreApplication>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

// Removed from recorded paths, so tests register "/users/change_unit" without it. A path outside
// it, such as "/logos/centro.png", is kept whole.
const QString prefix = QStringLiteral("/api/v1");

QString key(const QByteArray& method, const QString& path)
{
    return QString::fromLatin1(method) + QLatin1Char(' ') + path;
}

// The enum key reads "Post"; upper-cased it matches the "POST" that tests pass to on() and
// requestsTo().
QByteArray methodName(QHttpServerRequest::Method method)
{
    const QMetaEnum meta = QMetaEnum::fromType<QHttpServerRequest::Method>();
    return QByteArray(meta.valueToKey(int(method))).toUpper();
}

QHttpServerResponder::StatusCode statusCode(int status)
{
    return static_cast<QHttpServerResponder::StatusCode>(status);
}

} // namespace

// The first pair wins when a name is repeated. A missing name and one without a value both give an
// empty string.
QString FakeBackend::Request::queryValue(const QString& k) const
{
    for (const auto& [name, value] : query)
        if (name == k)
            return value;
    return QString();
}

FakeBackend::FakeBackend(QObject* parent)
    : QObject(parent)
    , m_server(std::make_unique<QHttpServer>())
{
    m_server->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        // Answered before the recording starts, so these requests appear neither in the list nor
        // in the counters.
        if (request.url().path() == roundTripPath()) {
            responder.write(QHttpServerResponder::StatusCode::NoContent);
            return;
        }
        Request recorded;
        recorded.method = methodName(request.method());
        // The target as it came over the wire: a lone "?" or a raw "+" must stay visible to the tests.
        recorded.target = request.url().toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded);
        if (recorded.target.startsWith(prefix))
            recorded.target = recorded.target.mid(prefix.size());
        QString path = request.url().path();
        if (path.startsWith(prefix))
            path = path.mid(prefix.size());
        recorded.path = path;
        // Split the raw query ourselves: "+" must stay a plus, as the client encoded it.
        const QString rawQuery = request.url().query(QUrl::FullyEncoded);
        // Splitting comes before decoding, so an encoded "&" or "=" stays inside its value. For
        // example "q=a+b&flag" gives q with "a+b" and flag with an empty value.
        if (!rawQuery.isEmpty()) {
            for (const QString& pair : rawQuery.split(QLatin1Char('&'))) {
                const qsizetype eq = pair.indexOf(QLatin1Char('='));
                const QString name = eq < 0 ? pair : pair.left(eq);
                const QString value = eq < 0 ? QString() : pair.mid(eq + 1);
                recorded.query.emplace_back(
                    QUrl::fromPercentEncoding(name.toLatin1()), QUrl::fromPercentEncoding(value.toLatin1()));
            }
        }
        // Header names are case-insensitive in HTTP, so they are stored in lower case.
        for (const auto& [name, value] : request.headers())
            recorded.headers.insert(name.toLower(), value);
        recorded.body = request.body();
        if (!recorded.body.isEmpty()) {
            // Parsing runs without exceptions: a body that is not JSON leaves the json field
            // untouched and is still available as raw bytes.
            Json parsed = Json::parse(recorded.body.constBegin(), recorded.body.constEnd(), nullptr, false);
            if (!parsed.is_discarded())
                recorded.json = std::move(parsed);
        }
        // Stored before the signal below, so a slot connected to requestReceived() already finds
        // the request.
        m_requests.append(recorded);

        Reply reply;
        auto it = m_replies.constFind(key(recorded.method, recorded.path));
        if (it != m_replies.constEnd())
            reply = *it;
        else
            reply = Reply {404, R"({"messages":"rota não configurada no servidor de teste"})"};

        // The request is counted first and then compared: a third one arriving while two are open
        // makes the peak 3.
        m_mostAwaiting = std::max(m_mostAwaiting, ++m_awaiting);
        Q_EMIT requestReceived();
        // The first setting that applies wins, in the order drop, hang, trickle, delay; a trickled
        // reply therefore ignores delayMs.
        if (reply.drop) {
            answered();
            if (QTcpSocket* socket = responder.socket())
                socket->disconnectFromHost();
            return;
        }
        if (reply.hang) {
            // The responder can only be moved, so shared ownership lets it outlive this handler
            // and be found again in the held list.
            auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
            m_held.push_back({held, reply, recorded});
            if (QTcpSocket* socket = held->socket()) {
                // The slot keeps a weak pointer, as a strong one would keep the responder alive
                // for as long as the connection. Once releaseHeld() or reset() has taken the entry
                // out, the search finds nothing and the disconnect is not counted.
                connect(socket, &QTcpSocket::disconnected, this, [this, weak = std::weak_ptr(held)] {
                    const auto it = std::find_if(m_held.begin(), m_held.end(),
                        [gone = weak.lock()](const Held& h) { return gone && h.responder == gone; });
                    if (it == m_held.end())
                        return;
                    m_closedWhileHeld.append(it->request);
                    m_held.erase(it);
                    answered();
                });
            }
            return;
        }
        if (reply.trickleMs > 0) {
            trickle(std::make_shared<QHttpServerResponder>(std::move(responder)), reply, recorded);
            return;
        }
        if (reply.delayMs <= 0) {
            respond(responder, reply, recorded);
            return;
        }
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        // The timer is bound to this object, so no late reply is attempted after the back-end is
        // gone.
        QTimer::singleShot(reply.delayMs, this, [this, held, reply, recorded] { respond(*held, reply, recorded); });
    });
}

void FakeBackend::respond(QHttpServerResponder& responder, const Reply& reply, const Request& request)
{
    responder.writeStatusLine(statusCode(reply.status));
    for (const auto& [name, value] : reply.headers)
        responder.writeHeader(name, value);
    // Written here from the actual body, so canned replies should not list this header themselves.
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    responder.writeBody(reply.body);
    ++m_repliesSent;
    answered();
    Q_EMIT replySent(request.method, request.path);
}

// Sends the headers with the full length at once, then one body byte per tick: 10 bytes at 50 ms
// take about half a second. An empty body finishes on the first tick.
void FakeBackend::trickle(std::shared_ptr<QHttpServerResponder> responder, const Reply& reply, const Request& request)
{
    responder->writeStatusLine(statusCode(reply.status));
    for (const auto& [name, value] : reply.headers)
        responder->writeHeader(name, value);
    responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    auto* timer = new QTimer(this);
    const QPointer<QTcpSocket> socket = responder->socket();
    // Shared because the captured copies in the slot are constant, while the position must advance
    // from tick to tick.
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, this, [this, timer, socket, responder, reply, request, sent] {
        // The client may give up half-way: its connection is gone then.
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            timer->deleteLater();
            answered();
            return;
        }
        responder->writeBody(reply.body.mid(*sent, 1));
        // For a 3-byte body the count reaches 1, 2 and 3; the third tick falls through and
        // finishes the reply.
        if (++*sent < reply.body.size())
            return;
        timer->deleteLater();
        ++m_repliesSent;
        answered();
        Q_EMIT replySent(request.method, request.path);
    });
    timer->start(reply.trickleMs);
}

void FakeBackend::releaseHeld()
{
    // The list is emptied before replying, so requests held by slots of replySent() go into a new
    // list and do not disturb this loop.
    std::vector<Held> held;
    held.swap(m_held);
    for (Held& h : held)
        respond(*h.responder, h.reply, h.request);
}

FakeBackend::~FakeBackend()
{
    // A trickle still on its way holds its responder: gone before the server and its sockets.
    qDeleteAll(findChildren<QTimer*>(Qt::FindDirectChildrenOnly));
}

bool FakeBackend::start()
{
    // Port 0 lets the system choose a free one; listen() returns 0 on failure.
    m_port = m_server->listen(QHostAddress::LocalHost, 0);
    return m_port != 0;
}

bool FakeBackend::startTls()
{
    // The certificate has to be in place before listening starts. m_tls then makes rootUrl() give
    // an https address.
    m_server->sslSetup(SelfSigned::certificate(), SelfSigned::key());
    m_tls = true;
    return start();
}

quint16 FakeBackend::port() const { return m_port; }

QString FakeBackend::rootUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port);
}

QString FakeBackend::apiUrl() const { return rootUrl() + prefix; }

void FakeBackend::on(const QByteArray& method, const QString& path, Reply reply)
{
    // A later registration for the same method and path replaces the earlier one; requests already
    // being answered keep the copy they took.
    m_replies.insert(key(method, path), std::move(reply));
}

void FakeBackend::onJson(const QByteArray& method, const QString& path, int status, const Json& body)
{
    on(method, path, Reply {status, json::dump(body)});
}

void FakeBackend::onText(
    const QByteArray& method, const QString& path, int status, const QByteArray& body, const QByteArray& contentType)
{
    Reply reply {status, body};
    reply.headers = {{"Content-Type", contentType}};
    on(method, path, reply);
}

QList<FakeBackend::Request> FakeBackend::requestsTo(const QByteArray& method, const QString& path) const
{
    QList<Request> out;
    for (const Request& r : m_requests)
        if (r.method == method && r.path == path)
            out.append(r);
    return out;
}

// Forgets replies, requests and counters while the server keeps listening on the same port. Held
// requests are discarded without an answer and do not enter the closed-while-held list.
void FakeBackend::reset()
{
    m_replies.clear();
    m_requests.clear();
    m_held.clear();
    m_closedWhileHeld.clear();
    m_repliesSent = 0;
    m_awaiting = 0;
    m_mostAwaiting = 0;
}
