#pragma once

#include "app/models/cashier.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class FinanceConfirmCard;
class TablePager;
class QTableWidget;

// The rows of the cashiers table over the whole list, and the two row actions.
class CashierDataSource {
public:
    struct Row {
        QString openedAt;
        QString openedBy;
        QString startAmount;
        QString closedAt;
        QString closedBy;
        QString endAmount;
        bool canReopen = false; // the first run of the list, once closed
        std::optional<qint64> id;
    };

    // view: the screen the dialogs open from (nothing opens once it is gone).
    CashierDataSource(std::vector<Cashier> cashiers, QWidget* view);

    int rowCount() const { return int(m_cashiers.size()); }
    // The row at that place of the whole list, not of the page; none past the end.
    std::optional<Row> getRow(int index) const;

    // "R$" and the amount with an empty symbol; an absent or unreadable amount is 0.
    static QString moneyCell(const std::optional<QString>& amount);

    // The magnifier: the register's detail, then its dialog.
    void openDetails(int index) const;
    // The reply arrow: the confirmation, whose "Confirmar" reopens the run.
    void askReopen(int index) const;
    // Reopens, then starts over at the sales counter; a failure leaves the confirmation open.
    static QCoro::Task<void> reopenCashier(qint64 cashierId, QPointer<FinanceConfirmCard> dialog);

private:
    std::vector<Cashier> m_cashiers;
    QPointer<QWidget> m_view;
};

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

// Home section 5: every run of the cash register the back-end lists.
class CashiersScreen : public QWidget {
    Q_OBJECT

public:
    explicit CashiersScreen(QWidget* parent = nullptr);

    CashiersTable* listView() const { return m_list; }

private:
    // Loads the cashiers.
    QCoro::Task<void> fetchProducts();
    void rebuild();

    std::vector<Cashier> m_allCashiers;
    QWidget* m_holder;
    CashiersTable* m_list = nullptr;
};
