#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <vector>

// One entry of the schedule: an appointment or a blocked span, as the views show it.
struct CalendarItem {
    enum class Kind { Appointment, Block };

    QDateTime start; // local time
    QDateTime end;
    QString subject; // the whole text, as the back-end's records give it
    QColor color;
    bool allDay = false;
    QString notes; // "1234" for an appointment, "BLOCK_56" for a block
    // The same facts typed, so no painter has to take the subject apart.
    Kind kind = Kind::Appointment;
    qint64 id = 0;
    QString avatarUrl;
    QString label; // what is drawn beside the avatar, or the block's reason
};

// The items a schedule view shows. A reset hands over a whole new list; the views lay out again.
class ScheduleModel : public QObject {
    Q_OBJECT

public:
    explicit ScheduleModel(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    ScheduleModel(std::vector<CalendarItem> items, QObject* parent = nullptr)
        : QObject(parent)
        , m_items(std::move(items))
    {
    }

    const std::vector<CalendarItem>& items() const { return m_items; }
    void setItems(std::vector<CalendarItem> items)
    {
        m_items = std::move(items);
        Q_EMIT reset();
    }

Q_SIGNALS:
    void reset();

private:
    std::vector<CalendarItem> m_items;
};
