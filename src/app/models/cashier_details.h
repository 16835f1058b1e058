#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// A register's detail.
struct CashierDetails {
    std::optional<QString> debits; // expenses
    std::optional<QString> complements;
    std::optional<QString> pickups;
    std::vector<Json> cashier {Json::object()}; // the register's object, the only element
    std::vector<Json> paymentMethods; // objects with "name" and "amount"

    CashierDetails() = default;
    CashierDetails(std::vector<Json> cashier, std::optional<QString> debits, std::optional<QString> complements,
        std::optional<QString> pickups, std::vector<Json> paymentMethods);

    static CashierDetails fromJson(const Json& j);
    Json toJson() const;
};
