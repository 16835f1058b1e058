/*
 * Maps a register's position to and from JSON. Amounts are read as optional reals, so an absent
 * one stays distinct from zero, and nothing is summed or cross-checked here.
 */
#include "app/models/cashier_position.h"

CashierPosition CashierPosition::fromJson(const Json& j)
{
    json::requireObject(j, "posição do caixa");
    CashierPosition p;
    p.id = json::optInt(j, "id");
    p.startAmount = json::optReal(j, "start_amount");
    p.outgoing = json::optReal(j, "outgoing");
    p.pickups = json::optReal(j, "pickups");
    p.complements = json::optReal(j, "complements");
    p.total = json::optReal(j, "total");
    p.closing = json::optReal(j, "closing");
    p.openedBy = json::optString(j, "opened_by");
    // The one list that must be present; its elements are only required to be objects, and their
    // own fields are not examined here.
    p.payments = json::reqObjectList(j, "payments");
    return p;
}

Json CashierPosition::toJson() const
{
    Json j = Json::object();
    j["id"] = json::opt(id);
    j["opened_by"] = json::optStr(openedBy);
    j["start_amount"] = json::opt(startAmount);
    j["outgoing"] = json::opt(outgoing);
    j["pickups"] = json::opt(pickups);
    j["complements"] = json::opt(complements);
    j["total"] = json::opt(total);
    j["closing"] = json::opt(closing);
    j["payments"] = json::array(payments);
    return j;
}
