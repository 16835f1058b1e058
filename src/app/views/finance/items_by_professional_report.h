#pragma once

#include "app/models/item_per_professional.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <vector>

class QButtonGroup;
class QStackedWidget;
class QTableView;
class QVBoxLayout;

class DateRangeFilter;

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

// Home section 9: what each professional sold of each item over a range of sale days.
class ItemsByProfessionalReport : public QWidget {
    Q_OBJECT

public:
    explicit ItemsByProfessionalReport(QWidget* parent = nullptr);

    // "" for all items, else "Product" or "Service".
    QString itemType() const { return m_itemType; }
    void setItemType(const QString& itemType);
    bool showsEmptyState() const;
    QList<ItemsByProfessionalTable*> listViews() const;
    DateRangeFilter* filter() const { return m_filter; }
    void fetchItems();
    void filterItemsByDate(const QDateTime& start, const QDateTime& end);

private:
    void rebuild();

    std::vector<ItemPerProfessional> m_filteredItems;
    QDateTime m_startDate;
    QDateTime m_endDate;
    // Raised by each request: only the newest reply is shown.
    quint64 m_generation = 0;
    QString m_itemType;
    DateRangeFilter* m_filter;
    QButtonGroup* m_segments;
    QStackedWidget* m_body;
    QWidget* m_emptyState;
    QWidget* m_tables;
    QVBoxLayout* m_tablesLayout;
};
