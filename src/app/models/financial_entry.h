#pragma once

#include "platform/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// A financial entry of a day ("lançamento").
struct FinancialEntry {
    std::optional<qint64> id;
    std::optional<qint64> unitId;
    std::optional<qint64> categoryId;
    std::optional<qint64> createdById;
    std::optional<qint64> cashierId;
    std::optional<qint64> paymentMethodId;
    std::optional<qint64> relatableId;
    std::optional<double> amount; // none as well when the text does not read as a number
    std::optional<QString> note;
    std::optional<QString> status;
    std::optional<QString> relatableType;
    std::optional<QString> operation; // "C" money in, "D" money out
    std::optional<QString> paymentMethodName;
    std::optional<QString> createdByName;
    QDateTime createdAt;
    QDateTime updatedAt;
    QDateTime dueDate; // start of the local day
    std::optional<QDateTime> deletedAt;

    static FinancialEntry fromJson(const Json& j);
    Json toJson() const;
};

std::vector<FinancialEntry> entriesFromJsonArray(const Json& list);
