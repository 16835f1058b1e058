/*
 * Looks for the first existing appointment or block that collides with a schedule entry. Times are
 * brought to local time, and whole-day spans are widened by wholeDays before conflictSpansOverlap
 * compares them. Appointments are searched first and give an empty Conflict; blocks give one with
 * a console line that depends on whom they hold for.
 */
#include "app/helpers/schedule_conflicts.h"

#include "app/models/date_read.h"

namespace {
bool conflictSpansOverlap(
    const QDateTime& aStart, const QDateTime& aEnd, const QDateTime& bStart, const QDateTime& bEnd)
{
    // Strict comparisons let spans touch: 09:00 to 10:00 and 10:00 to 11:00 do not collide.
    return aStart < bEnd && bStart < aEnd;
}
} // namespace

std::pair<QDateTime, QDateTime> ScheduleConflicts::wholeDays(const QDateTime& start, const QDateTime& end)
{
    const QDateTime localStart = start.toLocalTime();
    QDateTime localEnd = end.toLocalTime();
    QDate lastDay = localEnd.date();
    // A span ending exactly at midnight does not reach into that day.
    if (localEnd > localStart && localEnd.time() == QTime(0, 0))
        lastDay = lastDay.addDays(-1);
    // An end before the start still yields the start's own day, never an empty or reversed span.
    if (lastDay < localStart.date())
        lastDay = localStart.date();
    // startOfDay gives the first valid moment of the day, which need not be 00:00 where the clocks
    // change at midnight.
    return {localStart.date().startOfDay(), lastDay.addDays(1).startOfDay()};
}

std::optional<ScheduleConflicts::Conflict> ScheduleConflicts::find(
    const Entry& entry, const std::vector<Appointment>& appointments, const std::vector<ScheduleBlock>& blocks)
{
    const qint64 p = entry.professionalId;
    QDateTime start = entry.start.toLocalTime();
    QDateTime end = entry.end.toLocalTime();
    if (entry.allDay)
        std::tie(start, end) = wholeDays(start, end);

    for (const Appointment& appointment : appointments) {
        // editedId is tested first because both ids are optional: without that, a new entry would
        // match and skip an appointment that has no id.
        if (entry.editedId && entry.editedKind == Entry::Kind::Appointment && appointment.id == entry.editedId)
            continue;
        if (appointment.status == QStringLiteral("CANCELED"))
            continue;
        const std::optional<QDateTime> from = dates::parseIso(appointment.startedAt.value_or(QString()));
        const std::optional<QDateTime> to = dates::parseIso(appointment.endedAt.value_or(QString()));
        // An appointment with a missing or unreadable date cannot be placed in time, so it blocks
        // nothing.
        if (!from || !to)
            continue;
        // Professional 0 collides with everyone's appointments; otherwise one without a
        // professional matches nobody.
        if ((p == 0 || appointment.professionalId == p)
            && conflictSpansOverlap(start, end, from->toLocalTime(), to->toLocalTime()))
            return Conflict {};
    }

    for (const ScheduleBlock& block : blocks) {
        if (entry.editedId && entry.editedKind == Entry::Kind::Block && block.id == *entry.editedId)
            continue;
        QDateTime from = block.startedAt.toLocalTime();
        QDateTime to = block.endedAt.toLocalTime();
        // Long blocks count as whole-day even without the flag: 00:00 to 23:55 is 1435 minutes,
        // above the limit of 1380.
        const bool wholeDay = block.allDay || from.secsTo(to) / 60 >= wholeDayMinutes;
        if (wholeDay)
            std::tie(from, to) = wholeDays(from, to);
        const bool global = block.professionalId.value_or(0) == 0;
        // A block is passed over only if both sides name a professional and the two differ. The
        // dereference relies on global being false.
        if (!global && p != 0 && *block.professionalId != p)
            continue;
        if (!conflictSpansOverlap(start, end, from, to))
            continue;
        const QString id = QString::number(block.id);
        // The order picks the message: a global block first, then a global entry. After both, p is
        // non-zero and is the block's own professional, which the remaining texts rely on.
        if (global)
            return Conflict {QStringLiteral("CONFLITO: bloqueio GLOBAL existente (id ") + id
                + QStringLiteral(") conflita com novo evento")};
        if (p == 0)
            return Conflict {
                QStringLiteral("CONFLITO: ao criar BLOQUEIO GLOBAL, existe bloqueio existente (id ") + id + u')'};
        if (wholeDay || entry.allDay)
            return Conflict {QStringLiteral("CONFLITO: bloqueio dia inteiro do profissional ") + QString::number(p)
                + QStringLiteral(" no dia ") + block.startedAt.toLocalTime().toString(Qt::ISODateWithMs)};
        return Conflict {QStringLiteral("CONFLITO: bloqueio parcial do profissional ") + QString::number(p)
            + QStringLiteral(" (id ") + id + QStringLiteral(") conflita")};
    }
    return std::nullopt;
}
