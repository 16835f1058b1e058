/*
 * Filters the source down to one window of rows: setWindow(20, 10) leaves source rows 20 to 29.
 */
#include "app/views/stock/products_page_model.h"

void ProductsPageModel::setWindow(int firstRow, int rows)
{
    m_first = firstRow;
    m_rows = rows;
    invalidateRowsFilter();
}

bool ProductsPageModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return sourceRow >= m_first && sourceRow < m_first + m_rows;
}
