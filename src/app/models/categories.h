#pragma once

#include "platform/json.h"

#include <QString>

#include <vector>

// A category of financial entry; both fields are required.
struct Categorie {
    qint64 id = 0;
    QString name;

    static Categorie fromJson(const Json& object);
    Json toJson() const;
};

std::vector<Categorie> categoriesFromJsonArray(const Json& list);
