/*
 * Reads and writes the map that hands a tab to the sales counter. Reading does not stop at a bad
 * value: the small readers return none, and shape problems are kept in the itemsReadable and
 * linesReadable flags. The caller then asks linesComplete(), which combines those flags with the
 * presence of each line's values, before turning lines into rows.
 */
#include "app/models/tab_import.h"

namespace {

std::optional<qint64> tabImportWhole(const Json& object, const char* key)
{
    // An absent key gives none; whether a present value counts as a whole number is left to
    // int64Of.
    auto it = object.find(key);
    return it == object.end() ? std::nullopt : json::int64Of(*it);
}

std::optional<QString> tabImportText(const Json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<double> tabImportNumber(const Json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

TabImport::Line tabImportLine(const Json& item)
{
    TabImport::Line line;
    line.name = tabImportText(item, "name");
    line.quantity = tabImportWhole(item, "quantity");
    line.price = tabImportNumber(item, "price");
    line.id = tabImportWhole(item, "id");
    line.type = tabImportText(item, "type");
    line.point = tabImportWhole(item, "point");
    line.courtesy = tabImportWhole(item, "courtesy");
    line.discountReason = tabImportText(item, "discountReason");
    // The stock is the one value with a default, so its absence does not make a line incomplete.
    line.available = tabImportNumber(item, "available").value_or(0.0);
    auto components = item.find("items");
    // Null counts as no components. Any other value that isn't an array marks the line unreadable
    // and leaves items unset.
    if (components != item.end() && !components->is_null()) {
        line.itemsReadable = components->is_array();
        if (line.itemsReadable) {
            std::vector<Json> list;
            for (const Json& component : *components) {
                // One wrong component spoils the line, yet the whole list is still copied: an
                // object followed by 5 gives two entries and itemsReadable false.
                if (!component.is_object())
                    line.itemsReadable = false;
                list.push_back(component);
            }
            line.items = std::move(list);
        }
    }
    return line;
}

// Values that were not read are written as null, keeping the keys in place. The readable flags are
// not part of the map.
Json tabImportLineJson(const TabImport::Line& line)
{
    Json item = Json::object();
    item["name"] = json::optStr(line.name);
    item["quantity"] = json::opt(line.quantity);
    item["price"] = json::opt(line.price);
    item["id"] = json::opt(line.id);
    item["type"] = json::optStr(line.type);
    item["point"] = json::opt(line.point);
    item["courtesy"] = json::opt(line.courtesy);
    item["discountReason"] = json::optStr(line.discountReason);
    item["available"] = line.available;
    item["items"] = line.items ? json::array(*line.items) : Json(nullptr);
    return item;
}

} // namespace

bool TabImport::Line::complete() const
{
    // Tests presence, not value: a quantity or price of 0 passes. Neither available nor
    // priceUnreadable is looked at here.
    return name && quantity && price && id && type && point && courtesy && discountReason && itemsReadable;
}

bool TabImport::linesComplete() const
{
    if (!linesReadable)
        return false;
    for (const Line& line : lines) {
        if (!line.complete())
            return false;
    }
    // A tab without lines also ends here and counts as complete, provided its list was readable.
    return true;
}

Json TabImport::toJson() const
{
    Json import = Json::object();
    import["customerId"] = json::opt(customerId);
    import["customerName"] = json::optStr(customerName);
    import["professionalId"] = json::opt(professionalId);
    import["professionalName"] = json::optStr(professionalName);
    import["tabId"] = json::opt(tabId);
    import["dailyNumber"] = json::optStr(dailyNumber);
    Json items = Json::array();
    for (const Line& line : lines)
        items.push_back(tabImportLineJson(line));
    import["items"] = std::move(items);
    return import;
}

TabImport TabImport::fromJson(const Json& import)
{
    TabImport read;
    if (!import.is_object())
        return read;
    read.customerId = tabImportWhole(import, "customerId");
    read.customerName = tabImportText(import, "customerName");
    read.professionalId = tabImportWhole(import, "professionalId");
    read.professionalName = tabImportText(import, "professionalName");
    read.tabId = tabImportWhole(import, "tabId");
    read.dailyNumber = tabImportText(import, "dailyNumber");
    auto items = import.find("items");
    // A missing list leaves linesReadable true with no lines. A null one does not: it is present
    // but no array, so the flag turns false.
    if (items == import.end())
        return read;
    read.linesReadable = items->is_array();
    if (!read.linesReadable)
        return read;
    for (const Json& item : *items) {
        if (!item.is_object()) {
            // The bad entry is dropped, so lines can be shorter than the list received. The flag
            // records that, and linesComplete() then fails even if the remaining lines are whole.
            read.linesReadable = false;
            continue;
        }
        read.lines.push_back(tabImportLine(item));
    }
    return read;
}
