/*
 * Declares the report page, which keeps the loaded records and makes its tables from them.
 * Changing the dates loads again, while changing the type only rebuilds what is already held.
 */
#pragma once

#include "app/models/item_per_professional.h"
#include "platform/load_state.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

class QButtonGroup;
class QStackedWidget;
class QVBoxLayout;

class DateRangeFilter;
class ItemsByProfessionalTable;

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
    QCoro::Task<void> load(QDateTime start, QDateTime end, LoadState::Ticket ticket);
    void rebuild();

    // Limited by the dates only: it holds items of every type, and m_itemType is applied when the
    // tables are built.
    std::vector<ItemPerProfessional> m_filteredItems;
    // Must stay declared before m_endDate, which the constructor initialises from it.
    QDateTime m_startDate;
    QDateTime m_endDate;
    LoadState m_load;
    QString m_itemType;
    DateRangeFilter* m_filter;
    QButtonGroup* m_segments;
    QStackedWidget* m_body;
    // Page 0 of m_body; the scroll area around m_tables is page 1.
    QWidget* m_emptyState;
    QWidget* m_tables;
    QVBoxLayout* m_tablesLayout;
};
