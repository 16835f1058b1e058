/*
 * Builds the JSON object posted for one payment; both money values become text through
 * Cents::wire, and the other fields pass through as they are.
 */
#include "app/models/payment_entry.h"

Json PaymentEntry::toJson() const
{
    Json payment = Json::object();
    payment["payment_method_id"] = json::str(methodId);
    payment["amount"] = json::str(amount.wire());
    payment["change_amount"] = json::str(change.wire());
    payment["parcels"] = json::str(parcels);
    payment["credit_card_flag_id"] = json::str(flagId);
    payment["nsu"] = json::str(nsu);
    payment["creditType"] = json::str(creditType);
    return payment;
}
