/*
 * Turns each kind of failed request into one exception object carrying text for the operator. The
 * constructor stores kind, text and status, then caches the displayed text as a std::string for
 * what(). The two factories fill in a payload the constructor does not take, a JSON value or a
 * network error code, and so rebuild that cache afterwards. displayText picks the wording by kind,
 * handing refused replies to jsonText, network codes to transportCause and unreadable replies with
 * a known status to statusText.
 */
#include "services/api_error.h"

#include <QStringList>

namespace {

// Flattens any JSON value into lines by calling itself on each element. {"nome": ["curto",
// "inválido"]} becomes "nome: curto", then "inválido" on its own line, since the field name is put
// only before the first line of its value. Null and empty containers give an empty string.
QString jsonText(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_array()) {
        QStringList lines;
        for (const auto& element : value)
            lines << jsonText(element);
        return lines.join(QLatin1Char('\n'));
    }
    if (value.is_object()) {
        // Validation maps arrive as {"field": ["problem", ...]}: one line per field.
        QStringList lines;
        for (auto it = value.begin(); it != value.end(); ++it)
            lines << QString::fromStdString(it.key()) + QStringLiteral(": ") + jsonText(it.value());
        return lines.join(QLatin1Char('\n'));
    }
    if (value.is_null())
        return QString();
    // Only numbers and booleans are left in ordinary JSON, so 12 reads "12" and true reads "true".
    // Strings had to leave earlier, because dump() would put quotes around them.
    return QString::fromStdString(value.dump());
}

// The cause of a transport failure in the operator's words; empty where the client's own text is all there is.
QString transportCause(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("o certificado de segurança do servidor foi recusado");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("o servidor parou de responder");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("o servidor recusou a conexão");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("o servidor encerrou a conexão antes de responder");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("o servidor não foi encontrado");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("a rede deste computador não está disponível");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("o proxy da rede não deixou a requisição passar");
    // An empty result tells displayText to show the client's text instead.
    default:
        return QString();
    }
}

} // namespace

ApiError::ApiError(Kind kind, QString text, int status)
    : m_kind(kind)
    , m_text(std::move(text))
    , m_status(status)
{
    // Built here so that what() has a stored string to point into.
    m_what = displayText().toStdString();
}

ApiError ApiError::backendValue(Json value, int status)
{
    ApiError error(Kind::BackendValue, QString(), status);
    error.m_value = std::move(value);
    // The constructor ran displayText while m_value was still unset, so the cached text must be
    // built again. The same holds for any field set after construction that displayText reads.
    error.m_what = error.displayText().toStdString();
    return error;
}

ApiError ApiError::transport(QNetworkReply::NetworkError code, QString text)
{
    ApiError error(Kind::Transport, std::move(text));
    error.m_networkError = code;
    error.m_what = error.displayText().toStdString();
    return error;
}

QString ApiError::displayText() const
{
    switch (m_kind) {
    case Kind::BackendValue:
        return jsonText(m_value);
    case Kind::Generic:
        return m_text.isEmpty() ? QStringLiteral("O servidor recusou a operação sem informar o motivo.") : m_text;
    // A status of 0 counts as unknown, and only then is the parser's text shown.
    case Kind::Parse:
        // The parser's own words ("[json.exception.parse_error.101] ...") tell the operator nothing.
        return m_status != 0 ? statusText(m_status) : QStringLiteral("Resposta inválida do servidor: %1").arg(m_text);
    case Kind::Type:
        return QStringLiteral("Resposta do servidor em formato inesperado: %1").arg(m_text);
    case Kind::Transport: {
        const QString cause = transportCause(m_networkError);
        // The client's text goes in parentheses only when it adds something to a known cause. A
        // timeout with the text "timed out" ends in "o servidor parou de responder (timed out)";
        // with blank text it ends at "responder".
        if (cause.isEmpty() || m_text.trimmed().isEmpty() || m_text == cause)
            return QStringLiteral("Falha de comunicação com o servidor: %1").arg(cause.isEmpty() ? m_text : cause);
        return QStringLiteral("Falha de comunicação com o servidor: %1 (%2)").arg(cause, m_text);
    }
    case Kind::NotConfigured:
        return m_text.isEmpty() ? QStringLiteral("O endereço do servidor não está configurado.") : m_text;
    case Kind::False:
        return QStringLiteral("false");
    case Kind::FixedText:
    case Kind::Timeout:
    case Kind::Storage:
    case Kind::InvalidInput:
        return m_text;
    }
    // Reached only if m_kind matches no case. Without a default label, compilers can warn when a
    // new kind is left out of the switch.
    return m_text;
}

QString ApiError::statusText(int status)
{
    // displayText asks for this wording when parsing failed, so a success status here means that
    // the body could not be read.
    if (status >= 200 && status < 300)
        return QStringLiteral("O servidor enviou uma resposta ilegível (status %1).").arg(status);
    if (status >= 300 && status < 400)
        return QStringLiteral("O servidor encaminhou a requisição para outro endereço (status %1), que não é seguido: "
                              "verifique o endereço do servidor.")
            .arg(status);
    switch (status) {
    case 401:
        return QStringLiteral("O servidor não aceitou o login desta sessão (status 401).");
    case 403:
        return QStringLiteral("O servidor negou o acesso (status 403).");
    case 404:
        return QStringLiteral("O endereço pedido não existe no servidor (status 404).");
    case 408:
    case 504:
        return QStringLiteral("O servidor não respondeu a tempo (status %1). Tente novamente em instantes.")
            .arg(status);
    case 429:
        return QStringLiteral("O servidor recebeu requisições demais (status 429). Tente novamente em instantes.");
    case 500:
        return QStringLiteral("Erro interno do servidor (status 500).");
    case 502:
        return QStringLiteral("O servidor está inacessível no momento (status 502). Tente novamente em instantes.");
    case 503:
        return QStringLiteral(
            "O servidor está ocupado ou indisponível no momento (status 503). Tente novamente em instantes.");
    default:
        break;
    }
    // The ranges come after the exact codes, which have more specific wording: 422 lands here, 505
    // in the next range, and 600 falls through to the last line.
    if (status >= 400 && status < 500)
        return QStringLiteral("O servidor recusou a requisição (status %1).").arg(status);
    if (status >= 500 && status < 600)
        return QStringLiteral("Erro no servidor (status %1).").arg(status);
    return QStringLiteral("O servidor enviou uma resposta inesperada (status %1).").arg(status);
}

// The pointer stays valid only while this exception object lives and its cached text is unchanged.
const char* ApiError::what() const noexcept { return m_what.c_str(); }

NfseTimeoutException::NfseTimeoutException(int seconds)
    : ApiError(Kind::Timeout, QStringLiteral("O envio da NFS-e excedeu %1 segundos.").arg(seconds))
{
}
