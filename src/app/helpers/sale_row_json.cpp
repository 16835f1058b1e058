/*
 * Reads loosely typed JSON for sale rows and builds a lookup of catalogue entries by type and id.
 * The readers answer unusable values with zero, a fallback or none rather than an error, so the
 * caller chooses how strict to be. They differ in rounding: whole cuts decimals off, roundedWhole
 * rounds them.
 */
#include "app/helpers/sale_row_json.h"

#include <cmath>

double SaleRowJson::numberOf(const Json& object, const char* key)
{
    if (!object.is_object())
        return 0.0;
    auto it = object.find(key);
    if (it == object.end())
        return 0.0;
    if (it->is_number())
        return it->get<double>();
    if (it->is_string())
        return json::parseDecimal(QString::fromStdString(it->get<std::string>())).value_or(0.0);
    return 0.0;
}

qint64 SaleRowJson::whole(const Json& value, qint64 fallback)
{
    if (!value.is_number())
        return fallback;
    const double number = value.get<double>();
    // trunc cuts toward zero, 2.9 to 2 and -2.9 to -2. The bound lies below 2^53, where a double
    // still holds each whole number exactly; NaN, infinity and larger values give the fallback.
    return std::isfinite(number) && std::abs(number) < 9.0e15 ? qint64(std::trunc(number)) : fallback;
}

qint64 SaleRowJson::wholeOf(const Json& item, const char* key, qint64 fallback)
{
    auto it = item.find(key);
    return it == item.end() ? fallback : whole(*it, fallback);
}

std::optional<qint64> SaleRowJson::roundedWhole(const Json& value)
{
    // Integers are handled before the real branch so that long ids do not lose digits in a double.
    if (value.is_number_integer())
        return json::int64Of(value);
    if (value.is_number()) {
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The range is checked after
        // rounding, because converting an out-of-range double to an integer is undefined.
        const double rounded = std::round(value.get<double>());
        // 2^63 is the first whole real past qint64; NaN fails both sides.
        if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
            return std::nullopt;
        return qint64(rounded);
    }
    if (value.is_string()) {
        bool ok = false;
        // Only whole-number text is read: " 42 " gives 42, while "2.5" is none although the real
        // 2.5 is accepted.
        const qint64 read = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return read;
    }
    return std::nullopt;
}

QString SaleRowJson::textOf(const Json& item, const char* key, const QString& fallback)
{
    auto it = item.find(key);
    return it != item.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : fallback;
}

std::optional<qint64> SaleRowJson::optInt(const Json& object, const char* key)
{
    auto it = object.find(key);
    return it == object.end() ? std::nullopt : json::int64Of(*it);
}

std::optional<QString> SaleRowJson::optText(const Json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// Type and id together form the key, as in "Product-7", because a product and a service may share
// an id.
QString SaleRowJson::indexKey(const QString& type, qint64 id) { return type + QLatin1Char('-') + QString::number(id); }

// The pointers refer to the vector's own elements, so the index is valid only while the catalogue
// lives and is not resized or reassigned.
QHash<QString, const CatalogueItem*> SaleRowJson::catalogueIndex(const std::vector<CatalogueItem>& catalogue)
{
    QHash<QString, const CatalogueItem*> index;
    for (const CatalogueItem& entry : catalogue) {
        if (!entry.id)
            continue;
        const QString key = indexKey(entry.itemType.value_or(QString()), *entry.id);
        // insert would replace an earlier entry, so this check is what keeps the first one.
        if (!index.contains(key))
            index.insert(key, &entry);
    }
    return index;
}
