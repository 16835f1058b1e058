#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

// Posts and deletes the register's cash entries; the card closes by itself, the screen below stays.
class CashEntriesController : public QObject {
    Q_OBJECT

public:
    static CashEntriesController& instance();

    CashEntriesController() = default;

    // operation: "C" money in, "D" money out.
    void create(qint64 categoryId, QString note, qint64 cashierId, QString operation, double amount);
    void cancelEntry(qint64 entryId);
    QCoro::Task<bool> createTask(qint64 categoryId, QString note, qint64 cashierId, QString operation, double amount);
    QCoro::Task<bool> cancelEntryTask(qint64 entryId);

Q_SIGNALS:
    void changed();
    // An entry whose outcome is unknown: the screens that list the entries read them again.
    void unconfirmed();
};
