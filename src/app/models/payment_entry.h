#pragma once

#include "platform/cents.h"
#include "platform/json.h"

#include <QString>

// One payment taken for the sale being paid, as the payment dialog records it and the posting sends it.
struct PaymentEntry {
    QString methodId; // the payment method's id
    Cents amount; // what it pays of the sale
    Cents change; // handed back on top of the amount
    // The credit card's details; " " for any other method.
    QString parcels;
    QString flagId;
    QString nsu;
    QString creditType; // the card brand's picture

    // The posted form: "payment_method_id", "amount" and "change_amount" as "150.00", "parcels",
    // "credit_card_flag_id", "nsu", "creditType", all texts.
    Json toJson() const;
};
