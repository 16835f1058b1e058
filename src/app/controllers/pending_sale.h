#pragma once

#include "app/controllers/sales_controller.h"
#include "platform/json.h"

#include <optional>

// The record of a sale on its way to the back-end: written to the local store (StoreKey::pendingSale) before its
// request leaves and removed once its outcome is known, so that the start after a crash mid-post can look the sale
// up. It holds what the lookup compares (register, customer, professional, operator, discount, total, items,
// payments) and the last sale id known before the post; nothing of it is a secret.
namespace PendingSale {
// What a posting is compared by, without the last known id: also what tells two postings of one sale apart.
Json saleJson(const SalePosting& posting);
// Writes the record; throws StoreWriteError when the store cannot keep it (then the sale must not be posted).
void write(const SalePosting& posting, std::optional<qint64> lastKnownId);
bool present();

struct Record {
    // register, customer, professional, operator, discount, total, items (type, id, quantity) and payments (method,
    // amount)
    SalePosting posting;
    std::optional<qint64> lastKnownId;
    // False for a record of an earlier version, which kept no professional, operator or discount: no listed sale
    // can then be confirmed as this one.
    bool complete = true;
};
// The stored record; none when there is none or it cannot be read.
std::optional<Record> read();
// Removes the record; a removal the store refuses is logged (the record is looked up again at the next start).
void clear();
} // namespace PendingSale
