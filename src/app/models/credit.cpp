/*
 * Maps a card brand to and from JSON with the same three keys in both directions; the image is
 * carried as its URL text and is not loaded here.
 */
#include "app/models/credit.h"

Credit Credit::fromJson(const Json& object)
{
    json::requireObject(object, "bandeira");
    Credit c;
    c.id = json::optInt(object, "id");
    c.name = json::optString(object, "name");
    c.imageUrl = json::optString(object, "image_url");
    return c;
}

Json Credit::toJson() const
{
    Json out = Json::object();
    out["id"] = json::opt(id);
    out["name"] = json::optStr(name);
    out["image_url"] = json::optStr(imageUrl);
    return out;
}

std::vector<Credit> creditFromJsonArray(const Json& list) { return json::readList(list, Credit::fromJson); }
