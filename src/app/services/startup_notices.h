#pragma once

#include <QString>

// What start-up tells the operator once the window is up.
namespace StartupNotices {
// The local data file did not parse and was set aside; the operator must know the sign-in state is gone.
void showStoreRecovered(const QString& detail);
// From now on a newer release found by the updater is announced, once per version, with a button that
// opens its page in the browser. Nothing is downloaded or run here.
void announceUpdates();
} // namespace StartupNotices
