#include "services/api_error.h"

#include <QStringList>

namespace {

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
    return QString::fromStdString(value.dump());
}

} // namespace

ApiError::ApiError(Kind kind, QString text, int status)
    : m_kind(kind)
    , m_text(std::move(text))
    , m_status(status)
{
    m_what = displayText().toStdString();
}

ApiError ApiError::backendValue(Json value, int status)
{
    ApiError error(Kind::BackendValue, QString(), status);
    error.m_value = std::move(value);
    error.m_what = error.displayText().toStdString();
    return error;
}

ApiError ApiError::transport(QNetworkReply::NetworkError code, QString text)
{
    ApiError error(Kind::Transport, std::move(text));
    error.m_networkError = code;
    return error;
}

QString ApiError::displayText() const
{
    switch (m_kind) {
    case Kind::BackendValue:
        return jsonText(m_value);
    case Kind::Generic:
        return m_text.isEmpty() ? QStringLiteral("O servidor recusou a operação sem informar o motivo.") : m_text;
    case Kind::Parse:
        return QStringLiteral("Resposta inválida do servidor: %1").arg(m_text);
    case Kind::Type:
        return QStringLiteral("Resposta do servidor em formato inesperado: %1").arg(m_text);
    case Kind::Transport:
        return QStringLiteral("Falha de comunicação com o servidor: %1").arg(m_text);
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
    return m_text;
}

const char* ApiError::what() const noexcept { return m_what.c_str(); }

NfseTimeoutException::NfseTimeoutException(int seconds)
    : ApiError(Kind::Timeout, QStringLiteral("O envio da NFS-e excedeu %1 segundos.").arg(seconds))
{
}
