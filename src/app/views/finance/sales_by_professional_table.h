#pragma once

#include "app/models/sale_per_professional.h"

#include <QWidget>

#include <vector>

class QTableView;

class SalesByProfessionalModel;

// The report table; each professional's magnifier opens the split by payment method.
class SalesByProfessionalTable : public QWidget {
    Q_OBJECT

public:
    explicit SalesByProfessionalTable(QWidget* parent = nullptr);

    void setRows(std::vector<SalePerProfessional> rows);
    SalesByProfessionalModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }

private:
    void placeDetailsButtons();

    SalesByProfessionalModel* m_model;
    QTableView* m_table;
};
