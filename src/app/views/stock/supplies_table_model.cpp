#include "app/views/stock/supplies_table_model.h"

namespace {

QString supplyQuantityText(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

} // namespace

void SuppliesTableModel::setSupplies(std::vector<Supply> supplies)
{
    beginResetModel();
    m_supplies = std::move(supplies);
    endResetModel();
}

int SuppliesTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_supplies.size());
}

int SuppliesTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant SuppliesTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_supplies.size()))
        return {};
    const Supply& supply = m_supplies[size_t(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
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
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant SuppliesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Nome");
    case AvailableColumn:
        return QStringLiteral("Quantidade Disponível");
    case MinimumColumn:
        return QStringLiteral("Quantidade Mínima");
    default:
        return QString();
    }
}
