/*
 * Paints the header as usual and adds the Add and Remove icons over the operation column.
 */
#include "app/views/finance/entries_header.h"

#include "app/views/finance/entries_look.h"
#include "app/views/finance/entries_table.h"
#include "app/widgets/app_icons.h"
#include "platform/ui/theme.h"

#include <QPainter>

void EntriesHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The section's own painting leaves its clip behind.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != EntriesTable::OperationColumn)
        return;
    const double top = rect.center().y() - EntriesLook::iconSize / 2.0;
    // The pair meets at the centre: in a section 64 wide starting at 0 the centre is 31, so the
    // icons cover 11 to 31 and 31 to 51.
    const double left = rect.center().x() - EntriesLook::iconSize;
    AppIcons::paint(
        *painter, QRectF(left, top, EntriesLook::iconSize, EntriesLook::iconSize), AppIcons::Icon::Add, Theme::success);
    AppIcons::paint(*painter, QRectF(left + EntriesLook::iconSize, top, EntriesLook::iconSize, EntriesLook::iconSize),
        AppIcons::Icon::Remove, Theme::formError);
}
