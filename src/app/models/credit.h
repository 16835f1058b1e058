#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// A credit-card brand offered in the card details dialog.
struct Credit {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> imageUrl;

    static Credit fromJson(const Json& object);
    Json toJson() const;
};

std::vector<Credit> creditFromJsonArray(const Json& list);
