#pragma once

#include <QString>

// Whether the signed-in operator holds an access right, from the "accesses" map that sign-in stores.
class AccessRights {
public:
    // True only when the stored map holds the boolean true for the right; "true" or 1 grant nothing.
    static bool hasAccess(const QString& right);

    // Tests only: forget the cached map and the listener.
    static void resetForTests();
};
