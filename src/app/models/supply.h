#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// A supply the business uses, with its stock.
struct Supply {
    std::optional<qint64> id;
    std::optional<qint64> available;
    std::optional<qint64> minimumQuantity;
    std::optional<QString> name;

    static Supply fromJson(const Json& object);
    Json toJson() const;
};

std::vector<Supply> suppliesFromJsonArray(const Json& list);
