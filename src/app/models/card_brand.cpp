/*
 * Maps a card brand to and from JSON, with each field optional, so an object lacking all three
 * keys still gives a record. The list reader applies the same conversion to its elements.
 */
#include "app/models/card_brand.h"

CardBrand CardBrand::fromJson(const Json& object)
{
    json::requireObject(object, "bandeira");
    CardBrand c;
    c.id = json::optInt(object, "id");
    c.name = json::optString(object, "name");
    c.imageUrl = json::optString(object, "image_url");
    return c;
}

Json CardBrand::toJson() const
{
    Json out = Json::object();
    out["id"] = json::opt(id);
    out["name"] = json::optStr(name);
    out["image_url"] = json::optStr(imageUrl);
    return out;
}

std::vector<CardBrand> cardBrandsFromJsonArray(const Json& list) { return json::readList(list, CardBrand::fromJson); }
