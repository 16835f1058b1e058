#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// One item line of a posted sale.
struct SaleItem {
    std::optional<qint64> id;
    std::optional<qint64> quantity;
    std::optional<qint64> itemId;
    std::optional<qint64> usedPoints;
    std::optional<QString> itemType; // "Product", "Service", "Combo"
    std::optional<QString> itemName;
    std::optional<QString> discountReason;
    double amount = 0.0; // unit price
    double discount = 0.0;

    static SaleItem fromJson(const Json& j);
    Json toJson() const;
};

std::vector<SaleItem> saleItemsFromJsonArray(const Json& list);
