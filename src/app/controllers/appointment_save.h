#pragma once

#include "app/models/appointment.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

// The rules of the appointment and block form that need no widget: its times, what an edited record loads
// as, its checks, and the save with its conflict check.
namespace AppointmentSave {

// The durations offered, in minutes: 43 of them, from 15 to 720.
const std::vector<int>& durations();
// "07:30".
QString durationLabel(int minutes);
// The minute lowered to a multiple of 5, seconds dropped.
QTime floorToFive(const QTime& time);

constexpr int defaultDurationMinutes = 15;
// 00:00 to 23:55.
constexpr int wholeDayDurationMinutes = 1435;

// The start and end date-times of a date, a start time and a duration, in local time. An entry crossing
// midnight ends on the next day.
struct Span {
    QDateTime start;
    QDateTime end;
    QTime endTime() const { return end.time(); }
};
Span derive(const QDate& date, const QTime& time, int durationMinutes);

// What an edited record opens as.
struct Loaded {
    bool blockMode = false;
    bool allDay = false;
    QString note;
    QDate date;
    QTime time;
    int durationMinutes = defaultDurationMinutes;
    // The record's own end: kept until the date, the start or the duration changes.
    Span span;
};
Loaded load(const Appointment& record);

struct Draft {
    bool blockMode = false;
    std::optional<Appointment> edited;
    std::optional<qint64> customerId;
    std::optional<qint64> professionalId; // 0: every professional, for a block only
    std::optional<qint64> serviceId;
    QString note;
    bool allDay = false;
    QDateTime start; // local time
    QDateTime end;
};

// The check texts; empty where the value passes.
struct Checks {
    QString customer;
    QString professional;
    QString service;
    bool passed() const { return customer.isEmpty() && professional.isEmpty() && service.isEmpty(); }
};
Checks validate(const Draft& draft);

enum class Outcome {
    Invalid, // a check failed; nothing was sent
    Conflict, // the red snackbar shows; nothing was sent
    Saved,
    Failed, // the appointment request failed and its error dialog shows
};

// Checks, fetches the appointments and blocks, refuses a collision, then sends the request and awaits it.
// A failed list or block request throws (the global error dialog's), as do the lists.
QCoro::Task<Outcome> save(Draft draft);

} // namespace AppointmentSave
