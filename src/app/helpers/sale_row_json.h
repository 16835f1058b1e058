#pragma once

#include "app/models/catalogue_item.h"
#include "platform/json.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// Lenient readers of the counter's row maps, tab imports and customer details.
namespace SaleRowJson {
// A number, or a text that reads as one; anything else counts as 0.
double numberOf(const Json& object, const char* key);
qint64 whole(const Json& value, qint64 fallback);
qint64 wholeOf(const Json& item, const char* key, qint64 fallback);
QString textOf(const Json& item, const char* key, const QString& fallback);
// An id or count as the back-end or the store may write it: an integer, a real rounded to the nearest, or a
// decimal integer text. Anything else, and a value beyond what a qint64 holds, is none, never wrapped.
std::optional<qint64> roundedWhole(const Json& value);
// An import's own values: a missing or mistyped one is none.
std::optional<qint64> optInt(const Json& object, const char* key);
std::optional<QString> optText(const Json& object, const char* key);
QString indexKey(const QString& type, qint64 id);
// The first catalogue entry of each type and id.
QHash<QString, const CatalogueItem*> catalogueIndex(const std::vector<CatalogueItem>& catalogue);
} // namespace SaleRowJson
