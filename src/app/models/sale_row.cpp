/*
 * Holds the arithmetic and the map form of a counter row. The file-local readers turn absent or
 * mistyped values into defaults, fromJson fills the row through them, and the subtotal is then
 * derived from the quantity, amount and discount.
 */
#include "app/models/sale_row.h"

#include <cmath>

Cents SaleRow::gross() const { return Cents::lineGross(quantity, amount); }

// Must run again after a change to quantity, amount or discount, since nothing else refreshes the
// field. Subtracting in cents avoids drift: 3 x 19.90 with a discount of 5.00 is 5970 - 500 = 5470
// cents, stored as 54.70.
void SaleRow::recomputeSubtotal() { subtotal = (gross() - Cents::fromReais(discount)).reais(); }

Json SaleRow::toJson() const
{
    Json row = Json::object();
    row["name"] = json::str(name);
    row["quantity"] = quantity;
    row["amount"] = amount;
    row["item_id"] = itemId;
    row["item_type"] = json::str(itemType);
    row["discount"] = discount;
    row["subtotal"] = subtotal;
    row["point"] = point;
    row["courtesy"] = courtesy;
    row["discount_reason"] = json::str(discountReason);
    row["available"] = available;
    row["items"] = items ? json::array(*items) : Json(nullptr);
    if (clientCourtesy)
        row["client_courtesy"] = *clientCourtesy;
    return row;
}

namespace {
double saleRowNumber(const Json& row, const char* key)
{
    auto it = row.find(key);
    return it != row.end() && it->is_number() ? it->get<double>() : 0.0;
}

qint64 saleRowWhole(const Json& row, const char* key)
{
    const double value = saleRowNumber(row, key);
    // Truncates toward zero, so 2.9 gives 2. The range test comes before the cast because
    // converting a non-finite or too large double to an integer is undefined; such values give 0.
    return std::isfinite(value) && std::abs(value) < 9.0e15 ? qint64(std::trunc(value)) : 0;
}

QString saleRowText(const Json& row, const char* key)
{
    auto it = row.find(key);
    return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}
} // namespace

SaleRow SaleRow::fromJson(const Json& row)
{
    SaleRow r;
    if (!row.is_object())
        return r;
    r.name = saleRowText(row, "name");
    r.quantity = saleRowWhole(row, "quantity");
    r.amount = saleRowNumber(row, "amount");
    r.itemId = saleRowWhole(row, "item_id");
    r.itemType = saleRowText(row, "item_type");
    r.discount = saleRowNumber(row, "discount");
    r.point = saleRowWhole(row, "point");
    r.courtesy = saleRowWhole(row, "courtesy");
    r.discountReason = saleRowText(row, "discount_reason");
    r.available = saleRowNumber(row, "available");
    auto items = row.find("items");
    if (items != row.end() && items->is_array())
        r.items = items->get<std::vector<Json>>();
    auto client = row.find("client_courtesy");
    if (client != row.end() && client->is_boolean())
        r.clientCourtesy = client->get<bool>();
    // The map's own "subtotal" is never read; it is worked out from the values just loaded.
    r.recomputeSubtotal();
    return r;
}
