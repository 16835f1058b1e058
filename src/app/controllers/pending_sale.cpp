/*
 * Turns a sale posting into JSON, keeps it in the local store and reads it back with tolerance for
 * gaps. saleJson sets the shape that write stores and read takes apart, so a key renamed on one
 * side must be renamed on the other. read rejects a record only when it is no object or lacks a
 * usable register or total. Other gaps become zeros, empty texts or skipped entries, and a missing
 * professional, operator or discount also turns complete to false.
 */
#include "app/controllers/pending_sale.h"

#include "app/helpers/sale_row_json.h"
#include "platform/local_store.h"
#include "platform/log.h"
#include "services/store_keys.h"

namespace {
QString pendingText(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()).trimmed()
                                                       : QString();
}

// Nothing for a missing key; otherwise roundedWhole decides whether the value gives a whole
// number.
std::optional<qint64> pendingWhole(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? std::nullopt : SaleRowJson::roundedWhole(*found);
}
} // namespace

Json PendingSale::saleJson(const SalePosting& posting)
{
    Json items = Json::array();
    for (const SaleRow& row : posting.items)
        items.push_back(
            Json {{"item_type", json::str(row.itemType)}, {"item_id", row.itemId}, {"quantity", row.quantity}});
    // The method id is trimmed, so spaces around it do not make two equal payments differ.
    Json payments = Json::array();
    for (const PaymentEntry& payment : posting.payments)
        payments.push_back(Json {{"payment_method_id", json::str(payment.methodId.trimmed())},
            {"amount", json::str(payment.amount.wire())}});
    return Json {{"cashier_id", posting.cashierId}, {"customer_id", json::opt(posting.customerId)},
        {"professional_id", posting.professionalId}, {"charged_id", posting.operatorId},
        {"discount", json::str(posting.discount.wire())}, {"total", json::str(posting.total.wire())},
        {"items", std::move(items)}, {"payments", std::move(payments)}};
}

void PendingSale::write(const SalePosting& posting, std::optional<qint64> lastKnownId)
{
    Json record = saleJson(posting);
    record["last_sale_id"] = json::opt(lastKnownId);
    // One key holds one record: a new write takes the place of the one before.
    LocalStore::instance().set(QString(StoreKey::pendingSale), record);
}

bool PendingSale::present() { return LocalStore::instance().contains(QString(StoreKey::pendingSale)); }

std::optional<PendingSale::Record> PendingSale::read()
{
    const std::optional<Json> stored = LocalStore::instance().get(QString(StoreKey::pendingSale));
    if (!stored || !stored->is_object())
        return std::nullopt;
    const std::optional<qint64> cashier = pendingWhole(*stored, "cashier_id");
    bool ok = false;
    // "12.50" parses to 12.5 and sets ok; an empty or damaged text clears ok, and the record is
    // dropped below.
    const double total = pendingText(*stored, "total").toDouble(&ok);
    if (!cashier || !ok)
        return std::nullopt;
    Record record;
    record.posting.cashierId = *cashier;
    record.posting.customerId = pendingWhole(*stored, "customer_id");
    record.posting.total = Cents::fromReais(total);
    record.lastKnownId = pendingWhole(*stored, "last_sale_id");
    const std::optional<qint64> professional = pendingWhole(*stored, "professional_id");
    const std::optional<qint64> charged = pendingWhole(*stored, "charged_id");
    bool discountRead = false;
    const double discount = pendingText(*stored, "discount").toDouble(&discountRead);
    // The zeros only fill the fields; complete is what tells a missing professional or operator
    // from one stored as 0.
    record.posting.professionalId = professional.value_or(0);
    record.posting.operatorId = charged.value_or(0);
    record.posting.discount = discountRead ? Cents::fromReais(discount) : Cents();
    record.complete = professional && charged && discountRead;
    if (const auto items = stored->find("items"); items != stored->end() && items->is_array()) {
        for (const Json& item : *items) {
            // A damaged entry is skipped and the rest of the list kept.
            if (!item.is_object())
                continue;
            SaleRow row;
            row.itemType = pendingText(item, "item_type");
            row.itemId = pendingWhole(item, "item_id").value_or(0);
            row.quantity = pendingWhole(item, "quantity").value_or(0);
            record.posting.items.push_back(std::move(row));
        }
    }
    if (const auto payments = stored->find("payments"); payments != stored->end() && payments->is_array()) {
        for (const Json& payment : *payments) {
            if (!payment.is_object())
                continue;
            // Hides the outer ok: an unreadable amount becomes zero cents here and does not reject
            // the record.
            bool ok = false;
            const double amount = pendingText(payment, "amount").toDouble(&ok);
            PaymentEntry entry;
            entry.methodId = pendingText(payment, "payment_method_id");
            entry.amount = ok ? Cents::fromReais(amount) : Cents();
            record.posting.payments.push_back(std::move(entry));
        }
    }
    return record;
}

void PendingSale::clear()
{
    // Only the store's refusal is swallowed; another exception goes on to the caller.
    try {
        LocalStore::instance().remove(QString(StoreKey::pendingSale));
    } catch (const StoreWriteError&) {
        Log::caught("Remoção do registro de uma venda de desfecho conhecido");
    }
}
