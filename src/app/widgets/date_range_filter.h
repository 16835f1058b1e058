#pragma once

#include <QDateTime>
#include <QFrame>

#include <qcoro/qcorotask.h>

#include <functional>

class QPushButton;

// The date-range filter of the report pages: a label, the start and the end date. Picking a start opens
// the picker again for the end; the owner hears of a choice only once the end is picked.
class DateRangeFilter : public QFrame {
    Q_OBJECT

public:
    using OnChange = std::function<void(const QDateTime& start, const QDateTime& end)>;

    DateRangeFilter(const QString& label, const QDateTime& startDate, const QDateTime& endDate, OnChange onChange,
        QWidget* parent = nullptr);

    QDateTime selectedStartDate() const { return m_start; }
    QDateTime selectedEndDate() const { return m_end; }

private:
    QCoro::Task<void> pickStart();
    QCoro::Task<void> pickEnd();
    void showDates();

    QDateTime m_start;
    QDateTime m_end;
    OnChange m_onChange;
    QPushButton* m_startButton;
    QPushButton* m_endButton;
    bool m_picking = false;
};
