/*
 * Opens, reads, changes and cancels tabs and their items, handing replies back as JSON without
 * building model records. Reads go through ApiCore with a fallback text; writes go through
 * sendChecked, which settles the accepted statuses and raises the rest. Write bodies are nested
 * under "tab" or "tab_item", and a single record comes back as an object thanks to
 * objectOrWrapped. Optional values that are not set are left out of the request instead of being
 * sent as null.
 */
#include "services/api_tabs.h"

#include "services/api_core.h"
#include "services/api_request_values.h"
#include "services/write_outcome.h"

namespace {

using Form = ApiCore::FailForm;

QString tabPath(qint64 tabId) { return QStringLiteral("/tabs/") + ApiCore::id(tabId); }
// An existing item is addressed by its own id, without its tab; only adding one goes through the
// tab's path.
QString tabItemPath(qint64 tabItemId) { return QStringLiteral("/tab_items/") + ApiCore::id(tabItemId); }

// The day of a date-time as held, without converting its zone.
QString dayOf(const QDateTime& dateTime)
{
    // Without this check an invalid date would turn into an empty text and go out as an empty
    // filter.
    requestValues::requireValid(dateTime);
    return dateTime.date().toString(QStringLiteral("yyyy-MM-dd"));
}

Query tabsQuery(const TabsFilter& filter)
{
    Query query;
    // An empty status means the same as none: no filter.
    if (filter.status && !filter.status->isEmpty())
        query.emplace_back(QStringLiteral("status"), *filter.status);
    if (filter.startDate && filter.endDate) {
        const QString start = dayOf(*filter.startDate);
        const QString end = dayOf(*filter.endDate);
        // Days are compared, not times: 08:00 and 18:00 on 2024-05-01 send date=2024-05-01, while
        // an end on the 2nd sends start_date and end_date.
        if (start == end) {
            query.emplace_back(QStringLiteral("date"), start);
        } else {
            query.emplace_back(QStringLiteral("start_date"), start);
            query.emplace_back(QStringLiteral("end_date"), end);
        }
    } else if (filter.startDate) {
        // A start without an end asks for that single day. An end without a start adds no day
        // filter.
        query.emplace_back(QStringLiteral("date"), dayOf(*filter.startDate));
    }
    if (filter.professionalId)
        query.emplace_back(QStringLiteral("professional_id"), ApiCore::id(*filter.professionalId));
    return query;
}

// An object reply as it is; anything else wrapped under `key`.
Json objectOrWrapped(const Json& reply, const char* key)
{
    // An object is returned even if it lacks `key`, so callers can count on an object but not on
    // the key. A list or null becomes the value under `key`.
    if (reply.is_object())
        return reply;
    Json wrapped = Json::object();
    wrapped[key] = reply;
    return wrapped;
}

// The flags widen what counts as success beyond 200: 201 for creating a tab or adding an item, 204
// for removing an item. Updates and cancellations accept 200 alone. Parameters are held by value
// because the coroutine outlives the caller's temporaries.
QCoro::Task<ApiReply> sendChecked(ApiRequest request, bool alsoCreated, bool alsoNoContent, QString failureText)
{
    const ApiReply reply = co_await ApiCore::sendAuthorized(std::move(request));
    const bool accepted
        = reply.status == 200 || (alsoCreated && reply.status == 201) || (alsoNoContent && reply.status == 204);
    if (!accepted)
        throw WriteOutcome::failure(reply, Form::ErrorsElseMessagesElseText, failureText);
    co_return reply;
}

Json tabBody(Json tab)
{
    Json body = Json::object();
    body["tab"] = std::move(tab);
    return body;
}

Json tabItemBody(Json item)
{
    Json body = Json::object();
    body["tab_item"] = std::move(item);
    return body;
}

// The list itself, moved out of the reply: a bare list, or the list under "tabs" (none when absent or null).
Json tabsOf(Json body)
{
    if (body.is_array())
        return body;
    if (body.is_object()) {
        // Handled before listUnder so that a missing or null "tabs" reads as an empty list and not
        // as an error.
        auto it = body.find("tabs");
        if (it == body.end() || it->is_null())
            return Json::array();
    }
    // The result is dropped: the call is here for its check, which must come before body["tabs"]
    // is indexed.
    ApiCore::listUnder(body, "tabs");
    // The explicit move is needed because an element of a local is not moved on return by itself;
    // without it the whole list would be copied.
    return std::move(body["tabs"]);
}

} // namespace

QCoro::Task<Json> TabOperations::getTabs(TabsFilter filter)
{
    // The query is built during the call, so an invalid filter date throws before there is a task
    // to await.
    return ApiCore::getRecords<Json>(QStringLiteral("/tabs"), tabsQuery(filter), tabsOf, Form::MessagesElseText,
        QStringLiteral("Falha ao carregar comandas"));
}

QCoro::Task<Json> TabOperations::getTab(qint64 tabId)
{
    const Json body = co_await ApiCore::getJson(
        tabPath(tabId), Query(), Form::MessagesElseText, QStringLiteral("Falha ao carregar comanda"));
    co_return objectOrWrapped(body, "tab");
}

QCoro::Task<Json> TabOperations::createTab(std::optional<qint64> customerId, std::optional<QString> note,
    std::optional<qint64> professionalId, std::optional<std::vector<Json>> items)
{
    Json tab = Json::object();
    if (customerId)
        tab["customer_id"] = *customerId;
    if (professionalId)
        tab["professional_id"] = *professionalId;
    // Only an unset note is left out; an empty one is sent as empty text.
    if (note)
        tab["note"] = json::str(*note);
    tab["status"] = "OPEN";
    // An empty list is treated like no list, and the key is omitted.
    if (items && !items->empty())
        tab["tab_items_attributes"] = json::array(*items);
    const ApiReply reply = co_await sendChecked(ApiRequest::post(QStringLiteral("/tabs"), tabBody(std::move(tab))),
        true, false, QStringLiteral("Falha ao criar comanda"));
    co_return objectOrWrapped(reply.json(), "tab");
}

QCoro::Task<Json> TabOperations::updateTab(qint64 tabId, TabChanges changes)
{
    // Only the fields set in `changes` are named in the PATCH. An unset field means "not
    // mentioned", so this call has no way to send a null that clears one.
    Json tab = Json::object();
    if (changes.customerId)
        tab["customer_id"] = *changes.customerId;
    if (changes.professionalId)
        tab["professional_id"] = *changes.professionalId;
    if (changes.note)
        tab["note"] = json::str(*changes.note);
    // Upper-cased to match the form createTab sends: "open" goes out as "OPEN".
    if (changes.status)
        tab["status"] = json::str(changes.status->toUpper());
    if (changes.saleId)
        tab["sale_id"] = *changes.saleId;
    const ApiReply reply = co_await sendChecked(ApiRequest::patch(tabPath(tabId), tabBody(std::move(tab))), false,
        false, QStringLiteral("Falha ao atualizar comanda"));
    co_return objectOrWrapped(reply.json(), "tab");
}

QCoro::Task<bool> TabOperations::cancelTab(qint64 tabId, std::optional<QString> reason)
{
    const QString path = tabPath(tabId) + QStringLiteral("/cancel");
    ApiRequest request = requestValues::postWithoutBody(path);
    // The request without a body is replaced as a whole when there is a reason; an empty reason
    // still counts as one.
    if (reason) {
        Json body = Json::object();
        body["reason"] = json::str(*reason);
        request = ApiRequest::post(path, std::move(body));
    }
    // The reply is not needed: a refusal throws, so reaching the next line is the success.
    co_await sendChecked(std::move(request), false, false, QStringLiteral("Falha ao cancelar comanda"));
    co_return true;
}

QCoro::Task<Json> TabOperations::addTabItem(qint64 tabId, qint64 itemId, QString itemType, double price)
{
    Json item = Json::object();
    item["item_id"] = itemId;
    item["item_type"] = json::str(itemType);
    // An item starts with quantity 1; updateTabItem sends any other amount.
    item["quantity"] = 1;
    item["price"] = price;
    const ApiReply reply = co_await sendChecked(
        ApiRequest::post(tabPath(tabId) + QStringLiteral("/tab_items"), tabItemBody(std::move(item))), true, false,
        QStringLiteral("Falha ao adicionar item"));
    co_return objectOrWrapped(reply.json(), "tab_item");
}

QCoro::Task<Json> TabOperations::updateTabItem(qint64 tabItemId, qint64 quantity)
{
    Json item = Json::object();
    // Only the quantity is sent, so price and type cannot be changed this way. The number is
    // passed on without a range check.
    item["quantity"] = quantity;
    const ApiReply reply = co_await sendChecked(ApiRequest::patch(tabItemPath(tabItemId), tabItemBody(std::move(item))),
        false, false, QStringLiteral("Falha ao atualizar item"));
    co_return objectOrWrapped(reply.json(), "tab_item");
}

QCoro::Task<bool> TabOperations::removeTabItem(qint64 tabItemId)
{
    // A 204 has no body, so the reply is left unread and true is returned for it as for a 200.
    co_await sendChecked(ApiRequest::del(tabItemPath(tabItemId)), false, true, QStringLiteral("Falha ao remover item"));
    co_return true;
}
