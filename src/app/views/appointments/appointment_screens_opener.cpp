/*
 * Routes schedule taps to the two details screens, by id, and to the form, handing over the
 * caller's callback.
 */
#include "app/views/appointments/appointment_screens_opener.h"

#include "app/views/appointments/appointment_details.h"
#include "app/views/appointments/appointment_form.h"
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
    // std::nullopt leaves the form without a record, so its isEditing is false.
    AppointmentForm::show(initialDate, std::nullopt, std::move(onSaved));
}

AppointmentScreensOpener& AppointmentScreensOpener::instance()
{
    // A function-local static gives every caller the same object, initialised once even across
    // threads.
    static AppointmentScreensOpener opener;
    return opener;
}
