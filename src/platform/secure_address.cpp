/*
 * Tells from the scheme and host alone whether a URL would send plain HTTP to another machine; no
 * name is looked up.
 */
#include "platform/secure_address.h"

#include <QHostAddress>

bool isClearTextRemote(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return false;
    return !QHostAddress(host).isLoopback();
}

QString httpsRequiredText(const QString& address)
{
    return QStringLiteral("O endereço %1 deve usar HTTPS.").arg(address);
}
