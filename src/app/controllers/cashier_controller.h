#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

// Opens, re-values and closes the cash register. Keeps no data: each operation starts its request and
// returns; the outcome is a success card followed, 2000 ms later, by a fresh home page, or the "Erro" dialog.
class CashierController : public QObject {
    Q_OBJECT

public:
    // The registered instance, registering one when none is held.
    static CashierController& instance();

    CashierController() = default;

    void create(double startAmount);
    void newStartAmount(qint64 cashierId, double startAmount);
    void closeCashier(qint64 cashierId, QString note, double deposit);

    // The same operations, completing once the card or the dialog shows.
    QCoro::Task<bool> createTask(double startAmount);
    QCoro::Task<bool> newStartAmountTask(qint64 cashierId, double startAmount);
    QCoro::Task<bool> closeCashierTask(qint64 cashierId, QString note, double deposit);
    // Reopens a closed register and starts a fresh home page at the counter, which checks the open register again;
    // a failure goes on up (the caller's question stays open under the error).
    static QCoro::Task<void> reopen(qint64 cashierId);

    // What follows a success card.

Q_SIGNALS:
    void changed();
};
