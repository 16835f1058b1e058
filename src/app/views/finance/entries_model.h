#pragma once

#include "app/models/financial_entry.h"

#include <QAbstractTableModel>

#include <optional>
#include <vector>

// The entries of a day as the entries table's cells, worked out from the records when asked for. With no entries
// it is the one row that says so.
class EntriesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // What a cell offers to click: the sale link in the related column, the magnifier or the delete in the
    // action column.
    enum Action { NoAction, SaleLinkAction, SaleSearchAction, DeleteAction };
    // An Action, on every cell (NoAction where there is none).
    static constexpr int ActionRole = Qt::UserRole + 2;
    // On the operation cell: true for money in (Qt::UserRole). The register cell's badge colour is
    // EntriesLook::badgeRole.

    explicit EntriesModel(QObject* parent = nullptr);

    // The register open at this desk decides the badges and which entries may be deleted.
    void setEntries(std::vector<FinancialEntry> entries, std::optional<qint64> openCashier);
    const std::vector<FinancialEntry>& entries() const { return m_entries; }
    Action action(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant emptyRowData(const QModelIndex& index, int role) const;

    std::vector<FinancialEntry> m_entries;
    std::optional<qint64> m_openCashier;
};
