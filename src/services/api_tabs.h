#pragma once

#include "platform/json.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

// The filters of the tab list; each one left out adds nothing to the query.
struct TabsFilter {
    std::optional<QString> status;
    std::optional<QDateTime> startDate; // only the day counts, in the zone the value carries
    std::optional<QDateTime> endDate;
    std::optional<qint64> professionalId;
};

// What a tab update changes; only the values given are sent.
struct TabChanges {
    std::optional<qint64> customerId;
    std::optional<QString> note;
    std::optional<qint64> professionalId;
    std::optional<qint64> saleId;
    std::optional<QString> status; // sent upper-cased
};

// The open tabs ("comandas") and their items. Replies come back as the back-end's JSON, never as records.
class TabOperations {
public:
    static QCoro::Task<Json> getTabs(TabsFilter filter = {});
    static QCoro::Task<Json> getTab(qint64 tabId);
    // `items` are the item objects of the new-tab dialog, sent unchanged.
    static QCoro::Task<Json> createTab(std::optional<qint64> customerId, std::optional<QString> note,
        std::optional<qint64> professionalId, std::optional<std::vector<Json>> items);
    static QCoro::Task<Json> updateTab(qint64 tabId, TabChanges changes);
    static QCoro::Task<bool> cancelTab(qint64 tabId, std::optional<QString> reason = std::nullopt);
    // Adds one unit of the item at the given unit price.
    static QCoro::Task<Json> addTabItem(qint64 tabId, qint64 itemId, QString itemType, double price);
    static QCoro::Task<Json> updateTabItem(qint64 tabItemId, qint64 quantity);
    static QCoro::Task<bool> removeTabItem(qint64 tabItemId);
};
