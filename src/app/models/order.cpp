#include "app/models/order.h"

bool Order::isOpen() const { return status == QLatin1String("OPEN"); }

bool Order::matchesFilter(const QString& search) const
{
    if (search.isEmpty())
        return true;
    const QString needle = search.toLower();
    const QString fields[] = {
        dailyNumber,
        note,
        status,
        customerName.value_or(QString()),
        professionalName.value_or(QString()),
        saleId ? QString::number(*saleId) : QString(),
    };
    for (const QString& field : fields) {
        if (field.toLower().contains(needle))
            return true;
    }
    return false;
}
