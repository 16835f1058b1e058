#pragma once

#include "app/models/supply.h"

#include <QWidget>

#include <functional>
#include <vector>

class QTableView;

class SuppliesTableModel;

// The supplies table; "Ajuste" opens the adjustment dialog, which reloads through the reload operation.
class SuppliesTable : public QWidget {
    Q_OBJECT

public:
    explicit SuppliesTable(std::function<void()> reload, QWidget* parent = nullptr);

    void setSupplies(std::vector<Supply> supplies);
    QTableView* table() const { return m_table; }
    SuppliesTableModel* model() const { return m_model; }

private:
    std::function<void()> m_reload;
    SuppliesTableModel* m_model;
    QTableView* m_table;
};
