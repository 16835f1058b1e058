#pragma once

#include <QStyledItemDelegate>

// Paints the name cell: the 40 px photo (grey while it loads, the default picture when it fails), then the name.
class ProductNameDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QRect photoRect(const QRect& cell);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

Q_SIGNALS:
    void photoClicked(const QModelIndex& index);
};
