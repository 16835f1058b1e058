#pragma once

#include "app/models/appointment.h"
#include "app/models/professional.h"
#include "app/models/schedule_block.h"
#include "platform/ui/calendar_item.h"
#include "platform/ui/theme.h"

#include <QColor>
#include <QDateTime>

#include <optional>
#include <vector>

namespace ScheduleItems {
inline const QColor confirmedColor = Theme::green500;
inline const QColor lateColor = Theme::error;
inline const QColor scheduledColor = Theme::blueA200; // blue accent
inline const QColor blockColor = Theme::grey700;

inline const QString blockPrefix = QStringLiteral("BLOCK_");

// The appointments (not canceled, of a listed professional) followed by the blocks, filtered by the professional
// when one is given; damaged blocks repaired or left out with a console line. `now` decides which scheduled
// appointments are late. Throws ApiError(Type) for an appointment whose times cannot be read.
std::vector<CalendarItem> build(const std::vector<Appointment>& appointments, const std::vector<ScheduleBlock>& blocks,
    const std::vector<Professional>& professionals, std::optional<qint64> professionalId, const QDateTime& now);

// A whole-day block of that day (local 00:00 to 23:55 starting on it): its month cell is shaded.
bool isWholeDayBlockOn(const CalendarItem& item, const QDate& day);
// What a block says: "BLOQUEADO: " and its reason without the "[BLOCK]" tag, or "Sem motivo".
QString blockText(const QString& reason);
// Minute cut down to a multiple of 5, seconds dropped.
QDateTime floorToFiveMinutes(const QDateTime& dateTime);
} // namespace ScheduleItems
