/*
 * Converts sale payments between JSON and SalePayment, singly or as a list through the same
 * per-entry reader. The id, amount and payment method name are required, and the remaining values
 * are defaulted or left empty.
 */
#include "app/models/sale_payment.h"

SalePayment SalePayment::fromJson(const Json& j)
{
    json::requireObject(j, "pagamento da venda");
    SalePayment payment;
    payment.id = json::reqInt(j, "id");
    payment.parcels = json::optInt(j, "parcels").value_or(0);
    payment.amount = json::required(json::optNumericText(j, "amount"), "amount");
    payment.paymentMethodId = json::optAnyText(j, "payment_method_id");
    payment.paymentMethodName = json::reqString(j, "payment_method_name");
    // A missing nsu becomes an empty string, so absent and empty can't be told apart afterwards.
    payment.nsu = json::optString(j, "nsu").value_or(QString());
    return payment;
}

Json SalePayment::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["parcels"] = parcels;
    j["amount"] = amount;
    j["payment_method_id"] = json::optStr(paymentMethodId);
    j["payment_method_name"] = json::str(paymentMethodName);
    j["nsu"] = json::str(nsu);
    return j;
}

std::vector<SalePayment> salePaymentsFromJsonArray(const Json& list)
{
    return json::readList(list, &SalePayment::fromJson);
}
