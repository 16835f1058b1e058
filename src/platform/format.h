#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

// Brazilian Portuguese texts for money and dates, written out by hand so they never depend on the
// locale data or the spacing of the platform's currency format.
namespace Format {

// Beyond this the cents no longer fit in a qint64.
inline constexpr double maxMoney = 9.2e16;
// No price or typed amount beyond this (R$ 1 bilhão) is believed: far under maxMoney, so quantities and sums of
// many lines still fit in cents.
inline constexpr double maxAmount = 1e9;

// "R$ 1.234,56"; negative amounts as "-R$ 1,00". Empty for an amount of maxMoney or more either way: no text
// is better than a wrong one.
QString money(double amount);
// The same with an empty symbol: a no-break space, then "1.234,56" (negative "-\u00a01,00"), for texts that
// write their own "R$ " or "R$" before it.
QString moneyWithoutSymbol(double amount);
// "dd/MM/yyyy"; empty for an invalid date.
QString date(const QDate& date);
// "dd/MM/yyyy HH:mm" in local time, whatever zone the value is held in; empty for an invalid time.
QString dateTime(const QDateTime& dateTime);

// Typed money, cents last: digits only, and from two digits on a "," before the last two
// ("5" stays "5", "50" gives ",50", "500" gives "5,00").
QString typedMoney(const QString& input);
// An amount as typed, the Brazilian way: "12,50", "1.234,50", "1.234"; and the program's own "12.50": without a
// comma, a single point is a decimal point unless three digits follow it. None when empty or unreadable, with a
// sign, or beyond maxAmount.
std::optional<double> readTypedAmount(const QString& text);
// readTypedAmount, 0 when it gives none.
double readTypedMoney(const QString& text);
// A price from the back-end, a text with a decimal point ("35.90"); none when it does not read, is below zero or
// lies beyond maxAmount.
std::optional<double> readPrice(const QString& text);
// The same rule for a price held as a number.
std::optional<double> price(double amount);
// An amount as the program writes it into a money field: two decimals, decimal comma, no grouping ("150,00").
QString moneyField(double amount);

// Amounts are summed and compared in whole cents, never as reals (0.1 + 0.2 is 30 cents).
// Rounded half away from zero; anything that is not a finite amount below maxMoney either way counts as 0.
qint64 cents(double amount);
double fromCents(qint64 cents);
// "R$ 1.234,56" for cents; negative as "-R$ 1,00".
QString moneyCents(qint64 cents);
// "150,00": what the program writes into a money field.
QString moneyFieldCents(qint64 cents);
// "150.00": an amount as text for the back-end.
QString wireCents(qint64 cents);
// "R$ 1234.50": the tabs' own money form, two decimals, decimal point, no grouping.
QString moneyPoint(double amount);
QString moneyPointCents(qint64 cents);

// The age of a moment against Clock::now(), in whole units cut toward zero: "agora" under a minute and for any
// moment ahead, then "5min", "3h", "2d". Empty for an invalid moment.
QString relativeTime(const QDateTime& time);

} // namespace Format
