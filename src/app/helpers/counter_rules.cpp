#include "app/helpers/counter_rules.h"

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
    const QString type = item.itemType.value_or(QString());
    if (type == counterRulesCombo || type == counterRulesService)
        return true;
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

QStringList CounterRules::unavailableNames(const Json& items, const std::vector<CatalogueItem>& catalogue)
{
    const QHash<QString, const CatalogueItem*> index = SaleRowJson::catalogueIndex(catalogue);
    QStringList names;
    if (!items.is_array())
        return names;
    // Lines of the same product draw on one stock.
    QHash<QString, qint64> wanted;
    for (const Json& item : items) {
        if (!item.is_object())
            continue;
        if (SaleRowJson::textOf(item, "type", counterRulesProduct) != counterRulesProduct)
            continue;
        const QString key = SaleRowJson::indexKey(counterRulesProduct, SaleRowJson::wholeOf(item, "id", -1));
        wanted[key] += SaleRowJson::wholeOf(item, "quantity", 1);
    }
    QSet<QString> listed;
    for (const Json& item : items) {
        if (!item.is_object())
            continue;
        const QString type = SaleRowJson::textOf(item, "type", counterRulesProduct);
        const qint64 id = SaleRowJson::wholeOf(item, "id", -1);
        const QString key = SaleRowJson::indexKey(type, id);
        bool available = true;
        if (type == counterRulesProduct) {
            const CatalogueItem* entry = index.value(key);
            const double stock = entry ? entry->available.value_or(0.0) : 0.0;
            available = stock >= double(wanted.value(key));
        } else if (type == counterRulesCombo) {
            available = comboAvailable(index.value(key));
        }
        if (!available && !listed.contains(key)) {
            listed.insert(key);
            names << SaleRowJson::textOf(item, "name", QStringLiteral("Item"));
        }
    }
    return names;
}

bool CounterRules::importItemsWellFormed(const Json& items)
{
    if (!items.is_array())
        return false;
    for (const Json& item : items) {
        if (!item.is_object())
            return false;
        auto has = [&item](const char* key, auto test) {
            auto it = item.find(key);
            return it != item.end() && test(*it);
        };
        const auto isText = [](const Json& v) { return v.is_string(); };
        const auto isWhole = [](const Json& v) { return json::int64Of(v).has_value(); };
        const auto isNumber = [](const Json& v) { return v.is_number(); };
        if (!has("name", isText) || !has("quantity", isWhole) || !has("id", isWhole) || !has("price", isNumber)
            || !has("type", isText) || !has("point", isWhole) || !has("courtesy", isWhole)
            || !has("discountReason", isText))
            return false;
        auto components = item.find("items");
        if (components != item.end() && !components->is_null()) {
            if (!components->is_array())
                return false;
            for (const Json& component : *components) {
                if (!component.is_object())
                    return false;
            }
        }
    }
    return true;
}

int CounterRules::openTabsToday(const std::vector<Order>& orders, const QDate& today)
{
    const QDateTime from(today, QTime(0, 0));
    const QDateTime to(today, QTime(23, 59, 59, 999));
    int count = 0;
    for (const Order& order : orders) {
        if (order.status.toUpper() != QLatin1String("OPEN") || !order.updatedAt.isValid())
            continue;
        const QDateTime local = order.updatedAt.toLocalTime();
        if (local >= from && local <= to)
            ++count;
    }
    return count;
}
