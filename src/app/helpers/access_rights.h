#pragma once

#include <QString>

#include <functional>

class QObject;

// Whether the signed-in operator holds an access right, from the "accesses" map that sign-in stores.
class AccessRights {
public:
    // True only when the stored map holds the boolean true for the right; "true" or 1 grant nothing.
    static bool hasAccess(const QString& right);
    // Calls back on every new "accesses" stored (sign-in, operator switch, unit change), while context lives;
    // hasAccess already answers from the new map. The returned function removes the listener.
    static std::function<void()> listen(QObject* context, std::function<void()> callback);

    // Tests only: forget the cached map and the listener.
    static void resetForTests();
};
