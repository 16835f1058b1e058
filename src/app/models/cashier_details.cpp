/*
 * Holds a register's detail, built either from JSON or from values passed in. The register and its
 * payment methods stay raw objects.
 */
#include "app/models/cashier_details.h"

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
    // A missing register becomes one empty object, so the list still has a first element after
    // reading.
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
