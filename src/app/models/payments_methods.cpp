/*
 * Converts Payment records to and from JSON under the same two keys PaymentMethod uses, "id" and
 * "name"; the list reader relies on Payment::fromJson for its elements.
 */
#include "app/models/payments_methods.h"

Payment Payment::fromJson(const Json& object)
{
    json::requireObject(object, "forma de pagamento");
    Payment record;
    record.id = json::optInt(object, "id");
    record.name = json::optString(object, "name");
    return record;
}

Json Payment::toJson() const
{
    Json out = Json::object();
    out["id"] = json::opt(id);
    out["name"] = json::optStr(name);
    return out;
}

std::vector<Payment> paymentFromJsonArray(const Json& list) { return json::readList(list, Payment::fromJson); }
