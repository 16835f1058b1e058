/*
 * Carries report rows between JSON and SalePerProfessional, with the list reader running fromJson
 * on the entries. The counts and totals are copied as received: nothing is summed here, so
 * productsServicesTotal comes from its own key and not from the other two totals.
 */
#include "app/models/sale_per_professional.h"

SalePerProfessional SalePerProfessional::fromJson(const Json& j)
{
    json::requireObject(j, "vendas por profissional");
    SalePerProfessional s;
    s.salesCount = json::optInt(j, "sales_count");
    s.servicesTotal = json::optReal(j, "services_total");
    s.productsTotal = json::optReal(j, "products_total");
    s.productsServicesTotal = json::optReal(j, "products_services_total");
    s.professionalName = json::optString(j, "professional_name");
    // Without a payments list the row gets an empty array, so toJson writes an array and not null.
    s.payments = json::optArray(j, "payments").value_or(Json::array());
    return s;
}

Json SalePerProfessional::toJson() const
{
    Json j = Json::object();
    j["professional_name"] = json::optStr(professionalName);
    j["sales_count"] = json::opt(salesCount);
    j["services_total"] = json::opt(servicesTotal);
    j["products_total"] = json::opt(productsTotal);
    j["products_services_total"] = json::opt(productsServicesTotal);
    j["payments"] = payments;
    return j;
}

std::vector<SalePerProfessional> salesPerProfessionalFromJsonArray(const Json& list)
{
    return json::readList(list, &SalePerProfessional::fromJson);
}
