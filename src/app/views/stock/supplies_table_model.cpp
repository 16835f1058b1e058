/*
 * Turns supplies into the display texts of the table's cells, on top of the shared record model,
 * with a dash for an unknown quantity so that it differs from 0.
 */
#include "app/views/stock/supplies_table_model.h"

namespace {

QString supplyQuantityText(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

} // namespace

// The headers follow the Column order and their number sets the column count, so the empty one
// keeps the adjust column in place.
SuppliesTableModel::SuppliesTableModel(QObject* parent)
    : StockTableModel({QStringLiteral("Nome"), QStringLiteral("Quantidade Disponível"),
                          QStringLiteral("Quantidade Mínima"), QString()},
        parent)
{
}

QVariant SuppliesTableModel::cell(const Supply& supply, int column, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case NameColumn:
        return supply.name.value_or(QString());
    case AvailableColumn:
        return supplyQuantityText(supply.available);
    case MinimumColumn:
        return supplyQuantityText(supply.minimumQuantity);
    default:
        return {};
    }
}
