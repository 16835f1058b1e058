#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// A register's position: what came in and went out, the closing value and the totals per payment method.
struct CashierPosition {
    std::optional<qint64> id;
    std::optional<double> startAmount;
    std::optional<double> outgoing; // expenses
    std::optional<double> pickups; // withdrawals
    std::optional<double> complements; // top-ups
    std::optional<double> total; // sales
    std::optional<double> closing;
    std::optional<QString> openedBy;
    std::vector<Json> payments; // objects with "payment_method" and "total"

    static CashierPosition fromJson(const Json& j);
    Json toJson() const;
};
