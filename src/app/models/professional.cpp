/*
 * Converts employee records between JSON and the struct. The input must be an object, but its
 * fields are all read as optional, so a missing key leaves that field absent instead of failing
 * the read. The list reader runs the same single-record reader over the list.
 */
#include "app/models/professional.h"

Professional Professional::fromJson(const Json& object)
{
    json::requireObject(object, "profissional");
    Professional p;
    p.id = json::optInt(object, "id");
    p.name = json::optString(object, "name");
    p.profile = json::optString(object, "profile");
    p.avatarUrl = json::optString(object, "avatar_url");
    p.email = json::optString(object, "email");
    p.username = json::optString(object, "username");
    return p;
}

Json Professional::toJson() const
{
    Json out = Json::object();
    out["id"] = json::opt(id);
    out["name"] = json::optStr(name);
    out["profile"] = json::optStr(profile);
    out["avatar_url"] = json::optStr(avatarUrl);
    out["email"] = json::optStr(email);
    out["username"] = json::optStr(username);
    return out;
}

std::vector<Professional> professionalsFromJsonArray(const Json& list)
{
    return json::readList(list, Professional::fromJson);
}
