#pragma once

#include "app/models/sale.h"
#include "platform/cents.h"
#include "platform/json.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <vector>

// One page of the sales list, with the size of the whole list.
struct PageOfSales {
    std::vector<Sale> sales;
    qint64 salesLength = 0;
};

// Posted sales and their fiscal documents.
class SaleOperations {
public:
    // professionalId and operatorId filter the list; none sends the key with an empty value. At most perPage sales
    // are kept, however many the reply holds (every one is still checked).
    static QCoro::Task<PageOfSales> getPageOfSales(
        QDateTime date, std::optional<qint64> professionalId, std::optional<qint64> operatorId, int page, int perPage);
    static QCoro::Task<Sale> getSale(qint64 saleId);
    // As getSale, but a refusal raises the text of the reply's "messages".
    static QCoro::Task<Sale> saleShow(qint64 saleId);

    // `items` are the sale rows of the counter and `payments` the payment objects of the payment dialog.
    // A 200 is a posted sale: its id when the reply names one (also stored under "idXML"), else none. Only a
    // refusal or a transport failure raises.
    static QCoro::Task<std::optional<qint64>> postSales(std::optional<qint64> customerId,
        std::optional<qint64> cashierId, qint64 professionalId, QString version, qint64 operatorId,
        std::vector<Json> items, Cents total, Cents subtotal, Cents discount, std::vector<Json> payments,
        bool resetDesign);

    // Sends the sale's reason, cancellation time and XML as they are held; a refusal raises ApiError::Kind::False.
    static QCoro::Task<bool> cancelSale(Sale sale, QString reason);

    // Waits at most nfseTimeLimit() for the whole reply, then raises NfseTimeoutException.
    static QCoro::Task<Json> sendNfse(qint64 saleId);
    static QCoro::Task<Json> sendDanfe(qint64 saleId);
    static QCoro::Task<bool> sendEmailNFE(qint64 saleId, QString email);

    static std::chrono::milliseconds nfseTimeLimit();
    // Tests shorten the limit so they need not wait eight minutes.
    static void setNfseTimeLimit(std::chrono::milliseconds limit);
};
