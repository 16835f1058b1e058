/*
 * Converts financial entries between JSON and the struct. The creation, update and due dates are
 * plain QDateTime members, so their keys are required and a missing one fails the read; the other
 * fields may be absent. Dates are read as local time through the pattern readers and written with
 * their offset through dates::toJson.
 */
#include "app/models/financial_entry.h"

#include "app/models/date_read.h"

FinancialEntry FinancialEntry::fromJson(const Json& j)
{
    json::requireObject(j, "lançamento");
    FinancialEntry e;
    e.id = json::optInt(j, "id");
    e.unitId = json::optInt(j, "unit_id");
    e.categoryId = json::optInt(j, "category_id");
    e.createdById = json::optInt(j, "created_by_id");
    e.cashierId = json::optInt(j, "cashier_id");
    // The key has this spelling in toJson as well; the two must stay the same for a written entry
    // to read back.
    e.paymentMethodId = json::optInt(j, "payment_metod_id");
    e.relatableId = json::optInt(j, "relatable_id");
    e.amount = json::optLenientNumericText(j, "amount");
    e.note = json::optString(j, "note");
    e.status = json::optString(j, "status");
    e.relatableType = json::optString(j, "relatable_type");
    e.operation = json::optString(j, "operation");
    e.paymentMethodName = json::optString(j, "payment_method_name");
    e.createdByName = json::optString(j, "created_by_name");
    e.createdAt = json::required(dates::optPattern(j, "created_at"), "created_at");
    e.updatedAt = json::required(dates::optPattern(j, "updated_at"), "updated_at");
    // Only the day is taken, as the start of that local day; a time after it is ignored.
    e.dueDate = json::required(dates::optPatternDate(j, "due_date"), "due_date");
    e.deletedAt = dates::optPattern(j, "deleted_at");
    return e;
}

Json FinancialEntry::toJson() const
{
    Json j = Json::object();
    j["id"] = json::opt(id);
    j["unit_id"] = json::opt(unitId);
    j["category_id"] = json::opt(categoryId);
    j["created_by_id"] = json::opt(createdById);
    j["cashier_id"] = json::opt(cashierId);
    j["payment_metod_id"] = json::opt(paymentMethodId);
    j["relatable_id"] = json::opt(relatableId);
    j["amount"] = json::opt(amount);
    j["note"] = json::optStr(note);
    j["status"] = json::optStr(status);
    j["relatable_type"] = json::optStr(relatableType);
    j["operation"] = json::optStr(operation);
    j["payment_method_name"] = json::optStr(paymentMethodName);
    j["created_by_name"] = json::optStr(createdByName);
    j["created_at"] = dates::toJson(createdAt);
    j["updated_at"] = dates::toJson(updatedAt);
    // Written as a full date-time with offset, not as a bare day. optPatternDate still reads it
    // back, because it looks only at the leading yyyy-MM-dd.
    j["due_date"] = dates::toJson(dueDate);
    j["deleted_at"] = dates::toJson(deletedAt);
    return j;
}

std::vector<FinancialEntry> entriesFromJsonArray(const Json& list)
{
    return json::readList(list, &FinancialEntry::fromJson);
}
