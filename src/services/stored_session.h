#pragma once

#include "app/models/unit.h"

#include <QString>
#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class SecureStoreError;

// What the screens read back of the session the sign-in and the register check stored.
class StoredSession {
public:
    // The open register: an integer or a numeric text; -1, null, a missing key or anything else means none.
    static std::optional<qint64> openCashierId();
    // The unit worked in; none when absent, not an object or malformed.
    static std::optional<Unit> unit();

    // The sign-in token a request sends; none when nothing is stored. When the protected storage refuses it or
    // keeps it back, the handler hears of it first, then the caller gets the SecureStoreError.
    static QCoro::Task<std::optional<QString>> requestToken();
    using UnreadableTokenHandler = std::function<void(const SecureStoreError& error)>;
    static void setUnreadableTokenHandler(UnreadableTokenHandler handler);
};
