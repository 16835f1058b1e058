#include "app/views/customer/customer_form_values.h"

#include <QDate>

const InputMask& CustomerFormValues::cpfMask()
{
    static const InputMask mask(QStringLiteral("###.###.###-##"));
    return mask;
}

const InputMask& CustomerFormValues::birthdateMask()
{
    static const InputMask mask(QStringLiteral("##/##/####"));
    return mask;
}

const InputMask& CustomerFormValues::phoneMask()
{
    static const InputMask mask(QStringLiteral("(##) #####-####"));
    return mask;
}

const InputMask& CustomerFormValues::cepMask()
{
    static const InputMask mask(QStringLiteral("#####-###"));
    return mask;
}

QString CustomerFormValues::genderCode(const QString& choice)
{
    if (choice == QStringLiteral("Masculino"))
        return QStringLiteral("M");
    if (choice == QStringLiteral("Feminino"))
        return QStringLiteral("F");
    return QStringLiteral("O");
}

QString CustomerFormValues::maskIfNeeded(const QString& value, const InputMask& mask)
{
    if (value.isEmpty())
        return QString();
    const QString digits = InputMask::digitsOf(value);
    return digits.size() == 11 ? mask.format(digits) : value;
}

QString CustomerFormValues::birthdateText(const QString& stored)
{
    const QString text = stored.trimmed();
    QDate date;
    // A date-time is read for its date as written: moving it to local time could change the day.
    if (text.size() == 10 || (text.size() > 10 && (text.at(10) == QLatin1Char('T') || text.at(10) == QLatin1Char(' '))))
        date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    // The form sends what was typed, so a stored value may be in the form's own shape.
    if (!date.isValid())
        date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
