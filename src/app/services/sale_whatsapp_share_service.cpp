#include "app/services/sale_whatsapp_share_service.h"

#include "app/services/error_dialog_service.h"
#include "platform/app_settings.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "platform/ui/open_url.h"
#include "services/api_service.h"

#include <QStringList>

namespace {

// Only a secure web address counts as a messaging host.
bool shareHostUsable(const QString& host)
{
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

QString shareGreeting(const Sale& sale)
{
    const QString name = sale.customerName.value_or(QString());
    return (name.trimmed().isEmpty() ? QStringLiteral("Olá!") : QStringLiteral("Olá, ") + name + QStringLiteral("!"))
        + QStringLiteral(" 👋");
}

QStringList shareHead(const Sale& sale)
{
    return {shareGreeting(sale), QString(), QStringLiteral("Obrigado(a) por comprar com a unidade!"), QString(),
        QStringLiteral("Venda: ") + (sale.id ? QString::number(*sale.id) : QString())};
}

} // namespace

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

QString SaleWhatsappShareService::formatDateTime(const std::optional<QDateTime>& moment)
{
    return Format::dateTime(moment && moment->isValid() ? *moment : Clock::now());
}

QString SaleWhatsappShareService::webLinkOrEmpty(const std::optional<QString>& link)
{
    if (!link || link->isEmpty())
        return QString();
    const QUrl url(*link, QUrl::StrictMode);
    const bool web = url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        && !url.host().isEmpty() && url.userInfo().isEmpty();
    return web ? *link : QString();
}

QString SaleWhatsappShareService::buildMessage(const Sale& sale)
{
    QStringList lines = shareHead(sale);
    lines << QStringLiteral("Data: ") + formatDateTime(sale.createdAt)
          << QStringLiteral("Total: R$ ") + Format::moneyWithoutSymbol(sale.total) << QString()
          << QStringLiteral("Acesse seu cupom fiscal:") << webLinkOrEmpty(sale.qrcodeUrl);
    return lines.join(QLatin1Char('\n'));
}

QString SaleWhatsappShareService::buildNfseMessage(const Sale& sale)
{
    QStringList lines = shareHead(sale);
    lines << QStringLiteral("Data: ") + formatDateTime(sale.nfseIssuedAt)
          << QStringLiteral("Valor: R$ ") + Format::moneyWithoutSymbol(sale.total) << QString()
          << QStringLiteral("NFS-e: ") + sale.nfseNumber.value_or(QString())
          << QStringLiteral("Série: ") + sale.nfseSeries.value_or(QString()) << QString()
          << QStringLiteral("Acesse sua NFS-e:") << webLinkOrEmpty(sale.nfseUrl);
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<std::optional<QString>> SaleWhatsappShareService::customerPhone(Sale sale)
{
    if (!sale.customerId)
        co_return std::nullopt;
    const Json customer = co_await ApiService::getCustomerById(*sale.customerId);
    if (!customer.is_object())
        co_return std::nullopt;
    const auto phone = customer.find("phone");
    if (phone == customer.end() || phone->is_null())
        co_return std::nullopt;
    if (phone->is_string())
        co_return QString::fromStdString(phone->get<std::string>());
    co_return QString::fromStdString(phone->dump());
}

QCoro::Task<void> SaleWhatsappShareService::shareNfce(Sale sale)
{
    const std::optional<QString> phone = co_await customerPhone(sale);
    co_await WhatsappService::send(buildMessage(sale), phone);
}

QCoro::Task<void> SaleWhatsappShareService::shareNfse(Sale sale)
{
    const std::optional<QString> phone = co_await customerPhone(sale);
    co_await WhatsappService::send(buildNfseMessage(sale), phone);
}
