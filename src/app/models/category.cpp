/*
 * Maps a category to and from JSON through the required readers, so the default id of 0 does not
 * stand in for a missing one.
 */
#include "app/models/category.h"

Category Category::fromJson(const Json& object)
{
    json::requireObject(object, "categoria");
    Category c;
    c.id = json::reqInt(object, "id");
    c.name = json::reqString(object, "name");
    return c;
}

Json Category::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["name"] = json::str(name);
    return out;
}

std::vector<Category> categoriesFromJsonArray(const Json& list) { return json::readList(list, Category::fromJson); }
