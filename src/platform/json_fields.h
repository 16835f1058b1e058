#pragma once

#include "platform/json.h"

#include <array>
#include <cstddef>
#include <string_view>

// Records of many fields read in one walk over their members: read field by field with json::find(), a record
// of n fields is walked n times.
namespace json {

// The values under `keys` (nullptr when absent or null), as find() gives them.
template <std::size_t N> std::array<const Json*, N> fields(const Json& j, const std::array<std::string_view, N>& keys)
{
    requireObject(j);
    std::array<const Json*, N> found {};
    for (auto it = j.cbegin(); it != j.cend(); ++it) {
        if (it->is_null())
            continue;
        const std::string& name = it.key();
        for (std::size_t i = 0; i < N; ++i) {
            if (!found[i] && keys[i] == name) {
                found[i] = &*it;
                break;
            }
        }
    }
    return found;
}

// optInt and optString over a value found by fields(): the same rules and the same failures, the text read
// without a copy of it first.
inline std::optional<qint64> optInt(const Json* v, const char* k)
{
    if (!v)
        return std::nullopt;
    const std::optional<qint64> value = int64Of(*v);
    if (!value)
        fail(k, "inteiro");
    return value;
}

inline std::optional<QString> optString(const Json* v, const char* k)
{
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        fail(k, "texto");
    return QString::fromStdString(v->get_ref<const std::string&>());
}

} // namespace json
