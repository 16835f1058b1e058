/*
 * Draws one service row by hand: hover background, tinted square with the leaf, bold name and a
 * dividing line. The height comes from sizeHint(), while paint() places everything relative to the
 * rectangle the view hands it.
 */
#include "app/widgets/pickers/service_row_delegate.h"

#include "app/widgets/dialog_icons.h"
#include "platform/ui/theme.h"

#include <QPainter>

namespace {
constexpr int serviceRowHeight = 60;
} // namespace

QSize ServiceRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(200, serviceRowHeight);
}

void ServiceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view uses one painter for many rows, so pen, brush, font and render hint must be put
    // back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, Theme::cardHover);
    const QRectF square(row.left() + 20, row.center().y() - 18, 36, 36);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::leafTint);
    painter->drawRoundedRect(square, 8, 8);
    DialogIcons::paint(*painter, square.adjusted(8, 8, -8, -8), DialogIcons::Icon::Leaf, Theme::green800);
    QFont font = option.font;
    font.setBold(true);
    font.setPixelSize(15);
    painter->setFont(font);
    painter->setPen(Theme::grey900);
    // For a row from 0 to 399 the square ends at 56, so the text starts at 70 and is 399 - 56 - 34
    // = 309 wide, ending 20 short of the right edge like the line below.
    const QRect text(int(square.right()) + 14, row.top(), row.right() - int(square.right()) - 34, row.height());
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    painter->setPen(Theme::grey200);
    painter->drawLine(row.left() + 20, row.bottom(), row.right() - 20, row.bottom());
    painter->restore();
}
