#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// An employee of the unit: professional, operator or another profile.
struct Professional {
    std::optional<qint64> id;
    std::optional<QString> name;
    // The pickers of professionals keep only "PROFESSIONAL".
    std::optional<QString> profile;
    std::optional<QString> avatarUrl;
    std::optional<QString> email;
    // The operator picker signs the operator in with it.
    std::optional<QString> username;

    static Professional fromJson(const Json& object);
    // The stored form of the "professionals" list.
    Json toJson() const;
};

std::vector<Professional> professionalsFromJsonArray(const Json& list);
