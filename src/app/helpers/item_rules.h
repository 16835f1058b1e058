#pragma once

#include "app/models/catalogue_item.h"
#include "platform/json.h"

#include <QColor>
#include <QString>

#include <optional>

// What the item picker decides about one catalogue entry.
namespace ItemRules {
// The catalogue's "item_type" values.
inline const QString productType = QStringLiteral("Product");
inline const QString serviceType = QStringLiteral("Service");
inline const QString comboType = QStringLiteral("Combo");

// A combo is available when every component has some stock (absent counts as 0); one without components is.
bool comboAvailable(const CatalogueItem& item);
// A price present but no sane amount (not a number, below zero, beyond what a price can be): such an item is not
// sold, lest a corrupted record go for nothing. An absent or blank price is none, and sells at 0 as a zero does.
bool priceUnreadable(const CatalogueItem& item);
// What the counter, the pickers and a tab import say of such an item.
inline const QString unreadablePriceText = QStringLiteral("Preço inválido");
// The smallest of 999 and each component's stock cut to a whole number (absent counts as 0).
int comboCap(const CatalogueItem& item);
// Never an item whose price is unreadable.
bool isAvailable(const CatalogueItem& item);
int initialQuantity(const CatalogueItem& item);
// Both false on an unavailable entry.
bool canDecrement(const CatalogueItem& item, int quantity);
bool canIncrement(const CatalogueItem& item, int quantity);
// The price text read as a number; 0 when absent or unreadable.
double price(const CatalogueItem& item);

struct Badge {
    QString text;
    QColor foreground;
    QColor background;
};
Badge typeBadge(const CatalogueItem& item);
// "Preço inválido" for an unreadable price; else stock for a product, availability for a combo, none for anything
// else.
std::optional<Badge> availabilityBadge(const CatalogueItem& item);

// The sale row the counter adds for this entry: the twelve keys of a new row, no points, no reason; the stock
// is 10.0 when the entry carries none.
Json saleRow(const CatalogueItem& item, int quantity);
} // namespace ItemRules
