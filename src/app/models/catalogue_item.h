#pragma once

#include "app/models/fiscal_fields.h"
#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// An entry of the unified catalogue: a product, a service or a combo of items.
struct CatalogueItem : FiscalFields {
    std::optional<qint64> id;
    // The item that stands for this one when it is given as a courtesy.
    std::optional<qint64> courtesyId;
    // Sent as numeric text, integer or real; held as a real.
    std::optional<double> available;
    std::optional<QString> name;
    std::optional<QString> originId;
    // The unit price as text: a real sent by the back-end becomes its shortest text ("10.0").
    std::optional<QString> amount;
    std::optional<QString> photoUrl;
    std::optional<QString> itemType; // "Product", "Service" or "Combo"
    // A combo's component objects as sent; absent when the key is missing or null.
    std::optional<std::vector<Json>> items;

    static CatalogueItem fromJson(const Json& object);
    Json toJson() const;
};

std::vector<CatalogueItem> catalogueItemsFromJsonArray(const Json& list);
