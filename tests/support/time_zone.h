#pragma once

#include <QByteArray>

// Pins the process's local time zone (an IANA id such as "America/Sao_Paulo"), so that tests of local
// date-times mean the same on every machine. Call before the first date-time is made.
void pinLocalTimeZone(const QByteArray& ianaId);
