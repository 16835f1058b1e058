#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Brazilian Portuguese texts for money and dates, written out by hand so they never depend on the
// locale data or the spacing of the platform's currency format.
namespace Format {

// Beyond this the cents no longer fit in a qint64.
inline constexpr double maxMoney = 9.2e16;

// "R$ 1.234,56"; negative amounts as "-R$ 1,00". Empty for an amount of maxMoney or more either way: no text
// is better than a wrong one.
QString money(double amount);
// "dd/MM/yyyy"; empty for an invalid date.
QString date(const QDate& date);
// "dd/MM/yyyy HH:mm" in local time, whatever zone the value is held in; empty for an invalid time.
QString dateTime(const QDateTime& dateTime);

// Typed money, cents last: digits only, and from two digits on a "," before the last two
// ("5" stays "5", "50" gives ",50", "500" gives "5,00").
QString typedMoney(const QString& input);
// The value of a money text: "," read as "."; 0 when empty or unreadable.
double readTypedMoney(const QString& text);
// An amount as the program writes it into a money field: two decimals, decimal comma, no grouping ("150,00").
QString moneyField(double amount);

} // namespace Format
