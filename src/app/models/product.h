#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// A product with its stock, for the products page and the stock adjustment.
struct Product {
    std::optional<qint64> id;
    // Sent as text; absent when that text is not a whole number.
    std::optional<qint64> originId;
    std::optional<QString> name;
    std::optional<QString> amount; // unit price, text only
    QString photoUrl; // empty when not sent
    std::optional<QString> cfop;
    std::optional<QString> ncm;
    std::optional<QString> csosnId;
    std::optional<QString> pisId;
    std::optional<QString> cofinsId;
    std::optional<QString> measurementId;
    // Sent as numeric text, integer or real; held as a real.
    std::optional<double> available;

    static Product fromJson(const Json& object);
    Json toJson() const;
};

std::vector<Product> productsFromJsonArray(const Json& list);
