#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// A credit-card brand offered in the card details dialog.
struct CardBrand {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> imageUrl;

    static CardBrand fromJson(const Json& object);
    Json toJson() const;
};

std::vector<CardBrand> cardBrandsFromJsonArray(const Json& list);
