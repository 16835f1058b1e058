#pragma once

#include "app/models/sale_per_professional.h"

#include <QAbstractTableModel>

#include <vector>

// The sums under the professionals' rows, in row order.
struct SaleProfessionalSums {
    qint64 salesCount = 0;
    double productsTotal = 0;
    double servicesTotal = 0;
    double productsServicesTotal = 0;

    // A row missing a value adds what comes before it, leaves the rest out and says so on the console.
    static SaleProfessionalSums of(const std::vector<SalePerProfessional>& rows);
    // The sum of the totals over the sum of the counts; 0 without sales.
    double ticket() const;
};

// One row per professional, then the TOTAL row.
class SalesByProfessionalModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        ProfessionalColumn,
        SalesColumn,
        ProductsColumn,
        ServicesColumn,
        TicketColumn,
        TotalColumn,
        DetailsColumn,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<SalePerProfessional> rows);
    const std::vector<SalePerProfessional>& rows() const { return m_rows; }
    bool isTotalRow(int row) const { return row == int(m_rows.size()); }

    // "R$" and the amount with an empty symbol.
    static QString money(double amount);
    // The products-and-services total over the count; 0 for no sales.
    static double ticket(const SalePerProfessional& row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant rowText(const SalePerProfessional& row, int column) const;
    QVariant totalText(int column) const;

    std::vector<SalePerProfessional> m_rows;
    SaleProfessionalSums m_sums;
};
