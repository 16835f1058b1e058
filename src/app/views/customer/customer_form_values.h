#pragma once

#include "platform/input_mask.h"

#include <QString>

// How the customer form shows and sends its values.
namespace CustomerFormValues {
const InputMask& cpfMask();
const InputMask& birthdateMask();
const InputMask& phoneMask();
const InputMask& cepMask();

// "M", "F", and "O" for anything else.
QString genderCode(const QString& choice);
// A stored value shown through the mask when it holds exactly eleven digits, else as stored.
QString maskIfNeeded(const QString& value, const InputMask& mask);
// A stored birth date ("1990-01-05", a date-time, or "05/01/1990") as "dd/MM/yyyy"; empty when unreadable.
QString birthdateText(const QString& stored);
} // namespace CustomerFormValues
