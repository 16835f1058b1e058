#pragma once

#include "app/models/sale_per_professional.h"

#include <QRect>
#include <QWidget>

#include <vector>

class ActionTable;
class QModelIndex;
class QTableView;

class SalesByProfessionalModel;

// The report table; each professional's magnifier opens the split by payment method.
class SalesByProfessionalTable : public QWidget {
    Q_OBJECT

public:
    explicit SalesByProfessionalTable(QWidget* parent = nullptr);

    void setRows(std::vector<SalePerProfessional> rows);
    SalesByProfessionalModel* model() const { return m_model; }
    QTableView* table() const;
    // Where a professional's magnifier is, in the table's viewport; empty on the TOTAL row.
    QRect detailsRect(int row) const;

private:
    void openPayments(const QModelIndex& index);

    SalesByProfessionalModel* m_model;
    ActionTable* m_table;
};
