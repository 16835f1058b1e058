/*
 * Converts products between JSON and the struct. The tax codes sit in the same JSON object as the
 * product's own keys, and the FiscalFields base reads and writes them.
 */
#include "app/models/product.h"

Product Product::fromJson(const Json& object)
{
    json::requireObject(object, "produto");
    Product p;
    p.id = json::optInt(object, "id");
    p.originId = json::optIntFromText(object, "origin_id");
    p.name = json::optString(object, "name");
    p.amount = json::optString(object, "amount");
    // Absence is not kept: a missing photo becomes empty text, and toJson then writes "" rather
    // than null.
    p.photoUrl = json::optString(object, "photo_url").value_or(QString());
    p.readFiscal(object);
    p.available = json::optRealOrNumericText(object, "available");
    return p;
}

Json Product::toJson() const
{
    Json out = Json::object();
    out["id"] = json::opt(id);
    out["available"] = json::opt(available);
    out["name"] = json::optStr(name);
    out["amount"] = json::optStr(amount);
    out["origin_id"] = json::opt(originId);
    out["photo_url"] = json::str(photoUrl);
    writeFiscal(out);
    return out;
}

std::vector<Product> productsFromJsonArray(const Json& list) { return json::readList(list, Product::fromJson); }
