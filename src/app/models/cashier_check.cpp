/*
 * Maps the open-register answer to and from JSON, keeping entries and sales as raw objects for
 * other code to interpret.
 */
#include "app/models/cashier_check.h"

#include "app/models/date_read.h"

CashierCheck CashierCheck::fromJson(const Json& j)
{
    json::requireObject(j, "caixa aberto");
    CashierCheck c;
    c.cashier = json::optInt(j, "cashier");
    // Stays optional, unlike the creation time of a Cashier, so an answer without it is still
    // accepted.
    c.createdAt = dates::optPattern(j, "created_at");
    c.result = json::optString(j, "result");
    c.startAmount = json::optString(j, "start_amount");
    // Both lists are read as required ones, whereas the scalar fields may be absent.
    c.entries = json::reqObjectList(j, "entries");
    c.sales = json::reqObjectList(j, "sales");
    return c;
}

Json CashierCheck::toJson() const
{
    Json j = Json::object();
    j["cashier"] = json::opt(cashier);
    j["created_at"] = dates::toJson(createdAt);
    j["result"] = json::optStr(result);
    j["start_amount"] = json::optStr(startAmount);
    j["entries"] = json::array(entries);
    j["sales"] = json::array(sales);
    return j;
}
