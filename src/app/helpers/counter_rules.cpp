/*
 * Decides from plain catalogue and tab data what the counter can offer, and counts a day's open
 * tabs, keeping no state between calls. A single tile is judged on its own price, type and stock,
 * while an import is judged as a whole, with product quantities summed before they meet the stock.
 * A combo's tile passes without a look at its components; those are checked by comboAvailable,
 * which the import check calls.
 */
#include "app/helpers/counter_rules.h"

#include "app/helpers/item_rules.h"
#include "app/helpers/sale_row_json.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

namespace {
const QString counterRulesProduct = QStringLiteral("Product");
const QString counterRulesCombo = QStringLiteral("Combo");
const QString counterRulesService = QStringLiteral("Service");
} // namespace

bool CounterRules::tileAvailable(const CatalogueItem& item)
{
    // Comes before the type test, so an unreadable price blocks combos and services too.
    if (ItemRules::priceUnreadable(item))
        return false;
    const QString type = item.itemType.value_or(QString());
    if (type == counterRulesCombo || type == counterRulesService)
        return true;
    // An item with no type or an unknown one ends here and is judged by stock, whereas
    // ItemRules::isAvailable refuses it.
    return item.available.value_or(0.0) > 0.0;
}

bool CounterRules::comboAvailable(const CatalogueItem* entry)
{
    if (!entry || !entry->items || entry->items->empty())
        return true;
    for (const Json& component : *entry->items) {
        if (!(SaleRowJson::numberOf(component, "available") > 0.0))
            return false;
    }
    return true;
}

QStringList CounterRules::unavailableNames(
    const std::vector<TabImport::Line>& lines, const std::vector<CatalogueItem>& catalogue)
{
    const QHash<QString, const CatalogueItem*> index = SaleRowJson::catalogueIndex(catalogue);
    QStringList names;
    // Lines of the same product draw on one stock.
    QHash<QString, qint64> wanted;
    for (const TabImport::Line& line : lines) {
        if (line.type.value_or(counterRulesProduct) != counterRulesProduct)
            continue;
        // Summed in a first pass because no single line shows the shortage: two lines of 2 against
        // a stock of 3 make 4 wanted, so the product is reported although each line alone would
        // fit.
        wanted[SaleRowJson::indexKey(counterRulesProduct, line.id.value_or(-1))] += line.quantity.value_or(1);
    }
    QSet<QString> listed;
    for (const TabImport::Line& line : lines) {
        const QString type = line.type.value_or(counterRulesProduct);
        const QString key = SaleRowJson::indexKey(type, line.id.value_or(-1));
        bool available = true;
        if (type == counterRulesProduct) {
            const CatalogueItem* entry = index.value(key);
            // A product missing from the catalogue gives a null entry and so a stock of 0.
            const double stock = entry ? entry->available.value_or(0.0) : 0.0;
            available = stock >= double(wanted.value(key));
        } else if (type == counterRulesCombo) {
            available = comboAvailable(index.value(key));
        }
        // Duplicates are told by type and id, not by name, so two different products sharing a
        // name are both listed.
        if (!available && !listed.contains(key)) {
            listed.insert(key);
            names << line.name.value_or(QStringLiteral("Item"));
        }
    }
    return names;
}

int CounterRules::openTabsToday(const std::vector<Tab>& orders, const QDate& today)
{
    const QDateTime from(today, QTime(0, 0));
    // The last millisecond of the day, which is why the upper comparison below includes its bound.
    const QDateTime to(today, QTime(23, 59, 59, 999));
    int count = 0;
    for (const Tab& order : orders) {
        if (order.status.toUpper() != QLatin1String("OPEN") || !order.updatedAt.isValid())
            continue;
        const QDateTime local = order.updatedAt.toLocalTime();
        if (local >= from && local <= to)
            ++count;
    }
    return count;
}
