#pragma once

#include "platform/json.h"

#include <QString>

#include <vector>

// A category of financial entry; both fields are required.
struct Category {
    qint64 id = 0;
    QString name;

    static Category fromJson(const Json& object);
    Json toJson() const;
};

std::vector<Category> categoriesFromJsonArray(const Json& list);
