#pragma once

#include "app/models/supply.h"

#include <QAbstractTableModel>

#include <vector>

// The supplies as table rows: name, available, minimum, and the adjustment button's column.
class SuppliesTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NameColumn, AvailableColumn, MinimumColumn, AdjustColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setSupplies(std::vector<Supply> supplies);
    const std::vector<Supply>& supplies() const { return m_supplies; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<Supply> m_supplies;
};
