#pragma once

#include "app/models/supply.h"
#include "app/views/stock/stock_table_model.h"

#include <vector>

// The supplies as table rows: name, available, minimum, and the adjustment button's column.
class SuppliesTableModel : public StockTableModel<Supply> {
    Q_OBJECT

public:
    enum Column { NameColumn, AvailableColumn, MinimumColumn, AdjustColumn, ColumnCount };

    explicit SuppliesTableModel(QObject* parent = nullptr);

    void setSupplies(std::vector<Supply> supplies) { setRecords(std::move(supplies)); }
    const std::vector<Supply>& supplies() const { return records(); }

protected:
    QVariant cell(const Supply& supply, int column, int role) const override;
};
