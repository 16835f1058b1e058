#pragma once

#include "app/models/fiscal_fields.h"
#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// A product with its stock, for the products page and the stock adjustment.
struct Product : FiscalFields {
    std::optional<qint64> id;
    // Sent as text; absent when that text is not a whole number.
    std::optional<qint64> originId;
    std::optional<QString> name;
    std::optional<QString> amount; // unit price, text only
    QString photoUrl; // empty when not sent
    // Sent as numeric text, integer or real; held as a real.
    std::optional<double> available;

    static Product fromJson(const Json& object);
    Json toJson() const;
};

std::vector<Product> productsFromJsonArray(const Json& list);
