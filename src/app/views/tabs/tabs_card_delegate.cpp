/*
 * Paints a tab as a card and turns mouse clicks on its buttons into signals carrying the row.
 * Painting and hit-testing both take the button rectangles from layoutFor(), so what is drawn is
 * what can be clicked. Backgrounds, pills, button faces and line stripes are drawn once into the
 * shared pixmap cache, and text is laid over them on each paint. Text widths and shortened texts
 * are cached in the delegate, as both are needed again at every repaint.
 */
#include "app/views/tabs/tabs_card_delegate.h"

#include "app/views/tabs/tabs_card_grid.h"
#include "app/views/tabs/tabs_card_model.h"
#include "app/widgets/app_icons.h"
#include "platform/ui/theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QtMath>

#include <cmath>

namespace {

// These sizes are shared by the cached shapes, the layout and the painting. The content starts 5 +
// 14 - 2 = 17 pixels from the card's left edge and ends 14 from its right.
constexpr int tabsBorder = 5;
constexpr int tabsPadding = 14;
constexpr int tabsHeaderHeight = 42;
constexpr int tabsButtonHeight = 30;
constexpr int tabsPillHeight = 22;

QString tabsButtonText(TabsCardDelegate::Part part)
{
    switch (part) {
    case TabsCardDelegate::Part::Sale:
        return QStringLiteral("Venda");
    case TabsCardDelegate::Part::Details:
        return QStringLiteral("Ver mais");
    case TabsCardDelegate::Part::Pay:
        return QStringLiteral("Pagar");
    case TabsCardDelegate::Part::None:
        break;
    }
    return {};
}

// The sum is left margin 10, icon 16, gap 6, the text and right margin 12, so a text of 40 gives a
// button of 84. Icon and text are drawn at these same offsets.
int tabsButtonWidth(TabsCardDelegate::Part part)
{
    // Hit-testing asks on every mouse move: the widths are measured again only when the font changes.
    static QFont measuredWith;
    // Indexed by the value of Part, which must therefore stay within 0 to 3; -1 means not measured
    // yet.
    static int widths[4] = {-1, -1, -1, -1};
    const QFont current = QApplication::font();
    if (widths[0] < 0 || current != measuredWith) {
        measuredWith = current;
        const QFontMetrics metrics(tabsButtonFont());
        for (int i = 0; i < 4; ++i)
            widths[i] = 10 + 16 + 6 + metrics.horizontalAdvance(tabsButtonText(TabsCardDelegate::Part(i))) + 12;
    }
    return widths[int(part)];
}

// A shape drawn once per key into a transparent pixmap of the painter's device pixel ratio, then blitted.
template <typename Draw> QPixmap tabsCachedShape(const QString& key, const QSize& size, qreal ratio, Draw draw)
{
    // The ratio is part of the key, so screens of different density each get their own sharp
    // pixmap.
    const QString fullKey = key + QLatin1Char('@') + QString::number(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(fullKey, &pixmap))
        return pixmap;
    // Sized in device pixels and rounded up: 120 x 30 at a ratio of 1.5 becomes 180 x 45. The
    // minimum of 1 avoids a null pixmap, which cannot be painted on.
    pixmap = QPixmap(qMax(1, qCeil(size.width() * ratio)), qMax(1, qCeil(size.height() * ratio)));
    // Set before painting, so the draw functions work in logical coordinates whatever the ratio.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap goes into the cache.
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    QPixmapCache::insert(fullKey, pixmap);
    return pixmap;
}

// The white card, its status border clipped to the rounded outline, the outline and the divider over the items.
QPixmap tabsCardShape(const QSize& size, const QColor& border, int dividerY, qreal ratio)
{
    // The key names each argument the drawing depends on. A new one has to be added here too, or
    // cards that differ would share one pixmap.
    const QString key = QStringLiteral("orders-card-") + QString::number(size.width()) + QLatin1Char('x')
        + QString::number(size.height()) + QLatin1Char('-') + QString::number(border.rgba(), 16) + QLatin1Char('-')
        + QString::number(dividerY);
    return tabsCachedShape(key, size, ratio, [&](QPainter& p) {
        // The half-pixel inset puts the one-pixel outline on whole pixels, so it stays crisp and
        // is not cut at the edge.
        const QRectF cardRect = QRectF(QRect(QPoint(0, 0), size)).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outline;
        outline.addRoundedRect(cardRect, 12, 12);
        p.fillPath(outline, Qt::white);
        if (border.alpha() > 0) {
            p.save();
            // Without the clip the square strip would stick out past the rounded corners. The
            // outline is drawn after it, to lie on top.
            p.setClipPath(outline);
            p.fillRect(QRectF(cardRect.left(), cardRect.top(), tabsBorder, cardRect.height()), border);
            p.restore();
        }
        p.setPen(QPen(tabsOutline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
        const QRect inner
            = QRect(QPoint(0, 0), size).adjusted(tabsBorder + tabsPadding - 2, tabsPadding, -tabsPadding, -tabsPadding);
        p.setPen(QPen(Theme::grey200, 1));
        p.drawLine(inner.left(), dividerY, inner.right(), dividerY);
    });
}

// The status pill's rounded fill and edge with its mark.
QPixmap tabsPillShape(const StatusDisplay& status, int width, qreal ratio)
{
    // The label is not in the key because paint() writes it; pills of equal width, colour and mark
    // share a pixmap.
    const QString key = QStringLiteral("orders-pill-") + QString::number(width) + QLatin1Char('-')
        + QString::number(status.color.rgba(), 16) + QLatin1Char('-') + QString::number(int(status.mark));
    return tabsCachedShape(key, QSize(width, tabsPillHeight), ratio, [&](QPainter& p) {
        const QRect pill(0, 0, width, tabsPillHeight);
        QColor pillFill = status.color;
        pillFill.setAlphaF(0.12f);
        QColor pillEdge = status.color;
        pillEdge.setAlphaF(0.30f);
        p.setPen(QPen(pillEdge, 1));
        p.setBrush(pillFill);
        p.drawRoundedRect(QRectF(pill).adjusted(0.5, 0.5, -0.5, -0.5), tabsPillHeight / 2.0, tabsPillHeight / 2.0);
        // The mark takes 14 pixels from x = 8; with a gap of 4 the label starts at 26, the offset
        // used in paint().
        TabCardLook::paintStatusMark(
            p, QRectF(pill.left() + 8, pill.center().y() - 6.5, 14, 14), status.mark, status.color);
    });
}

// A button's rounded face and icon; its text is drawn over it.
QPixmap tabsButtonShape(TabsCardDelegate::Part part, const QSize& size, qreal ratio)
{
    const QString key = QStringLiteral("orders-button-") + QString::number(int(part)) + QLatin1Char('-')
        + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
    return tabsCachedShape(key, size, ratio, [&](QPainter& p) {
        const QRect rect(QPoint(0, 0), size);
        const bool pay = part == TabsCardDelegate::Part::Pay;
        const QColor ink = pay ? QColor(Qt::white) : Theme::primary;
        if (pay) {
            p.setPen(Qt::NoPen);
            p.setBrush(tabsPayGreen);
        } else {
            p.setPen(QPen(tabsOutline, 1));
            p.setBrush(Qt::white);
        }
        p.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const AppIcons::Icon icon = part == TabsCardDelegate::Part::Sale ? AppIcons::Icon::Receipt
            : part == TabsCardDelegate::Part::Details                    ? AppIcons::Icon::Eye
                                                                         : AppIcons::Icon::Cart;
        // The icon spans 10 to 26, and the text follows at 32 after the gap of 6.
        AppIcons::paint(p, QRectF(rect.left() + 10, rect.center().y() - 7.5, 16, 16), icon, ink);
    });
}

// An item line's bullet, on a stripe for every second line.
QPixmap tabsLineShape(bool striped, int width, qreal ratio)
{
    // One pixmap per width and stripe serves all lines; the row height is a constant and needs no
    // place in the key.
    const QString key = QStringLiteral("orders-line-") + QString::number(width) + (striped ? u's' : u'p');
    return tabsCachedShape(key, QSize(width, TabsCardDelegate::summaryRowHeight), ratio, [&](QPainter& p) {
        const QRect row(0, 0, width, TabsCardDelegate::summaryRowHeight);
        if (striped) {
            p.setPen(Qt::NoPen);
            p.setBrush(tabsStripe);
            p.drawRoundedRect(row, 4, 4);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(tabsMuted);
        p.drawEllipse(QPointF(row.left() + 8, row.center().y() + 0.5), 2.5, 2.5);
    });
}

// Bounds each of the two text caches. It is tested before an insertion, and a cache over the limit
// is emptied whole.
constexpr int tabsElidedLimit = 4096;

} // namespace

// Must agree with the steps paint() takes down the lines, since the scroll range and the bar are
// worked out from it.
int TabsCardDelegate::summaryHeight(const ItemsSummary& summary)
{
    return int(summary.lines.size()) * summaryRowHeight + (summary.leftOut > 0 ? summaryMoreHeight : 0);
}

// Works in the coordinates of the card given. A 300 x 400 card at the origin has its content from
// x = 17 to 285 and y = 14 to 385; the summary starts at 135, the buttons at 356, and the summary
// gets 356 - 8 - 135 = 213 pixels.
TabsCardDelegate::Layout TabsCardDelegate::layoutFor(const QRect& card, const QModelIndex& index)
{
    Layout layout;
    layout.card = card;
    const QRect inner = card.adjusted(tabsBorder + tabsPadding - 2, tabsPadding, -tabsPadding, -tabsPadding);
    const int summaryTop = inner.top() + tabsHeaderHeight + 6 + 20 + 16 + 8 + 9 + 20;
    // QRect::bottom() is the last pixel inside the rectangle, hence the + 1; right() below is
    // treated the same way.
    const int buttonsTop = inner.bottom() + 1 - tabsButtonHeight;
    // On a card too short for any lines the height stops at 0 instead of going negative.
    layout.summary = QRect(inner.left(), summaryTop, inner.width(), qMax(0, buttonsTop - 8 - summaryTop));
    int x = inner.left();
    if (index.data(TabsCardModel::HasSaleRole).toBool()) {
        const int w = tabsButtonWidth(Part::Sale);
        layout.buttons.emplace_back(Part::Sale, QRect(x, buttonsTop, w, tabsButtonHeight));
        x += w + 6;
    }
    layout.buttons.emplace_back(Part::Details, QRect(x, buttonsTop, tabsButtonWidth(Part::Details), tabsButtonHeight));
    if (index.data(TabsCardModel::CanPayRole).toBool()) {
        const int w = tabsButtonWidth(Part::Pay);
        // Placed from the right edge, independent of the buttons on the left.
        layout.buttons.emplace_back(Part::Pay, QRect(inner.right() + 1 - w, buttonsTop, w, tabsButtonHeight));
    }
    return layout;
}

// Pill leaves the switch and shares the final return, which also covers a value outside the enum.
const QFont& TabsCardDelegate::font(FontSlot slot) const
{
    switch (slot) {
    case FontSlot::Title:
        return m_titleFont;
    case FontSlot::People:
        return m_peopleFont;
    case FontSlot::Total:
        return m_totalFont;
    case FontSlot::ItemsTitle:
        return m_itemsTitleFont;
    case FontSlot::Button:
        return m_buttonFont;
    case FontSlot::Narrow:
        return m_narrowFont;
    case FontSlot::Pill:
        break;
    }
    return m_pillFont;
}

// Returns the text cut to the width with an ellipsis, measured in the slot's font. The key holds
// the slot and not the font itself, so entries hold as long as that slot's font stays the same.
QString TabsCardDelegate::elided(const QString& text, FontSlot slot, int width) const
{
    // The free text comes last: slot and width are plain numbers, so a colon inside the text
    // cannot make two keys collide.
    const QString key
        = QString::number(int(slot)) + QLatin1Char(':') + QString::number(width) + QLatin1Char(':') + text;
    const auto found = m_elided.constFind(key);
    if (found != m_elided.cend())
        return *found;
    if (m_elided.size() > tabsElidedLimit)
        m_elided.clear();
    const QString shown = QFontMetrics(font(slot)).elidedText(text, Qt::ElideRight, width);
    m_elided.insert(key, shown);
    return shown;
}

// Works like elided(), but the width is the result here and so is not in the key.
int TabsCardDelegate::advance(const QString& text, FontSlot slot) const
{
    const QString key = QString::number(int(slot)) + QLatin1Char(':') + text;
    const auto found = m_advances.constFind(key);
    if (found != m_advances.cend())
        return *found;
    if (m_advances.size() > tabsElidedLimit)
        m_advances.clear();
    // Rounded up: a text measured a fraction narrower than it is would be elided in the room made for it.
    const int width = int(std::ceil(QFontMetricsF(font(slot)).horizontalAdvance(text)));
    m_advances.insert(key, width);
    return width;
}

// Draws from the back to the front: card, header, people, total and update line, item lines,
// scroll bar, buttons. An index without a tabs model behind it draws nothing.
void TabsCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TabsCardModel* model = tabsModelOf(index);
    if (!model)
        return;
    const Tab& tab = model->order(index.row());
    const Layout layout = layoutFor(option.rect, index);
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes are made for the density of the device being painted on, or 1.0 when there is
    // none.
    const qreal ratio = p.device() ? p.device()->devicePixelRatio() : 1.0;

    const QRect inner = option.rect.adjusted(tabsBorder + tabsPadding - 2, tabsPadding, -tabsPadding, -tabsPadding);
    // Must match the first part of the sum in layoutFor(), where the item lines start 9 + 20 = 29
    // pixels below this.
    const int dividerY = inner.top() + tabsHeaderHeight + 6 + 20 + 16 + 8;

    // The card, its status border, outline and divider.
    const QColor border = index.data(TabsCardModel::BorderColorRole).value<QColor>();
    // The divider is given relative to the card's top, so equal cards at different places in the
    // view find the same cached pixmap.
    p.drawPixmap(option.rect.topLeft(), tabsCardShape(option.rect.size(), border, dividerY - option.rect.top(), ratio));

    // Status pill at the right of the header.
    const StatusDisplay status = TabCardLook::statusDisplay(tab.status);
    // A label 50 wide gives 8 + 14 + 4 + 50 + 10 = 86. The text area below is then 86 - 26 - 8 =
    // 52, enough to show it whole.
    const int pillWidth = 8 + 14 + 4 + advance(status.label, FontSlot::Pill) + 10;
    const QRect pill(inner.right() + 1 - pillWidth, inner.top(), pillWidth, tabsPillHeight);
    p.drawPixmap(pill.topLeft(), tabsPillShape(status, pillWidth, ratio));
    p.setFont(m_pillFont);
    p.setPen(status.color);
    p.drawText(QRect(pill.left() + 26, pill.top(), pillWidth - 26 - 8, pill.height()), Qt::AlignVCenter | Qt::AlignLeft,
        status.label);

    // Title and the people.
    const int titleWidth = qMax(0, pill.left() - 8 - inner.left());
    p.setFont(m_titleFont);
    p.setPen(tabsText);
    const QString title = index.data(TabsCardModel::TitleRole).toString();
    p.drawText(QRect(inner.left(), inner.top(), titleWidth, 22), Qt::AlignVCenter | Qt::AlignLeft,
        elided(title, FontSlot::Title, titleWidth));
    const QString customer = index.data(TabsCardModel::CustomerRole).toString();
    const QString professional = index.data(TabsCardModel::ProfessionalRole).toString();
    p.setFont(m_peopleFont);
    p.setPen(tabsMuted);
    const QRect people(inner.left(), inner.top() + 24, inner.width(), 16);
    if (!customer.isEmpty() && !professional.isEmpty()) {
        // A narrow card (the side panel's) cut both names at half the row each: a short one keeps only the room
        // it needs and leaves the rest to the other; only two long ones share the row in halves.
        const int room = people.width() - 12;
        const int half = room / 2;
        const int customerNeeds = advance(customer, FontSlot::People);
        const int professionalNeeds = advance(professional, FontSlot::People);
        // With a room of 200, needs of 60 and 180 give the customer 60 and the professional 140;
        // 180 and 60 give 140 and 60; 150 and 150 give 100 each.
        int customerWidth = half;
        if (customerNeeds + professionalNeeds <= room)
            customerWidth = customerNeeds;
        else if (customerNeeds <= half)
            customerWidth = customerNeeds;
        else if (professionalNeeds <= half)
            customerWidth = room - professionalNeeds;
        const int professionalWidth = room - customerWidth;
        p.drawText(QRect(people.left(), people.top(), customerWidth, people.height()), Qt::AlignVCenter | Qt::AlignLeft,
            elided(customer, FontSlot::People, customerWidth));
        p.drawText(QRect(people.left() + customerWidth + 12, people.top(), professionalWidth, people.height()),
            Qt::AlignVCenter | Qt::AlignLeft, elided(professional, FontSlot::People, professionalWidth));
    } else if (!customer.isEmpty() || !professional.isEmpty()) {
        // One of the two is empty here, so joining them yields the one that is set.
        p.drawText(people, Qt::AlignVCenter | Qt::AlignLeft,
            elided(customer + professional, FontSlot::People, people.width()));
    }

    int y = inner.top() + tabsHeaderHeight + 6;
    p.setFont(m_totalFont);
    p.setPen(tabsText);
    p.drawText(QRect(inner.left(), y, inner.width(), 18), Qt::AlignVCenter | Qt::AlignLeft,
        elided(index.data(TabsCardModel::TotalRole).toString(), FontSlot::Total, inner.width()));
    y += 20;
    // The update line is long ("Atualizado: dd/MM/yyyy HH:mm (há 5 min)"): in a narrow card a smaller type
    // keeps it whole before anything is cut.
    const QString updated = index.data(TabsCardModel::UpdatedRole).toString();
    // The measure uses the same rounded-up widths as elsewhere, so a line that fits exactly keeps
    // the larger type.
    const FontSlot updatedSlot
        = advance(updated, FontSlot::People) <= inner.width() ? FontSlot::People : FontSlot::Narrow;
    p.setFont(font(updatedSlot));
    p.setPen(tabsMuted);
    p.drawText(QRect(inner.left(), y, inner.width(), 16), Qt::AlignVCenter | Qt::AlignLeft,
        elided(updated, updatedSlot, inner.width()));
    p.setFont(m_peopleFont);
    y = dividerY + 9;
    p.setFont(m_itemsTitleFont);
    p.setPen(tabsText);
    p.drawText(QRect(inner.left(), y, inner.width(), 16), Qt::AlignVCenter | Qt::AlignLeft,
        index.data(TabsCardModel::ItemsTitleRole).toString());

    // The item lines, scrolled inside their area when they do not fit.
    const ItemsSummary summary = TabCardLook::itemsSummary(tab);
    const QRect area = layout.summary;
    const int needed = summaryHeight(summary);
    const auto* grid = qobject_cast<const TabsCardGrid*>(option.widget);
    // The offset kept by the grid is capped at the hidden height: 300 needed in an area of 213
    // allows at most 87. An offset saved when the list was longer therefore cannot scroll past the
    // end. A widget other than the card grid gets 0.
    const int offset
        = grid && needed > area.height() ? qMin(grid->summaryOffset(index.row()), needed - area.height()) : 0;
    p.save();
    // Lines scrolled partly out of the area would otherwise be painted over the items title or the
    // buttons.
    p.setClipRect(area);
    p.setFont(m_peopleFont);
    int rowTop = area.top() - offset;
    for (size_t i = 0; i < summary.lines.size(); ++i, rowTop += summaryRowHeight) {
        const QRect row(area.left(), rowTop, area.width(), summaryRowHeight);
        // The stripe follows the line's index and not its place on screen, so stripes move along
        // with their lines when scrolled.
        p.drawPixmap(row.topLeft(), tabsLineShape(i % 2 == 1, row.width(), ratio));
        const QString quantity = QStringLiteral("x") + QString::number(summary.lines[i].second);
        const int quantityWidth = advance(quantity, FontSlot::People);
        // The name starts after the bullet at 18 and stops 16 short of the quantity's width: in a
        // row of 269 with a quantity of 30 it gets 205.
        const QRect nameRect(row.left() + 18, row.top(), qMax(0, row.width() - 18 - quantityWidth - 16), row.height());
        p.setPen(tabsText);
        p.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
            elided(summary.lines[i].first, FontSlot::People, nameRect.width()));
        p.setPen(tabsMuted);
        p.drawText(row.adjusted(0, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight, quantity);
    }
    if (summary.leftOut > 0) {
        QFont more = m_peopleFont;
        more.setItalic(true);
        p.setFont(more);
        p.setPen(tabsMuted);
        // After the loop rowTop is just below the last line, where summaryHeight() counts this
        // row.
        p.drawText(QRect(area.left() + 6, rowTop, area.width() - 6, summaryMoreHeight),
            Qt::AlignVCenter | Qt::AlignLeft, summary.more());
    }
    p.restore();
    if (needed > area.height() && area.height() > 0) {
        // A thin bar tells there is more to scroll.
        const double shown = double(area.height()) / needed;
        // With 200 of 300 pixels visible and an offset of 50, the bar is about 133 tall and starts
        // about 33 below the area's top. It is never shorter than 8, so it stays visible in a long
        // list.
        const double at = double(offset) / needed;
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::blackAlpha60);
        p.drawRoundedRect(
            QRectF(area.right() - 2, area.top() + at * area.height(), 3, qMax(8.0, shown * area.height())), 1.5, 1.5);
    }

    // The buttons.
    p.setFont(m_buttonFont);
    // These are the rectangles editorEvent() tests. The text starts after the icon, at the 32
    // pixels counted in tabsButtonWidth().
    for (const auto& [part, rect] : layout.buttons) {
        p.drawPixmap(rect.topLeft(), tabsButtonShape(part, rect.size(), ratio));
        p.setPen(part == Part::Pay ? QColor(Qt::white) : Theme::primary);
        p.drawText(rect.adjusted(10 + 16 + 6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, tabsButtonText(part));
    }
    p.restore();
}

// The same for each card: the largest width, and that width divided by the card's proportion, cut
// to whole pixels.
QSize TabsCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(TabsCardGrid::maxCardWidth, int(TabsCardGrid::maxCardWidth / TabsCardGrid::widthToHeight));
}

// A button acts when press and release fall on the same button of the same card. Returning true
// keeps the event from further handling; events off the buttons or from another mouse button
// return false and stay with the view.
bool TabsCardDelegate::editorEvent(
    QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint at = mouse->position().toPoint();
    Part hit = Part::None;
    // The layout is computed anew from the current data, so a button that is no longer offered
    // cannot be hit. Should two rectangles overlap, the later one wins, which is also the one
    // painted on top.
    for (const auto& [part, rect] : layoutFor(option.rect, index).buttons) {
        if (rect.contains(at))
            hit = part;
    }
    if (hit == Part::None)
        return false;
    if (type == QEvent::MouseButtonPress) {
        // Kept as a persistent index, so it follows its card if rows are inserted or removed
        // before the release.
        m_pressed = index;
        m_pressedPart = hit;
        return true;
    }
    // A double tap leaves no release: it acts on the second press alone.
    const bool act = type == QEvent::MouseButtonDblClick || (m_pressed == index && m_pressedPart == hit);
    // Cleared before the signals go out, so a slot that changes the model meets no half-finished
    // press, and a release following a double click has nothing to match.
    m_pressed = QPersistentModelIndex();
    m_pressedPart = Part::None;
    if (act) {
        const int row = index.row();
        if (hit == Part::Sale)
            Q_EMIT saleClicked(row);
        else if (hit == Part::Details)
            Q_EMIT detailsClicked(row);
        else
            Q_EMIT payClicked(row);
    }
    // The event was on a button, so it counts as handled even when press and release did not
    // match.
    return true;
}
