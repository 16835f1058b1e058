/*
 * Maps a catalogue entry to and from JSON, whatever its kind. Prices are normalised to text and
 * combo components are kept as raw objects, both by local helpers. The fiscal fields are read and
 * written by the inherited part of the struct, on the same JSON object as the rest.
 */
#include "app/models/catalogue_item.h"

namespace {

// A price may come as text or as a real; an integer is refused like any other kind.
std::optional<QString> readAmount(const Json& object, const char* k)
{
    const Json* v = json::find(object, k);
    if (!v)
        return std::nullopt;
    if (v->is_string())
        return QString::fromStdString(v->get<std::string>());
    // True only for numbers parsed as floating point: 10.0 is accepted and becomes "10.0", while
    // 10 is an integer and reaches the failure below.
    if (v->is_number_float())
        return json::realText(v->get<double>());
    json::fail(k, "texto ou número real");
}

std::optional<std::vector<Json>> readComponents(const Json& object)
{
    const auto list = json::optArray(object, "items");
    // No list and an empty list stay different: the first gives no value, the second an empty
    // vector.
    if (!list)
        return std::nullopt;
    std::vector<Json> components;
    components.reserve(list->size());
    for (const auto& component : *list)
        components.push_back(json::requireObject(component, "componente do combo"));
    return components;
}

} // namespace

CatalogueItem CatalogueItem::fromJson(const Json& object)
{
    json::requireObject(object, "item");
    CatalogueItem item;
    item.id = json::optInt(object, "id");
    item.courtesyId = json::optInt(object, "courtesy_id");
    item.available = json::optRealOrNumericText(object, "available");
    item.name = json::optString(object, "name");
    item.originId = json::optString(object, "origin_id");
    item.amount = readAmount(object, "amount");
    item.photoUrl = json::optString(object, "photo_url");
    // Fills the inherited fields of this item in place; writeFiscal is its counterpart in toJson.
    item.readFiscal(object);
    item.itemType = json::optString(object, "item_type");
    item.items = readComponents(object);
    return item;
}

Json CatalogueItem::toJson() const
{
    Json out = Json::object();
    out["id"] = json::opt(id);
    out["available"] = json::opt(available);
    out["name"] = json::optStr(name);
    out["amount"] = json::optStr(amount);
    out["origin_id"] = json::optStr(originId);
    out["photo_url"] = json::optStr(photoUrl);
    writeFiscal(out);
    out["item_type"] = json::optStr(itemType);
    // Keeps the distinction made on reading: no list is written as null, an empty one as [].
    out["items"] = items ? Json(*items) : Json(nullptr);
    out["courtesy_id"] = json::opt(courtesyId);
    return out;
}

std::vector<CatalogueItem> catalogueItemsFromJsonArray(const Json& list)
{
    return json::readList(list, CatalogueItem::fromJson);
}
