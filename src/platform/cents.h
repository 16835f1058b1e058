#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>

// An amount of money as a whole number of cents, so sums and comparisons never meet a real (0.1 + 0.2 is 30
// cents). Made from reais and typed text by Format's rules, and written out through Format.
class Cents {
public:
    constexpr Cents() = default;
    constexpr explicit Cents(qint64 count)
        : m_count(count)
    {
    }

    // Rounded half away from zero; anything that is not a finite amount below Format::maxMoney either way is 0.
    static Cents fromReais(double amount);
    // An amount typed the Brazilian way ("1.234,56", "12,50", the program's own "12.50"); unreadable text is 0.
    static Cents fromTyped(const QString& text);

    constexpr qint64 count() const { return m_count; }
    double reais() const;
    // "R$ 1.234,56", negative "-R$ 1,00".
    QString money() const;
    // "1234,56": what the program writes into a money field.
    QString field() const;
    // "1234.56": the amount as text for the back-end.
    QString wire() const;

    constexpr Cents operator-() const { return Cents(-m_count); }
    constexpr Cents& operator+=(Cents other)
    {
        m_count += other.m_count;
        return *this;
    }
    constexpr Cents& operator-=(Cents other)
    {
        m_count -= other.m_count;
        return *this;
    }
    friend constexpr Cents operator+(Cents a, Cents b) { return a += b; }
    friend constexpr Cents operator-(Cents a, Cents b) { return a -= b; }
    friend constexpr auto operator<=>(Cents a, Cents b) = default;

private:
    qint64 m_count = 0;
};
