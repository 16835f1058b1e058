#pragma once

#include <QPersistentModelIndex>
#include <QTableView>

#include <functional>

// A table whose cells may each offer one painted action (a link, an icon button): the pointing hand and the
// action's tooltip (the model's Qt::ToolTipRole) over it, and a left click pressed and released on the same
// action. The rest of the table behaves as a plain QTableView.
class ActionTable : public QTableView {
    Q_OBJECT

public:
    // Where the cell's action is, in viewport coordinates; empty when the cell offers none.
    using ActionRect = std::function<QRect(const QModelIndex& index)>;

    explicit ActionTable(QWidget* parent = nullptr);

    // The finance tables' shared look: read only, no selection, focus or grid, one line a cell, rows of a fixed
    // height, no row header, no horizontal scroll; the column header in Roboto 16, left aligned, stretching.
    // Call after any header of one's own is set.
    void setReadOnlyLook(int rowHeight);
    void setActionRect(ActionRect actionRect) { m_actionRect = std::move(actionRect); }
    QRect actionRect(const QModelIndex& index) const;
    // The cell whose action the pointer is over (none when it is over no action).
    QModelIndex hoveredAction() const { return m_hovered; }

    void reset() override;

Q_SIGNALS:
    void actionClicked(const QModelIndex& index);

protected:
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QModelIndex actionAt(const QPoint& pos) const;
    void setHovered(const QModelIndex& index);

    ActionRect m_actionRect;
    QPersistentModelIndex m_pressed;
    QPersistentModelIndex m_hovered;
};
