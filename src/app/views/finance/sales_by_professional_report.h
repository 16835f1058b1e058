#pragma once

#include "app/models/payment_method.h"
#include "app/models/sale_per_professional.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QFrame>
#include <QWidget>

#include <vector>

class OverlayLayer;
class QTableView;
class QTableWidget;

class DateRangeFilter;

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

// One professional's sales by payment method. The first amount of the list is not a method's: amount i + 1
// goes with method i, by position.
class ProfessionalPaymentsDialog : public QFrame {
    Q_OBJECT

public:
    ProfessionalPaymentsDialog(Json payments, const QString& professionalName, QWidget* parent = nullptr);

    static OverlayLayer* show(Json payments, const QString& professionalName);
    QTableWidget* table() const { return m_table; }
    void fetchPaymentMethods();

private:
    void showRows();

    Json m_payments;
    std::vector<PaymentMethod> m_paymentMethods;
    QTableWidget* m_table;
};

// Home section 8: sales, totals and average ticket per professional over a range of sale days.
class SalesByProfessionalReport : public QWidget {
    Q_OBJECT

public:
    explicit SalesByProfessionalReport(QWidget* parent = nullptr);

    SalesByProfessionalTable* listView() const { return m_list; }
    DateRangeFilter* filter() const { return m_filter; }
    QDateTime startDate() const { return m_startDate; }
    QDateTime endDate() const { return m_endDate; }
    void fetchItems();
    void filterItemsByDate(const QDateTime& start, const QDateTime& end);

private:
    QDateTime m_startDate;
    QDateTime m_endDate;
    // Raised by each request: only the newest reply is shown.
    quint64 m_generation = 0;
    DateRangeFilter* m_filter;
    SalesByProfessionalTable* m_list;
};
