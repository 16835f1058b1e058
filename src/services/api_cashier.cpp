/*
 * Drives the cash register through its life on the back-end (open, change the start amount, close,
 * reopen), posts and cancels money entries, and fetches the lists and reports around them.
 * Register requests hang their action on one base path built from the id. Replies holding a single
 * object are wrapped so that callers handle a list everywhere. Closing is the one call that also
 * touches local storage, and it does so after the back-end has agreed.
 */
#include "services/api_cashier.h"

#include "platform/local_store.h"
#include "services/api_core.h"
#include "services/api_request_values.h"
#include "services/store_keys.h"

namespace {

using Form = ApiCore::FailForm;

// Has no trailing slash, so actions bring their own: 7 with "/close" gives "/cashiers/7/close".
// The sign is not checked; callers must first rule out the -1 that stands for no open register.
QString cashierPath(qint64 cashierId) { return QStringLiteral("/cashiers/") + ApiCore::id(cashierId); }

// The whole reply as one record, handed over as a list of one.
template <typename Record> std::vector<Record> oneRecord(const Json& reply)
{
    // wholeObject refuses a list or a bare value with a Type error before fromJson sees it. The
    // result therefore holds exactly one element or an exception is raised; it is never empty.
    return ApiCore::readRecords([&] { return std::vector<Record> {Record::fromJson(ApiCore::wholeObject(reply))}; });
}

Query dateQuery(const QDateTime& date)
{
    Query query;
    query.emplace_back(QStringLiteral("date"), requestValues::dateText(date));
    return query;
}

// Both ends are always sent, and their order is not checked: a start later than the end reaches
// the back-end as given. For a single day, pass the same date twice.
Query periodQuery(const QDateTime& startDate, const QDateTime& endDate)
{
    Query query;
    query.emplace_back(QStringLiteral("start_date"), requestValues::dateText(startDate));
    query.emplace_back(QStringLiteral("end_date"), requestValues::dateText(endDate));
    return query;
}

} // namespace

QCoro::Task<std::vector<Cashier>> CashierOperations::getCashiers()
{
    return ApiCore::getRecords<std::vector<Cashier>>(QStringLiteral("/cashiers"), {},
        [](Json reply) { return ApiCore::recordsUnder(reply, "cashiers", cashiersFromJsonArray); });
}

QCoro::Task<std::vector<CashierCheck>> CashierOperations::checkCashier()
{
    const ApiReply reply = co_await ApiCore::sendAuthorized(ApiRequest::get(QStringLiteral("/cashiers/check")));
    // The status is tested here rather than by getJson because the error text is fixed: the
    // back-end's own message is not read.
    if (reply.status != 200)
        throw ApiError(ApiError::Kind::FixedText, QStringLiteral("Failed to load check cashiers"), reply.status);
    co_return oneRecord<CashierCheck>(reply.json());
}

QCoro::Task<std::vector<CashierDetails>> CashierOperations::showCashier(qint64 cashierId)
{
    const Json reply = co_await ApiCore::getJson(cashierPath(cashierId));
    co_return oneRecord<CashierDetails>(reply);
}

QCoro::Task<std::vector<CashierPosition>> CashierOperations::getCashierPosition(qint64 cashierId)
{
    const Json reply = co_await ApiCore::getJson(cashierPath(cashierId) + QStringLiteral("/position"));
    co_return oneRecord<CashierPosition>(reply);
}

QCoro::Task<std::vector<CashierEntry>> CashierOperations::getEntries(qint64 cashierId)
{
    return ApiCore::getRecords<std::vector<CashierEntry>>(
        cashierPath(cashierId) + QStringLiteral("/entries"), {}, [](Json reply) {
            // One register's entries come as a bare list, whereas getEntriesIndex expects its list
            // under the key "entries".
            return ApiCore::readRecords([&] { return cashierEntriesFromJsonArray(ApiCore::bareList(reply)); });
        });
}

QCoro::Task<bool> CashierOperations::postNewCashier(double startAmount)
{
    Json cashier = Json::object();
    cashier["start_amount"] = startAmount;
    Json body = Json::object();
    body["cashier"] = std::move(cashier);
    co_return co_await ApiCore::sendForTrue(ApiRequest::post(QStringLiteral("/cashiers"), std::move(body)));
}

QCoro::Task<bool> CashierOperations::postCloseCashier(qint64 cashierId, QString note, double deposit)
{
    Json body = Json::object();
    body["id"] = cashierId;
    body["note"] = json::str(note);
    body["deposit"] = deposit;
    // The result needs no test, because a refusal throws. Nothing below then runs, and the stored
    // id of the still open register is kept.
    co_await ApiCore::sendForTrue(ApiRequest::post(cashierPath(cashierId) + QStringLiteral("/close"), std::move(body)));
    // The key stays, with no value: nothing is open any more.
    try {
        LocalStore::instance().set(StoreKey::cashierId, Json(nullptr));
    } catch (const StoreWriteError& e) {
        // By now the register is closed on the back-end; only the local note of it failed. The
        // separate Storage kind lets a caller tell this from a refusal, after which closing again
        // would make sense.
        throw ApiError(ApiError::Kind::Storage, QString::fromUtf8(e.what()));
    }
    co_return true;
}

// Leaves the stored "cashierID" as it is, as does postNewCashier. After a close that value is
// null, so the id of the open register has to be stored elsewhere.
QCoro::Task<bool> CashierOperations::postReopenCashier(qint64 cashierId)
{
    co_return co_await ApiCore::sendForTrue(
        requestValues::postWithoutBody(cashierPath(cashierId) + QStringLiteral("/reopen")));
}

QCoro::Task<bool> CashierOperations::postNewStartAmount(qint64 cashierId, double startAmount)
{
    Json body = Json::object();
    body["id"] = cashierId;
    body["start_amount"] = startAmount;
    co_return co_await ApiCore::sendForTrue(
        ApiRequest::post(cashierPath(cashierId) + QStringLiteral("/change_start_amount"), std::move(body)));
}

QCoro::Task<std::vector<FinancialEntry>> CashierOperations::getEntriesIndex(QDateTime date)
{
    Query query = dateQuery(date);
    return ApiCore::getRecords<std::vector<FinancialEntry>>(QStringLiteral("/entries"), std::move(query),
        [](Json reply) { return ApiCore::recordsUnder(reply, "entries", entriesFromJsonArray); });
}

QCoro::Task<bool> CashierOperations::postEntries(
    qint64 categoryId, QString note, qint64 cashierId, QString operation, double amount)
{
    Json entry = Json::object();
    entry["category_id"] = categoryId;
    entry["note"] = json::str(note);
    entry["status"] = "DONE";
    entry["cashier_id"] = cashierId;
    entry["operation"] = json::str(operation);
    entry["amount"] = amount;
    // The id and the name on the next line describe the same payment method, so they must be
    // changed together.
    entry["payment_method_id"] = 1;
    entry["payment_method_name"] = "Dinheiro";
    Json body = Json::object();
    body["entry"] = std::move(entry);
    co_return co_await ApiCore::sendForTrue(ApiRequest::post(QStringLiteral("/entries"), std::move(body)));
}

QCoro::Task<bool> CashierOperations::cancelEntry(qint64 entryId)
{
    const ApiReply reply
        = co_await ApiCore::sendAuthorized(ApiRequest::del(QStringLiteral("/entries/") + ApiCore::id(entryId)));
    // Stricter than deleteBlock: a 204 counts as a refusal here. The error carries the status but
    // no text, so the caller has to supply the wording.
    if (reply.status != 200)
        throw ApiError(ApiError::Kind::False, QString(), reply.status);
    co_return true;
}

QCoro::Task<std::vector<Category>> CashierOperations::getCategories()
{
    return ApiCore::getRecords<std::vector<Category>>(QStringLiteral("/categories"), {},
        [](Json reply) { return ApiCore::recordsUnder(reply, "categories", categoriesFromJsonArray); });
}

QCoro::Task<std::vector<SalePerProfessional>> CashierOperations::getSalesPerProfessional(
    QDateTime startDate, QDateTime endDate)
{
    Query query = periodQuery(startDate, endDate);
    return ApiCore::getRecords<std::vector<SalePerProfessional>>(QStringLiteral("/reports/sales_per_professional"),
        std::move(query),
        [](Json reply) { return ApiCore::recordsUnder(reply, "professionals", salesPerProfessionalFromJsonArray); });
}

QCoro::Task<std::vector<ItemPerProfessional>> CashierOperations::getItemsPerProfessional(
    QDateTime startDate, QDateTime endDate)
{
    Query query = periodQuery(startDate, endDate);
    // This report answers with one object for the whole period, while getSalesPerProfessional
    // reads a list under "professionals".
    const Json reply = co_await ApiCore::getJson(QStringLiteral("/reports/items_per_professional"), std::move(query));
    co_return oneRecord<ItemPerProfessional>(reply);
}
