/*
 * Moves supplies between JSON and Supply, one at a time or as a list read through fromJson. All
 * four values are optional, and no comparison of the stock with the minimum quantity is made here.
 */
#include "app/models/supply.h"

Supply Supply::fromJson(const Json& object)
{
    json::requireObject(object, "insumo");
    Supply m;
    m.id = json::optInt(object, "id");
    m.available = json::optInt(object, "available");
    m.minimumQuantity = json::optInt(object, "minimum_quantity");
    m.name = json::optString(object, "name");
    return m;
}

Json Supply::toJson() const
{
    Json out = Json::object();
    out["id"] = json::opt(id);
    out["name"] = json::optStr(name);
    out["available"] = json::opt(available);
    out["minimum_quantity"] = json::opt(minimumQuantity);
    return out;
}

std::vector<Supply> suppliesFromJsonArray(const Json& list) { return json::readList(list, Supply::fromJson); }
