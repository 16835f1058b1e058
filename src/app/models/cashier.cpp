#include "app/models/cashier.h"

#include "app/models/date_read.h"

Cashier Cashier::fromJson(const Json& j)
{
    json::requireObject(j, "caixa");
    Cashier c;
    c.id = json::optInt(j, "id");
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

CashierCheck CashierCheck::fromJson(const Json& j)
{
    json::requireObject(j, "caixa aberto");
    CashierCheck c;
    c.cashier = json::optInt(j, "cashier");
    c.createdAt = dates::optPattern(j, "created_at");
    c.result = json::optString(j, "result");
    c.startAmount = json::optString(j, "start_amount");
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

CashierDetails::CashierDetails(std::vector<Json> cashier, std::optional<QString> debits,
    std::optional<QString> complements, std::optional<QString> pickups, std::vector<Json> paymentMethods)
    : debits(std::move(debits))
    , complements(std::move(complements))
    , pickups(std::move(pickups))
    , cashier(std::move(cashier))
    , paymentMethods(std::move(paymentMethods))
{
}

CashierDetails CashierDetails::fromJson(const Json& j)
{
    json::requireObject(j, "detalhe do caixa");
    CashierDetails s;
    s.debits = json::optString(j, "debits");
    s.complements = json::optString(j, "complements");
    s.pickups = json::optString(j, "pickups");
    s.cashier = {json::optObject(j, "cashier").value_or(Json::object())};
    s.paymentMethods = json::reqObjectList(j, "payment_methods");
    return s;
}

Json CashierDetails::toJson() const
{
    Json j = Json::object();
    j["debits"] = json::optStr(debits);
    j["complements"] = json::optStr(complements);
    j["pickups"] = json::optStr(pickups);
    j["cashier"] = json::array(cashier);
    j["payment_methods"] = json::array(paymentMethods);
    return j;
}

std::vector<Cashier> cashiersFromJsonArray(const Json& list) { return json::readList(list, &Cashier::fromJson); }
