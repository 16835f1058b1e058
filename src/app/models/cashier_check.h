#pragma once

#include "platform/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// Which register is open now, with its entries and sales.
struct CashierCheck {
    std::optional<qint64> cashier; // -1 when none is open
    std::optional<QDateTime> createdAt;
    std::optional<QString> result;
    std::optional<QString> startAmount;
    std::vector<Json> entries; // objects
    std::vector<Json> sales; // objects in the form Sale reads

    static CashierCheck fromJson(const Json& j);
    Json toJson() const;
};
