/*
 * Turns what the appointment and block form holds into times, checks and requests. An edited
 * record enters through load, derive gives the start and end for a chosen date, time and duration,
 * and save takes the finished draft. save runs validate first, then compares the draft with
 * freshly fetched appointments and blocks, and only then writes. Blocks go straight to ApiService,
 * appointments through the shared AppointmentController, which reports its own failures. Times
 * stay local until the write, where they become UTC.
 */
#include "app/controllers/appointment_save.h"

#include "app/controllers/appointment_controller.h"
#include "app/helpers/schedule_conflicts.h"
#include "app/models/date_read.h"
#include "platform/log.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"

#include <cmath>

namespace {

// Outside the coroutine: a logging macro's local type may not sit in a coroutine frame.
void appointmentConflictLine(const QString& line) { qCInfo(lcApp).noquote() << line; }

// Stored ISO text as local time; text that parseIso can't read gives an invalid QDateTime instead
// of an error.
QDateTime appointmentSaveLocal(const std::optional<QString>& text)
{
    const std::optional<QDateTime> read = dates::parseIso(text.value_or(QString()));
    return read ? read->toLocalTime() : QDateTime();
}
} // namespace

const std::vector<int>& AppointmentSave::durations()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const std::vector<int> list = [] {
        std::vector<int> minutes;
        for (int m = 15; m <= 450; m += 15)
            minutes.push_back(m);
        // Above 450 the steps are no longer even: 465, 525, 585, 645 and 705 are not offered.
        for (int m : {480, 495, 510, 540, 555, 570, 600, 615, 630, 660, 675, 690, 720})
            minutes.push_back(m);
        return minutes;
    }();
    return list;
}

// Hours and minutes are each padded to two digits: 75 gives 75 / 60 = 1 and 75 % 60 = 15, so
// "01:15".
QString AppointmentSave::durationLabel(int minutes)
{
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QTime AppointmentSave::floorToFive(const QTime& time) { return QTime(time.hour(), time.minute() - time.minute() % 5); }

AppointmentSave::Span AppointmentSave::derive(const QDate& date, const QTime& time, int durationMinutes)
{
    const QDateTime start(date, floorToFive(time));
    // Counted from the minute as typed and lowered afterwards: 10:43 plus 15 minutes is 10:58, so
    // the span is 10:40 to 10:55. The date comes from the sum too, which carries 23:50 plus 30
    // minutes to 00:20 on the next day.
    const QDateTime rawEnd = QDateTime(date, QTime(time.hour(), time.minute())).addSecs(qint64(durationMinutes) * 60);
    const QDateTime end(rawEnd.date(), floorToFive(rawEnd.time()));
    return Span {start, end};
}

AppointmentSave::Loaded AppointmentSave::load(const Appointment& record)
{
    Loaded loaded;
    // All three must hold: a record with a customer or a service opens as an appointment even when
    // its status is BLOCKED.
    loaded.blockMode = !record.customerId && !record.serviceId && record.status == QStringLiteral("BLOCKED");
    QString note = record.note.value_or(QString());
    const qsizetype tag = note.indexOf(QStringLiteral("[BLOCK]"));
    // 7 is the length of "[BLOCK]". Only the first tag goes, and the trim below drops the space it
    // leaves: "[BLOCK] Almoço" becomes "Almoço".
    if (tag >= 0)
        note.remove(tag, 7);
    loaded.note = note.trimmed();

    QDateTime start = appointmentSaveLocal(record.startedAt);
    QDateTime end = appointmentSaveLocal(record.endedAt);
    // Only an end before the start is replaced; an end equal to the start stays in the span, while
    // the duration below still becomes 15.
    if (end < start)
        end = start.addSecs(15 * 60);
    // Whole hours, so 00:00 to 23:55 (86100 s / 3600 = 23) counts as all day and 22:59 does not.
    loaded.allDay = start.secsTo(end) / 3600 >= 23;
    loaded.date = start.date();
    loaded.time = QTime(start.time().hour(), start.time().minute());
    const qint64 minutes = start.secsTo(end) / 60;
    if (loaded.blockMode && loaded.allDay) {
        loaded.durationMinutes = wholeDayDurationMinutes;
    } else {
        // Rounded to the nearest quarter hour, then held within 15 to 720: 50 minutes gives 3.33,
        // so 45; 53 gives 3.53, so 60; 800 ends at 720.
        const qint64 rounded = qint64(std::lround(double(minutes > 0 ? minutes : 15) / 15.0)) * 15;
        // Never 0: an entry of a few minutes opens as 15 minutes, its end as stored.
        loaded.durationMinutes = int(std::clamp<qint64>(rounded, 15, 720));
    }
    loaded.span = Span {start, end};
    return loaded;
}

// Each field is checked on its own, so several texts can be set at once. A block needs only the
// professional, where 0 is accepted but a missing value is not.
AppointmentSave::Checks AppointmentSave::validate(const Draft& draft)
{
    Checks checks;
    if (!draft.blockMode && !draft.customerId)
        checks.customer = QStringLiteral("Selecione um cliente");
    // "Todos os profissionais" is for blocks: an appointment needs a real professional.
    if (!draft.professionalId || (!draft.blockMode && *draft.professionalId <= 0))
        checks.professional = QStringLiteral("Selecione um profissional.");
    if (!draft.blockMode && !draft.serviceId)
        checks.service = QStringLiteral("Selecione um serviço.");
    return checks;
}

QCoro::Task<AppointmentSave::Outcome> AppointmentSave::save(Draft draft)
{
    if (!validate(draft).passed())
        co_return Outcome::Invalid;

    // Both lists are read on each save, so the check does not rest on what a screen loaded
    // earlier. A throw here leaves before any write.
    const std::vector<Appointment> appointments = co_await ApiService::getAppointments();
    const std::vector<ScheduleBlock> blocks = co_await ApiService::getScheduleBlocks();
    ScheduleConflicts::Entry entry;
    entry.start = draft.start;
    entry.end = draft.end;
    entry.professionalId = draft.professionalId.value_or(0);
    // The all-day flag counts for blocks only; one left set on an appointment draft is ignored.
    entry.allDay = draft.blockMode && draft.allDay;
    if (draft.edited) {
        entry.editedId = draft.edited->id;
        // The id alone would not say which of the two fetched lists the edited record belongs to.
        entry.editedKind
            = draft.blockMode ? ScheduleConflicts::Entry::Kind::Block : ScheduleConflicts::Entry::Kind::Appointment;
    }
    if (const auto conflict = ScheduleConflicts::find(entry, appointments, blocks)) {
        if (!conflict->consoleLine.isEmpty())
            appointmentConflictLine(conflict->consoleLine);
        SnackbarStyle red;
        red.color = Theme::error;
        Navigator::instance().showSnackbar(QString(),
            draft.blockMode ? QStringLiteral("Este profissional já possui um agendamento ou bloqueio neste horário.")
                            : QStringLiteral("Este profissional já possui um agendamento ou bloqueio neste horário"),
            red);
        co_return Outcome::Conflict;
    }

    // Converted only now, because the conflict check above was given the draft's local times.
    const QDateTime start = draft.start.toUTC();
    const QDateTime end = draft.end.toUTC();
    if (draft.blockMode) {
        const QString reason = draft.note.trimmed();
        const qint64 professional = draft.professionalId.value_or(0);
        // Block requests return no success flag: reaching Saved means that nothing was thrown.
        if (draft.edited)
            co_await ApiService::updateBlock(
                draft.edited->id.value_or(0), start, end, professional, reason, draft.allDay);
        else
            co_await ApiService::createBlock(start, end, professional, reason, draft.allDay);
        co_return Outcome::Saved;
    }
    AppointmentController& controller = AppointmentController::shared();
    // An edited appointment goes out as "SCHEDULED" whatever status it was loaded with. The
    // controller answers false after showing its error dialog, so the caller need not show
    // another.
    const bool saved = draft.edited
        ? co_await controller.updateAppointment(QString::number(draft.edited->id.value_or(0)), draft.professionalId,
            draft.note, draft.customerId, QStringLiteral("SCHEDULED"), draft.serviceId, start, end)
        : co_await controller.create(draft.professionalId, draft.note, draft.customerId, draft.serviceId, start, end);
    co_return saved ? Outcome::Saved : Outcome::Failed;
}
