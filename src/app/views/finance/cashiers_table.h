#pragma once

#include "app/models/cashier.h"
#include "app/views/finance/cashier_data_source.h"
#include "app/views/finance/cashiers_model.h"

#include <QWidget>

#include <vector>

class TablePager;
class ActionTable;
class QModelIndex;
class QTableView;

// The "Caixas" table: ten rows a page, eight columns.
class CashiersTable : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowsPerPage = 10;
    static constexpr int rowHeight = 45;
    enum Column {
        OpenedAtColumn,
        OpenedByColumn,
        StartAmountColumn,
        ClosedAtColumn,
        ClosedByColumn,
        EndAmountColumn,
        ReopenColumn,
        DetailsColumn,
        ColumnCount
    };

    explicit CashiersTable(std::vector<Cashier> cashiers, QWidget* parent = nullptr);

    QTableView* table() const;
    CashiersModel* model() const { return m_model; }
    // Where the row of the page offers that action, on the table's viewport; empty when it does not
    // (CashiersModel::ActionRole tells which a cell offers).
    QRect actionRect(int row, CashiersModel::Action action) const;
    TablePager* footer() const { return m_footer; }
    const CashierDataSource& source() const { return m_source; }

private:
    void showPage(int firstRow);
    void trigger(const QModelIndex& index);

    CashierDataSource m_source;
    CashiersModel* m_model;
    ActionTable* m_table;
    TablePager* m_footer;
};
