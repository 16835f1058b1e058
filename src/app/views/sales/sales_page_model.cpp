/*
 * Maps a page of rows onto a larger source model by adding m_first to each row number. A reset of
 * the source or a new window reaches the view as a full reset. The source is held weakly; once it
 * is destroyed the model reports no rows.
 */
#include "app/views/sales/sales_page_model.h"

#include "app/views/sales/paged_sales_data_source.h"

SalesPageModel::SalesPageModel(PagedSalesDataSource* source, QObject* parent)
    : QAbstractTableModel(parent)
    , m_source(source)
{
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

void SalesPageModel::setWindow(int firstRow, int rows)
{
    beginResetModel();
    m_first = firstRow;
    m_rows = rows;
    endResetModel();
}

int SalesPageModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_source)
        return 0;
    // With 23 sales and a window of 10 from row 20, 3 rows remain; a window starting past the end
    // gives 0.
    return qBound(0, m_source->rowCount() - m_first, m_rows);
}

int SalesPageModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : PagedSalesDataSource::ColumnCount;
}

QVariant SalesPageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_source)
        return {};
    return m_source->data(m_source->index(m_first + index.row(), index.column()), role);
}

QVariant SalesPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_source ? m_source->headerData(section, orientation, role) : QVariant();
}
