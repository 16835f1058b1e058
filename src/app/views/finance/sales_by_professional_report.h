/*
 * Declares the report page, a widget that holds the date range, its filter and its table, and
 * reloads the table through a coroutine when the range changes.
 */
#pragma once

#include "platform/load_state.h"

#include <QDateTime>
#include <QWidget>

#include <qcoro/qcorotask.h>

class DateRangeFilter;
class SalesByProfessionalTable;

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
    QCoro::Task<void> load(QDateTime start, QDateTime end, LoadState::Ticket ticket);

    // Declared before m_endDate because the constructor copies this value into it, and members are
    // initialised in declaration order.
    QDateTime m_startDate;
    QDateTime m_endDate;
    LoadState m_load;
    DateRangeFilter* m_filter;
    SalesByProfessionalTable* m_list;
};
