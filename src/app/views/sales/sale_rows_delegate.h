#pragma once

#include "app/widgets/painted_text.h"

#include <QStyledItemDelegate>

#include <functional>
#include <utility>
#include <vector>

// Paints the stepper, the points tag, the combo button and the actions, and finds what a point falls on.
class SaleRowsDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Part { None, Minus, Plus, Combo, Courtesy, DiscountAction, Points, Remove };

    static constexpr int iconSize = 23;
    // The rects of a cell's parts.
    static QRect minusRect(const QRect& cell);
    static QRect plusRect(const QRect& cell);
    static QRect comboRect(const QRect& cell, const QString& shownName, const QFont& font);
    // The actions the mask offers, right-aligned, in their order.
    static std::vector<std::pair<Part, QRect>> actionRects(const QRect& cell, int mask);
    static QString tipFor(Part part, bool permitted);

    using Handler = std::function<void(Part part, int row)>;
    SaleRowsDelegate(Handler handler, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    static Part partAt(const QModelIndex& index, const QRect& cell, const QPoint& point, const QFont& font);

private:
    Handler m_handler;
    mutable PaintedText m_texts; // the cells' texts, laid out once
    Part m_pressed = Part::None;
    int m_pressedRow = -1;
};
