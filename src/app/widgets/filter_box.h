#pragma once

#include <QDate>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The look the two date filters share: a grey-bordered box with a bold label, flat date buttons and a
// calendar ornament at the end.
namespace FilterBox {
// Styles the box and gives it its row; the label comes first.
QHBoxLayout* setUp(QFrame* box, const QString& label);
QPushButton* dateButton(QFrame* box, const QString& objectName);
QLabel* separator(QFrame* box);
// The calendar icon at the end of the row; it does nothing.
void addOrnament(QFrame* box, QHBoxLayout* row);
QString dateText(const class QDateTime& date);

// Holds a filter's "picking" flag up while a pick runs. The flag belongs to the filter: once the filter
// is deleted the guard leaves it alone.
class PickGuard {
public:
    PickGuard(QObject* owner, bool* flag);
    ~PickGuard();
    PickGuard(const PickGuard&) = delete;
    PickGuard& operator=(const PickGuard&) = delete;
    bool ownerAlive() const { return !m_owner.isNull(); }

private:
    QPointer<QObject> m_owner;
    bool* m_flag;
};

// Opens the date picker on the date, one pick at a time per filter; nullopt when a pick was already running,
// when the picker was canceled, or when the filter was deleted before it closed.
QCoro::Task<std::optional<QDate>> pickDate(QObject* owner, bool* picking, QDate initial);
} // namespace FilterBox
