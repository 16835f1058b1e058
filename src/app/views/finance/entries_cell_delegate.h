#pragma once

#include <QStyledItemDelegate>

// A cell drawn as the others (background, separator) but without its text, which the subclass paints its own way.
class EntriesCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
