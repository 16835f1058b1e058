#pragma once

#include <QDateTime>
#include <QFrame>

#include <qcoro/qcorotask.h>

#include <functional>

class QPushButton;

// The single-date filter of the entries page: a label and one date, reported as both start and end.
class DayFilter : public QFrame {
    Q_OBJECT

public:
    using OnChange = std::function<void(const QDateTime& start, const QDateTime& end)>;

    DayFilter(const QString& label, const QDateTime& date, OnChange onChange, QWidget* parent = nullptr);

    QDateTime selectedStartDate() const { return m_start; }

private:
    QCoro::Task<void> pick();
    void showDate();

    QDateTime m_start;
    OnChange m_onChange;
    QPushButton* m_button;
    bool m_picking = false;
};
