/*
 * Sends each kind of schedule tap to the static show of its screen, moving the callback along.
 */
#include "app/views/appointments/appointment_opener.h"

#include "app/views/appointments/appointment_details.h"
#include "app/views/appointments/appointment_new.h"
#include "app/views/appointments/schedule_block_details.h"

void AppointmentScreensOpener::openAppointmentDetails(qint64 appointmentId, Changed onChanged)
{
    AppointmentDetails::show(appointmentId, std::move(onChanged));
}

void AppointmentScreensOpener::openBlockDetails(qint64 blockId, Changed onChanged)
{
    ScheduleBlockDetails::show(blockId, std::move(onChanged));
}

void AppointmentScreensOpener::openAppointmentNew(const QDateTime& initialDate, Changed onSaved)
{
    // No record is passed, which makes this a new entry starting from the given date.
    AppointmentNew::show(initialDate, std::nullopt, std::move(onSaved));
}

AppointmentScreensOpener& AppointmentScreensOpener::instance()
{
    // Constructed on the first call and kept until exit, so the reference stays valid.
    static AppointmentScreensOpener opener;
    return opener;
}
