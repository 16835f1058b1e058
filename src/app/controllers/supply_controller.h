#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

// Creates supplies for the "NOVO INSUMO" dialog and closes it.
class SupplyController : public QObject {
    Q_OBJECT

public:
    static SupplyController& instance();

    SupplyController() = default;

    void submit(QString name, qint64 availableQuantity, qint64 minimumQuantity);
    QCoro::Task<bool> submitTask(QString name, qint64 availableQuantity, qint64 minimumQuantity);
    // Closes the dialog on top.
    void close();

Q_SIGNALS:
    void changed();
};
