#pragma once

#include <QDateTime>
#include <QWidget>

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
    QDateTime m_startDate;
    QDateTime m_endDate;
    // Raised by each request: only the newest reply is shown.
    quint64 m_generation = 0;
    DateRangeFilter* m_filter;
    SalesByProfessionalTable* m_list;
};
