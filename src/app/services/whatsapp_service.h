#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

// Opens the messaging service's link with a pre-filled text. Both hosts are settings (https only); unset or not
// https, nothing opens and an error card says which setting is missing.
class WhatsappService {
public:
    // A chat link to the phone's digits when a non-blank phone is given, else a share link.
    static QCoro::Task<void> send(QString message, std::optional<QString> phone);
    // The link send() opens; an empty URL when its host is not set or not an https address.
    static QUrl link(const QString& message, const std::optional<QString>& phone);
    // The message as one URI component: letters, digits and - _ . ! ~ * ' ( ) stay, the rest is UTF-8 %XX.
    static QByteArray encodeMessage(const QString& message);
};
