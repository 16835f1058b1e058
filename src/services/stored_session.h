#pragma once

#include "app/models/unit.h"

#include <QtGlobal>

#include <optional>

// What the screens read back of the session the sign-in and the register check stored.
class StoredSession {
public:
    // The open register: an integer or a numeric text; -1, null, a missing key or anything else means none.
    static std::optional<qint64> openRegisterId();
    // The unit worked in; none when absent, not an object or malformed.
    static std::optional<Unit> unit();
};
