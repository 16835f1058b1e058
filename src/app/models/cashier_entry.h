#pragma once

#include "platform/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// An entry within one cash register run.
struct CashierEntry {
    std::optional<qint64> id;
    std::optional<qint64> saleId;
    std::optional<double> amount;
    std::optional<QString> category;
    std::optional<QString> paymentMethod;
    std::optional<QString> charged; // who charged it
    std::optional<QString> note;
    std::optional<QString> operation; // "C" money in, "D" money out
    std::optional<bool> isSale; // set only by the texts "true" and "false"
    std::optional<bool> canDelete; // likewise
    QDateTime createdAt;

    static CashierEntry fromJson(const Json& j);
    Json toJson() const;
};

std::vector<CashierEntry> cashierEntriesFromJsonArray(const Json& list);
