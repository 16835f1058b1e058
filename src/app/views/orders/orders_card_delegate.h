#pragma once

#include "app/views/orders/order_card_look.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <utility>
#include <vector>

// Paints a tab card; its buttons are hit-tested from the same rects it paints them in.
class OrdersCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Part { None, Sale, Details, Pay };

    // Where things sit in a card of that rect.
    struct Layout {
        QRect card;
        QRect summary; // the item lines' area, scrolled inside the card
        std::vector<std::pair<Part, QRect>> buttons;
    };
    static Layout layoutFor(const QRect& card, const QModelIndex& index);
    static constexpr int summaryRowHeight = 22;
    static constexpr int summaryMoreHeight = 20;
    // The height the item lines need.
    static int summaryHeight(const ItemsSummary& summary);

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

Q_SIGNALS:
    void saleClicked(int row);
    void detailsClicked(int row);
    void payClicked(int row);

private:
    QPersistentModelIndex m_pressed;
    Part m_pressedPart = Part::None;
};
