/*
 * Turns mouse events over a table into hover, tooltip and click for actions that are painted and
 * not widgets. The position of an action comes from the function given to setActionRect; actionAt
 * combines it with indexAt, and the mouse handlers go through that one test. m_hovered drives the
 * cursor and the repaint of the cell, while m_pressed links a press to its release. Events that
 * touch no action go on to QTableView.
 */
#include "app/views/finance/action_table.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

ActionTable::ActionTable(QWidget* parent)
    : QTableView(parent)
{
    // Without tracking, move events arrive only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
}

void ActionTable::setReadOnlyLook(int rowHeight)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    QHeaderView* header = horizontalHeader();
    QFont headerFont(QStringLiteral("Roboto"));
    headerFont.setPixelSize(16);
    header->setFont(headerFont);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::Stretch);
}

QRect ActionTable::actionRect(const QModelIndex& index) const
{
    // With no function set, or no cell, the rectangle is empty and contains no point, so callers
    // need no test of their own.
    return index.isValid() && m_actionRect ? m_actionRect(index) : QRect();
}

void ActionTable::reset()
{
    m_pressed = QModelIndex();
    m_hovered = QModelIndex();
    // Once m_hovered is cleared, setHovered with no index returns early, so the hand cursor has to
    // be taken off here.
    viewport()->unsetCursor();
    QTableView::reset();
}

QModelIndex ActionTable::actionAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    return actionRect(index).contains(pos) ? index : QModelIndex();
}

void ActionTable::setHovered(const QModelIndex& index)
{
    if (index == m_hovered)
        return;
    // The old cell is repainted as well as the new one, or it would keep its hovered look.
    if (m_hovered.isValid())
        viewport()->update(visualRect(m_hovered));
    m_hovered = index;
    if (index.isValid()) {
        viewport()->update(visualRect(index));
        viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        viewport()->unsetCursor();
    }
}

bool ActionTable::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QRect rect = actionRect(index);
        if (rect.isEmpty())
            break; // the cell's own tooltip, if any
        // Passing the rectangle to showText makes the tip go away when the pointer leaves the
        // action, even inside the same cell.
        if (rect.contains(help->pos()))
            QToolTip::showText(help->globalPos(), index.data(Qt::ToolTipRole).toString(), viewport(), rect);
        else
            QToolTip::hideText();
        return true;
    }
    case QEvent::Leave:
        // No move event follows once the pointer is outside the viewport, so the hover must end
        // here.
        setHovered({});
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

void ActionTable::mousePressEvent(QMouseEvent* event)
{
    m_pressed = QModelIndex();
    const QModelIndex index = actionAt(event->position().toPoint());
    if (index.isValid()) {
        // Another button over an action is swallowed too, but does not arm it.
        if (event->button() == Qt::LeftButton)
            m_pressed = index;
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void ActionTable::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(actionAt(event->position().toPoint()));
    QTableView::mouseMoveEvent(event);
}

void ActionTable::mouseReleaseEvent(QMouseEvent* event)
{
    // Taken and cleared before the signal, because no member may be touched after it. A press on
    // row 2 released on row 3 emits nothing.
    const QModelIndex pressed = m_pressed;
    m_pressed = QModelIndex();
    const QModelIndex index = actionAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && pressed.isValid() && index == pressed) {
        event->accept();
        // Last: what it opens may take the table away.
        Q_EMIT actionClicked(index);
        return;
    }
    // Half a click on an action, at either end, is kept from the plain table.
    if (index.isValid() || pressed.isValid()) {
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void ActionTable::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click presses the action again, as a button's does.
    mousePressEvent(event);
}
