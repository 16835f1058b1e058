/*
 * Converts the report to and from JSON, keeping its three lists as raw JSON whose elements are not
 * checked here. The lists are required, so a missing one fails the read; the total may be absent.
 */
#include "app/models/item_per_professional.h"

ItemPerProfessional ItemPerProfessional::fromJson(const Json& j)
{
    json::requireObject(j, "itens por profissional");
    ItemPerProfessional r;
    r.total = json::optInt(j, "total");
    r.professionals = json::required(json::optArray(j, "professionals"), "professionals");
    r.items = json::required(json::optArray(j, "items"), "items");
    r.professionalsTotal = json::required(json::optArray(j, "professionals_total"), "professionals_total");
    return r;
}

Json ItemPerProfessional::toJson() const
{
    Json j = Json::object();
    j["total"] = json::opt(total);
    j["professionals"] = professionals;
    j["items"] = items;
    j["professionals_total"] = professionalsTotal;
    return j;
}
