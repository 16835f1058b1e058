/*
 * Paints one picker row from the texts stored under the row's data roles, taking its look from the
 * enabled flag and the hover state. The price is measured first and the name gets the width left
 * over, so a long name is cut and never runs under the price.
 */
#include "app/views/tabs/tab_picker_row_delegate.h"

#include "platform/ui/theme.h"

#include <QPainter>

namespace {

constexpr int tabPickerRowHeight = 58;

} // namespace

// The height is fixed and ignores the row's content; the picker also uses it to work out how tall
// its list should be.
QSize TabPickerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), tabPickerRowHeight);
}

void TabPickerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool enabled = index.flags().testFlag(Qt::ItemIsEnabled);
    const QRect row = option.rect;
    painter->save();
    painter->fillRect(row, enabled ? QColor(Qt::white) : Theme::border);
    if (enabled && option.state.testFlag(QStyle::State_MouseOver))
        painter->fillRect(row, Theme::primaryAlpha14);
    const QColor strong = enabled ? Theme::text : Theme::coolGrey400;
    const QColor soft = enabled ? Theme::textMuted : Theme::coolGrey400;
    const QRect text = row.adjusted(16, 8, -16, -8);
    QFont nameFont = option.font;
    nameFont.setBold(true);
    nameFont.setPixelSize(14);
    QFont smallFont = option.font;
    smallFont.setPixelSize(12);

    const QString price = index.data(TabPickerPriceRole).toString();
    painter->setFont(nameFont);
    const int priceWidth = QFontMetrics(nameFont).horizontalAdvance(price) + 12;
    // A text area 666 wide with a price of 120 leaves 666 - 132 = 534 for the name; the 12 is the
    // gap between them.
    const QRect left(text.left(), text.top(), text.width() - priceWidth, text.height() / 2);
    painter->setPen(strong);
    painter->drawText(left, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(nameFont).elidedText(index.data(TabPickerNameRole).toString(), Qt::ElideRight, left.width()));
    // The price is centred over the full height, while name and id take the upper and lower
    // halves.
    painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter, price);
    painter->setFont(smallFont);
    painter->setPen(soft);
    painter->drawText(QRect(text.left(), text.center().y(), left.width(), text.height() / 2),
        Qt::AlignLeft | Qt::AlignVCenter, index.data(TabPickerIdRole).toString());
    painter->setPen(Theme::border);
    // The separator lies on the row's own last pixel line, so the next row's fill does not cover
    // it.
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    painter->restore();
}
