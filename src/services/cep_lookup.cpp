/*
 * Checks a postal code, then fetches its address object from the configured host. Both refusals
 * are raised inside the coroutine, so the caller meets them when it awaits the task, as it does a
 * failed request.
 */
#include "services/cep_lookup.h"

#include "platform/app_settings.h"
#include "services/api_core.h"

#include <QRegularExpression>
#include <QUrl>

bool isCepText(const QString& cep)
{
    // The hyphen may stand only after the fifth digit: "01001000" and "01001-000" match,
    // "0100-1000" does not.
    static const QRegularExpression form(QStringLiteral(R"(^[0-9]{5}-?[0-9]{3}$)"));
    return form.match(cep).hasMatch();
}

namespace {

ApiRequest cepRequest(const QString& cep)
{
    // Digits and the hyphen pass through the encoding unchanged, so "01001-000" gives
    // /ws/01001-000/json/.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(cep));
    return ApiRequest::get(QStringLiteral("/ws/") + segment + QStringLiteral("/json/"));
}

} // namespace

QCoro::Task<Json> lookUpCep(QString cep)
{
    if (!isCepText(cep))
        throw ApiError(ApiError::Kind::InvalidInput, QStringLiteral("CEP inválido: informe os 8 dígitos."));
    const QString host = AppSettings::current().cepHost;
    if (host.isEmpty())
        throw ApiError(ApiError::Kind::NotConfigured,
            QStringLiteral("O endereço do serviço de CEP não está configurado neste computador."));

    const ApiReply reply = co_await ApiCore::sendTo(host, cepRequest(cep), Headers());
    // Any status but 200 is an error, other 2xx included. The fields of a 200 body are not looked
    // at here.
    if (reply.status != 200)
        throw ApiError(ApiError::Kind::FixedText, QStringLiteral("Erro ao buscar CEP"), reply.status);
    co_return ApiCore::wholeObject(reply.json());
}
