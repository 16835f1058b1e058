#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

class TabDetailsDialog;
class OverlayLayer;

// "Cancelar" of the tab details dialog: the card that asks for the reason, then the cancel through the orders
// controller; the dialog closes once the tab is canceled.
class TabCancel : public QObject {
    Q_OBJECT

public:
    explicit TabCancel(TabDetailsDialog* dialog);

    // The reason card's layer; nothing while the tab is closed or the dialog busy.
    OverlayLayer* cancelTab();

private:
    QCoro::Task<void> cancelTask();

    TabDetailsDialog* m_dialog;
    QPointer<OverlayLayer> m_reasonLayer;
};
