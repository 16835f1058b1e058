/*
 * Draws one person card from the roles of a NamedEntryModel row: first the tile, then the circle
 * with its photo or initial, then the check of the marked card, and last the name under the
 * circle. Each position follows from the tile's rectangle and the look, so the avatar's side also
 * decides where the name starts. The marked id is compared with the row's id while painting, which
 * keeps the mark on the same person when a filter moves the rows.
 */
#include "app/widgets/pickers/person_card_delegate.h"

#include "app/widgets/app_icons.h"
#include "app/widgets/pickers/named_entry_model.h"
#include "app/widgets/pickers/person_card_grid.h"
#include "platform/ui/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

PersonCardDelegate::PersonCardDelegate(PersonCardLook look, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_look(look)
{
}

QStringList PersonCardDelegate::nameLines(const QString& text, const QFont& font, int width)
{
    // Qt breaks the text into lines of the given width, and the loop stops at the second line or
    // when the text runs out.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    const QFontMetrics metrics(font);
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == 1) {
            // Takes all the text from the second line's start, not just what fits on it; otherwise
            // elidedText would not see that more follows. simplified() turns line breaks within
            // the rest into spaces.
            lines << metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QString PersonCardDelegate::initialOf(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A character outside the basic plane takes two code units.
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

QSize PersonCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The hint leaves heightPerWidth aside; PersonCardGrid applies that share when it sets the
    // cell size.
    return QSize(PersonCardGrid::tileMaxWidth, m_look.tileHeight);
}

void PersonCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The inset of 6 on each side makes the gap between cards: a 160 by 150 cell holds a 148 by
    // 138 tile.
    const QRectF tile = QRectF(option.rect).adjusted(6, 6, -6, -6);
    const QVariant id = index.data(NamedEntryModel::IdRole);
    // An entry without an id is never marked, and neither is any card while no id is set.
    const bool marked = m_markedId && id.isValid() && id.toLongLong() == *m_markedId;
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (marked) {
        painter->setPen(QPen(Theme::primary, 2.0));
        painter->setBrush(Theme::cardMarked);
    } else {
        painter->setPen(QPen(hovered ? Theme::primary : Theme::cardBorder, 1.0));
        painter->setBrush(hovered ? Theme::cardHover : Theme::cardSurface);
    }
    painter->drawRoundedRect(tile, 14, 14);

    const int side = m_look.avatarSide;
    const QRectF circle(tile.center().x() - side / 2.0, tile.top() + 14, side, side);
    const auto state = index.data(NamedEntryModel::AvatarStateRole).toInt();
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->setPen(m_look.avatarRing ? QPen(Theme::avatarRing, 2.0) : QPen(Qt::NoPen));
    // While the photo is loading neither branch below runs, so the circle stays plain grey without
    // an initial.
    painter->setBrush(state == NamedEntryModel::AvatarLoading ? Theme::grey300 : Theme::avatarFill);
    painter->drawEllipse(circle);
    if (state == NamedEntryModel::AvatarShown) {
        const QPixmap photo = index.data(NamedEntryModel::AvatarRole).value<QPixmap>();
        QPainterPath clip;
        clip.addEllipse(circle);
        painter->setClipPath(clip);
        const QSizeF source = photo.deviceIndependentSize();
        // The larger ratio makes the photo cover the circle without distortion. A 200 by 100 photo
        // in a 64 circle gives 0.32 and 0.64; 0.64 draws it 128 by 64, and the clip cuts 32 off
        // each side.
        const qreal scale = std::max(circle.width() / source.width(), circle.height() / source.height());
        const QSizeF drawn = source * scale;
        painter->drawPixmap(QRectF(circle.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), photo,
            QRectF(QPointF(0, 0), photo.size()));
        // The clip has to go before the check is drawn, because the check reaches 2 pixels past
        // the circle's right and bottom edges.
        painter->setClipping(false);
    } else if (state == NamedEntryModel::NoAvatar) {
        QFont font = option.font;
        font.setBold(true);
        font.setPixelSize(side * 3 / 8);
        painter->setFont(font);
        painter->setPen(Theme::primary);
        painter->drawText(circle, Qt::AlignCenter, initialOf(name));
    }
    if (marked) {
        const QRectF check(circle.right() - 20, circle.bottom() - 20, 22, 22);
        painter->setPen(QPen(Qt::white, 2.0));
        painter->setBrush(Theme::green800);
        painter->drawEllipse(check);
        AppIcons::icon(AppIcons::Icon::Check, Qt::white, 14).paint(painter, check.adjusted(4, 4, -4, -4).toRect());
    }

    QFont font = option.font;
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    painter->setFont(font);
    painter->setPen(marked ? Theme::primary : Theme::grey900);
    // Leaves 8 pixels on each side. The lines must be broken with the same width and font they are
    // drawn with, or the ellipsis would come at the wrong place.
    const int textWidth = int(tile.width()) - 16;
    const QStringList lines = nameLines(name, font, textWidth);
    const int lineHeight = QFontMetrics(font).height();
    qreal y = circle.bottom() + 10;
    for (const QString& line : lines) {
        painter->drawText(QRectF(tile.left() + 8, y, textWidth, lineHeight), Qt::AlignHCenter | Qt::AlignTop, line);
        y += lineHeight;
    }
    painter->restore();
}
