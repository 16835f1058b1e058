#pragma once

#include "platform/json.h"

#include <array>
#include <cstddef>
#include <string_view>

// Records of many fields read in one walk over their members: read field by field with json::find(), a record
// of n fields is walked n times.
namespace json {

// The values under `keys` (nullptr when absent or null), as find() gives them: read them with the optInt and
// optString that take such a value.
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

} // namespace json
