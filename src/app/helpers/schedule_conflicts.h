#pragma once

#include "app/models/appointment.h"
#include "app/models/schedule_block.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// Whether a new or edited schedule entry collides with the appointments and blocks already there.
namespace ScheduleConflicts {

// The entry being saved, in local time.
struct Entry {
    QDateTime start;
    QDateTime end;
    qint64 professionalId = 0; // 0: every professional (a global block)
    bool allDay = false;
    // The record being edited, skipped only among its own kind.
    enum class Kind { Appointment, Block };
    std::optional<qint64> editedId;
    Kind editedKind = Kind::Appointment;
};

struct Conflict {
    // The console line of a collision with a block; empty for one with an appointment.
    QString consoleLine;
};

// A block lasting this long or longer counts as whole-day.
constexpr qint64 wholeDayMinutes = 1380;

// [start of the first local day, start of the day after the last): the days a whole-day span covers.
std::pair<QDateTime, QDateTime> wholeDays(const QDateTime& start, const QDateTime& end);

// The first collision, appointments first, in list order; none when the entry may be saved. Spans collide
// only when each starts before the other ends; whole-day spans are widened to the local days they cover.
std::optional<Conflict> find(
    const Entry& entry, const std::vector<Appointment>& appointments, const std::vector<ScheduleBlock>& blocks);

} // namespace ScheduleConflicts
