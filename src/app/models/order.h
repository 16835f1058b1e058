#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One item of a tab. Filled by the tab mappers from the back-end's tab items; no JSON form of its own.
struct OrderItem {
    std::optional<qint64> id; // the tab item's own id
    QString name;
    qint64 quantity = 0;
    std::optional<double> price; // unit price
    std::optional<QString> itemType; // "Product", "Service", "Combo"
    std::optional<qint64> itemId; // the catalogue item
};

// A tab ("comanda") as the tabs screens show it. Filled by the tab mappers; no JSON form of its own.
struct Order {
    QString id = QStringLiteral("-"); // the back-end's id as text
    QString dailyNumber = QStringLiteral("-");
    QString note;
    QString status; // "OPEN", "DONE", "CANCELED"
    double total = 0.0;
    QDateTime updatedAt;
    std::vector<OrderItem> items;
    std::optional<QString> customerName;
    std::optional<QString> professionalName;
    std::optional<qint64> customerId;
    std::optional<qint64> professionalId;
    std::optional<qint64> saleId; // the sale that closed the tab

    bool isOpen() const;
    // Empty text matches every tab; otherwise a lower-case contains match over the daily number, note, status,
    // customer and professional names and the sale id. The text is not trimmed.
    bool matchesFilter(const QString& search) const;
};
