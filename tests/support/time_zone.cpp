#include "time_zone.h"

#include <QtGlobal>

#include <ctime>

void pinLocalTimeZone(const QByteArray& ianaId)
{
    qputenv("TZ", ianaId);
    tzset();
}
