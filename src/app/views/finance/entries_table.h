#pragma once

#include "app/models/financial_entry.h"
#include "app/views/finance/entries_model.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class ActionTable;
class QTableView;

// The table of a day's financial entries: which belong to the open register, the sale behind a sale entry, and
// deleting a non-sale entry of the open register.
class EntriesTable : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 35;
    // After "OK" the list is asked for again, whatever the delete gave.
    enum Column {
        DateColumn,
        OperationColumn,
        AmountColumn,
        PaymentColumn,
        RelatedColumn,
        CashierColumn,
        AuthorColumn,
        NoteColumn,
        ActionColumn,
        ColumnCount
    };

    // reload: asks for the page's entries again.
    EntriesTable(std::vector<FinancialEntry> items, std::function<void()> reload, QWidget* parent = nullptr);

    void setItems(std::vector<FinancialEntry> items);
    const std::vector<FinancialEntry>& items() const { return m_model->entries(); }
    QTableView* table() const;
    EntriesModel* model() const { return m_model; }
    // Where the row offers that action, on the table's viewport; empty when it does not (EntriesModel::ActionRole
    // tells which a cell offers).
    QRect actionRect(int row, EntriesModel::Action action) const;

    // An entry of the register open at this desk; an entry without a register id never is.
    static bool belongsToOpenCashier(const FinancialEntry& entry, std::optional<qint64> openCashier);
    static bool isSale(const FinancialEntry& entry);
    // "VENDA 12" for a sale; else "Complemento" for money in, "Despesa" for anything else.
    static QString relatedText(const FinancialEntry& entry);
    // "R$" and the amount with an empty symbol; 0 when the entry has none.
    static QString amountText(const FinancialEntry& entry);

private:
    void trigger(const QModelIndex& index);
    void openSale(qint64 saleId);
    void confirmDelete(qint64 entryId);

    std::function<void()> m_reload;
    EntriesModel* m_model;
    ActionTable* m_table;
};
