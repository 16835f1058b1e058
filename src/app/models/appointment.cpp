/*
 * Converts appointments between JSON and the struct, and builds partial records from values
 * already at hand. Reading checks that the input is an object, then fills the fields one by one;
 * created_at is the one field it insists on. The start, end and deletion times stay as the texts
 * received, so their format is not checked here and a bad one surfaces only where it is parsed.
 * Writing assigns the same set of keys that reading looks up.
 */
#include "app/models/appointment.h"

#include "app/models/date_read.h"

Appointment Appointment::fromJson(const Json& j)
{
    json::requireObject(j, "agendamento");
    Appointment a;
    a.id = json::optInt(j, "id");
    a.customerId = json::optInt(j, "customer_id");
    a.professionalId = json::optInt(j, "professional_id");
    a.serviceId = json::optInt(j, "service_id");
    a.createdById = json::optInt(j, "created_by_id");
    a.updatedById = json::optInt(j, "updated_by_id");
    a.note = json::optString(j, "note");
    a.status = json::optString(j, "status");
    a.startedAt = json::optString(j, "started_at");
    a.endedAt = json::optString(j, "ended_at");
    a.deletedAt = json::optString(j, "deleted_at");
    a.customerFederalTaxId = json::optString(j, "customer_federal_tax_id");
    a.customerName = json::optString(j, "customer_name");
    a.customerPhone = json::optString(j, "customer_phone");
    a.customerEmail = json::optString(j, "customer_email");
    a.userName = json::optString(j, "user_name");
    a.changesToText = json::optString(j, "changes_to_text");
    // Read last, so trouble with an earlier field is reported before a missing creation time.
    a.createdAt = json::required(dates::optPattern(j, "created_at"), "created_at");
    return a;
}

Appointment Appointment::build(std::optional<qint64> id, std::optional<qint64> professionalId,
    std::optional<QString> note, std::optional<QString> status, std::optional<QString> startedAt,
    std::optional<QString> endedAt)
{
    // Whatever is not assigned below stays empty, createdAt included, so a built record lacks the
    // creation time that fromJson demands.
    Appointment a;
    a.id = id;
    a.professionalId = professionalId;
    // The texts are by-value parameters and can be moved from; the ids are cheap to copy.
    a.note = std::move(note);
    a.status = std::move(status);
    a.startedAt = std::move(startedAt);
    a.endedAt = std::move(endedAt);
    return a;
}

Json Appointment::toJson() const
{
    // Keys are set even for empty fields. A new field needs a line both here and in fromJson to
    // survive a round trip.
    Json j = Json::object();
    j["id"] = json::opt(id);
    j["customer_id"] = json::opt(customerId);
    j["customer_name"] = json::optStr(customerName);
    j["customer_federal_tax_id"] = json::optStr(customerFederalTaxId);
    j["customer_email"] = json::optStr(customerEmail);
    j["customer_phone"] = json::optStr(customerPhone);
    j["professional_id"] = json::opt(professionalId);
    j["service_id"] = json::opt(serviceId);
    j["note"] = json::optStr(note);
    j["status"] = json::optStr(status);
    j["started_at"] = json::optStr(startedAt);
    j["ended_at"] = json::optStr(endedAt);
    j["deleted_at"] = json::optStr(deletedAt);
    j["created_by_id"] = json::opt(createdById);
    j["updated_by_id"] = json::opt(updatedById);
    j["created_at"] = dates::toJson(createdAt);
    j["user_name"] = json::optStr(userName);
    j["changes_to_text"] = json::optStr(changesToText);
    return j;
}

std::vector<Appointment> appointmentsFromJsonArray(const Json& list)
{
    return json::readList(list, &Appointment::fromJson);
}
