#pragma once

#include "app/models/fiscal_fields.h"
#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// A service of the catalogue, as the service picker lists it.
struct Service : FiscalFields {
    std::optional<qint64> id;
    std::optional<qint64> available; // integer only
    std::optional<qint64> courtesyId;
    std::optional<QString> name;
    std::optional<QString> amount; // price, text only
    std::optional<QString> originId;
    std::optional<QString> photoUrl;

    static Service fromJson(const Json& object);
    Json toJson() const;
};

std::vector<Service> servicesFromJsonArray(const Json& list);
