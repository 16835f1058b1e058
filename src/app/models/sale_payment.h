#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// One payment of a posted sale.
struct SalePayment {
    qint64 id = 0;
    qint64 parcels = 0; // installments
    double amount = 0.0;
    std::optional<QString> paymentMethodId;
    QString paymentMethodName;
    QString nsu; // card transaction number

    static SalePayment fromJson(const Json& j);
    Json toJson() const;
};

std::vector<SalePayment> salePaymentsFromJsonArray(const Json& list);
