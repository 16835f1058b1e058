#pragma once

#include "app/views/tabs/tabs_card_delegate.h"

#include <QAbstractItemView>
#include <QHash>

// The cards in rows as wide as fit (each at most 360 wide, 12 apart, width to height 1.05), scrolled vertically.
// Only the cards in view are painted.
class TabsCardGrid : public QAbstractItemView {
    Q_OBJECT

public:
    static constexpr int maxCardWidth = 360;
    static constexpr int gap = 12;
    static constexpr double widthToHeight = 1.05;

    explicit TabsCardGrid(QWidget* parent = nullptr);

    int columns() const;
    QSize cardSize() const;
    // A card button's rect in viewport coordinates; empty when the card does not offer it.
    QRect partRect(int row, TabsCardDelegate::Part part) const;
    // How far a card's item lines are scrolled.
    int summaryOffset(int row) const { return m_summaryOffsets.value(row, 0); }

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
    void updateGeometries() override;
    void reset() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QRect contentRect(int row) const;
    int contentHeight() const;

    QHash<int, int> m_summaryOffsets;
};
