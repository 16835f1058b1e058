/*
 * Maps a register run to and from JSON, where both timestamps are mandatory and the other fields
 * may be absent. Amounts pass through as texts, with no numeric conversion.
 */
#include "app/models/cashier.h"

#include "app/models/date_read.h"

Cashier Cashier::fromJson(const Json& j)
{
    json::requireObject(j, "caixa");
    Cashier c;
    c.id = json::optInt(j, "id");
    // Both dates are plain QDateTime members with no empty state of their own in the struct, so
    // required unwraps the optional result before it is stored.
    c.createdAt = json::required(dates::optPattern(j, "created_at"), "created_at");
    c.updatedAt = json::required(dates::optPattern(j, "updated_at"), "updated_at");
    c.startAmount = json::optString(j, "start_amount");
    c.totalAmount = json::optString(j, "total_amount");
    c.openedByName = json::optString(j, "opened_by_name");
    c.closedByName = json::optString(j, "closed_by_name");
    c.endAmount = json::optString(j, "end_amount");
    return c;
}

Json Cashier::toJson() const
{
    // Uses the same eight keys as fromJson; keep the two in step.
    Json j = Json::object();
    j["id"] = json::opt(id);
    j["created_at"] = dates::toJson(createdAt);
    j["opened_by_name"] = json::optStr(openedByName);
    j["start_amount"] = json::optStr(startAmount);
    j["updated_at"] = dates::toJson(updatedAt);
    j["closed_by_name"] = json::optStr(closedByName);
    j["total_amount"] = json::optStr(totalAmount);
    j["end_amount"] = json::optStr(endAmount);
    return j;
}

std::vector<Cashier> cashiersFromJsonArray(const Json& list) { return json::readList(list, &Cashier::fromJson); }
