/*
 * Maps a catalogue service to and from JSON. Its own fields are handled here, while the inherited
 * fiscal ones go through readFiscal and writeFiscal, so a change to those belongs in FiscalFields.
 * The list reader uses the same fromJson.
 */
#include "app/models/service.h"

Service Service::fromJson(const Json& object)
{
    json::requireObject(object, "serviço");
    Service s;
    s.id = json::optInt(object, "id");
    s.available = json::optInt(object, "available");
    s.courtesyId = json::optInt(object, "courtesy_id");
    s.name = json::optString(object, "name");
    // The price stays text and is written back as text; nothing here parses or rounds it.
    s.amount = json::optString(object, "amount");
    s.originId = json::optString(object, "origin_id");
    s.photoUrl = json::optString(object, "photo_url");
    s.readFiscal(object);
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
    writeFiscal(out);
    out["courtesy_id"] = json::opt(courtesyId);
    return out;
}

std::vector<Service> servicesFromJsonArray(const Json& list) { return json::readList(list, Service::fromJson); }
