/*
 * Maps a service to and from JSON with its fiscal values spelled out key by key. The six fiscal
 * fields, like the rest, are optional, and the list reader builds its entries through fromJson. A
 * field added to one direction has to be added to the other, or it is lost when a service is read
 * and written again.
 */
#include "app/models/services.h"

Service Service::fromJson(const Json& object)
{
    json::requireObject(object, "serviço");
    Service s;
    s.id = json::optInt(object, "id");
    s.available = json::optInt(object, "available");
    s.courtesyId = json::optInt(object, "courtesy_id");
    s.name = json::optString(object, "name");
    s.amount = json::optString(object, "amount");
    s.originId = json::optString(object, "origin_id");
    s.photoUrl = json::optString(object, "photo_url");
    // These ids are read as text, unlike id and courtesy_id, which are integers.
    s.cfop = json::optString(object, "cfop");
    s.ncm = json::optString(object, "ncm");
    s.csosnId = json::optString(object, "csosn_id");
    s.pisId = json::optString(object, "pis_id");
    s.cofinsId = json::optString(object, "cofins_id");
    s.measurementId = json::optString(object, "measurement_id");
    return s;
}

Json Service::toJson() const
{
    Json out = Json::object();
    out["id"] = json::opt(id);
    out["available"] = json::opt(available);
    out["name"] = json::optStr(name);
    out["amount"] = json::optStr(amount);
    out["origin_id"] = json::optStr(originId);
    out["photo_url"] = json::optStr(photoUrl);
    out["ncm"] = json::optStr(ncm);
    out["cfop"] = json::optStr(cfop);
    out["measurement_id"] = json::optStr(measurementId);
    out["csosn_id"] = json::optStr(csosnId);
    out["pis_id"] = json::optStr(pisId);
    out["cofins_id"] = json::optStr(cofinsId);
    out["courtesy_id"] = json::opt(courtesyId);
    return out;
}

std::vector<Service> servicesFromJsonArray(const Json& list) { return json::readList(list, Service::fromJson); }
