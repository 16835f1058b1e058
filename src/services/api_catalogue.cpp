/*
 * Fetches the lists that sales and booking screens draw on, adjusts stock, and looks up, checks
 * and saves customers. Most reads name a path and the key their list sits under, and ApiCore does
 * the rest. Saving a customer takes two requests in order: the write, then a read of the saved
 * customer by the id in the answer. The existence checks differ from the other calls in that a
 * refused request gives false and raises nothing.
 */
#include "services/api_catalogue.h"

#include "services/api_core.h"
#include "services/write_outcome.h"

namespace {

using Form = ApiCore::FailForm;

// Only the boolean true counts; any other value, or a refused request, is false.
bool existsIn(const ApiReply& reply)
{
    // A 500 or an expired sign-in looks the same as "no such customer", so false does not prove
    // that the value is free. A lost connection, or a 200 whose body is not JSON, still throws.
    if (reply.status != 200)
        return false;
    const Json body = reply.json();
    if (!body.is_object())
        return false;
    auto it = body.find("customer_exists");
    // The type is tested first because get<bool>() throws on anything else; the string "true" or
    // the number 1 therefore gives false.
    return it != body.end() && it->is_boolean() && it->get<bool>();
}

// The texts are taken by value so that the coroutine's frame owns them while it waits. They are
// percent-encoded later: the phone "+55 11" is sent as "%2B55%2011", keeping its plus sign.
QCoro::Task<bool> customerExists(QString path, QString key, QString value)
{
    ApiRequest request = ApiRequest::get(std::move(path), Query {{key, value}});
    const ApiReply reply = co_await ApiCore::sendAuthorized(std::move(request));
    co_return existsIn(reply);
}

// Shared by create and update, which differ in method and path. The write must answer with an
// object holding "id" at its top level: {"id": 42} leads to a GET of "/customers/42", and that
// customer is what the caller receives.
QCoro::Task<Json> saveCustomer(ApiRequest request)
{
    const ApiReply reply = co_await ApiCore::sendAuthorized(std::move(request));
    if (reply.status != 200)
        throw WriteOutcome::failure(reply, Form::MessagesElseErrors);
    // The saved customer is read back by the id the back-end answered with, also on an update.
    const qint64 id = ApiCore::readRecords([&] { return json::reqInt(ApiCore::wholeObject(reply.json()), "id"); });
    // The customer is already saved when this read starts. If it fails, the caller gets an error
    // all the same, so repeating a create after one could add the customer twice.
    co_return co_await CatalogueOperations::getCustomerById(id);
}

} // namespace

Json CustomerFields::toBody() const
{
    Json customer = Json::object();
    customer["name"] = json::str(name);
    customer["phone"] = json::str(phone);
    customer["email"] = json::str(email);
    customer["zip"] = json::str(zip);
    customer["address"] = json::str(address);
    customer["city"] = json::str(city);
    customer["country"] = json::str(country);
    customer["state"] = json::str(state);
    customer["neirborhood"] = json::str(neighborhood);
    // The one value that may be absent; the texts always travel, empty or not, so an update must
    // start from the customer's full data.
    customer["number"] = json::opt(number);
    customer["gender"] = json::str(gender);
    customer["birthdate"] = json::str(birthdate);
    customer["complement"] = json::str(complement);
    customer["federal_tax_id"] = json::str(federalTaxId);
    customer["channel_id"] = json::str(channelId);
    customer["note"] = json::str(note);
    Json body = Json::object();
    body["customer"] = std::move(customer);
    return body;
}

QCoro::Task<std::vector<CatalogueItem>> CatalogueOperations::getItems()
{
    return ApiCore::getRecords<std::vector<CatalogueItem>>(QStringLiteral("/items"), {},
        [](Json reply) { return ApiCore::recordsUnder(reply, "items", catalogueItemsFromJsonArray); });
}

QCoro::Task<std::vector<Service>> CatalogueOperations::getServices()
{
    return ApiCore::getRecords<std::vector<Service>>(QStringLiteral("/services"), {},
        [](Json reply) { return ApiCore::recordsUnder(reply, "services", servicesFromJsonArray); });
}

QCoro::Task<std::vector<Product>> CatalogueOperations::getProducts()
{
    return ApiCore::getRecords<std::vector<Product>>(QStringLiteral("/products"), {},
        [](Json reply) { return ApiCore::recordsUnder(reply, "products", productsFromJsonArray); });
}

QCoro::Task<std::vector<Supply>> CatalogueOperations::getSupplies()
{
    // Supplies are called "materials" by the back-end, in the path and in the reply's key;
    // postSupply uses the singular for its body.
    return ApiCore::getRecords<std::vector<Supply>>(QStringLiteral("/materials"), {},
        [](Json reply) { return ApiCore::recordsUnder(reply, "materials", suppliesFromJsonArray); });
}

QCoro::Task<bool> CatalogueOperations::postSupply(QString name, qint64 initialQuantity, qint64 minimumQuantity)
{
    Json material = Json::object();
    material["name"] = json::str(name);
    material["initial_quantity"] = initialQuantity;
    material["minimum_quantity"] = minimumQuantity;
    Json body = Json::object();
    body["material"] = std::move(material);
    co_return co_await ApiCore::sendForTrue(ApiRequest::post(QStringLiteral("/materials"), std::move(body)));
}

QCoro::Task<bool> CatalogueOperations::postAdjusts(
    qint64 itemId, QString itemType, QString reason, QString operation, QString quantity)
{
    Json adjust = Json::object();
    adjust["item_id"] = itemId;
    adjust["item_type"] = json::str(itemType);
    adjust["reason"] = json::str(reason);
    adjust["operation"] = json::str(operation);
    // Sent as JSON text, "5" and not 5, unlike the whole numbers in postSupply. It is not checked
    // here for being a number.
    adjust["quantity"] = json::str(quantity);
    Json body = Json::object();
    body["adjust"] = std::move(adjust);
    co_return co_await ApiCore::sendForTrue(ApiRequest::post(QStringLiteral("/adjusts"), std::move(body)));
}

QCoro::Task<std::vector<Professional>> CatalogueOperations::getProfessionals()
{
    return ApiCore::getRecords<std::vector<Professional>>(QStringLiteral("/users/employees"), {},
        [](Json reply) { return ApiCore::recordsUnder(reply, "users", professionalsFromJsonArray); });
}

QCoro::Task<std::vector<Customer>> CatalogueOperations::getCustomers(
    QString search, std::shared_ptr<const Supersession> supersession)
{
    // An empty search is still sent, as "?search=", and not left out.
    Query query {{QStringLiteral("search"), search}};
    // The form and the empty text are given just to reach the last parameter. A superseded search
    // ends in a transport error with OperationCanceledError, which callers should tell apart from
    // a real failure and not show.
    return ApiCore::getRecords<std::vector<Customer>>(
        QStringLiteral("/customers"), std::move(query),
        [](Json reply) { return ApiCore::recordsUnder(reply, "customers", customersFromJsonArray); },
        ApiCore::FailForm::Messages, QString(), std::move(supersession));
}

QCoro::Task<Json> CatalogueOperations::getCustomerById(qint64 id)
{
    const Json reply = co_await ApiCore::getJson(QStringLiteral("/customers/") + ApiCore::id(id));
    // objectUnder returns a reference into the local reply; the task keeps a Json of its own, so
    // the value outlives this frame.
    co_return ApiCore::objectUnder(reply, "customer");
}

QCoro::Task<Json> CatalogueOperations::postCustomers(CustomerFields customer)
{
    co_return co_await saveCustomer(ApiRequest::post(QStringLiteral("/customers"), customer.toBody()));
}

QCoro::Task<Json> CatalogueOperations::updateCustomers(QString id, CustomerFields customer)
{
    const QString path = QStringLiteral("/customers/") + ApiCore::checkedId(id);
    co_return co_await saveCustomer(ApiRequest::put(path, customer.toBody()));
}

QCoro::Task<bool> CatalogueOperations::checkPhoneExists(QString phone)
{
    co_return co_await customerExists(QStringLiteral("/customers/check_phone"), QStringLiteral("phone"), phone);
}

QCoro::Task<bool> CatalogueOperations::checkFederalTaxIdExists(QString federalTaxId)
{
    co_return co_await customerExists(
        QStringLiteral("/customers/check_federal_tax_id"), QStringLiteral("federal_tax_id"), federalTaxId);
}

QCoro::Task<std::vector<Channel>> CatalogueOperations::getChannels()
{
    return ApiCore::getRecords<std::vector<Channel>>(QStringLiteral("/channels"), {},
        [](Json reply) { return ApiCore::recordsUnder(reply, "channels", channelsFromJsonArray); });
}

QCoro::Task<std::vector<PaymentMethod>> CatalogueOperations::getPayment()
{
    return ApiCore::getRecords<std::vector<PaymentMethod>>(QStringLiteral("/payment_methods"), {},
        [](Json reply) { return ApiCore::recordsUnder(reply, "payment_methods", paymentMethodsFromJsonArray); });
}

QCoro::Task<std::vector<CardBrand>> CatalogueOperations::getCredit()
{
    // Unlike the other lists here, the card brands arrive with no key around them.
    return ApiCore::getRecords<std::vector<CardBrand>>(QStringLiteral("/credit_card_flags"), {}, [](Json reply) {
        return ApiCore::readRecords([&] { return cardBrandsFromJsonArray(ApiCore::bareList(reply)); });
    });
}
