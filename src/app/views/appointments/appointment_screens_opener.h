#pragma once

#include "app/controllers/schedule_opener.h"

// What the schedule's taps open in this program: the details of an appointment or a block, and the form.
class AppointmentScreensOpener : public ScheduleOpener {
public:
    void openAppointmentDetails(qint64 appointmentId, Changed onChanged) override;
    void openBlockDetails(qint64 blockId, Changed onChanged) override;
    void openAppointmentNew(const QDateTime& initialDate, Changed onSaved) override;

    // The opener the app installs at start-up.
    static AppointmentScreensOpener& instance();
};
