/*
 * Returns the pinned moment while it is valid, otherwise the system's current time.
 */
#include "platform/clock.h"

namespace {
QDateTime& pinned()
{
    static QDateTime moment;
    return moment;
}
} // namespace

QDateTime Clock::now() { return pinned().isValid() ? pinned() : QDateTime::currentDateTime(); }

void Clock::setNow(const QDateTime& moment) { pinned() = moment; }
