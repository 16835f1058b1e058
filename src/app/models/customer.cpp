#include "app/models/customer.h"

Customer Customer::fromJson(const Json& object)
{
    json::requireObject(object, "cliente");
    Customer c;
    c.id = json::optInt(object, "id");
    c.number = json::optInt(object, "number");
    c.name = json::optString(object, "name");
    c.phone = json::optString(object, "phone");
    c.email = json::optString(object, "email");
    c.zip = json::optString(object, "zip");
    c.address = json::optString(object, "address");
    c.city = json::optString(object, "city");
    c.country = json::optString(object, "country");
    c.state = json::optString(object, "state");
    c.neighborhood = json::optString(object, "neirborhood");
    c.gender = json::optString(object, "gender");
    c.birthdate = json::optString(object, "birthdate");
    c.complement = json::optString(object, "complement");
    c.federalTaxId = json::optString(object, "federal_tax_id");
    c.channelId = json::optString(object, "channel_id");
    c.note = json::optString(object, "note");
    return c;
}

Json Customer::toJson() const
{
    Json out = Json::object();
    out["id"] = json::opt(id);
    out["name"] = json::optStr(name);
    out["phone"] = json::optStr(phone);
    out["email"] = json::optStr(email);
    out["zip"] = json::optStr(zip);
    out["address"] = json::optStr(address);
    out["number"] = json::opt(number);
    out["city"] = json::optStr(city);
    out["country"] = json::optStr(country);
    out["state"] = json::optStr(state);
    out["neirborhood"] = json::optStr(neighborhood);
    out["gender"] = json::optStr(gender);
    out["birthdate"] = json::optStr(birthdate);
    out["complement"] = json::optStr(complement);
    out["federal_tax_id"] = json::optStr(federalTaxId);
    out["channel_id"] = json::optStr(channelId);
    out["note"] = json::optStr(note);
    return out;
}

std::vector<Customer> customersFromJsonArray(const Json& list) { return json::readList(list, Customer::fromJson); }
