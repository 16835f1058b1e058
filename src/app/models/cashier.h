#pragma once

#include "platform/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One run of a cash register, from its opening to its closing, as listed.
struct Cashier {
    std::optional<qint64> id;
    QDateTime createdAt; // opened at
    QDateTime updatedAt;
    std::optional<QString> startAmount; // amounts as sent, texts
    std::optional<QString> totalAmount;
    std::optional<QString> openedByName;
    std::optional<QString> closedByName; // absent while the run is open
    std::optional<QString> endAmount;

    static Cashier fromJson(const Json& j);
    Json toJson() const;
};

std::vector<Cashier> cashiersFromJsonArray(const Json& list);
