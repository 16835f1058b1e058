/*
 * Writes the message that carries a sale's fiscal document and passes it on with the customer's
 * phone. Both share calls take the same path: await the phone lookup, build the text, then await
 * the messaging service. A customer without a phone is not a failure, since the message then goes
 * on without a recipient.
 */
#include "app/services/sale_whatsapp_share_service.h"

#include "app/services/whatsapp_service.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "services/api_service.h"

#include <QStringList>
#include <QUrl>

namespace {

QString shareGreeting(const Sale& sale)
{
    // A missing name and one made of spaces both give "Olá! 👋", while "Ana" gives "Olá, Ana! 👋".
    // Trimming serves the test only; the name goes in as stored.
    const QString name = sale.customerName.value_or(QString());
    return (name.trimmed().isEmpty() ? QStringLiteral("Olá!") : QStringLiteral("Olá, ") + name + QStringLiteral("!"))
        + QStringLiteral(" 👋");
}

QStringList shareHead(const Sale& sale)
{
    // The empty entries become blank lines when the callers join the list with line breaks.
    return {shareGreeting(sale), QString(), QStringLiteral("Obrigado(a) por comprar com a unidade!"), QString(),
        QStringLiteral("Venda: ") + (sale.id ? QString::number(*sale.id) : QString())};
}

} // namespace

QString SaleWhatsappShareService::formatDateTime(const std::optional<QDateTime>& moment)
{
    // An invalid moment counts as none, so it too falls back to the clock.
    return Format::dateTime(moment && moment->isValid() ? *moment : Clock::now());
}

QString SaleWhatsappShareService::webLinkOrEmpty(const std::optional<QString>& link)
{
    if (!link || link->isEmpty())
        return QString();
    // Strict parsing refuses what the tolerant mode would repair, and a link with user info before
    // its host is dropped. QUrl lowercases the scheme, so "HTTPS" passes. The text returned is the
    // original, not the parsed form.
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
    // A phone stored as a JSON number is written out by dump, so 5511 becomes "5511". Punctuation
    // does no harm in either form, because WhatsappService::link keeps only the digits.
    if (phone->is_string())
        co_return QString::fromStdString(phone->get<std::string>());
    co_return QString::fromStdString(phone->dump());
}

// The sale is taken by value because the coroutine suspends during the lookup and reads it again
// afterwards; a reference could dangle by then.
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
