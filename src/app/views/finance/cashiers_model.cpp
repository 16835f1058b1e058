/*
 * Holds one page of cashier rows for the table view and answers its questions about text, tooltips
 * and actions. showPage copies the rows out of the data source, so later reads do not go back to
 * it. The action method decides what a cell offers; data passes that on through ActionRole to the
 * delegate and uses it for the tooltip, which keeps icon and tip in step.
 */
#include "app/views/finance/cashiers_model.h"

#include "app/views/finance/cashiers_table.h"

CashiersModel::CashiersModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void CashiersModel::showPage(const CashierDataSource& source, int firstRow, int count)
{
    // A full reset, as all the rows change at once; it also makes the view drop its hovered and
    // pressed cells.
    beginResetModel();
    m_firstRow = firstRow;
    m_rows.clear();
    for (int r = 0; r < count; ++r) {
        // Places past the end of the list give no row, so the last page is simply shorter: with 23
        // runs, a first row of 20 and a count of 10, three rows are kept.
        if (std::optional<CashierDataSource::Row> row = source.getRow(firstRow + r))
            m_rows.push_back(std::move(*row));
    }
    endResetModel();
}

// A table has no child rows, so a valid parent gives 0.
int CashiersModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int CashiersModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(CashiersTable::ColumnCount);
}

CashiersModel::Action CashiersModel::action(const QModelIndex& index) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return NoAction;
    const CashierDataSource::Row& row = m_rows[size_t(index.row())];
    if (index.column() == CashiersTable::ReopenColumn)
        return row.canReopen ? ReopenAction : NoAction;
    // Without an id there is nothing to ask the details for, so the cell offers no magnifier.
    if (index.column() == CashiersTable::DetailsColumn)
        return row.id ? DetailsAction : NoAction;
    return NoAction;
}

QVariant CashiersModel::data(const QModelIndex& index, int role) const
{
    // Also checks that row and column are in range, which is what allows m_rows to be indexed
    // below without another test.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == ActionRole)
        return int(action(index));
    if (role == Qt::ToolTipRole) {
        switch (action(index)) {
        case ReopenAction:
            return QStringLiteral("Reabrir caixa");
        case DetailsAction:
            return QStringLiteral("Detalhes do caixa");
        case NoAction:
            return {};
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    const CashierDataSource::Row& row = m_rows[size_t(index.row())];
    switch (CashiersTable::Column(index.column())) {
    case CashiersTable::OpenedAtColumn:
        return row.openedAt;
    case CashiersTable::OpenedByColumn:
        return row.openedBy;
    case CashiersTable::StartAmountColumn:
        return row.startAmount;
    case CashiersTable::ClosedAtColumn:
        return row.closedAt;
    case CashiersTable::ClosedByColumn:
        return row.closedBy;
    case CashiersTable::EndAmountColumn:
        return row.endAmount;
    // The action columns have no text of their own; what they show is painted by the delegate.
    default:
        return QString();
    }
}

QVariant CashiersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (CashiersTable::Column(section)) {
    case CashiersTable::OpenedAtColumn:
        return QStringLiteral("Aberto em");
    case CashiersTable::OpenedByColumn:
        return QStringLiteral("Aberto por");
    case CashiersTable::StartAmountColumn:
        return QStringLiteral("Valor Abertura");
    case CashiersTable::ClosedAtColumn:
        return QStringLiteral("Fechado em");
    case CashiersTable::ClosedByColumn:
        return QStringLiteral("Fechado por");
    case CashiersTable::EndAmountColumn:
        return QStringLiteral("Valor Bruto de Vendas");
    // The action columns get an empty heading, where the base class would show the column's
    // number.
    default:
        return QString();
    }
}
