#pragma once

#include "app/controllers/sales_counter_link.h"
#include "app/models/tab_import.h"

#include <QObject>
#include <QPointer>

#include <optional>

// What outlives every counter screen: the queued tab import, the source tab (mirrored in the store so it
// survives a restart) and the live screen. One instance, held in the controller registry.
class SalesCounterSession : public QObject {
    Q_OBJECT

public:
    SalesCounterSession() = default;

    std::optional<TabImport> pendingImport;
    std::optional<qint64> sourceTabId;
    QPointer<SalesCounterLink> live;
    // The screen whose sale holds the rows of the taken import; gone with that screen.
    QPointer<SalesCounterLink> importHolder;
};
