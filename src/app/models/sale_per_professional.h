/*
 * Declares a report row whose figures are optional, so a missing one stays distinct from zero,
 * while the payments remain raw JSON and pass from fromJson to toJson untouched.
 */
#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// One row of the sales-per-professional report.
struct SalePerProfessional {
    std::optional<qint64> salesCount;
    std::optional<double> servicesTotal;
    std::optional<double> productsTotal;
    std::optional<double> productsServicesTotal;
    std::optional<QString> professionalName;
    Json payments = Json::array(); // per payment method, as sent

    static SalePerProfessional fromJson(const Json& j);
    Json toJson() const;
};

std::vector<SalePerProfessional> salesPerProfessionalFromJsonArray(const Json& list);
