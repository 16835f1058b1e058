/*
 * Paints one icon for the direction of the money, read from Qt::UserRole, in the centre of the
 * cell.
 */
#include "app/views/finance/entries_operation_delegate.h"

#include "app/views/finance/entries_look.h"
#include "app/widgets/app_icons.h"
#include "platform/ui/theme.h"

#include <QPainter>

void EntriesOperationDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant in = index.data(Qt::UserRole);
    // The row shown for an empty list has no value here; toBool() would read that as false and
    // draw the outgoing icon.
    if (!in.isValid())
        return;
    const QRectF box(option.rect.center().x() - EntriesLook::iconSize / 2.0,
        option.rect.center().y() - EntriesLook::iconSize / 2.0, EntriesLook::iconSize, EntriesLook::iconSize);
    AppIcons::paint(*painter, box, in.toBool() ? AppIcons::Icon::Add : AppIcons::Icon::Remove,
        in.toBool() ? Theme::success : Theme::formError);
}
