#pragma once

#include "app/views/finance/entries_model.h"

#include <QStyledItemDelegate>

// Paints the sale link of the related column and the magnifier or the delete of the action column; a cell with
// no action is painted as any other.
class EntriesActionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the cell's action is within the cell, for the view's font and style; empty when it offers none.
    static QRect actionRect(const QRect& cell, const QModelIndex& index, const QWidget* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
