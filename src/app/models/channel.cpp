/*
 * Maps a channel to and from JSON; the id and name are independent optionals, so a record may
 * carry either one without the other.
 */
#include "app/models/channel.h"

Channel Channel::fromJson(const Json& object)
{
    json::requireObject(object, "canal");
    Channel record;
    record.id = json::optInt(object, "id");
    record.name = json::optString(object, "name");
    return record;
}

Json Channel::toJson() const
{
    Json out = Json::object();
    out["id"] = json::opt(id);
    out["name"] = json::optStr(name);
    return out;
}

std::vector<Channel> channelsFromJsonArray(const Json& list) { return json::readList(list, Channel::fromJson); }
