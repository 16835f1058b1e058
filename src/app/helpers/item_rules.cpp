/*
 * Works out how a catalogue item may be picked and shown: whether it is available, how far its
 * quantity can go up or down, its badges, and the JSON row that a sale takes from it. An
 * unreadable price overrides everything else, so isAvailable tests it first and the quantity rules
 * start from isAvailable. After that the type decides: products follow their own stock, combos the
 * stock of their components, and services have no stock limit. The functions keep no state; the
 * quantity is always passed in by the caller.
 */
#include "app/helpers/item_rules.h"

#include "platform/cents.h"
#include "platform/format.h"
#include "platform/ui/theme.h"

#include <algorithm>
#include <cmath>

namespace {
// The highest quantity of a combo, which is also the cap of one that lists no components.
constexpr int itemsComboCeiling = 999;
// Used only in the sale row; the availability checks here count an absent stock as 0.
constexpr double itemsStockWhenAbsent = 10.0;

// A component's stock: a number, or a text that reads as one; anything else counts as 0.
double itemsComponentStock(const Json& component)
{
    if (!component.is_object())
        return 0.0;
    auto it = component.find("available");
    if (it == component.end())
        return 0.0;
    if (it->is_number())
        return it->get<double>();
    if (it->is_string())
        return json::parseDecimal(QString::fromStdString(it->get<std::string>())).value_or(0.0);
    return 0.0;
}

QString itemsTypeOf(const CatalogueItem& item) { return item.itemType.value_or(QString()); }
} // namespace

bool ItemRules::comboAvailable(const CatalogueItem& item)
{
    if (!item.items)
        return true;
    // An empty component list passes, like an absent one; a single component at 0 blocks the whole
    // combo.
    return std::all_of(item.items->begin(), item.items->end(),
        [](const Json& component) { return itemsComponentStock(component) > 0.0; });
}

// The scarcest component sets the cap, in whole units: stocks of 2.9 and 5 give min(999, 2, 5) =
// 2.
int ItemRules::comboCap(const CatalogueItem& item)
{
    double cap = itemsComboCeiling;
    if (item.items) {
        for (const Json& component : *item.items)
            cap = std::min(cap, std::trunc(itemsComponentStock(component)));
    }
    return int(cap);
}

bool ItemRules::priceUnreadable(const CatalogueItem& item)
{
    // An absent or blank price is not unreadable: such an item stays sellable, and price() gives 0
    // for an absent amount.
    if (!item.amount || item.amount->trimmed().isEmpty())
        return false;
    return !Format::readPrice(item.amount->trimmed());
}

bool ItemRules::isAvailable(const CatalogueItem& item)
{
    if (priceUnreadable(item))
        return false;
    const QString type = itemsTypeOf(item);
    if (type == ItemRules::serviceType)
        return true;
    if (type == ItemRules::productType)
        return item.available.value_or(0.0) > 0.0;
    if (type == ItemRules::comboType)
        return comboAvailable(item);
    // An absent or unknown type is never available, so its initial quantity is 0 and neither
    // quantity step is allowed.
    return false;
}

int ItemRules::initialQuantity(const CatalogueItem& item) { return isAvailable(item) ? 1 : 0; }

bool ItemRules::canDecrement(const CatalogueItem& item, int quantity)
{
    if (!isAvailable(item))
        return false;
    const QString type = itemsTypeOf(item);
    // A service stops at 1, while products and combos can go down to 0.
    if (type == ItemRules::serviceType)
        return quantity > 1;
    return quantity > 0;
}

bool ItemRules::canIncrement(const CatalogueItem& item, int quantity)
{
    if (!isAvailable(item))
        return false;
    const QString type = itemsTypeOf(item);
    if (type == ItemRules::serviceType)
        return true;
    // The quantity is the one before the step, so with a stock of 3 the step from 2 to 3 passes
    // and the one from 3 to 4 does not.
    if (type == ItemRules::productType)
        return quantity < item.available.value_or(0.0); // unrounded: a stock of 2.7 still allows 3
    return quantity < comboCap(item);
}

double ItemRules::price(const CatalogueItem& item)
{
    if (!item.amount)
        return 0.0;
    // Unreadable text also becomes 0 here, so a caller that must tell it from a real zero has to
    // ask priceUnreadable.
    return Format::readPrice(*item.amount).value_or(0.0);
}

ItemRules::Badge ItemRules::typeBadge(const CatalogueItem& item)
{
    const QString type = itemsTypeOf(item);
    if (type == ItemRules::productType)
        return {QStringLiteral("Produto"), Theme::blue800, Theme::blue50};
    if (type == ItemRules::serviceType)
        return {QStringLiteral("Serviço"), Theme::green800, Theme::green50};
    if (type == ItemRules::comboType)
        return {QStringLiteral("Combo"), Theme::orange900, Theme::orange50};
    // Any other type is shown as its own raw text, which is empty when the item has none.
    return {type, Theme::grey600, Theme::grey100};
}

std::optional<ItemRules::Badge> ItemRules::availabilityBadge(const CatalogueItem& item)
{
    const QColor grey = Theme::grey600;
    const QColor greyBack = Theme::grey100;
    const QColor red = Theme::red800;
    const QColor redBack = Theme::red50;
    // Tested before the type, so a service, which otherwise gets no availability badge, still
    // shows this one.
    if (priceUnreadable(item))
        return Badge {unreadablePriceText, red, redBack};
    const QString type = itemsTypeOf(item);
    if (type == ItemRules::productType) {
        const double stock = item.available.value_or(0.0);
        // A stock beyond any count reads as unreadable, as none.
        const std::optional<qint64> whole = json::int64OfReal(std::trunc(stock));
        if (stock > 0.0 && whole)
            return Badge {QString::number(*whole) + QStringLiteral(" em estoque"), grey, greyBack};
        return Badge {QStringLiteral("Sem estoque"), red, redBack};
    }
    if (type == ItemRules::comboType) {
        if (comboAvailable(item))
            return Badge {QStringLiteral("Disponível"), grey, greyBack};
        return Badge {QStringLiteral("Indisponível"), red, redBack};
    }
    return std::nullopt;
}

// Neither availability nor the quantity's limits are checked here; the row takes the quantity as
// given.
Json ItemRules::saleRow(const CatalogueItem& item, int quantity)
{
    const double amount = price(item);
    Json row = Json::object();
    row["name"] = json::str(item.name.value_or(QString()));
    row["quantity"] = quantity;
    row["amount"] = amount;
    row["item_id"] = item.id.value_or(0);
    row["item_type"] = json::str(itemsTypeOf(item));
    row["discount"] = 0.0;
    // Equals the gross of the line because a new row starts with a discount of 0; a quantity of 3
    // at 2.50 gives 7.50.
    row["subtotal"] = Cents::lineGross(quantity, amount).reais();
    row["point"] = 0;
    row["courtesy"] = item.courtesyId.value_or(0);
    row["discount_reason"] = "";
    row["available"] = item.available.value_or(itemsStockWhenAbsent);
    // Null keeps an item without a component list apart from one whose list is empty.
    row["items"] = item.items ? json::array(*item.items) : Json(nullptr);
    return row;
}
