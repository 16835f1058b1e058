#pragma once

#include "app/models/sale.h"

#include <QDateTime>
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

// Shares a sale's fiscal document with its customer through the messaging service.
class SaleWhatsappShareService {
public:
    // A failed customer lookup throws (it ends in the global error dialog) and opens nothing.
    static QCoro::Task<void> shareNfce(Sale sale);
    static QCoro::Task<void> shareNfse(Sale sale);

    static QString buildMessage(const Sale& sale);
    static QString buildNfseMessage(const Sale& sale);
    // "dd/MM/yyyy HH:mm" in local time; the present moment when nothing is given.
    static QString formatDateTime(const std::optional<QDateTime>& moment);
    // The link as it may enter a message: only http(s) with a host, else "".
    static QString webLinkOrEmpty(const std::optional<QString>& link);

private:
    static QCoro::Task<std::optional<QString>> customerPhone(Sale sale);
};
