#pragma once

#include "app/models/appointment.h"
#include "app/models/schedule_block.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

// Appointments and schedule blocks. Times travel as ISO-8601 with milliseconds: a UTC value ends in "Z",
// a local one carries no offset, so callers pass UTC where the back-end expects it.
class AgendaOperations {
public:
    static QCoro::Task<std::vector<Appointment>> getAppointments();
    // The ids and the note are sent as given, none as null.
    static QCoro::Task<bool> postAppointment(std::optional<qint64> professionalId, std::optional<QString> note,
        std::optional<qint64> customerId, std::optional<qint64> serviceId, QDateTime start, QDateTime end);
    // `appointmentId` must be all digits.
    static QCoro::Task<bool> updateAppointment(QString appointmentId, std::optional<qint64> professionalId,
        std::optional<QString> note, std::optional<qint64> customerId, QString status, std::optional<qint64> serviceId,
        QDateTime start, QDateTime end);
    static QCoro::Task<std::vector<Appointment>> getHistoryAppointment(qint64 appointmentId);

    static QCoro::Task<std::vector<ScheduleBlock>> getScheduleBlocks();
    // No professional blocks every professional. The reason is stored behind the tag "[BLOCK] ".
    static QCoro::Task<bool> createBlock(
        QDateTime start, QDateTime end, std::optional<qint64> professionalId, QString reason, bool allDay = false);
    static QCoro::Task<void> updateBlock(qint64 blockId, QDateTime start, QDateTime end,
        std::optional<qint64> professionalId, QString reason, bool allDay);
    // `blockId` must be all digits.
    static QCoro::Task<bool> deleteBlock(QString blockId);
};
