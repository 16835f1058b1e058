#pragma once

#include "platform/json.h"

#include <QObject>

#include <optional>

// The sales counter screen as the entry points reach it. The screen shown last registers itself with
// SalesCounter::attach and leaves with SalesCounter::detach.
class SalesCounterLink : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Adds a sale row map ("name", "quantity", "amount", "item_id", "item_type", "discount", "subtotal", "point",
    // "courtesy", "discount_reason", "available", "items").
    virtual void addRow(Json row) = 0;
    // Empties the sale; the operator and the source tab stay.
    virtual void resetSale() = 0;
    virtual std::optional<qint64> tabId() const = 0;
    // Forgets the source tab and its daily number without a rebuild.
    virtual void forgetSourceTab() = 0;
};
