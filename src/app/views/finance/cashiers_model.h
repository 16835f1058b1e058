#pragma once

#include "app/views/finance/cashier_data_source.h"

#include <QAbstractTableModel>

#include <vector>

// One page of the cashiers table: the source's rows of that page, made when the page is shown.
class CashiersModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // What a cell offers to click: the reply arrow in the reopen column, the magnifier in the details column.
    enum Action { NoAction, ReopenAction, DetailsAction };
    // An Action, on every cell (NoAction where there is none).
    static constexpr int ActionRole = Qt::UserRole + 2;

    explicit CashiersModel(QObject* parent = nullptr);

    // The rows [firstRow, firstRow + count) of the source, which outlives the model.
    void showPage(const CashierDataSource& source, int firstRow, int count);
    int firstRow() const { return m_firstRow; }
    Action action(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<CashierDataSource::Row> m_rows;
    int m_firstRow = 0;
};
