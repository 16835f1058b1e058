#pragma once

#include "platform/async.h"
#include "platform/freed_heap.h"
#include "platform/json.h"
#include "platform/off_thread.h"
#include "platform/supersession.h"
#include "services/api_error.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Ordered name/value lists: header and query order stay as the operation builds them.
using Headers = std::vector<std::pair<QString, QString>>;
using Query = std::vector<std::pair<QString, QString>>;

struct ApiReply {
    int status = 0;
    QByteArray body;
    QByteArray contentType;

    bool statusIn(std::initializer_list<int> accepted) const;
    // Decoded by the charset of the Content-Type, Latin-1 when none is named.
    QString text() const;
    // Throws ApiError(Parse) when the text is not JSON.
    Json json() const;
};

struct ApiRequest {
    ApiRequest(QByteArray method_, QString path_, Query query_ = {}, std::optional<Json> body_ = std::nullopt)
        : method(std::move(method_))
        , path(std::move(path_))
        , query(std::move(query_))
        , body(std::move(body_))
    {
    }

    // Plain functions, so coroutines never hold a string-literal temporary (GCC 12 miscompiles those).
    static ApiRequest get(QString path, Query query = {})
    {
        return ApiRequest("GET", std::move(path), std::move(query));
    }
    static ApiRequest post(QString path, Json body) { return ApiRequest("POST", std::move(path), {}, std::move(body)); }
    static ApiRequest put(QString path, Json body) { return ApiRequest("PUT", std::move(path), {}, std::move(body)); }
    static ApiRequest patch(QString path, Json body)
    {
        return ApiRequest("PATCH", std::move(path), {}, std::move(body));
    }
    static ApiRequest del(QString path, std::optional<Json> body = std::nullopt)
    {
        return ApiRequest("DELETE", std::move(path), {}, std::move(body));
    }

    QByteArray method;
    QString path; // appended to ApiCore::api; begins with "/"
    Query query; // every value percent-encoded; nothing sent when empty
    std::optional<Json> body; // sent as UTF-8 JSON
    std::chrono::milliseconds timeout {0}; // whole-request limit; 0 is none
    // Held to ApiCore::replyLimit as a read is, on top of the silence limit (the sign-in).
    bool limitedAsRead = false;
    // The caller counts the reply as handled once it has read it (see ApiCore::repliesHandled); the transfer's own
    // failures are still counted where they happen.
    bool countedByReader = false;
    // When given, the request is aborted once it is superseded, and never sent when it already is; it then fails
    // with ApiCore::supersededError().
    std::shared_ptr<const Supersession> supersession;
};

// What every back-end operation shares: base URL, header sets, sending, reading and failing.
class ApiCore {
public:
    // The base URL ("https://host/api/v1"); empty until start-up or the login screen sets it.
    static QString api;
    // Silence after which a request without its own whole-request limit fails as a lost connection.
    static std::chrono::milliseconds inactivityLimit;
    // How long a read (or a sign-in) may take as a whole: a reply that keeps trickling never falls silent.
    static std::chrono::milliseconds replyLimit;

    // Sent only by the two sign-in operations.
    static const Headers& headers();
    // Read anew on every call: the stored unit id ("null" when not stored) and the token (no "Authorization" when
    // none is stored; a token the protected storage refuses fails the call).
    static QCoro::Task<Headers> authHeader();

    // Sends one request: a GET on the program's one client for reads, any other method on a fresh client. A 4xx/5xx
    // is a reply; only transport failures throw.
    static QCoro::Task<ApiReply> send(ApiRequest request, Headers headers);
    static QCoro::Task<ApiReply> sendAuthorized(ApiRequest request);
    // The same against another service: `base` ("https://host") takes the place of api.
    static QCoro::Task<ApiReply> sendTo(QString base, ApiRequest request, Headers headers);
    // Replies whose handling has run on to its next wait (or to its end): what a test waits for when nothing on
    // screen shows that a reply has been taken in. Failed transfers count too.
    static int repliesHandled();
    // Closes the reads' pooled connections (once reads on their way have finished): the next read opens a new one.
    // Called when the session or its unit changes.
    static void dropConnections();
    // Counts one reply as handled once the code now running has run on to its next wait.
    static void countHandled();
    // Bodies from this size on are parsed and read into records on a worker thread (getRecords); smaller ones cost
    // less read on the spot than handed over.
    static qsizetype offThreadFrom;

    // An id as it goes into a path: plain decimal.
    static QString id(qint64 value);
    // An id handed over as text: only digits may reach a path.
    static QString checkedId(const QString& value);
    static QString encodeQuery(const Query& query);

    // Failure forms: how a refused reply becomes the raised value.
    enum class FailForm {
        Messages, // "messages" as sent, else a generic error
        MessagesElseErrors, // "messages", else "errors", else a generic error
        ErrorsElseMessagesElseText, // "errors", else "messages", else the fixed text
        MessagesElseText, // "messages", else the fixed text
        Message, // "message" as sent, else a generic error
    };
    static ApiError failure(const ApiReply& reply, FailForm form, const QString& fixedText = QString());
    // What a request stopped by its supersession raises: an operation cancelled.
    static ApiError supersededError();

    // Result shapes; each throws ApiError(Type) on a reply of another shape.
    static const Json& listUnder(const Json& reply, const char* key);
    static const Json& bareList(const Json& reply);
    static const Json& objectUnder(const Json& reply, const char* key);
    static const Json& wholeObject(const Json& reply);

    // Authorized requests that only a 200 answers: the reply as JSON, or true. Anything else raises the
    // failure of the given form (with its fixed text, for the forms that have one).
    static QCoro::Task<Json> getJson(
        QString path, Query query = {}, FailForm form = FailForm::Messages, QString fixedText = QString());
    static QCoro::Task<bool> sendForTrue(ApiRequest request);

    // An authorized GET that only a 200 answers, its body parsed and read by `reader` into what the caller keeps.
    // A large body is parsed and read on a worker, where its JSON is also freed; the caller gets only the records.
    // Failures are those of getJson and of the reader, the same on either thread. The reader is a plain function:
    // it reads nothing but the JSON it is given. With a supersession, a request superseded on its way stops, before
    // its reply is read too.
    template <typename R>
    static QCoro::Task<R> getRecords(QString path, Query query, R (*reader)(Json reply),
        FailForm form = FailForm::Messages, QString fixedText = QString(),
        std::shared_ptr<const Supersession> supersession = {})
    {
        ApiRequest request = ApiRequest::get(std::move(path), std::move(query));
        request.countedByReader = true;
        request.supersession = supersession;
        const ApiReply reply = co_await sendAuthorized(std::move(request));
        const OnScopeExit counted(&ApiCore::countHandled);
        if (supersession && supersession->isSuperseded())
            throw supersededError();
        if (reply.status != 200)
            throw failure(reply, form, fixedText);
        if (reply.body.size() < offThreadFrom)
            co_return reader(reply.json());
        co_return co_await readOnWorker(reply, reader);
    }
    // Not a coroutine: no frame holds the worker's lambda (GCC 12 destroys a lambda temporary of a co_await twice).
    template <typename R> static QCoro::Task<R> readOnWorker(ApiReply reply, R (*reader)(Json reply))
    {
        return OffThread::run([reply = std::move(reply), reader] { return reader(reply.json()); });
    }

    // As getRecords, for a reader that also needs what the caller asked for: `reader` owns all it holds (captures
    // by value only), since it may run on a worker. There the reply, its text and its JSON are all freed, and the
    // heap they took is given back.
    template <typename R>
    static QCoro::Task<R> getRecordsWith(QString path, Query query, std::function<R(const Json& reply)> reader,
        FailForm form = FailForm::Messages, QString fixedText = QString())
    {
        ApiRequest request = ApiRequest::get(std::move(path), std::move(query));
        request.countedByReader = true;
        ApiReply reply = co_await sendAuthorized(std::move(request));
        const OnScopeExit counted(&ApiCore::countHandled);
        if (reply.status != 200)
            throw failure(reply, form, fixedText);
        if (reply.body.size() < offThreadFrom)
            co_return reader(reply.json());
        co_return co_await readWithOnWorker(std::move(reply), std::move(reader));
    }
    template <typename R>
    static QCoro::Task<R> readWithOnWorker(ApiReply reply, std::function<R(const Json& reply)> reader)
    {
        return OffThread::run([reply = std::move(reply), reader = std::move(reader)]() mutable {
            std::optional<R> records;
            {
                const Json parsed = reply.json();
                records.emplace(reader(parsed));
            }
            reply = ApiReply();
            FreedHeap::giveBack();
            return std::move(*records);
        });
    }
    // Runs a record reader, turning its kind errors into ApiError(Type).
    template <typename F> static auto readRecords(F&& reader) -> decltype(reader())
    {
        try {
            return reader();
        } catch (const JsonTypeError& e) {
            throw ApiError(ApiError::Kind::Type, QString::fromUtf8(e.what()));
        } catch (const Json::exception& e) {
            throw ApiError(ApiError::Kind::Type, QString::fromUtf8(e.what()));
        }
    }
    // The records of the list under `key`, read by `reader`.
    template <typename Reader> static auto recordsUnder(const Json& reply, const char* key, Reader reader)
    {
        return readRecords([&] { return reader(listUnder(reply, key)); });
    }
};
