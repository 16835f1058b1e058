#pragma once

#include "app/models/catalogue_item.h"
#include "app/models/order.h"
#include "platform/json.h"

#include <QDate>
#include <QStringList>

#include <vector>

// What the counter may sell and count, from the catalogue and the tabs alone.
namespace CounterRules {
// A tile can be tapped: combos and services always, anything else while it has stock.
bool tileAvailable(const CatalogueItem& item);
// A combo while every component has stock; no entry, or one without components, counts as available.
bool comboAvailable(const CatalogueItem* entry);
// What an import's items lack: the names of the lines the fresh catalogue cannot serve (empty when all
// can), and whether every line holds its keys with their kinds.
QStringList unavailableNames(const Json& items, const std::vector<CatalogueItem>& catalogue);
bool importItemsWellFormed(const Json& items);
// Tabs that are open and were updated on that day (local time).
int openTabsToday(const std::vector<Order>& orders, const QDate& today);
} // namespace CounterRules
