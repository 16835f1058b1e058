#pragma once

#include "platform/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

// Looks a postal code up on the postal-code service (host: AppSettings::current().cepHost) and gives its
// address object. The code must be eight digits, bare or as the form's mask shows it ("01001-000");
// anything else is refused before a request is made.
QCoro::Task<Json> lookUpCep(QString cep);

// Whether the text is a postal code lookUpCep sends.
bool isCepText(const QString& cep);
