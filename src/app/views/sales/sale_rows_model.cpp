#include "app/views/sales/sale_rows_model.h"

#include "app/controllers/sales_counter_state.h"
#include "platform/format.h"

QString SaleRowsModel::moneyCell(double amount) { return Format::money(amount); }

SaleRowsModel::SaleRowsModel(SalesCounterState* state, QObject* parent)
    : QAbstractTableModel(parent)
    , m_state(state)
{
    rebuild();
}

void SaleRowsModel::rebuild()
{
    beginResetModel();
    m_empty = m_state->rows().empty();
    m_permitted = m_state->hasAccess(QStringLiteral("discount_permission"));
    endResetModel();
}

int SaleRowsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_empty ? 3 : int(m_state->rows().size());
}

int SaleRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant SaleRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        static const QStringList titles {QStringLiteral("Cód"), QStringLiteral("Produto/Serviço"),
            QStringLiteral("Preço"), QStringLiteral("Qtd."), QStringLiteral("Desc."), QStringLiteral("Subtotal"),
            QString()};
        return titles.value(section);
    }
    if (role == Qt::TextAlignmentRole)
        return int(section == Quantity ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant SaleRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (m_empty) {
        if (role == EmptyRole)
            return index.row() == 1;
        if (role == Qt::DisplayRole && index.row() == 1 && index.column() == Quantity)
            return emptyText();
        return {};
    }
    const SaleRow& row = m_state->rows()[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Code:
            return QString::number(row.itemId);
        case Name:
            return row.name.left(nameLength);
        case Price:
            return moneyCell(row.amount);
        case Quantity:
            return QString::number(row.quantity);
        case Discount:
            return moneyCell(row.discount);
        case Subtotal:
            return moneyCell(row.subtotal);
        default:
            return {};
        }
    case PointsRole:
        return row.point;
    case ComboRole:
        return row.itemType == QLatin1String("Combo") && m_state->catalogueEntryFor(index.row()) != nullptr;
    case ActionsRole: {
        int mask = Remove;
        if (row.courtesy != 0 && row.courtesy != row.itemId)
            mask |= Courtesy;
        if (row.itemId != row.courtesy)
            mask |= DiscountAction;
        if (m_state->canApplyPoints(index.row()))
            mask |= Points;
        if (m_permitted)
            mask |= Permitted;
        return mask;
    }
    case EmptyRole:
        return false;
    default:
        return {};
    }
}
