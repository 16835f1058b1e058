#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

// Paints a sale row: status bar, marks after the customer, bold total, the two action icons, placeholders.
class SalesRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The rects of "Ver detalhes" and "Cancelar venda" in an actions cell.
    static QRect detailsRect(const QRect& cell);
    static QRect cancelRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

Q_SIGNALS:
    void detailsClicked(int pageRow);
    void cancelClicked(int pageRow);

private:
    QPersistentModelIndex m_pressed;
    int m_pressedButton = 0;
};
