#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

// Posts stock adjustments of supplies and products. Keeps nothing a view reads; the outcome is a success
// card that closes itself, or the "Erro" dialog.
class StockAdjustmentController : public QObject {
    Q_OBJECT

public:
    // The registered instance, registering one when none is held.
    static StockAdjustmentController& instance();

    StockAdjustmentController() = default;

    // itemType "Material" or "Product"; operation "IN" or "OUT". Returns at once.
    void create(qint64 itemId, QString itemType, QString reason, QString operation, qint64 quantity);
    // The same, completing once the card or the dialog shows.
    QCoro::Task<bool> createTask(qint64 itemId, QString itemType, QString reason, QString operation, qint64 quantity);

Q_SIGNALS:
    void changed();
    // An adjustment whose outcome is unknown: the lists that show the quantities read them again.
    void unconfirmed();
};
