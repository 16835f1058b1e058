#pragma once

#include "app/models/cashier.h"
#include "app/views/finance/cashier_data_source.h"

#include <QWidget>

#include <vector>

class TablePager;
class QTableWidget;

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

    QTableWidget* table() const { return m_table; }
    TablePager* footer() const { return m_footer; }
    const CashierDataSource& source() const { return m_source; }

private:
    void showPage(int firstRow);

    CashierDataSource m_source;
    QTableWidget* m_table;
    TablePager* m_footer;
};
