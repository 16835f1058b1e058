#pragma once

#include "app/models/sale.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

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
