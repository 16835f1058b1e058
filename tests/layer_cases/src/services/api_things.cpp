/*
 * Fetches a thing as JSON and removes one with a POST that has no body.
 */
#include "services/api_things.h"

QCoro::Task<Json> ThingOperations::getThing(qint64 id)
{
    co_return co_await ApiCore::getJson(ApiRequest::get(path(id)));
}

ApiRequest postNothing(QString path) { return ApiRequest(QByteArray("POST"), std::move(path)); }

QCoro::Task<bool> ThingOperations::removeThing(qint64 id)
{
    const ApiReply reply = co_await ApiCore::sendAuthorized(postNothing(path(id)));
    // Success is exactly 200; another status, even 204, gives false.
    co_return reply.status == 200;
}
