#pragma once

#include <QDate>
#include <QFrame>

#include <qcoro/qcorotask.h>

#include <optional>

class QCalendarWidget;
class QLabel;
class QPushButton;

// The calendar date picker of the date filters: a card over the window with a month calendar in pt_BR,
// limited to 1 January 2000 - 1 January 2100, "Cancelar" and "OK".
class DatePickerCard : public QFrame {
    Q_OBJECT

public:
    static QDate firstDate() { return QDate(2000, 1, 1); }
    static QDate lastDate() { return QDate(2100, 1, 1); }

    // last: the latest day offered (none: lastDate()).
    explicit DatePickerCard(QDate initial, QWidget* parent = nullptr, std::optional<QDate> last = std::nullopt);

    QCalendarWidget* calendar() const { return m_calendar; }

    // Opens a picker on `initial` (brought within the limits); the picked day, or nullopt when canceled.
    // `last` moves the latest day offered earlier (a day in the future makes no sense for some filters).
    static QCoro::Task<std::optional<QDate>> pick(QDate initial, std::optional<QDate> last = std::nullopt);

private:
    void showSelection();
    void greyUnpickableDays(int year, int month);
    void accept();
    void cancel();

    QCalendarWidget* m_calendar;
    QLabel* m_yearLabel;
    QLabel* m_dateLabel;
};
