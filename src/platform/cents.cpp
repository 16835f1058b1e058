/*
 * Ties Cents to Format's rules: reais are rounded to a count once, on the way in, and the texts
 * are then written from that whole count without rounding again.
 */
#include "platform/cents.h"

#include "platform/format.h"

Cents Cents::fromReais(double amount) { return Cents(Format::cents(amount)); }

Cents Cents::lineGross(qint64 quantity, double unitPrice) { return fromReais(double(quantity) * unitPrice); }

Cents Cents::fromTyped(const QString& text) { return fromReais(Format::readTypedMoney(text)); }

double Cents::reais() const { return Format::fromCents(m_count); }

QString Cents::money() const { return Format::moneyCents(m_count); }

QString Cents::field() const { return Format::moneyFieldCents(m_count); }

QString Cents::wire() const { return Format::wireCents(m_count); }
