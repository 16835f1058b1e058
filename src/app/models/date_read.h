#pragma once

#include "platform/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The two ways the back-end's date-times are read, and how date-times are written back.
namespace dates {

// ISO-8601: a date, optionally a time (with a fraction) and a zone designator ("Z", "+03", "-0300", "-03:00").
// With a designator the text names an instant, held in UTC; without one it is local time. Screens turn a value
// into local time only to show it.
std::optional<QDateTime> parseIso(const QString& text);

// "yyyy-MM-ddTHH:mm:ss.SSS": the fraction is required; the zone designator and whatever follows it are ignored,
// so the result is the local date and time exactly as written.
std::optional<QDateTime> parsePattern(const QString& text);

// "yyyy-MM-dd" as the start of that local day; anything after the day is ignored.
std::optional<QDateTime> parsePatternDate(const QString& text);

// Readers over a record's key: absent or null gives none; a value that is not such a text fails the read.
std::optional<QDateTime> optIso(const Json& j, const char* k);
std::optional<QDateTime> optPattern(const Json& j, const char* k);
std::optional<QDateTime> optPatternDate(const Json& j, const char* k);

// "2024-05-10T16:45:10.250Z": the instant in UTC with milliseconds.
QString toUtcIsoMs(const QDateTime& dateTime);
// "2024-05-10T13:45:10.250": the local date and time with milliseconds and no zone mark.
QString toLocalIsoMs(const QDateTime& dateTime);

// "2024-05-01 09:30:00.000": the text form that query values and a few bodies carry; "Z" follows for a UTC value,
// any other value is written in local time. Empty for an invalid date-time.
QString toDefaultText(const QDateTime& dateTime);
// "2024-05-01T09:30:00.000", with "Z" for a UTC value; other values in local time, with no offset.
QString toIsoText(const QDateTime& dateTime);

// A held date-time as a record writer gives it: ISO-8601 with milliseconds, "Z" for a UTC value and the offset
// for any other; null when absent.
Json toJson(const std::optional<QDateTime>& dateTime);

} // namespace dates
