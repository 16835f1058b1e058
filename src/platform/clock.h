#pragma once

#include <QDateTime>

// The current moment as the app's rules see it. Tests pin it so that "before now" means the same on every run.
namespace Clock {
QDateTime now();
// Pins now() to this moment; an invalid date-time goes back to the system clock.
void setNow(const QDateTime& moment);
} // namespace Clock
