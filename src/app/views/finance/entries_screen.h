/*
 * Keeps the chosen day and loads its entries into the table, which holds the records.
 */
#pragma once

#include "app/models/financial_entry.h"
#include "platform/load_state.h"

#include <QDateTime>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

class DayFilter;
class EntriesTable;

// Home section 4, "Lançamentos": the financial entries of one day.
class EntriesScreen : public QWidget {
    Q_OBJECT

public:
    explicit EntriesScreen(QWidget* parent = nullptr);

    EntriesTable* listView() const { return m_list; }
    QDateTime startDate() const { return m_startDate; }
    // Refers to the table's own list, so the next load replaces its contents.
    const std::vector<FinancialEntry>& filteredItems() const;

    void fetchItems();

private:
    // Goes by the start alone; the end is ignored.
    void filterItemsByDate(const QDateTime& start, const QDateTime& end);
    QCoro::Task<void> load(QDateTime day, LoadState::Ticket ticket);

    QDateTime m_startDate;
    DayFilter* m_filter;
    EntriesTable* m_list;
    LoadState m_load;
};
