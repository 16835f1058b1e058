/*
 * Turns calendar actions into HTTP requests, and the replies into records, true or an ApiError.
 * Appointment calls share one body builder and leave the status check to ApiCore's common helpers.
 * Block calls test the status themselves, since creating also accepts 201, updating and deleting
 * also accept 204, and each has its own Portuguese error text. The token and unit id are read by
 * ApiCore, not held here.
 */
#include "services/api_agenda.h"

#include "services/api_core.h"
#include "services/api_request_values.h"

#include <QDebug>

namespace {

using Form = ApiCore::FailForm;

// Put before the reason on both create and update, so "Folga" travels as "[BLOCK] Folga". Callers
// pass the reason without it, since a tagged one would get the tag twice.
const QString blockTag = QStringLiteral("[BLOCK] ");

// Creating and updating both go through here, so a key added or renamed changes both requests. An
// absent id or note keeps its key in the body.
Json appointmentBody(const std::optional<qint64>& professionalId, const std::optional<QString>& note,
    const std::optional<qint64>& customerId, const QString& status, const std::optional<qint64>& serviceId,
    const QDateTime& start, const QDateTime& end)
{
    Json appointment = Json::object();
    appointment["professional_id"] = requestValues::optionalId(professionalId);
    appointment["note"] = json::optStr(note);
    appointment["customer_id"] = requestValues::optionalId(customerId);
    appointment["status"] = json::str(status);
    appointment["service_id"] = requestValues::optionalId(serviceId);
    appointment["started_at"] = json::str(requestValues::isoText(start));
    appointment["ended_at"] = json::str(requestValues::isoText(end));
    Json body = Json::object();
    body["appointment"] = std::move(appointment);
    return body;
}

Json blockBody(Json block)
{
    Json body = Json::object();
    body["appointment_block"] = std::move(block);
    return body;
}

// The back-end's routing answers with a whole web page when a block route is missing.
bool isHtmlPage(const ApiReply& reply) { return reply.text().startsWith(QLatin1String("<!DOCTYPE")); }

// The first of the keys that is present and not null; null when none is.
Json firstPresent(const Json& body, const char* first, const char* second)
{
    if (!body.is_object())
        return nullptr;
    // The argument order sets the priority, and a null does not end the search: {"messages": null,
    // "message": "Ocupado"}, asked for "messages" then "message", gives "Ocupado".
    for (const char* key : {first, second}) {
        auto it = body.find(key);
        if (it != body.end() && !it->is_null())
            return *it;
    }
    return nullptr;
}

ApiError createBlockFailure(const ApiReply& reply)
{
    // Must come before json(): a web page is not JSON, so parsing it would throw a Parse error in
    // place of this text.
    if (isHtmlPage(reply))
        return ApiError(ApiError::Kind::FixedText, QStringLiteral("Servidor retornou HTML. Verifique a rota da API."),
            reply.status);
    const Json value = firstPresent(reply.json(), "messages", "message");
    if (value.is_null())
        return ApiError(ApiError::Kind::FixedText, QStringLiteral("Erro ao criar bloqueio"), reply.status);
    return ApiError(ApiError::Kind::FixedText, json::textForm(value), reply.status);
}

ApiError deleteBlockFailure(const ApiReply& reply)
{
    if (isHtmlPage(reply))
        return ApiError(
            ApiError::Kind::FixedText, QStringLiteral("Servidor retornou HTML. Verifique a rota."), reply.status);
    // The keys are tried in the opposite order to createBlockFailure, so a reply carrying both
    // shows "message" here and "messages" there.
    const Json value = firstPresent(reply.json(), "message", "messages");
    if (value.is_null())
        return ApiError(ApiError::Kind::FixedText, QStringLiteral("Erro ao remover bloqueio"), reply.status);
    return ApiError::backendValue(value, reply.status);
}

} // namespace

QCoro::Task<std::vector<Appointment>> AgendaOperations::getAppointments()
{
    return ApiCore::getRecords<std::vector<Appointment>>(QStringLiteral("/appointments"), {},
        [](Json reply) { return ApiCore::recordsUnder(reply, "appointments", appointmentsFromJsonArray); });
}

QCoro::Task<bool> AgendaOperations::postAppointment(std::optional<qint64> professionalId, std::optional<QString> note,
    std::optional<qint64> customerId, std::optional<qint64> serviceId, QDateTime start, QDateTime end)
{
    // A new appointment starts as "SCHEDULED"; updateAppointment takes the status from its caller.
    Json body = appointmentBody(professionalId, note, customerId, QStringLiteral("SCHEDULED"), serviceId, start, end);
    co_return co_await ApiCore::sendForTrue(ApiRequest::post(QStringLiteral("/appointments"), std::move(body)));
}

QCoro::Task<bool> AgendaOperations::updateAppointment(QString appointmentId, std::optional<qint64> professionalId,
    std::optional<QString> note, std::optional<qint64> customerId, QString status, std::optional<qint64> serviceId,
    QDateTime start, QDateTime end)
{
    // Checked before it joins the path: "" or "12/history" raises InvalidInput and nothing is
    // sent, where unchecked text could address another route.
    const QString path = QStringLiteral("/appointments/") + ApiCore::checkedId(appointmentId);
    // The whole appointment is sent, so a caller changing just the status still has to pass the
    // other values, or the absent ones travel as null.
    Json body = appointmentBody(professionalId, note, customerId, status, serviceId, start, end);
    co_return co_await ApiCore::sendForTrue(ApiRequest::put(path, std::move(body)));
}

QCoro::Task<std::vector<Appointment>> AgendaOperations::getHistoryAppointment(qint64 appointmentId)
{
    return ApiCore::getRecords<std::vector<Appointment>>(
        QStringLiteral("/appointments/") + ApiCore::id(appointmentId) + QStringLiteral("/history"), {}, [](Json reply) {
            // The history reply is the list itself, with no key around it as in getAppointments;
            // any other shape raises a Type error.
            return ApiCore::readRecords([&] { return appointmentsFromJsonArray(ApiCore::bareList(reply)); });
        });
}

QCoro::Task<std::vector<ScheduleBlock>> AgendaOperations::getScheduleBlocks()
{
    const ApiReply reply
        = co_await ApiCore::sendAuthorized(ApiRequest::get(QStringLiteral("/appointments/appointment_blocks")));
    qInfo().noquote() << QStringLiteral("STATUS BLOQUEIOS: ") + QString::number(reply.status);
    qInfo().noquote() << QStringLiteral("BODY BLOQUEIOS: ") + reply.text();
    // Tested before the body is parsed, so an HTML error page still ends in this text; a 503 reads
    // "Erro ao buscar bloqueios (503)".
    if (reply.status != 200)
        throw ApiError(
            ApiError::Kind::FixedText, QStringLiteral("Erro ao buscar bloqueios (%1)").arg(reply.status), reply.status);
    const Json body = reply.json();
    co_return ApiCore::readRecords([&] { return scheduleBlocksFromJsonArray(ApiCore::bareList(body)); });
}

QCoro::Task<bool> AgendaOperations::createBlock(
    QDateTime start, QDateTime end, std::optional<qint64> professionalId, QString reason, bool allDay)
{
    Json block = Json::object();
    // No professional travels as 0, not as the null that appointments use. updateBlock does the
    // same, so the two must change together.
    block["professional_id"] = professionalId.value_or(0);
    block["reason"] = json::str(blockTag + reason);
    block["started_at"] = json::str(requestValues::isoText(start));
    block["ended_at"] = json::str(requestValues::isoText(end));
    // The form's whole-day flag; a block created whole-day used to come back partial.
    block["all_day"] = allDay;
    const ApiReply reply = co_await ApiCore::sendAuthorized(
        ApiRequest::post(QStringLiteral("/appointments/create_block"), blockBody(std::move(block))));
    if (reply.status != 200 && reply.status != 201)
        throw createBlockFailure(reply);
    co_return true;
}

QCoro::Task<void> AgendaOperations::updateBlock(
    qint64 blockId, QDateTime start, QDateTime end, std::optional<qint64> professionalId, QString reason, bool allDay)
{
    Json block = Json::object();
    block["professional_id"] = professionalId.value_or(0);
    block["started_at"] = json::str(requestValues::isoText(start));
    block["ended_at"] = json::str(requestValues::isoText(end));
    block["reason"] = json::str(blockTag + reason);
    block["all_day"] = allDay;
    const QString path = QStringLiteral("/appointments/") + ApiCore::id(blockId) + QStringLiteral("/update_block");
    const ApiReply reply = co_await ApiCore::sendAuthorized(ApiRequest::patch(path, blockBody(std::move(block))));
    qInfo().noquote() << QStringLiteral("UPDATE BLOCK STATUS: ") + QString::number(reply.status);
    qInfo().noquote() << QStringLiteral("UPDATE BLOCK BODY: ") + reply.text();
    // A 204 has no body, which does no harm because the body is logged but not parsed. A refusal
    // gives this text whatever the back-end wrote.
    if (reply.status != 200 && reply.status != 204)
        throw ApiError(ApiError::Kind::FixedText, QStringLiteral("Erro ao atualizar bloqueio"), reply.status);
}

QCoro::Task<bool> AgendaOperations::deleteBlock(QString blockId)
{
    const QString path
        = QStringLiteral("/appointments/") + ApiCore::checkedId(blockId) + QStringLiteral("/destroy_block");
    const ApiReply reply = co_await ApiCore::sendAuthorized(ApiRequest::del(path));
    // The reply's body is read just for a refusal, so an empty one on success is fine.
    if (reply.status != 200 && reply.status != 204)
        throw deleteBlockFailure(reply);
    co_return true;
}
