/*
 * Turns date texts into QDateTime values and back. Each parser matches a fixed pattern, lets QDate
 * and QTime judge the numbers and gives none on failure; the opt readers look the key up first and
 * turn that none into a failed read. A parsed value is in UTC when parseIso met a zone designator
 * and in local time otherwise. toDefaultText, toIsoText and toJson pick their form by that time
 * spec, so changing what a parser returns also changes the text written later.
 */
#include "app/models/date_read.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace dates {

namespace {

// Compiled at once, not at the first match: records are read on worker threads too, and two threads compiling one
// shared pattern on its first use would race.
QRegularExpression compiled(const QString& pattern)
{
    QRegularExpression re(pattern);
    re.optimize();
    return re;
}

// The fraction of a second as milliseconds: ".5" is 500, ".250123" is 250.
int millisecondsOf(const QString& fraction) { return fraction.left(3).leftJustified(3, QLatin1Char('0')).toInt(); }

// Missing seconds or fraction count as zero, so "13:45" is 13:45:00.000. QTime refuses what the
// digit patterns let through, such as hour 24 or second 60.
std::optional<QTime> timeOf(const QString& h, const QString& m, const QString& s, const QString& fraction)
{
    const QTime time(
        h.toInt(), m.toInt(), s.isEmpty() ? 0 : s.toInt(), fraction.isEmpty() ? 0 : millisecondsOf(fraction));
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QString textAt(const char* k, const Json& v)
{
    if (!v.is_string())
        json::fail(k, "texto de data");
    return QString::fromStdString(v.get<std::string>());
}

} // namespace

std::optional<QDateTime> parseIso(const QString& text)
{
    // Groups 1 to 3 are the date, 4 and 5 hour and minute, 6 the seconds, 7 the fraction, 8 the
    // zone. The nesting allows a fraction only after seconds and a zone only after a time, so
    // "2024-05-10Z" does not match.
    static const QRegularExpression re
        = compiled(QStringLiteral(R"(^([0-9]{4})-([0-9]{2})-([0-9]{2}))"
                                  R"((?:[Tt ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,]([0-9]+))?)?)"
                                  R"((Z|z|[+-][0-9]{2}(?::?[0-9]{2})?)?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    // startOfDay rather than 00:00, because a clock change can skip midnight in some zones.
    if (m.captured(4).isEmpty())
        return date.startOfDay();

    const auto time = timeOf(m.captured(4), m.captured(5), m.captured(6), m.captured(7));
    if (!time)
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, *time, Qt::LocalTime);
    int offsetSeconds = 0;
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        // "-03:30" becomes "0330", giving 3 hours and 30 minutes; "+03" leaves two digits and zero
        // minutes. The sign is applied to the whole sum below, here -12600 seconds.
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    // Held as the instant in UTC: written back, it keeps naming the same instant with its "Z".
    return QDateTime(date, *time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

// The pattern has no end anchor, which is what lets a zone designator through unread:
// "2024-05-10T13:45:10.250-03:00" gives 13:45:10.250 local time.
std::optional<QDateTime> parsePattern(const QString& text)
{
    static const QRegularExpression re
        = compiled(QStringLiteral(R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})\.([0-9]+))"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const auto time = timeOf(m.captured(4), m.captured(5), m.captured(6), m.captured(7));
    if (!date.isValid() || !time)
        return std::nullopt;
    return QDateTime(date, *time, Qt::LocalTime);
}

// No zone shift is made: "2024-05-10T23:00:00Z" still gives 10 May, whatever the local zone.
std::optional<QDateTime> parsePatternDate(const QString& text)
{
    static const QRegularExpression re = compiled(QStringLiteral(R"(^([0-9]{4})-([0-9]{2})-([0-9]{2}))"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date.startOfDay();
}

namespace {
// An absent key reads as empty; a present one must be text the parser accepts.
std::optional<QDateTime> optRead(
    const Json& j, const char* k, std::optional<QDateTime> (*parse)(const QString&), const char* expected)
{
    const Json* v = json::find(j, k);
    if (!v)
        return std::nullopt;
    auto value = parse(textAt(k, *v));
    // An empty text ends here too, since no parser accepts it; it does not count as absent.
    if (!value)
        json::fail(k, expected);
    return value;
}
} // namespace

std::optional<QDateTime> optIso(const Json& j, const char* k)
{
    return optRead(j, k, parseIso, "data e hora ISO-8601");
}

std::optional<QDateTime> optPattern(const Json& j, const char* k)
{
    return optRead(j, k, parsePattern, "data e hora no formato yyyy-MM-ddTHH:mm:ss.SSS");
}

std::optional<QDateTime> optPatternDate(const Json& j, const char* k)
{
    return optRead(j, k, parsePatternDate, "data no formato yyyy-MM-dd");
}

// Needs a valid date-time; toIsoText and toJson check that before calling. The "Z" is added by
// hand because the custom format prints no zone mark.
QString toUtcIsoMs(const QDateTime& dateTime)
{
    return dateTime.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QString toLocalIsoMs(const QDateTime& dateTime)
{
    return dateTime.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString toDefaultText(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QString();
    if (dateTime.timeSpec() == Qt::UTC)
        return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('Z');
    return dateTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString toIsoText(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QString();
    return dateTime.timeSpec() == Qt::UTC ? toUtcIsoMs(dateTime) : toLocalIsoMs(dateTime);
}

Json toJson(const std::optional<QDateTime>& dateTime)
{
    if (!dateTime || !dateTime->isValid())
        return nullptr;
    if (dateTime->timeSpec() == Qt::UTC)
        return json::str(toUtcIsoMs(*dateTime));
    // Qt prints no offset for a value in plain local time, hence the conversion to a fixed offset.
    // It is the offset in force at that date, so daylight saving is accounted for.
    const QDateTime local = dateTime->toLocalTime();
    // Written with the offset so the text names the same instant wherever it is read.
    return json::str(local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs));
}

} // namespace dates
