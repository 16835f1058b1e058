#pragma once

#include "platform/json.h"

#include <QObject>

#include <qcoro/qcorotask.h>

class SalesCounterState;

// A queued tab import taken over by a counter whose register is open: the customer, the professional and the
// badge at once, the rows once the fresh catalogue can serve them. The state owns it; it fills that state.
class SalesCounterImport : public QObject {
    Q_OBJECT

public:
    explicit SalesCounterImport(SalesCounterState& state, QObject* parent = nullptr);

    void takeOverImport();

private:
    QCoro::Task<void> validateAndImportPending(Json import);

    SalesCounterState& m_state;
};
