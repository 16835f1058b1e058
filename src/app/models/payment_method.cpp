/*
 * Converts payment methods between JSON and the struct, with id and name both optional. The list
 * reader applies the single-record reader, so a list gets the same checks.
 */
#include "app/models/payment_method.h"

PaymentMethod PaymentMethod::fromJson(const Json& object)
{
    json::requireObject(object, "forma de pagamento");
    PaymentMethod record;
    record.id = json::optInt(object, "id");
    record.name = json::optString(object, "name");
    return record;
}

Json PaymentMethod::toJson() const
{
    Json out = Json::object();
    out["id"] = json::opt(id);
    out["name"] = json::optStr(name);
    return out;
}

std::vector<PaymentMethod> paymentMethodsFromJsonArray(const Json& list)
{
    return json::readList(list, PaymentMethod::fromJson);
}
