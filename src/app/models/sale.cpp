/*
 * Reads posted sales from JSON, writes them back in a shorter form, answers which fiscal documents
 * a sale qualifies for and marks a sale canceled. Reading is strict: it also checks the kind of
 * several keys that no field holds. Cancelling changes the sale in memory at once, while the file
 * write runs on its own as a spawned task that reports its own failure.
 */
#include "app/models/sale.h"

#include "app/models/date_read.h"
#include "platform/app_data_files.h"
#include "platform/async.h"
#include "platform/clock.h"

namespace {

// Takes its texts by value because the task can outlive the call that started it; references could
// dangle once cancel returns. Nothing awaits the result, so errors are caught and reported here,
// or the caller would never learn of them.
QCoro::Task<void> writeCancelFile(QString fileName, QString text)
{
    try {
        co_await AppDataFiles::write(std::move(fileName), std::move(text));
    } catch (...) {
        const auto error = std::current_exception();
        UncaughtErrors::report(
            QStringLiteral("Erro no cancelamento da ultima venda\n") + UncaughtErrors::messageOf(error),
            UncaughtErrors::detailsOf(error));
    }
}

} // namespace

Sale Sale::fromJson(const Json& j)
{
    json::requireObject(j, "venda");
    Sale sale;
    sale.id = json::optInt(j, "id");
    sale.customerId = json::optInt(j, "customer_id");
    sale.createdById = json::optInt(j, "created_by_id");
    sale.canceledById = json::optInt(j, "canceled_by_id");
    sale.cashierId = json::optInt(j, "cashier_id");
    sale.invoiceNumber = json::optInt(j, "invoice_number");
    sale.invoiceSeries = json::optInt(j, "invoice_serie");
    sale.createdAt = dates::optIso(j, "created_at");
    sale.emissionAt = dates::optIso(j, "emission_at");
    sale.canceledAt = dates::optIso(j, "canceled_at");
    sale.nfseIssuedAt = dates::optIso(j, "nfse_issued_at");
    sale.status = json::optString(j, "status");
    sale.customerName = json::optString(j, "customer_name");
    sale.customerFederalTaxId = json::optString(j, "customer_federal_tax_id");
    sale.customerPhone = json::optString(j, "customer_phone");
    sale.professionalName = json::optString(j, "professional_name");
    sale.chargedName = json::optString(j, "charged_name");
    sale.authorizationXml = json::optAnyText(j, "authorization_xml");
    sale.accessKey = json::optAnyText(j, "access_key");
    sale.reason = json::optAnyText(j, "reason");
    sale.cancelXml = json::optAnyText(j, "cancel_xml");
    sale.authorizationProtocol = json::optAnyText(j, "authorization_protocol");
    sale.nfseRps = json::optAnyText(j, "nfse_rps");
    sale.nfseUrl = json::optAnyText(j, "nfse_url");
    sale.nfseNumber = json::optAnyText(j, "nfse_number");
    sale.nfseSeries = json::optAnyText(j, "nfse_serie");
    sale.nfseProtocol = json::optAnyText(j, "nfse_protocolo");
    sale.qrcodeUrl = json::optAnyText(j, "qrcode_url");
    sale.total = json::amount(j, "total");
    sale.discount = json::amount(j, "discount");
    // Without the key the vector stays empty, so a sale sent without lines and one sent with an
    // empty list look alike afterwards.
    if (const auto items = json::optArray(j, "sale_items"))
        sale.saleItems = saleItemsFromJsonArray(*items);
    if (const auto payments = json::optArray(j, "sale_payments"))
        sale.salePayments = salePaymentsFromJsonArray(*payments);

    // Checked but not held: a wrong kind here still means a reply we do not understand.
    for (const char* k : {"unit_id", "updated_by_id", "deleted_by_id", "professional_id", "charged_id", "reset_design",
             "app_id", "api_id", "company_id", "original_customer_id"})
        (void)json::optInt(j, k);
    // A malformed "updated_at" fails the whole sale here even though its value is dropped.
    for (const char* k : {"updated_at", "deleted_at", "nps_sent_at", "google_sent_at", "nps_evaluation_dt"})
        (void)dates::optIso(j, k);
    (void)json::optNumberOrNumericText(j, "subtotal");
    (void)json::optString(j, "customer_email");
    return sale;
}

// Writes only part of what fromJson reads: customer details, invoice number and series, emission
// time and the nfse fields are left out. A sale stored this way and read again comes back without
// them.
Json Sale::toJson() const
{
    Json items = Json::array();
    for (const auto& item : saleItems)
        items.push_back(item.toJson());
    Json payments = Json::array();
    for (const auto& payment : salePayments)
        payments.push_back(payment.toJson());

    Json j = Json::object();
    j["id"] = json::opt(id);
    j["status"] = json::optStr(status);
    j["total"] = total;
    j["discount"] = discount;
    j["created_at"] = dates::toJson(createdAt);
    j["created_by_id"] = json::opt(createdById);
    j["sale_items"] = std::move(items);
    j["sale_payments"] = std::move(payments);
    j["authorization_xml"] = json::optStr(authorizationXml);
    j["access_key"] = json::optStr(accessKey);
    j["reason"] = json::optStr(reason);
    j["cancel_xml"] = json::optStr(cancelXml);
    j["canceled_at"] = dates::toJson(canceledAt);
    j["canceled_by_id"] = json::opt(canceledById);
    j["cashier_id"] = json::opt(cashierId);
    return j;
}

bool Sale::hasProducts() const
{
    for (const auto& item : saleItems) {
        // An exact, case-sensitive comparison; one such line is enough.
        if (item.itemType == QLatin1String("Product"))
            return true;
    }
    return false;
}

bool Sale::hasServiceWithValidCustomerTaxId() const
{
    if (saleItems.empty())
        return false;
    bool hasService = false;
    for (const auto& item : saleItems)
        hasService = hasService || item.itemType == QLatin1String("Service");
    // Trimming makes a tax id of only spaces count as missing. The customer id is required as
    // well, so a tax id alone does not qualify.
    return hasService && customerId.has_value() && customerFederalTaxId.has_value()
        && !customerFederalTaxId->trimmed().isEmpty();
}

// Sale 42 gives "cancel_sale_42_cfe.xml". Sales without an id all share
// "cancel_sale_null_cfe.xml", so one would write to the file of another.
QString Sale::cancelFileName() const
{
    return QStringLiteral("cancel_sale_") + (id ? QString::number(*id) : QStringLiteral("null"))
        + QStringLiteral("_cfe.xml");
}

// Sets only the reason, time and XML; status and canceledById keep their values, so code that
// tests the status does not see the cancellation yet.
void Sale::cancel(const QString& cancelReason)
{
    reason = cancelReason;
    canceledAt = Clock::now();
    cancelXml = QString(); // empty, not absent: the back-end gets "" rather than null
    // Must follow the assignment above, since cancelXml is dereferenced here. The task gets its
    // own copies of the name and text, so the sale may change or go away while the write runs.
    spawn(writeCancelFile(cancelFileName(), *cancelXml));
}

std::vector<Sale> salesFromJsonArray(const Json& list) { return json::readList(list, &Sale::fromJson); }
