#pragma once

#include "app/models/catalogue_item.h"

#include <QObject>
#include <QPointer>
#include <QScrollArea>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

class TabDetailsDialog;
class QVBoxLayout;
class QWidget;

// The items of the tab details dialog: the table of lines with their quantity and remove buttons, and the item
// picker behind "Adicionar". Each change goes through the orders controller; the dialog then takes the tab's
// fresh values from the reloaded list.
class TabItemsSection : public QObject {
    Q_OBJECT

public:
    // Makes the (empty) table in `parent`; the dialog lays it out.
    TabItemsSection(TabDetailsDialog* dialog, QWidget* parent);

    QWidget* itemsBox() const { return m_itemsBox; }

    void addItem();
    void changeQty(int line, int step);
    void removeItem(int line);
    // Fills the table again from the dialog's tab.
    void rebuildItems();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The lines [first, last) in view, and those made for it: the view and some lines either side.
    std::pair<int, int> visibleLines() const;
    std::pair<int, int> lineWindow() const;
    void findScroll();
    void followScroll();
    QCoro::Task<void> addItemTask();
    QCoro::Task<std::optional<CatalogueItem>> pickItemDialog();
    QCoro::Task<void> changeQtyTask(qint64 lineId, qint64 quantity);
    QCoro::Task<void> removeItemTask(qint64 lineId);

    TabDetailsDialog* m_dialog;
    QWidget* m_itemsBox;
    QVBoxLayout* m_itemsLayout;
    QPointer<QScrollArea> m_scroll;
    QPointer<QWidget> m_viewport;
    std::pair<int, int> m_lineRows {0, 0};
    int m_linePitch = 45; // a line and the rule over it
    int m_headHeight = 0;
};
