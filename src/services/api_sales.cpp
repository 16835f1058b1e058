/*
 * Posts, lists, reads and cancels sales, and asks the back-end to issue or mail their fiscal
 * documents. Helpers in the unnamed namespace shape the query or body, ApiCore carries the
 * request, and the operation turns the reply into a value or an ApiError. Where an operation
 * checks the status itself, only 200 is success. The three fiscal sends take their time limit from
 * one process-wide value, so changing it affects requests built afterwards and not one already
 * under way.
 */
#include "services/api_sales.h"

#include "platform/local_store.h"
#include "platform/log.h"
#include "services/api_core.h"
#include "services/api_request_values.h"
#include "services/store_keys.h"
#include "services/write_outcome.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Form = ApiCore::FailForm;

// Returned by reference so that the getter, the setter and the fiscal sends all work on the same
// static object. 480 seconds is eight minutes.
std::chrono::milliseconds& nfseLimit()
{
    static std::chrono::milliseconds limit {std::chrono::seconds(480)};
    return limit;
}

QString salePath(qint64 saleId) { return QStringLiteral("/sales/") + ApiCore::id(saleId); }

// Reads a key without failing on shape: a non-object, an absent key and an explicit null all come
// back as null, so a caller cannot tell them apart. The result is a copy and may outlive the
// object.
Json valueOf(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? Json(nullptr) : *it;
}

Query salesQuery(const QDateTime& date, std::optional<qint64> professionalId, std::optional<qint64> operatorId,
    int page, int perPage)
{
    // An unset filter becomes an empty string here, so both id keys are in the query whether or
    // not the list is filtered.
    const auto idText = [](std::optional<qint64> id) { return id ? ApiCore::id(*id) : QString(); };
    Query query;
    query.emplace_back(QStringLiteral("date"), requestValues::dateText(date));
    query.emplace_back(QStringLiteral("professional_id"), idText(professionalId));
    query.emplace_back(QStringLiteral("charged_id"), idText(operatorId));
    query.emplace_back(QStringLiteral("page"), QString::number(page));
    query.emplace_back(QStringLiteral("per_page"), QString::number(perPage));
    // Descending ids put the highest ids on the first page.
    query.emplace_back(QStringLiteral("sort_field"), QStringLiteral("id"));
    query.emplace_back(QStringLiteral("sort_type"), QStringLiteral("desc"));
    return query;
}

// A number gives its whole part, a text of digits its value; anything else the size of the page read.
qint64 salesLengthOf(const Json& reply, qint64 pageSize)
{
    const Json value = valueOf(reply, "sales_length");
    // Integers are tested before reals so that a large count never passes through a double, which
    // is exact only up to 2^53.
    if (value.is_number_integer())
        return json::int64Of(value).value_or(pageSize);
    // 37.9 counts as 37; a real that gives no qint64 falls back to the page size.
    if (value.is_number_float())
        return json::int64OfReal(std::trunc(value.get<double>())).value_or(pageSize);
    // The whole text must be a number once trimmed: " 12 " gives 12, while "12a" and an empty text
    // give the page size.
    if (value.is_string()) {
        bool ok = false;
        const qint64 parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok, 10);
        return ok ? parsed : pageSize;
    }
    return pageSize;
}

// At most `perPage` records (all of them for none): a reply holding more keeps its first page, and the rest are only
// read to be checked, one at a time, so a long reply never becomes a long list of records.
PageOfSales readPageOfSales(const Json& body, int perPage)
{
    PageOfSales out;
    // Kept outside the lambda because the fallback length below needs it after the records are
    // read.
    size_t listed = 0;
    out.sales = ApiCore::readRecords([&] {
        const Json& list = json::requireArray(ApiCore::listUnder(body, "sales"));
        listed = list.size();
        // The test for a positive perPage comes before the cast, since a negative int would turn
        // into a huge size_t. With perPage 20 and 50 records listed, keep is 20; with perPage 0 it
        // is 50.
        const size_t keep = perPage > 0 ? std::min(listed, size_t(perPage)) : listed;
        std::vector<Sale> kept;
        kept.reserve(keep);
        for (const Json& element : list) {
            // Built before the size test, so a malformed record beyond the kept page still fails
            // the whole read.
            Sale sale = Sale::fromJson(json::requireObject(element));
            if (kept.size() < keep)
                kept.push_back(std::move(sale));
        }
        return kept;
    });
    // The fallback is the number listed, not the number kept: 50 records cut to 20 without a
    // "sales_length" report 50.
    out.salesLength = salesLengthOf(body, qint64(listed));
    return out;
}

// The fetch common to getSale and saleShow. The status is left unchecked because the two raise a
// refusal differently.
QCoro::Task<ApiReply> getSaleReply(qint64 saleId)
{
    co_return co_await ApiCore::sendAuthorized(ApiRequest::get(salePath(saleId)));
}

// Call it only once the status is known to be 200; it looks at the body alone.
Sale saleOf(const ApiReply& reply)
{
    const Json body = reply.json();
    return ApiCore::readRecords([&] { return Sale::fromJson(ApiCore::objectUnder(body, "sale")); });
}

// Copies a fixed set of keys, so anything else in the counter's row stays out of the request and a
// missing key goes as null. The row's "point" is renamed to "used_points".
Json saleItemBody(const Json& row)
{
    Json item = Json::object();
    item["item_type"] = valueOf(row, "item_type");
    item["item_id"] = valueOf(row, "item_id");
    item["amount"] = valueOf(row, "amount");
    item["quantity"] = valueOf(row, "quantity");
    item["discount"] = valueOf(row, "discount");
    item["discount_reason"] = valueOf(row, "discount_reason");
    item["used_points"] = valueOf(row, "point");
    return item;
}

// The payment dialog's object with its keys in the order the back-end reads them; values stay as built.
Json salePaymentBody(const Json& payment)
{
    // This list also acts as a filter: a new payment field reaches the back-end only when its key
    // is added here.
    Json out = Json::object();
    for (const char* key :
        {"payment_method_id", "amount", "change_amount", "parcels", "credit_card_flag_id", "nsu", "creditType"})
        out[key] = valueOf(payment, key);
    return out;
}

// Turns the store's own exception into an ApiError of kind Storage, so callers deal with one error
// type.
void storeSet(const QString& key, const Json& value)
{
    try {
        LocalStore::instance().set(key, value);
    } catch (const StoreWriteError& e) {
        throw ApiError(ApiError::Kind::Storage, QString::fromUtf8(e.what()));
    }
}

// What a failure on the way to the NFS-e reply becomes: its own text after "Erro de conexão: ".
ApiError connectionError(const ApiError& e)
{
    // The result is FixedText whatever came in, so the original kind is lost; the status is
    // carried over. A transport error gives its raw text, the other kinds their display text.
    const QString text = e.kind() == ApiError::Kind::Transport ? e.text() : e.displayText();
    return ApiError(ApiError::Kind::FixedText, QStringLiteral("Erro de conexão: ") + text, e.status());
}

// For exceptions that are not an ApiError. They carry no HTTP status, so it stays at the default
// 0.
ApiError connectionError(const std::exception& e)
{
    return ApiError(ApiError::Kind::FixedText, QStringLiteral("Erro de conexão: ") + QString::fromUtf8(e.what()));
}

// The fiscal service may work as long as the NFS-e send is given before it answers: the send has that whole limit
// instead of the silence limit of the other requests, and a cut-off is a Timeout, its outcome unknown.
ApiRequest fiscalSend(QString path, Query query = {})
{
    ApiRequest request = requestValues::postWithoutBody(std::move(path), std::move(query));
    // The larger of the two limits wins, so shortening the NFS-e limit never leaves these sends
    // with less than the ordinary silence limit. sendNfse does not use this floor.
    request.timeout = std::max(nfseLimit(), ApiCore::inactivityLimit);
    return request;
}

void logFailedReply(const char* operation, const ApiReply& reply)
{
    // The reply's text is filled in last, so a "%1" or "%2" inside it is not taken for a
    // placeholder.
    qInfo().noquote() << QStringLiteral("%1 recusado (status %2): %3")
                             .arg(QLatin1String(operation))
                             .arg(reply.status)
                             .arg(reply.text());
}

} // namespace

std::chrono::milliseconds SaleOperations::nfseTimeLimit() { return nfseLimit(); }

void SaleOperations::setNfseTimeLimit(std::chrono::milliseconds limit) { nfseLimit() = limit; }

QCoro::Task<PageOfSales> SaleOperations::getPageOfSales(
    QDateTime date, std::optional<qint64> professionalId, std::optional<qint64> operatorId, int page, int perPage)
{
    // Not a coroutine itself: the query is built during the call, so an invalid date throws here
    // and not at the co_await. The lambda holds perPage by value because it runs after this
    // function has returned.
    return ApiCore::getRecordsWith<PageOfSales>(QStringLiteral("/sales"),
        salesQuery(date, professionalId, operatorId, page, perPage),
        [perPage](const Json& body) { return readPageOfSales(body, perPage); });
}

QCoro::Task<Sale> SaleOperations::getSale(qint64 saleId)
{
    const ApiReply reply = co_await getSaleReply(saleId);
    if (reply.status != 200)
        throw ApiCore::failure(reply, Form::Messages);
    co_return saleOf(reply);
}

QCoro::Task<Sale> SaleOperations::saleShow(qint64 saleId)
{
    const ApiReply reply = co_await getSaleReply(saleId);
    if (reply.status != 200) {
        // A value sent by the back-end, which may be a list or an object, is flattened to
        // FixedText so the screen finds it in text(). Other kinds pass through unchanged.
        ApiError refused = ApiCore::failure(reply, Form::Messages);
        if (refused.kind() == ApiError::Kind::BackendValue)
            throw ApiError(ApiError::Kind::FixedText, refused.displayText(), reply.status);
        throw refused;
    }
    co_return saleOf(reply);
}

QCoro::Task<std::optional<qint64>> SaleOperations::postSales(std::optional<qint64> customerId,
    std::optional<qint64> cashierId, qint64 professionalId, QString version, qint64 operatorId, std::vector<Json> items,
    Cents total, Cents subtotal, Cents discount, std::vector<Json> payments, bool resetDesign)
{
    // Rows and payments are rebuilt key by key, so fields that only the screens use do not travel
    // with the sale.
    Json saleItems = Json::array();
    for (const Json& row : items)
        saleItems.push_back(saleItemBody(row));
    Json salePayments = Json::array();
    for (const Json& payment : payments)
        salePayments.push_back(salePaymentBody(payment));

    Json sale = Json::object();
    sale["customer_id"] = requestValues::optionalId(customerId);
    sale["total"] = total.reais();
    sale["subtotal"] = subtotal.reais();
    sale["discount"] = discount.reais();
    sale["cashier_id"] = requestValues::optionalId(cashierId);
    sale["version"] = json::str(version);
    sale["professional_id"] = professionalId;
    // The operator goes out as "charged_id", the same key that filters by operator in salesQuery.
    sale["charged_id"] = operatorId;
    sale["status"] = "DONE";
    sale["sale_items"] = std::move(saleItems);
    sale["sale_payments"] = std::move(salePayments);
    // Sent as the number 1 or 0, not as a JSON boolean.
    sale["reset_design"] = resetDesign ? 1 : 0;
    Json body = Json::object();
    body["sale"] = std::move(sale);
    qInfo().noquote() << QString::fromUtf8(json::dump(body));

    const ApiReply reply
        = co_await ApiCore::sendAuthorized(ApiRequest::post(QStringLiteral("/sales"), std::move(body)));
    // A 201, 202 or 204 took the sale without saying which: looked up as a lost reply is, never a refusal.
    if (reply.status != 200)
        throw WriteOutcome::failure(reply, Form::Messages);
    // The sale exists from here on: an unreadable body or store must not read as a refused sale.
    std::optional<qint64> saleId;
    try {
        const Json parsed = reply.json();
        const Json id = valueOf(parsed, "id");
        // A number outside qint64 is no id: the sale stays unknown rather than asked for under a wrapped one.
        if (id.is_number())
            saleId = json::int64OfNumber(id);
        else if (id.is_string()) {
            // An id sent as text is accepted too: " 981 " gives 981, while "98a" leaves the sale
            // without an id.
            bool ok = false;
            const qint64 read = QString::fromStdString(id.get<std::string>()).trimmed().toLongLong(&ok);
            if (ok)
                saleId = read;
        }
        // No sale has an id below one: such a reply is unreadable, and no boundary for a later lookup.
        if (saleId && *saleId < 1)
            saleId.reset();
        // saleId is already set at this point, so if the store refuses the write, the catch below
        // only logs it and the id is still returned.
        if (saleId)
            storeSet(StoreKey::lastSaleId, Json(*saleId));
    } catch (const std::exception&) {
        Log::caught("Leitura da venda enviada");
    }
    // An empty result means the sale was posted but its id is unknown. Callers must not treat it
    // as a failure and post again.
    co_return saleId;
}

QCoro::Task<bool> SaleOperations::cancelSale(Sale sale, QString reason)
{
    // The id forms the path, so a sale without one is turned down before anything is sent.
    if (!sale.id)
        throw ApiError(
            ApiError::Kind::InvalidInput, QStringLiteral("Venda sem identificador: não é possível cancelar."));
    Json body = Json::object();
    body["reason"] = json::str(reason);
    body["canceled_at"] = sale.canceledAt && sale.canceledAt->isValid()
        ? json::str(dates::toDefaultText(*sale.canceledAt))
        : Json("null");
    body["cancel_xml"] = json::optStr(sale.cancelXml);
    const ApiReply reply = co_await ApiCore::sendAuthorized(ApiRequest::del(salePath(*sale.id), std::move(body)));
    // The reply's body is not read: the caller learns of the refusal by the kind False and the
    // status.
    if (reply.status != 200)
        throw ApiError(ApiError::Kind::False, QString(), reply.status);
    co_return true;
}

QCoro::Task<Json> SaleOperations::sendNfse(qint64 saleId)
{
    ApiRequest request = requestValues::postWithoutBody(salePath(saleId) + QStringLiteral("/send_nfse"));
    // The limit is taken as it is, without the floor of fiscalSend, so a shortened limit really
    // does cut this send short.
    request.timeout = nfseLimit();
    // Rounded up to whole seconds: 480000 ms gives 480 and 50 ms gives 1, never 0 for a positive
    // limit. It is read before the wait, so the exception names the limit this request started
    // with.
    const int limitSeconds = int((nfseLimit().count() + 999) / 1000);

    ApiReply reply;
    try {
        reply = co_await ApiCore::sendAuthorized(std::move(request));
    } catch (const ApiError& e) {
        // A timeout keeps its own type because the note may still have been issued, unlike a plain
        // connection error. The std::exception handler beside this one does not catch what is
        // thrown here.
        if (e.kind() == ApiError::Kind::Timeout)
            throw NfseTimeoutException(limitSeconds);
        throw connectionError(e);
    } catch (const std::exception& e) {
        throw connectionError(e);
    }

    Json body;
    try {
        // Parsed before the status is looked at, since a refusal's "message" is in the body too. A
        // body that is not JSON therefore becomes a connection error even with status 200.
        body = reply.json();
    } catch (const ApiError& e) {
        throw connectionError(e);
    }
    if (reply.status == 200)
        co_return body;
    // Passed on exactly as sent, whether text, list or object; only a missing or null message
    // gives the fixed text.
    const Json message = valueOf(body, "message");
    if (!message.is_null())
        throw ApiError::backendValue(message, reply.status);
    throw ApiError(ApiError::Kind::FixedText, QStringLiteral("Erro ao enviar NFSe"), reply.status);
}

QCoro::Task<Json> SaleOperations::sendDanfe(qint64 saleId)
{
    const ApiReply reply
        = co_await ApiCore::sendAuthorized(fiscalSend(salePath(saleId) + QStringLiteral("/send_danfe")));
    // The reply is logged before the throw, which leaves the raw answer on record whatever the
    // exception keeps of it.
    if (reply.status != 200) {
        logFailedReply("send_danfe", reply);
        throw WriteOutcome::failure(reply, Form::Message);
    }
    co_return reply.json();
}

QCoro::Task<bool> SaleOperations::sendEmailNFE(qint64 saleId, QString email)
{
    // The address travels in the query string, as this POST has no body. On success the reply's
    // content is not read.
    Query query;
    query.emplace_back(QStringLiteral("email"), email);
    const ApiReply reply = co_await ApiCore::sendAuthorized(
        fiscalSend(salePath(saleId) + QStringLiteral("/send_xml"), std::move(query)));
    if (reply.status != 200) {
        logFailedReply("send_xml", reply);
        throw WriteOutcome::failure(reply, Form::Message);
    }
    co_return true;
}
