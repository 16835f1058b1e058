/*
 * Maps a register entry to and from JSON. Most fields go straight through the shared readers,
 * while the two flags pass through a local helper that keeps "unknown" apart from false. The
 * creation time is mandatory and is checked after the others.
 */
#include "app/models/cashier_entry.h"

#include "app/models/date_read.h"

namespace {

// The back-end sends these flags as texts; any other value, a JSON boolean included, says nothing.
std::optional<bool> textFlag(const Json& j, const char* k)
{
    const Json* v = json::find(j, k);
    // The type check must come before get_ref below, which throws when the value is not a string.
    if (!v || !v->is_string())
        return std::nullopt;
    const std::string& text = v->get_ref<const std::string&>();
    // The match is exact and case-sensitive: "true" gives true, while "True", "1" and "" fall
    // through to no value.
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return std::nullopt;
}

} // namespace

CashierEntry CashierEntry::fromJson(const Json& j)
{
    json::requireObject(j, "lançamento do caixa");
    CashierEntry e;
    e.id = json::optInt(j, "id");
    e.saleId = json::optInt(j, "sale_id");
    // Held as a number, unlike the amounts of Cashier, which stay texts.
    e.amount = json::optLenientNumericText(j, "amount");
    e.category = json::optString(j, "category");
    e.paymentMethod = json::optString(j, "payment_method");
    e.charged = json::optString(j, "charged");
    e.note = json::optString(j, "note");
    e.operation = json::optString(j, "operation");
    // An empty flag is not false; callers have to decide what an unknown one means.
    e.isSale = textFlag(j, "is_sale");
    e.canDelete = textFlag(j, "can_delete");
    e.createdAt = json::required(dates::optPattern(j, "created_at"), "created_at");
    return e;
}

Json CashierEntry::toJson() const
{
    Json j = Json::object();
    j["id"] = json::opt(id);
    j["sale_id"] = json::opt(saleId);
    j["amount"] = json::opt(amount);
    j["category"] = json::optStr(category);
    j["payment_method"] = json::optStr(paymentMethod);
    j["charged"] = json::optStr(charged);
    j["note"] = json::optStr(note);
    j["operation"] = json::optStr(operation);
    j["is_sale"] = json::opt(isSale);
    j["can_delete"] = json::opt(canDelete);
    j["created_at"] = dates::toJson(createdAt);
    return j;
}

std::vector<CashierEntry> cashierEntriesFromJsonArray(const Json& list)
{
    return json::readList(list, &CashierEntry::fromJson);
}
