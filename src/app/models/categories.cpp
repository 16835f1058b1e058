/*
 * Maps a category to and from JSON; the id and name are both read as required, so toJson writes
 * them without any handling for absent values.
 */
#include "app/models/categories.h"

Categorie Categorie::fromJson(const Json& object)
{
    json::requireObject(object, "categoria");
    Categorie c;
    c.id = json::reqInt(object, "id");
    c.name = json::reqString(object, "name");
    return c;
}

Json Categorie::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["name"] = json::str(name);
    return out;
}

std::vector<Categorie> categoriesFromJsonArray(const Json& list) { return json::readList(list, Categorie::fromJson); }
