/*
 * Settles what can be said of a write that did not end as its operation expected. failure() turns
 * the reply into an error, and unknown() later judges that error by its kind, network error and
 * status. The two meet in the status: the fallback error for an unreadable 2xx body keeps it, and
 * by it unknown() recognises the write as possibly done.
 */
#include "services/write_outcome.h"

#include <QNetworkReply>

namespace {
bool accepted(int status) { return status >= 200 && status <= 299; }
} // namespace

ApiError WriteOutcome::failure(const ApiReply& reply, ApiCore::FailForm form, const QString& fixedText)
{
    // Kept outside the try, so that for a refused write an error raised while reading the body
    // reaches the caller unchanged.
    if (!accepted(reply.status))
        return ApiCore::failure(reply, form, fixedText);
    try {
        return ApiCore::failure(reply, form, fixedText);
    } catch (const ApiError&) {
        // An empty or unreadable body: the library's parse error would only tell the operator it was refused.
        return ApiError(ApiError::Kind::Generic,
            QStringLiteral("O servidor recebeu a operação, mas não confirmou o resultado (status %1).")
                .arg(reply.status),
            reply.status);
    }
}

bool WriteOutcome::unknown(const ApiError& error)
{
    switch (error.kind()) {
    case ApiError::Kind::Timeout:
        return true;
    case ApiError::Kind::Transport:
        // Without a connection nothing went out.
        switch (error.networkError()) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::SslHandshakeFailedError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyAuthenticationRequiredError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::BackgroundRequestNotAllowedError:
        case QNetworkReply::ProtocolUnknownError:
            return false;
        default:
            // Other network errors can strike after the request has left, RemoteHostClosedError
            // for one, so the write may have been carried out.
            return true;
        }
    default:
        // A reply came, so its status decides: 201 and 504 give true, 422 and 500 give false.
        return accepted(error.status()) || error.status() == 502 || error.status() == 503 || error.status() == 504;
    }
}

bool WriteOutcome::unknown(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so it has to be sorted out first.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const ApiError& e) {
        return unknown(e);
    } catch (...) {
        return false;
    }
}
