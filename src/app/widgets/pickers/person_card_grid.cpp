/*
 * Lays the cards out in equal columns that fill the viewport, working out the cell size again on
 * every resize.
 */
#include "app/widgets/pickers/person_card_grid.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

PersonCardGrid::PersonCardGrid(PersonCardLook look, QWidget* parent)
    : QListView(parent)
    , m_look(look)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
    setViewportMargins(14, 10, 14, 10);
}

void PersonCardGrid::resizeEvent(QResizeEvent* event)
{
    // Rounding the column count up keeps each cell within tileMaxWidth: a viewport of 701 gives a
    // width of 700, 5 columns and cells of 140. The lower bounds of 1 prevent a division by zero.
    const int width = std::max(1, viewport()->width() - 1);
    const int columns = std::max(1, int(std::ceil(double(width) / tileMaxWidth)));
    const int cellWidth = width / columns;
    const int height
        = m_look.heightPerWidth > 0 ? int(std::lround(cellWidth * m_look.heightPerWidth)) : m_look.tileHeight;
    setGridSize(QSize(cellWidth, height));
    QListView::resizeEvent(event);
}
