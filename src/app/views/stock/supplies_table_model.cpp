#include "app/views/stock/supplies_table_model.h"

namespace {

QString materialQuantityText(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

} // namespace

void SuppliesTableModel::setMaterials(std::vector<Supply> materials)
{
    beginResetModel();
    m_materials = std::move(materials);
    endResetModel();
}

int SuppliesTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_materials.size());
}

int SuppliesTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant SuppliesTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_materials.size()))
        return {};
    const Supply& material = m_materials[size_t(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case NameColumn:
            return material.name.value_or(QString());
        case AvailableColumn:
            return materialQuantityText(material.available);
        case MinimumColumn:
            return materialQuantityText(material.minimumQuantity);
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
