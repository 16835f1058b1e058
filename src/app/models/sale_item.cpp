/*
 * Reads and writes the item lines of a sale as JSON. The list reader applies SaleItem::fromJson to
 * the entries of an array, and toJson writes back the same nine keys. Most values stay optional in
 * both directions, while the two money values are plain doubles.
 */
#include "app/models/sale_item.h"

SaleItem SaleItem::fromJson(const Json& j)
{
    json::requireObject(j, "item da venda");
    SaleItem item;
    item.id = json::optInt(j, "id");
    item.quantity = json::optInt(j, "quantity");
    item.itemId = json::optInt(j, "item_id");
    item.usedPoints = json::optInt(j, "used_points");
    item.itemType = json::optString(j, "item_type");
    item.itemName = json::optString(j, "item_name");
    item.discountReason = json::optString(j, "discount_reason");
    item.amount = json::required(json::optNumericText(j, "amount"), "amount");
    // Only the discount has a fallback: a line without one reads as 0.0, so toJson then writes 0.0
    // and not null.
    item.discount = json::optNumericText(j, "discount").value_or(0.0);
    return item;
}

Json SaleItem::toJson() const
{
    Json j = Json::object();
    j["id"] = json::opt(id);
    j["quantity"] = json::opt(quantity);
    j["item_type"] = json::optStr(itemType);
    j["item_name"] = json::optStr(itemName);
    j["item_id"] = json::opt(itemId);
    j["amount"] = amount;
    j["discount"] = discount;
    j["used_points"] = json::opt(usedPoints);
    j["discount_reason"] = json::optStr(discountReason);
    return j;
}

std::vector<SaleItem> saleItemsFromJsonArray(const Json& list) { return json::readList(list, &SaleItem::fromJson); }
