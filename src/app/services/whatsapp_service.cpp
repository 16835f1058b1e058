/*
 * Turns a message and an optional phone into a web link and opens it, or shows an error card when
 * the configured host cannot be used. A phone that is not blank selects the chat host, anything
 * else the share host. An empty QUrl from link is the sign of an unusable host; send then repeats
 * the same choice to name the right setting.
 */
#include "app/services/whatsapp_service.h"

#include "app/services/error_dialog_service.h"
#include "platform/app_settings.h"
#include "platform/ui/open_url.h"

namespace {

// Only a secure web address counts as a messaging host.
bool shareHostUsable(const QString& host)
{
    // A host typed without its scheme fails here, and so does one with user info.
    const QUrl url(host, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() && url.userInfo().isEmpty();
}

bool toChat(const std::optional<QString>& phone) { return phone && !phone->trimmed().isEmpty(); }

// The operator is told why nothing opens, and whoever installs the app where to set the address.
void reportUnusableHost(bool chat, const QString& host)
{
    const QString message = host.isEmpty()
        ? QStringLiteral("O endereço do serviço de mensagens não está configurado neste computador.")
        : QStringLiteral("O endereço do serviço de mensagens não é um endereço https:// válido.");
    const QString details = chat
        ? QStringLiteral("Endereço das conversas: opção --chat-host, variável BRISANEL_CHAT_HOST ou chave chatHost "
                         "do settings.ini.")
        : QStringLiteral("Endereço de compartilhamento: opção --share-host, variável BRISANEL_SHARE_HOST ou chave "
                         "shareHost do settings.ini.");
    ErrorDialogService::show(message, QStringLiteral("Compartilhamento indisponível"), details);
}

} // namespace

// Characters such as "&", "#" and line breaks are escaped, so they cannot cut the text parameter
// short; a line break becomes %0A.
QByteArray WhatsappService::encodeMessage(const QString& message)
{
    // toPercentEncoding keeps "-._~" and the letters and digits; the marks a URI component also keeps are added.
    return QUrl::toPercentEncoding(message, QByteArrayLiteral("!*'()"));
}

QUrl WhatsappService::link(const QString& message, const std::optional<QString>& phone)
{
    const AppSettings& settings = AppSettings::current();
    QString path;
    QString host;
    if (toChat(phone)) {
        host = settings.chatHost;
        path = QStringLiteral("/");
        // Only the digits 0 to 9 are kept: "+55 (11) 9-8" gives the path "/551198".
        for (QChar c : *phone) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                path += c;
        }
    } else {
        host = settings.shareHost;
        path = QStringLiteral("/send");
    }
    if (!shareHostUsable(host))
        return QUrl();
    // The message is already percent-encoded, so the whole is parsed as encoded bytes and its
    // escapes are not escaped a second time.
    return QUrl::fromEncoded(
        host.toUtf8() + path.toUtf8() + QByteArrayLiteral("?text=") + encodeMessage(message), QUrl::StrictMode);
}

QCoro::Task<void> WhatsappService::send(QString message, std::optional<QString> phone)
{
    const QUrl url = link(message, phone);
    if (url.isValid() && !url.isEmpty()) {
        OpenUrl::open(url);
        co_return;
    }
    const bool chat = toChat(phone);
    reportUnusableHost(chat, chat ? AppSettings::current().chatHost : AppSettings::current().shareHost);
    co_return;
}
