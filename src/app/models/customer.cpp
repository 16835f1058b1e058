/*
 * Maps a customer to and from JSON. Reading first gathers pointers to the values of a fixed key
 * list, then converts them by position, while writing sets the same keys by name. Every field is
 * optional, so only the record itself has to be an object. Values are not validated further: texts
 * such as the birth date and tax id are held as received.
 */
#include "app/models/customer.h"

#include "platform/json_fields.h"

Customer Customer::fromJson(const Json& object)
{
    json::requireObject(object, "cliente");
    // Looked up in one walk over the record, then read in the order below, so a record with two wrong fields
    // names the same one as reading field by field would.
    static constexpr std::array<std::string_view, 17> keys {"id", "number", "name", "phone", "email", "zip", "address",
        "city", "country", "state", "neirborhood", "gender", "birthdate", "complement", "federal_tax_id", "channel_id",
        "note"};
    // Position ties the two arrays together: v[10] is the value of keys[10]. Inserting a key in
    // the middle shifts each later index, so a new one is simplest to append, raising both sizes
    // from 17 to 18 and reading v[17].
    const std::array<const Json*, 17> v = json::fields(object, keys);
    Customer c;
    c.id = json::optInt(v[0], "id");
    c.number = json::optInt(v[1], "number");
    c.name = json::optString(v[2], "name");
    c.phone = json::optString(v[3], "phone");
    c.email = json::optString(v[4], "email");
    c.zip = json::optString(v[5], "zip");
    c.address = json::optString(v[6], "address");
    c.city = json::optString(v[7], "city");
    c.country = json::optString(v[8], "country");
    c.state = json::optString(v[9], "state");
    // The key is spelled differently from the member, and toJson uses the same spelling; changing
    // it on one side would lose the field on a round trip.
    c.neighborhood = json::optString(v[10], "neirborhood");
    c.gender = json::optString(v[11], "gender");
    c.birthdate = json::optString(v[12], "birthdate");
    c.complement = json::optString(v[13], "complement");
    c.federalTaxId = json::optString(v[14], "federal_tax_id");
    // Held as text although it is an id, whereas id and number are integers.
    c.channelId = json::optString(v[15], "channel_id");
    c.note = json::optString(v[16], "note");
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
