#pragma once

#include "app/models/item_per_professional.h"

#include <QString>
#include <QWidget>

class QTableView;

class ItemsByProfessionalModel;

// The table of one record: "Item", a column per professional, "Subtotal".
class ItemsByProfessionalTable : public QWidget {
    Q_OBJECT

public:
    ItemsByProfessionalTable(const ItemPerProfessional& record, const QString& itemType, QWidget* parent = nullptr);

    ItemsByProfessionalModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }

private:
    ItemsByProfessionalModel* m_model;
    QTableView* m_table;
};
