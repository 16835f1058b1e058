#pragma once

#include "app/views/finance/cashiers_model.h"

#include <QStyledItemDelegate>

// Paints the reply arrow (at the cell's right) and the magnifier (at its left) of a cashiers row.
class CashiersActionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the cell's action is within the cell, for the view's style; empty when it offers none.
    static QRect actionRect(const QRect& cell, const QModelIndex& index, const QWidget* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
