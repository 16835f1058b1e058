/*
 * Turns appointments and schedule blocks into calendar items in local time, appointments first,
 * and offers helpers for displaying them. build filters by professional, drops cancelled
 * appointments and overlong blocks, and gives each item its text, colour and notes. A block's
 * notes start with blockPrefix, by which isWholeDayBlockOn later tells it from an appointment.
 */
#include "app/helpers/schedule_items.h"

#include "app/models/date_read.h"
#include "services/api_error.h"

#include <QDebug>

namespace ScheduleItems {

namespace {

// A missing or unreadable time throws, and build does not catch it, so one such appointment means
// no list at all. The key only names the field in the message.
QDateTime localTime(const std::optional<QString>& text, const char* key)
{
    const auto parsed = text ? dates::parseIso(*text) : std::nullopt;
    if (!parsed)
        throw ApiError(ApiError::Kind::Type,
            QStringLiteral("campo \"%1\": esperado data e hora ISO-8601").arg(QLatin1String(key)));
    return parsed->toLocalTime();
}

// Only a SCHEDULED appointment can be late. A confirmed one keeps its colour after its start, and
// an absent or other status gets the scheduled colour.
QColor appointmentColor(const Appointment& appointment, const QDateTime& start, const QDateTime& now)
{
    const QString status = appointment.status.value_or(QString());
    if (status == QLatin1String("CONFIRMED"))
        return confirmedColor;
    // Instants compared, whatever zone either is held in.
    if (status == QLatin1String("SCHEDULED") && start < now)
        return lateColor;
    return scheduledColor;
}

} // namespace

std::vector<CalendarItem> build(const std::vector<Appointment>& appointments, const std::vector<ScheduleBlock>& blocks,
    const std::vector<Professional>& professionals, std::optional<qint64> professionalId, const QDateTime& now)
{
    std::vector<CalendarItem> items;
    items.reserve(appointments.size() + blocks.size());

    for (const Appointment& appointment : appointments) {
        // Optionals are compared, so with a filter set an appointment without a professional is
        // left out; blocks without one are kept below.
        if (professionalId && appointment.professionalId != professionalId)
            continue;
        if (appointment.status == QLatin1String("CANCELED"))
            continue;
        // The list holds only professionals, and its first entry (no id) takes the appointments without one.
        const auto professional = std::find_if(professionals.begin(), professionals.end(),
            [&](const Professional& p) { return p.id == appointment.professionalId; });
        // An appointment whose professional is not in the list is dropped. This and the filters
        // above run before the dates are read, so a bad date in a skipped appointment raises no
        // error.
        if (professional == professionals.end())
            continue;

        CalendarItem item;
        item.start = localTime(appointment.startedAt, "started_at");
        item.end = localTime(appointment.endedAt, "ended_at");
        item.kind = CalendarItem::Kind::Appointment;
        // A missing id becomes 0, and the notes then read "0".
        item.id = appointment.id.value_or(0);
        item.notes = QString::number(item.id);
        item.avatarUrl = professional->avatarUrl.value_or(QString());
        // The label starts with a space, as in " 09:30 - Ana", which separates it from the avatar
        // address put before it in the subject.
        item.label = QLatin1Char(' ') + item.start.toString(QStringLiteral("HH:mm")) + QStringLiteral(" - ")
            + appointment.customerName.value_or(QString());
        item.subject = item.avatarUrl + item.label;
        item.color = appointmentColor(appointment, item.start, now);
        items.push_back(std::move(item));
    }

    for (const ScheduleBlock& block : blocks) {
        // A block without professional, or of professional 0, holds for everyone.
        if (professionalId && block.professionalId && *block.professionalId != 0
            && *block.professionalId != *professionalId)
            continue;
        const QDateTime start = block.startedAt.toLocalTime();
        const QDateTime readEnd = block.endedAt.toLocalTime();
        // end may be corrected for display, while readEnd keeps the time as received for the
        // whole-day test below.
        QDateTime end = readEnd;
        if (end < start) {
            qInfo().noquote() << QStringLiteral("BLOCK INVALIDO (END < START) ID: ") + QString::number(block.id);
            // A reversed block is shown for 15 minutes from its start rather than dropped. An end
            // equal to the start is left as it is.
            end = start.addSecs(15 * 60);
        }
        // The division drops part days, so 5 days and 23 hours count as 5 and stay, while 6 full
        // days are skipped.
        if (start.secsTo(end) / 86400 > 5) {
            qInfo().noquote() << QStringLiteral("BLOCK IGNORADO (DURAÇÃO ABSURDA) ID: ") + QString::number(block.id);
            continue;
        }
        CalendarItem item;
        item.start = start;
        item.end = end;
        item.subject = block.reason;
        item.label = block.reason;
        item.color = blockColor;
        // Judged on the local clock: a whole day the form sent in UTC is still 00:00 to 23:55 here.
        item.allDay = start.time().hour() == 0 && start.time().minute() == 0 && readEnd.time().hour() == 23
            && readEnd.time().minute() == 55;
        item.kind = CalendarItem::Kind::Block;
        item.id = block.id;
        // The prefix has to stay in step with isWholeDayBlockOn, which recognises blocks by it and
        // not by the kind.
        item.notes = blockPrefix + QString::number(block.id);
        items.push_back(std::move(item));
    }
    return items;
}

// Checks the clock times again instead of using the allDay flag. Only the start date is compared,
// so a block over several days matches on its first day alone.
bool isWholeDayBlockOn(const CalendarItem& item, const QDate& day)
{
    if (!item.notes.startsWith(blockPrefix))
        return false;
    const QDateTime start = item.start.toLocalTime();
    const QDateTime end = item.end.toLocalTime();
    return start.time().hour() == 0 && start.time().minute() == 0 && end.time().hour() == 23
        && end.time().minute() == 55 && start.date() == day;
}

QString blockText(const QString& reason)
{
    QString text = reason;
    const qsizetype tag = text.indexOf(QLatin1String("[BLOCK]"));
    // Removes the first tag only; 7 is its length. "[BLOCK] Almoço" gives "BLOQUEADO: Almoço", and
    // a reason with nothing but the tag gives "BLOQUEADO: Sem motivo".
    if (tag >= 0)
        text.remove(tag, 7);
    text = text.trimmed();
    return QStringLiteral("BLOQUEADO: ") + (text.isEmpty() ? QStringLiteral("Sem motivo") : text);
}

QDateTime floorToFiveMinutes(const QDateTime& dateTime)
{
    const QTime t = dateTime.time();
    // 10:43:27 becomes 10:40:00: the minute loses its remainder, 43 - 3, and the seconds go
    // because QTime is built without them.
    return QDateTime(dateTime.date(), QTime(t.hour(), t.minute() - t.minute() % 5));
}

} // namespace ScheduleItems
