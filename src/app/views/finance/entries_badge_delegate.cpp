/*
 * Paints a cell's text in white on a rounded badge whose colour the model gives under badgeRole.
 */
#include "app/views/finance/entries_badge_delegate.h"

#include "app/views/finance/entries_look.h"

#include <QPainter>

void EntriesBadgeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Draws the background alone, since the inherited initStyleOption() clears the text.
    QStyledItemDelegate::paint(painter, option, index);
    const QColor fill = index.data(EntriesLook::badgeRole).value<QColor>();
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!fill.isValid() || text.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QFont font = option.font;
    font.setPixelSize(13);
    font.setBold(true);
    painter->setFont(font);
    // Leaves ten pixels on either side of the text: one 60 wide gets a badge 80 wide.
    const int width = painter->fontMetrics().horizontalAdvance(text) + 20;
    const QRect badge(option.rect.left() + 8, option.rect.center().y() - 11, width, 22);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(badge, 8, 8);
    painter->setPen(Qt::white);
    painter->drawText(badge, Qt::AlignCenter, text);
    painter->restore();
}
