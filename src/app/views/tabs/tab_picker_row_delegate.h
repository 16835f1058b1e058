#pragma once

#include <QStyledItemDelegate>

// The data of a row of the tab item picker.
enum TabPickerRole { TabPickerNameRole = Qt::UserRole + 1, TabPickerIdRole, TabPickerPriceRole, TabPickerCatalogRole };

// Name and id on the left, price and stock on the right; greyed when the item cannot be chosen.
class TabPickerRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
