#pragma once

#include "platform/json.h"

#include <optional>

// The whole items-per-professional report; the report screen reads the lists' elements.
struct ItemPerProfessional {
    std::optional<qint64> total;
    Json professionals = Json::array();
    Json items = Json::array();
    Json professionalsTotal = Json::array();

    static ItemPerProfessional fromJson(const Json& j);
    Json toJson() const;
};
