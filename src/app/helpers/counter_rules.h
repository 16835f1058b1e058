#pragma once

#include "app/models/catalogue_item.h"
#include "app/models/tab.h"
#include "app/models/tab_import.h"
#include "platform/json.h"

#include <QDate>
#include <QStringList>

#include <vector>

// What the counter may sell and count, from the catalogue and the tabs alone.
namespace CounterRules {
// A tile can be tapped: combos and services always, anything else while it has stock; never an item whose price is
// unreadable (ItemRules::priceUnreadable).
bool tileAvailable(const CatalogueItem& item);
// A combo while every component has stock; no entry, or one without components, counts as available.
bool comboAvailable(const CatalogueItem* entry);
// What an import's lines lack: the names of the lines the fresh catalogue cannot serve (empty when all can). A
// line without a type counts as a product, without an id as none, without a quantity as one.
QStringList unavailableNames(const std::vector<TabImport::Line>& lines, const std::vector<CatalogueItem>& catalogue);
// Tabs that are open and were updated on that day (local time).
int openTabsToday(const std::vector<Tab>& orders, const QDate& today);
} // namespace CounterRules
