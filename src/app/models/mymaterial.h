/*
 * Declares a supply record with its stock figures, all optional, and the functions that convert it
 * from and to JSON.
 */
#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// A supply the business uses, with its stock.
struct Mymaterial {
    std::optional<qint64> id;
    std::optional<qint64> available;
    std::optional<qint64> minimumQuantity;
    std::optional<QString> name;

    static Mymaterial fromJson(const Json& object);
    Json toJson() const;
};

std::vector<Mymaterial> mymaterialsFromJsonArray(const Json& list);
