#pragma once

#include "app/views/sales/sale_rows_delegate.h"
#include "app/views/sales/sale_rows_model.h"

#include <QTableView>

class SalesCounterState;

// The rows table of the counter.
class SaleRowsTable : public QTableView {
    Q_OBJECT

public:
    static constexpr int rowHeight = 48;

    SaleRowsTable(SalesCounterState* state, SaleRowsDelegate::Handler handler, QWidget* parent = nullptr);
    SaleRowsModel* rowsModel() const { return m_model; }
    void rebuild();
    // Where a part of a table row is, in viewport coordinates (empty when the row does not offer it).
    QRect partRect(int row, SaleRowsDelegate::Part part) const;

private:
    SaleRowsModel* m_model;
};
