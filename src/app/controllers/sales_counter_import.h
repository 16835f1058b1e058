#pragma once

#include "app/models/tab_import.h"
#include "platform/load_state.h"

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
    // The sale was emptied: rows of a taken import still on their way no longer belong to it.
    void dropRowsOnTheirWay();

private:
    QCoro::Task<void> validateAndImportPending(TabImport import, LoadState::Ticket ticket);

    SalesCounterState& m_state;
    LoadState m_rowsLoad {LoadState::Phase::Shown};
};
