#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// How a customer came to the business.
struct Channel {
    std::optional<qint64> id;
    std::optional<QString> name;

    static Channel fromJson(const Json& object);
    Json toJson() const;
};

std::vector<Channel> channelsFromJsonArray(const Json& list);
