/*
 * Writes money and dates as fixed Brazilian texts and reads typed amounts back. Money texts other
 * than moneyField and typedMoney start from a whole count of cents: a real is rounded once by
 * cents(), then units and cent digits are split off with integer arithmetic. Reading checks the
 * text's grouping and digits before converting it to a double, so malformed input gives no amount
 * instead of a partial one.
 */
#include "platform/format.h"

#include "platform/clock.h"
#include "platform/json.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

// Expects bare digits, without a sign.
QString groupThousands(const QString& digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    // The first group takes what is left over from the threes: "1234567" starts with one digit and
    // gives "1.234.567", while "123456" starts with a full three.
    const qsizetype first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += digits.left(first);
    for (qsizetype i = first; i < digits.size(); i += 3)
        out += QLatin1Char('.') + digits.mid(i, 3);
    return out;
}

} // namespace

namespace {

// The amount after its symbol, or nothing when it is too large to be told right.
std::optional<std::pair<bool, QString>> formatMoneyDigits(double amount)
{
    // Only finite amounts are refused here; NaN and infinity go on and come out as "0,00", since
    // cents() turns them into 0.
    if (std::isfinite(amount) && std::fabs(amount) >= Format::maxMoney)
        return std::nullopt;
    const qint64 cents = Format::cents(amount);
    // Adding 1 before negating keeps the lowest qint64 from overflowing: -100 becomes 99, then
    // 100.
    const quint64 magnitude = cents < 0 ? quint64(-(cents + 1)) + 1 : quint64(cents);
    const QString whole = groupThousands(QString::number(magnitude / 100));
    // Padded to two digits, so 5 cents reads "05".
    const QString fraction = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return std::pair {cents < 0, whole + QLatin1Char(',') + fraction};
}

} // namespace

QString Format::money(double amount)
{
    const auto digits = formatMoneyDigits(amount);
    if (!digits)
        return QString();
    // The sign comes from the rounded cents, so -0.001 gives "R$ 0,00" without a minus.
    return (digits->first ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + digits->second;
}

QString Format::moneyWithoutSymbol(double amount)
{
    const auto digits = formatMoneyDigits(amount);
    if (!digits)
        return QString();
    return (digits->first ? QStringLiteral("-") : QString()) + QChar(0x00A0) + digits->second;
}

QString Format::date(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString Format::dateTime(const QDateTime& dateTime)
{
    return dateTime.isValid() ? dateTime.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

QString Format::typedMoney(const QString& input)
{
    QString digits;
    digits.reserve(input.size() + 1);
    // Drops the comma of an earlier pass as well, so the text can be fed back after each key:
    // "5,00" with a 1 typed after it is "5001" and becomes "50,01".
    for (QChar c : input) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    if (digits.size() >= 2)
        digits.insert(digits.size() - 2, QLatin1Char(','));
    return digits;
}

namespace {

bool allDigits(QStringView text)
{
    // True for an empty text, which lets ",50" and "12," through; readTypedAmount itself refuses
    // input with both parts empty.
    return std::all_of(
        text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// "1.234.567" as "1234567": groups of three after the first; none for any other use of the point.
std::optional<QString> ungrouped(const QString& whole)
{
    if (!whole.contains(QLatin1Char('.')))
        return whole;
    const QStringList groups = whole.split(QLatin1Char('.'));
    // Refuses ".123" and "1234.567".
    if (groups.first().isEmpty() || groups.first().size() > 3)
        return std::nullopt;
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups[i].size() != 3)
            return std::nullopt;
    }
    return groups.join(QString());
}

} // namespace

std::optional<double> Format::readTypedAmount(const QString& text)
{
    const QString typed = text.trimmed();
    QString whole = typed;
    QString fraction;
    // The first comma splits the text. A second one lands in the fraction and fails the digit
    // check, so "1,2,3" is unreadable.
    const qsizetype comma = typed.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        whole = typed.left(comma);
        fraction = typed.mid(comma + 1);
    } else {
        // Without a comma, one point is a decimal point unless three digits follow it ("1.234" is a thousand).
        const qsizetype point = typed.indexOf(QLatin1Char('.'));
        // "12.50" has two digits after its point and splits into 12 and 50; "1.234" and
        // "1.234.567" stay whole and go to ungrouped().
        if (point >= 0 && point == typed.lastIndexOf(QLatin1Char('.')) && typed.size() - point - 1 != 3) {
            whole = typed.left(point);
            fraction = typed.mid(point + 1);
        }
    }
    const std::optional<QString> digits = ungrouped(whole);
    // A sign, a space inside or a currency symbol fails the digit checks.
    if (!digits || (digits->isEmpty() && fraction.isEmpty()) || !allDigits(*digits) || !allDigits(fraction))
        return std::nullopt;
    const QString number = (digits->isEmpty() ? QStringLiteral("0") : *digits) + QLatin1Char('.')
        + (fraction.isEmpty() ? QStringLiteral("0") : fraction);
    bool ok = false;
    const double value = number.toDouble(&ok);
    // No lower bound is needed, as a sign never gets this far.
    if (!ok || !std::isfinite(value) || value > maxAmount)
        return std::nullopt;
    return value;
}

double Format::readTypedMoney(const QString& text) { return readTypedAmount(text).value_or(0.0); }

std::optional<double> Format::readPrice(const QString& text)
{
    const std::optional<double> value = json::parseDecimal(text);
    return value ? price(*value) : std::nullopt;
}

std::optional<double> Format::price(double amount)
{
    // Zero and maxAmount itself are accepted.
    if (!std::isfinite(amount) || amount < 0.0 || amount > maxAmount)
        return std::nullopt;
    return amount;
}

QString Format::moneyField(double amount)
{
    if (!std::isfinite(amount))
        amount = 0.0;
    QString text = QString::number(amount, 'f', 2);
    // A tiny negative such as -0.001 is printed as "-0.00"; the minus is removed.
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

namespace {

// Whole units and the two cent digits of a count of cents, without its sign.
std::pair<QString, QString> centParts(qint64 cents)
{
    // Same overflow-free magnitude as in formatMoneyDigits; callers add the sign from the count
    // themselves.
    const quint64 magnitude = cents < 0 ? quint64(-(cents + 1)) + 1 : quint64(cents);
    return {QString::number(magnitude / 100), QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'))};
}

} // namespace

qint64 Format::cents(double amount)
{
    // Beyond maxMoney std::llround has no qint64 to give and answers the lowest one.
    if (!std::isfinite(amount) || std::fabs(amount) >= maxMoney)
        return 0;
    // llround takes halves away from zero: 0.125 gives 12.5 and so 13, and -0.125 gives -13.
    return std::llround(amount * 100.0);
}

// Counts beyond 2^53 may lose their last cents in a double, so sums belong in cents.
double Format::fromCents(qint64 cents) { return double(cents) / 100.0; }

QString Format::moneyCents(qint64 cents)
{
    const auto [whole, fraction] = centParts(cents);
    return (cents < 0 ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + groupThousands(whole) + QLatin1Char(',')
        + fraction;
}

QString Format::moneyFieldCents(qint64 cents)
{
    const auto [whole, fraction] = centParts(cents);
    return (cents < 0 ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',') + fraction;
}

QString Format::wireCents(qint64 cents)
{
    const auto [whole, fraction] = centParts(cents);
    return (cents < 0 ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.') + fraction;
}

QString Format::moneyPoint(double amount) { return moneyPointCents(cents(amount)); }

// The sign follows the symbol here, "R$ -1.00", unlike moneyCents with "-R$ 1,00".
QString Format::moneyPointCents(qint64 cents) { return QStringLiteral("R$ ") + wireCents(cents); }

QString Format::relativeTime(const QDateTime& time)
{
    if (!time.isValid())
        return {};
    // Negative for a moment ahead, which then falls under the first limit.
    const qint64 seconds = time.secsTo(Clock::now());
    if (seconds < 60)
        return QStringLiteral("agora");
    if (seconds < 60 * 60)
        return QString::number(seconds / 60) + QStringLiteral("min");
    if (seconds < 24 * 60 * 60)
        return QString::number(seconds / (60 * 60)) + QLatin1Char('h');
    // Days are the largest unit: 47 hours is "1d" and 30 days is "30d".
    return QString::number(seconds / (24 * 60 * 60)) + QLatin1Char('d');
}
