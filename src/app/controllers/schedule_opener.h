#pragma once

#include <QDateTime>

#include <functional>

// What the schedule opens from its taps: the appointment details, the block details and the appointment
// form. Each reports a saved change through its callback, which the schedule answers with a reload.
class ScheduleOpener {
public:
    using Changed = std::function<void()>;

    virtual ~ScheduleOpener() = default;
    virtual void openAppointmentDetails(qint64 appointmentId, Changed onChanged) = 0;
    virtual void openBlockDetails(qint64 blockId, Changed onChanged) = 0;
    virtual void openAppointmentNew(const QDateTime& initialDate, Changed onSaved) = 0;

    // The opener the schedule screens use; none opens nothing. Not owned.
    static ScheduleOpener* current();
    static void setCurrent(ScheduleOpener* opener);
};
