#include "services/api_core.h"

#include "platform/local_store.h"
#include "platform/secure_address.h"
#include "services/store_keys.h"
#include "services/stored_session.h"
#include "services/write_outcome.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <cstring>
#include <memory>

QString ApiCore::api;

namespace {
int handledCount = 0;
// The most of a reply's body held by its client before it is taken in.
constexpr qint64 readPiece = 1024 * 1024;

// Reads share one client for the program's life, so they reuse its connections and TLS sessions. Made by the
// first read, not at start-up.
QPointer<QNetworkAccessManager> readClient;
// Clients that were dropped while reads were still on their way.
QList<QPointer<QNetworkAccessManager>> retiredClients;

// Run while the application object still exists: a client's HTTP thread closing its connections needs it.
void deleteReadClients()
{
    delete readClient.data();
    for (const QPointer<QNetworkAccessManager>& client : std::as_const(retiredClients))
        delete client.data();
    retiredClients.clear();
}

QNetworkAccessManager* sharedReadClient()
{
    if (!readClient) {
        static const bool cleanedUp = (qAddPostRoutine(deleteReadClients), true);
        Q_UNUSED(cleanedUp);
        readClient = new QNetworkAccessManager(QCoreApplication::instance());
    }
    return readClient;
}
} // namespace

// Named, not anonymous: a coroutine frame holds a pointer to it, which the unity build would warn about.
namespace api_core_detail {
// A body that can be read once only. The HTTP client sends a request again by itself when the connection drops
// before the reply; for a write the back-end would take that as a second operation (a sale posted twice, a register
// reopened twice). Unable to read the body again, the client fails the request instead. A write without a body gets
// an empty one, so it cannot be sent again either.
class OneShotBody : public QIODevice {
public:
    explicit OneShotBody(QByteArray data)
        : m_data(std::move(data))
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_data.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* out, qint64 maxSize) override
    {
        const qint64 count = std::min<qint64>(maxSize, m_data.size() - m_read);
        if (count <= 0)
            return -1;
        std::memcpy(out, m_data.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};
} // namespace api_core_detail

namespace {
// What the back-end may take as an operation of its own: never sent twice.
bool isWrite(const QByteArray& method)
{
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}
} // namespace

int ApiCore::repliesHandled() { return handledCount; }

void ApiCore::dropConnections()
{
    QNetworkAccessManager* old = readClient.data();
    readClient.clear();
    if (!old)
        return;
    // Reads still on their way finish on the old client, which goes with its connections once they have.
    retiredClients.removeIf([](const QPointer<QNetworkAccessManager>& client) { return client.isNull(); });
    retiredClients.append(old);
    const QList<QNetworkReply*> pending = old->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    if (pending.isEmpty()) {
        old->deleteLater();
        return;
    }
    auto left = std::make_shared<qsizetype>(pending.size());
    for (QNetworkReply* reply : pending)
        QObject::connect(reply, &QObject::destroyed, old, [old, left] {
            if (--*left == 0)
                old->deleteLater();
        });
}
qsizetype ApiCore::offThreadFrom = 64 * 1024;

void ApiCore::countHandled()
{
    // Counted once the code that awaits this reply has run on from it: it runs now, in this same event.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { ++handledCount; }, Qt::QueuedConnection);
}
std::chrono::milliseconds ApiCore::inactivityLimit {std::chrono::seconds(60)};
std::chrono::milliseconds ApiCore::replyLimit {std::chrono::minutes(3)};

bool ApiReply::statusIn(std::initializer_list<int> accepted) const
{
    for (int s : accepted)
        if (s == status)
            return true;
    return false;
}

QString ApiReply::text() const
{
    QByteArray charset;
    for (QByteArray part : contentType.split(';')) {
        part = part.trimmed();
        if (part.toLower().startsWith("charset=")) {
            charset = part.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromLatin1(body);
}

Json ApiReply::json() const
{
    try {
        return json::parse(text());
    } catch (const Json::exception& e) {
        // Not only a syntax error: 1e400 is an out_of_range of the library.
        throw ApiError(ApiError::Kind::Parse, QString::fromUtf8(e.what()), status);
    } catch (const JsonDepthError& e) {
        throw ApiError(ApiError::Kind::Parse, QString::fromUtf8(e.what()), status);
    }
}

const Headers& ApiCore::headers()
{
    static const Headers preSignIn {
        {QStringLiteral("Content-Type"), QStringLiteral("application/json")},
        {QStringLiteral("X-Origin"), QStringLiteral("KIVO")},
        {QStringLiteral("X-Unit-Id"), QStringLiteral("1")},
    };
    return preSignIn;
}

namespace {

QString storedText(const std::optional<Json>& value)
{
    if (!value || value->is_null())
        return QStringLiteral("null");
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    return QString::fromStdString(value->dump());
}

} // namespace

QCoro::Task<Headers> ApiCore::authHeader()
{
    const QString unitId = storedText(LocalStore::instance().get(StoreKey::unitId));
    const std::optional<QString> token = co_await StoredSession::requestToken();
    Headers headers {
        {QStringLiteral("Content-Type"), QStringLiteral("application/json")},
        {QStringLiteral("X-Origin"), QStringLiteral("KIVO")},
        {QStringLiteral("X-Unit-Id"), unitId},
    };
    // No token, no header: a "null" would reach the back-end as if it were one.
    if (token)
        headers.emplace_back(QStringLiteral("Authorization"), *token);
    co_return headers;
}

QString ApiCore::id(qint64 value) { return QString::number(value); }

QString ApiCore::checkedId(const QString& value)
{
    bool digits = !value.isEmpty();
    for (QChar c : value)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits)
        throw ApiError(ApiError::Kind::InvalidInput, QStringLiteral("Identificador inválido: \"%1\"").arg(value));
    return value;
}

QString ApiCore::encodeQuery(const Query& query)
{
    // QUrlQuery would leave "+" raw, which servers read as a space: encode every value ourselves.
    QString out;
    for (const auto& [key, value] : query) {
        if (!out.isEmpty())
            out += QLatin1Char('&');
        out += QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=')
            + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    return out;
}

QCoro::Task<ApiReply> ApiCore::sendAuthorized(ApiRequest request)
{
    Headers h = co_await authHeader();
    co_return co_await send(std::move(request), std::move(h));
}

QCoro::Task<Json> ApiCore::getJson(QString path, Query query, FailForm form, QString fixedText)
{
    const ApiReply reply = co_await sendAuthorized(ApiRequest::get(std::move(path), std::move(query)));
    if (reply.status != 200)
        throw failure(reply, form, fixedText);
    co_return reply.json();
}

QCoro::Task<bool> ApiCore::sendForTrue(ApiRequest request)
{
    const ApiReply reply = co_await sendAuthorized(std::move(request));
    if (reply.status != 200)
        throw WriteOutcome::failure(reply, FailForm::Messages);
    co_return true;
}

QCoro::Task<ApiReply> ApiCore::send(ApiRequest request, Headers headers)
{
    // The token and the password must never cross the network in clear text.
    if (isClearTextRemote(QUrl(api)))
        throw ApiError(ApiError::Kind::NotConfigured, httpsRequiredText(api));
    co_return co_await sendTo(api, std::move(request), std::move(headers));
}

QCoro::Task<ApiReply> ApiCore::sendTo(QString base, ApiRequest request, Headers headers)
{
    if (base.isEmpty())
        throw ApiError(ApiError::Kind::NotConfigured, QString());

    QString address = base + request.path;
    if (!request.query.empty())
        address += QLatin1Char('?') + encodeQuery(request.query);
    const QUrl url = QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw ApiError(ApiError::Kind::NotConfigured, QStringLiteral("Endereço do servidor inválido: %1").arg(base));

    if (request.supersession && request.supersession->isSuperseded())
        throw supersededError();

    QNetworkRequest netRequest(url);
    // A back-end that stops sending must not hold its screen for ever.
    const bool silenceLimited = request.timeout.count() == 0 && inactivityLimit.count() > 0;
    if (silenceLimited)
        netRequest.setTransferTimeout(int(inactivityLimit.count()));
    // A 3xx is the reply, never followed: the token and the sign-in body must not reach another host.
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The reads' client outlives a session: a cookie kept there would reach the next one.
    netRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    netRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QByteArray payload;
    if (request.body)
        payload = json::dump(*request.body);
    for (const auto& [name, value] : headers) {
        QByteArray v = value.toUtf8();
        if (request.body && name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0)
            v = "application/json; charset=utf-8";
        netRequest.setRawHeader(name.toUtf8(), v);
    }

    // A write gets a fresh client, gone once its reply has arrived: on a pooled connection that the server closed
    // while idle, the HTTP client would send it again, or fail it with its outcome unknown.
    std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager*)> manager(
        nullptr, [](QNetworkAccessManager* m) { m->deleteLater(); });
    QNetworkReply* reply = nullptr;
    if (request.method == "GET" && !request.body) {
        reply = sharedReadClient()->get(netRequest);
    } else if (isWrite(request.method)) {
        manager.reset(new QNetworkAccessManager());
        // Streamed, not buffered, with or without a body: a buffered copy could be sent again.
        netRequest.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
        netRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto* once = new api_core_detail::OneShotBody(payload);
        reply = manager->sendCustomRequest(netRequest, request.method, once);
        once->setParent(reply); // read until the reply has finished, gone with it
    } else {
        manager.reset(new QNetworkAccessManager());
        reply = manager->sendCustomRequest(netRequest, request.method, payload);
    }
    // Owned from here: a frame destroyed while waiting takes its reply along, or it would stay on the reads' client.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });

    // A reply that keeps trickling is never silent for long: a read or a sign-in is bounded as a whole as well.
    std::chrono::milliseconds whole = request.timeout;
    if (whole.count() == 0 && (request.method == "GET" || request.limitedAsRead))
        whole = replyLimit;
    bool timedOut = false;
    std::unique_ptr<QTimer> limit;
    if (whole.count() > 0) {
        // The transfer timeout of QNetworkRequest only measures silence; this bounds the whole request.
        limit = std::make_unique<QTimer>();
        limit->setSingleShot(true);
        QObject::connect(limit.get(), &QTimer::timeout, reply, [reply, &timedOut] {
            timedOut = true;
            reply->abort();
        });
        limit->start(whole);
    }

    // Taken in as it arrives, a bounded piece at a time: read whole once finished, or handed over in pieces faster
    // than they are taken, a long body would hold the GUI thread for one long copy. The context goes before the
    // reply, so a frame destroyed while waiting is never written to.
    reply->setReadBufferSize(readPiece);
    QByteArray body;
    QObject bodyReader;
    QObject::connect(reply, &QIODevice::readyRead, &bodyReader, [reply, &body] { body += reply->readAll(); });
    // A superseded read stops downloading: its connection is closed, and its body never read.
    bool superseded = false;
    if (request.supersession)
        QObject::connect(request.supersession.get(), &Supersession::superseded, &bodyReader, [reply, &superseded] {
            superseded = true;
            reply->abort();
        });

    co_await qCoro(reply).waitForFinished();
    limit.reset();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply its reader counts is counted here only when it fails as a transfer.
    if (!request.countedByReader || timedOut || !status.isValid())
        countHandled();
    if (superseded)
        throw supersededError();
    if (timedOut)
        throw ApiError(ApiError::Kind::Timeout, QStringLiteral("O servidor não respondeu a tempo."));

    if (!status.isValid()) {
        // Nothing here aborts such a request: a cancel is the transfer timeout (a TimeoutError in later Qt).
        const QNetworkReply::NetworkError code = reply->error();
        if (silenceLimited && (code == QNetworkReply::OperationCanceledError || code == QNetworkReply::TimeoutError))
            throw ApiError::transport(QNetworkReply::TimeoutError, QStringLiteral("o servidor parou de responder"));
        throw ApiError::transport(reply->error(), reply->errorString());
    }

    ApiReply out;
    out.status = status.toInt();
    body += reply->readAll();
    out.body = std::move(body);
    out.contentType = reply->rawHeader("Content-Type");
    co_return out;
}

ApiError ApiCore::supersededError()
{
    return ApiError::transport(
        QNetworkReply::OperationCanceledError, QStringLiteral("pedido substituído por um mais novo"));
}

ApiError ApiCore::failure(const ApiReply& reply, FailForm form, const QString& fixedText)
{
    const Json body = reply.json();
    auto present = [&body](const char* key) -> const Json* {
        if (!body.is_object())
            return nullptr;
        auto it = body.find(key);
        return it == body.end() || it->is_null() ? nullptr : &*it;
    };
    const auto generic = [&reply] {
        return ApiError(ApiError::Kind::Generic,
            QStringLiteral("O servidor recusou a operação (status %1).").arg(reply.status), reply.status);
    };

    switch (form) {
    case FailForm::Messages:
        if (const Json* v = present("messages"))
            return ApiError::backendValue(*v, reply.status);
        return generic();
    case FailForm::MessagesElseErrors:
        if (const Json* v = present("messages"))
            return ApiError::backendValue(*v, reply.status);
        if (const Json* v = present("errors"))
            return ApiError::backendValue(*v, reply.status);
        return generic();
    case FailForm::ErrorsElseMessagesElseText:
        if (const Json* v = present("errors"))
            return ApiError::backendValue(*v, reply.status);
        if (const Json* v = present("messages"))
            return ApiError::backendValue(*v, reply.status);
        return ApiError(ApiError::Kind::FixedText, fixedText, reply.status);
    case FailForm::MessagesElseText:
        if (const Json* v = present("messages"))
            return ApiError::backendValue(*v, reply.status);
        return ApiError(ApiError::Kind::FixedText, fixedText, reply.status);
    case FailForm::Message:
        if (const Json* v = present("message"))
            return ApiError::backendValue(*v, reply.status);
        return generic();
    }
    return generic();
}

namespace {
[[noreturn]] void wrongShape(const QString& what) { throw ApiError(ApiError::Kind::Type, what); }
} // namespace

const Json& ApiCore::listUnder(const Json& reply, const char* key)
{
    if (!reply.is_object() || !reply.contains(key) || !reply[key].is_array())
        wrongShape(QStringLiteral("esperada uma lista em \"%1\"").arg(QLatin1String(key)));
    return reply[key];
}

const Json& ApiCore::bareList(const Json& reply)
{
    if (!reply.is_array())
        wrongShape(QStringLiteral("esperada uma lista"));
    return reply;
}

const Json& ApiCore::objectUnder(const Json& reply, const char* key)
{
    if (!reply.is_object() || !reply.contains(key) || !reply[key].is_object())
        wrongShape(QStringLiteral("esperado um objeto em \"%1\"").arg(QLatin1String(key)));
    return reply[key];
}

const Json& ApiCore::wholeObject(const Json& reply)
{
    if (!reply.is_object())
        wrongShape(QStringLiteral("esperado um objeto"));
    return reply;
}
