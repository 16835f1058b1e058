#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

// Paints the "Ajuste" button right-aligned in its cell and reports a click on it by source row.
class AdjustButtonDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit AdjustButtonDelegate(int buttonHeight, QObject* parent = nullptr);

    QRect buttonRect(const QRect& cell) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

Q_SIGNALS:
    void adjustClicked(const QModelIndex& index);

private:
    int m_height;
    QPersistentModelIndex m_pressed;
};
