/*
 * Paints each customer as a card with an initial, a name, contact details and two buttons, and
 * turns clicks on it into signals. Layout starts from the row's rectangle: cardRect, viewRect and
 * editRect derive from it, and paint and editorEvent both use them, so what is drawn and what is
 * hit stay aligned. paint calls fontsFor first, because elidedName and detailAdvance read m_fonts
 * unchecked and keep their measurements in caches that belong to those fonts.
 */
#include "app/views/customer/customer_card_delegate.h"

#include "app/views/customer/customer_list_model.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/painted_pixmaps.h"
#include "platform/ui/theme.h"

#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>

namespace {

constexpr int customerCardHeight = 76;
constexpr int customerCardGap = 8;

bool customerHas(const std::optional<QString>& value) { return value && !value->isEmpty(); }

} // namespace

QString CustomerCardDelegate::initial(const std::optional<QString>& name)
{
    if (!name || name->isEmpty())
        return QStringLiteral("?");
    return name->left(1).toUpper();
}

QRect CustomerCardDelegate::cardRect(const QRect& item)
{
    return QRect(item.left(), item.top(), item.width(), customerCardHeight);
}

// For a row at x 0 and 400 wide, right() is 399, so the button starts at 399 - 16 - 80 = 303 and
// ends at 382.
QRect CustomerCardDelegate::viewRect(const QRect& item)
{
    const QRect card = cardRect(item);
    return QRect(card.right() - 16 - 80, card.center().y() - 17, 80, 34);
}

// Placed from the other button: with that one at 303 it starts at 303 - 8 - 96 = 199 and ends at
// 294, so moving the first moves both.
QRect CustomerCardDelegate::editRect(const QRect& item)
{
    const QRect view = viewRect(item);
    return QRect(view.left() - 8 - 96, view.top(), 96, view.height());
}

// Keeps one set of fonts for one base font, so a repaint of many rows builds nothing new. The
// returned reference points into m_fonts and holds until a call with another base font.
const CustomerCardDelegate::Fonts& CustomerCardDelegate::fontsFor(const QFont& base) const
{
    if (m_fonts && m_fonts->base == base)
        return *m_fonts;
    Fonts fonts {base, base, base, base, base, QFontMetrics(base), QFontMetrics(base)};
    fonts.initial.setPixelSize(18);
    fonts.initial.setBold(true);
    fonts.name.setPixelSize(15);
    fonts.name.setBold(true);
    fonts.detail.setPixelSize(12);
    fonts.button.setPixelSize(13);
    fonts.button.setBold(true);
    // QFontMetrics describes the font as it was when constructed, so the metrics are taken again
    // after the sizes are set.
    fonts.nameMetrics = QFontMetrics(fonts.name);
    fonts.detailMetrics = QFontMetrics(fonts.detail);
    m_fonts.emplace(std::move(fonts));
    m_elided.clear();
    m_advances.clear();
    return *m_fonts;
}

// The name alone is the key, so the cache serves one width at a time and is emptied when another
// comes. Past 20000 names it starts over, which bounds its memory.
QString CustomerCardDelegate::elidedName(const QString& name, int width) const
{
    if (width != m_elidedWidth || m_elided.size() > 20000) {
        m_elided.clear();
        m_elidedWidth = width;
    }
    auto it = m_elided.constFind(name);
    if (it == m_elided.constEnd())
        it = m_elided.insert(name, m_fonts->nameMetrics.elidedText(name, Qt::ElideRight, width));
    return *it;
}

// A text's advance does not depend on the row's width, so resizing keeps this cache; it is emptied
// past 60000 texts and when the fonts change.
int CustomerCardDelegate::detailAdvance(const QString& text) const
{
    if (m_advances.size() > 60000)
        m_advances.clear();
    auto it = m_advances.constFind(text);
    if (it == m_advances.constEnd())
        it = m_advances.insert(text, m_fonts->detailMetrics.horizontalAdvance(text));
    return *it;
}

namespace {

// The card's rounded outline and fill in three slices: the corners from a narrow drawing of the card, the
// straight middle stretched from its one-pixel column, so any width blits the same pixels as drawing it.
void paintCustomerCardFrame(QPainter* painter, const QRect& area, bool hovered)
{
    constexpr int capWidth = 16; // the 12 px corner, its outline and a margin
    const int height = area.height();
    const QColor fill = hovered ? Theme::coolGrey50 : QColor(Qt::white);
    // Below 33 px the two 16 px caps and the middle column do not fit, so the card is drawn
    // directly, as it is when the painter does not blit on whole pixels.
    if (area.width() < 2 * capWidth + 1 || !PaintedPixmaps::blitsOnWholePixels(*painter)) {
        painter->setPen(Theme::border);
        painter->setBrush(fill);
        painter->drawRoundedRect(area.adjusted(1, 1, -1, -1), 12, 12);
        return;
    }
    const QSize narrow(2 * capWidth + 1, height);
    // The fill is part of the name because the drawing depends on it; the hovered and the plain
    // card need a picture each.
    const QPixmap frame = PaintedPixmaps::shape(QStringLiteral("customer-card:") + QString::number(fill.rgba(), 16),
        narrow, painter->device() ? painter->device()->devicePixelRatio() : 1.0, [narrow, fill](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Theme::border);
            p.setBrush(fill);
            p.drawRoundedRect(QRect(QPoint(0, 0), narrow).adjusted(1, 1, -1, -1), 12, 12);
        });
    const int x = area.left();
    const int y = area.top();
    // For a 400 px card the left cap covers 0 to 15, the middle 368 px from 16, and the right cap
    // starts at 384, taken from columns 17 to 32 of the 33 px drawing.
    const int middle = area.width() - 2 * capWidth;
    // Source rects are in the pixmap's own pixels.
    const qreal r = frame.devicePixelRatio();
    const auto source
        = [r](int left, int top, int width, int rows) { return QRectF(left * r, top * r, width * r, rows * r); };
    painter->drawPixmap(QRectF(x, y, capWidth, height), frame, source(0, 0, capWidth, height));
    painter->drawPixmap(
        QRectF(x + capWidth + middle, y, capWidth, height), frame, source(capWidth + 1, 0, capWidth, height));
    // The middle column is outline at the top and bottom and plain fill between.
    constexpr int band = 3;
    painter->drawPixmap(QRectF(x + capWidth, y, middle, band), frame, source(capWidth, 0, 1, band));
    painter->drawPixmap(
        QRectF(x + capWidth, y + height - band, middle, band), frame, source(capWidth, height - band, 1, band));
    painter->fillRect(QRect(x + capWidth, y + band, middle, height - 2 * band), fill);
}

} // namespace

void CustomerCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // With another kind of model, or a row past the end of the list, nothing is painted.
    const auto* model = qobject_cast<const CustomerListModel*>(index.model());
    if (!model || index.row() >= int(model->customers().size()))
        return;
    const Customer& customer = model->customers()[size_t(index.row())];
    const Fonts& fonts = fontsFor(option.font);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = cardRect(option.rect).adjusted(1, 1, -1, -1);
    // Gets the full card rectangle, since it insets the outline by 1 px itself; card above is
    // already inset for the contents.
    paintCustomerCardFrame(painter, cardRect(option.rect), bool(option.state & QStyle::State_MouseOver));

    const QRect circle(card.left() + 16, card.center().y() - 22, 44, 44);
    PaintedPixmaps::drawShape(*painter, QStringLiteral("customer-initial"), circle, [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::primaryAlpha30);
        p.drawEllipse(QRect(0, 0, 44, 44));
    });
    painter->setFont(fonts.initial);
    painter->setPen(Theme::primary);
    painter->drawText(circle, Qt::AlignCenter, initial(customer.name));

    const int left = circle.right() + 16;
    const int right = editRect(option.rect).left() - 16;
    painter->setFont(fonts.name);
    painter->setPen(Theme::text);
    const QRect nameRect(left, card.top() + 14, right - left, 22);
    painter->drawText(
        nameRect, Qt::AlignLeft | Qt::AlignVCenter, elidedName(customer.name.value_or(QString()), nameRect.width()));

    painter->setFont(fonts.detail);
    int x = left;
    const int y = nameRect.bottom() + 6;
    const std::pair<const std::optional<QString>*, AppIcons::Icon> items[] = {
        {&customer.federalTaxId, AppIcons::Icon::Description},
        {&customer.phone, AppIcons::Icon::Chat},
        {&customer.email, AppIcons::Icon::Mail},
    };
    for (const auto& [value, icon] : items) {
        if (!customerHas(*value))
            continue;
        const int width = detailAdvance(**value);
        // In a 400 px row x starts at 76 and right is 183. A 60 px text ends at 154 and moves x to
        // 170, where the next needs at least 188 and ends the loop. With break, a shorter later
        // item does not take the place of one that did not fit.
        if (x + 18 + width > right)
            break;
        PaintedPixmaps::drawIcon(*painter, QRect(x, y, 14, 14), icon, grey);
        painter->setPen(grey);
        painter->drawText(QRect(x + 18, y - 2, width + 2, 18), Qt::AlignLeft | Qt::AlignVCenter, **value);
        x += 18 + width + 16;
    }

    const QRect edit = editRect(option.rect);
    PaintedPixmaps::drawShape(*painter, QStringLiteral("customer-edit"), edit, [size = edit.size()](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::primary, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    });
    PaintedPixmaps::drawIcon(
        *painter, QRect(edit.left() + 12, edit.center().y() - 8, 16, 16), AppIcons::Icon::Pencil, Theme::primary);
    painter->setFont(fonts.button);
    painter->setPen(QPen(Theme::primary, 1));
    painter->drawText(edit.adjusted(32, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Editar"));
    const QRect view = viewRect(option.rect);
    PaintedPixmaps::drawShape(*painter, QStringLiteral("customer-view"), view, [size = view.size()](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::primary);
        p.drawRoundedRect(QRect(QPoint(0, 0), size), 8, 8);
    });
    PaintedPixmaps::drawIcon(
        *painter, QRect(view.left() + 12, view.center().y() - 8, 16, 16), AppIcons::Icon::Eye, Qt::white);
    painter->setPen(Qt::white);
    painter->drawText(view.adjusted(34, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Ver"));
    painter->restore();
}

QSize CustomerCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(400, customerCardHeight + customerCardGap);
}

// Acts on the release of the left button. The edit button is tested first, and the rest of the
// card counts as a view click, not just the button drawn for it. A release in the gap under the
// card or with another button is left unhandled.
bool CustomerCardDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !cardRect(option.rect).contains(mouse->pos()))
            return false;
        if (editRect(option.rect).contains(mouse->pos()))
            Q_EMIT editClicked(index.row());
        else
            Q_EMIT viewClicked(index.row());
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
