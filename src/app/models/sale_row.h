#pragma once

#include "platform/cents.h"
#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// One line of the sale being built at the counter.
struct SaleRow {
    QString name;
    qint64 quantity = 0;
    double amount = 0.0; // unit price in reais
    qint64 itemId = 0; // a courtesy row carries the courtesy item's id
    QString itemType; // "Product", "Service" or "Combo"
    double discount = 0.0; // on the whole row
    double subtotal = 0.0; // quantity x amount - discount, kept in whole cents
    qint64 point = 0; // loyalty points spent on the row
    qint64 courtesy = 0; // the item's courtesy item, 0 for none
    QString discountReason;
    double available = 0.0; // the stock when the row was made
    std::optional<std::vector<Json>> items; // a combo's components
    std::optional<bool> clientCourtesy; // set once a courtesy is paid with the customer's designs

    static constexpr qint64 pointsPerDiscount = 4000;
    // No row counts more than this, as a tab's quantity field allows: far beyond any sale, and with any believable
    // price far inside what cents can sum.
    static constexpr qint64 maxQuantity = 99999;
    static constexpr Cents pointDiscount = Cents(1000);

    // A whole quantity of at least one, within maxQuantity.
    static constexpr bool acceptableQuantity(qint64 quantity) { return quantity >= 1 && quantity <= maxQuantity; }

    bool isCourtesyRow() const { return courtesy != 0 && itemId == courtesy; }
    bool isClientCourtesy() const { return clientCourtesy.value_or(false); }
    Cents gross() const; // quantity x amount
    void recomputeSubtotal();

    // The row map: the twelve keys in order, then "client_courtesy" once set.
    Json toJson() const;
    // Lenient reading of a row map handed over by a picker: absent or mistyped values take their defaults.
    static SaleRow fromJson(const Json& row);
};
