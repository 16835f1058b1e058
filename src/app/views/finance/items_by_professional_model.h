#pragma once

#include "app/models/item_per_professional.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <vector>

// Whether the record has an item of that type ("Product", "Service"; any type when empty) with a total other
// than 0 in its sales.
bool itemHasVisibleRow(const ItemPerProfessional& record, const QString& itemType);

// A column sum of figures as the back-end sent them: 1.5 + 1.5 reads "3", 0.1 + 0.2 reads "0.3".
class ItemReportSum {
public:
    // A number, or a text that reads as one; anything else adds nothing.
    void add(const Json& value);
    QString text() const;

private:
    double m_value = 0;
    int m_decimals = 0;
};

// The rows of one record's items of the selected type that sold, then the TOTAL row.
class ItemsByProfessionalModel : public QAbstractTableModel {
    Q_OBJECT

public:
    ItemsByProfessionalModel(const ItemPerProfessional& record, const QString& itemType, QObject* parent = nullptr);

    bool isTotalRow(int row) const { return row == int(m_rows.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_professionals;
    std::vector<QStringList> m_rows; // item name, one figure per professional, subtotal
    QStringList m_totals; // the same for the TOTAL row
};
