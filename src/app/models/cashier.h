#pragma once

#include "platform/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One run of a cash register, from its opening to its closing, as listed.
struct Cashier {
    std::optional<qint64> id;
    QDateTime createdAt; // opened at
    QDateTime updatedAt;
    std::optional<QString> startAmount; // amounts as sent, texts
    std::optional<QString> totalAmount;
    std::optional<QString> openedByName;
    std::optional<QString> closedByName; // absent while the run is open
    std::optional<QString> endAmount;

    static Cashier fromJson(const Json& j);
    Json toJson() const;
};

// Which register is open now, with its entries and sales.
struct CashierCheck {
    std::optional<qint64> cashier; // -1 when none is open
    std::optional<QDateTime> createdAt;
    std::optional<QString> result;
    std::optional<QString> startAmount;
    std::vector<Json> entries; // objects
    std::vector<Json> sales; // objects in the form Sale reads

    static CashierCheck fromJson(const Json& j);
    Json toJson() const;
};

// A register's position: what came in and went out, the closing value and the totals per payment method.
struct CashierPosition {
    std::optional<qint64> id;
    std::optional<double> startAmount;
    std::optional<double> outgoing; // expenses
    std::optional<double> pickups; // withdrawals
    std::optional<double> complements; // top-ups
    std::optional<double> total; // sales
    std::optional<double> closing;
    std::optional<QString> openedBy;
    std::vector<Json> payments; // objects with "payment_method" and "total"

    static CashierPosition fromJson(const Json& j);
    Json toJson() const;
};

// A register's detail.
struct CashierDetails {
    std::optional<QString> debits; // expenses
    std::optional<QString> complements;
    std::optional<QString> pickups;
    std::vector<Json> cashier {Json::object()}; // the register's object, the only element
    std::vector<Json> paymentMethods; // objects with "name" and "amount"

    CashierDetails() = default;
    CashierDetails(std::vector<Json> cashier, std::optional<QString> debits, std::optional<QString> complements,
        std::optional<QString> pickups, std::vector<Json> paymentMethods);

    static CashierDetails fromJson(const Json& j);
    Json toJson() const;
};

std::vector<Cashier> cashiersFromJsonArray(const Json& list);
