#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>
#include <limits>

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

    // A line's value, quantity x unit price: multiplied as given, then rounded once by fromReais' rule (3 x 0,125 is
    // 0,38). Every screen and the posting take a line's value from here.
    static Cents lineGross(qint64 quantity, double unitPrice);

    // Sums stop at the ends of qint64 instead of wrapping: a sum that far out is wrong either way, but never
    // turns into an amount of the other sign.
    constexpr Cents operator-() const
    {
        return Cents(m_count == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : -m_count);
    }
    constexpr Cents& operator+=(Cents other)
    {
        if (__builtin_add_overflow(m_count, other.m_count, &m_count))
            m_count = other.m_count < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        return *this;
    }
    constexpr Cents& operator-=(Cents other)
    {
        if (__builtin_sub_overflow(m_count, other.m_count, &m_count))
            m_count = other.m_count > 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        return *this;
    }
    friend constexpr Cents operator+(Cents a, Cents b) { return a += b; }
    friend constexpr Cents operator-(Cents a, Cents b) { return a -= b; }
    friend constexpr auto operator<=>(Cents a, Cents b) = default;

private:
    qint64 m_count = 0;
};
