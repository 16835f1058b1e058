#pragma once

#include "app/models/sale_item.h"
#include "app/models/sale_payment.h"
#include "platform/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// A posted sale as the back-end returns it, with its fiscal documents, item lines and payments.
struct Sale {
    std::optional<qint64> id;
    std::optional<qint64> customerId;
    std::optional<qint64> createdById;
    std::optional<qint64> canceledById;
    std::optional<qint64> cashierId; // the cash register run that took the sale
    std::optional<qint64> invoiceNumber;
    std::optional<qint64> invoiceSeries;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> emissionAt; // fiscal document emitted at
    std::optional<QDateTime> canceledAt;
    std::optional<QDateTime> nfseIssuedAt;
    std::optional<QString> status; // "DONE", "CANCELED"
    std::optional<QString> customerName;
    std::optional<QString> customerFederalTaxId;
    std::optional<QString> customerPhone;
    std::optional<QString> professionalName;
    std::optional<QString> chargedName; // the operator who charged it
    std::optional<QString> authorizationXml;
    std::optional<QString> accessKey;
    std::optional<QString> reason; // cancellation reason
    std::optional<QString> cancelXml;
    std::optional<QString> authorizationProtocol;
    std::optional<QString> nfseRps;
    std::optional<QString> nfseUrl;
    std::optional<QString> nfseNumber;
    std::optional<QString> nfseSeries;
    std::optional<QString> nfseProtocol;
    std::optional<QString> qrcodeUrl;
    double total = 0.0;
    double discount = 0.0;
    std::vector<SaleItem> saleItems;
    std::vector<SalePayment> salePayments;

    static Sale fromJson(const Json& j);
    Json toJson() const;

    // Whether any line is a product (combos and services do not count); decides the NFC-e.
    bool hasProducts() const;
    // Whether any line is a service and the customer is known with a non-blank tax id; decides the NFS-e.
    bool hasServiceWithValidCustomerTaxId() const;

    // Marks the sale canceled here (reason, now, an empty cancellation XML) and starts writing that XML to
    // "cancel_sale_<id>_cfe.xml" without waiting; a failed write goes to the uncaught-error handler.
    // Sends nothing: the caller sends the cancellation to the back-end.
    void cancel(const QString& cancelReason);
    QString cancelFileName() const;
};

std::vector<Sale> salesFromJsonArray(const Json& list);
