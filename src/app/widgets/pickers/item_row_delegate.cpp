/*
 * Paints the catalogue rows and turns mouse events on them into calls on the picker. A row has no
 * child widgets: geometry computes the rectangles of its parts, and both paint and partAt use it,
 * so what is drawn and what reacts to a tap stay in step. Texts, prices, quantities and photos
 * come from the model by row number. Fonts and their metrics are kept with a serial that the model
 * stores beside its measurements, so a changed base font makes those measurements stale. A click
 * is a press and a release on the same part of the same row; the picker then decides whether
 * anything happens.
 */
#include "app/widgets/pickers/item_row_delegate.h"

#include "app/helpers/item_rules.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/dialog_icons.h"
#include "app/widgets/painted_pixmaps.h"
#include "app/widgets/painted_text.h"
#include "app/widgets/pickers/item_catalogue_model.h"
#include "app/widgets/pickers/item_picker.h"
#include "platform/ui/theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

ItemRowDelegate::ItemRowDelegate(ItemPicker* picker, ItemCatalogueModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_picker(picker)
    , m_model(model)
{
}

// Works from the right edge inwards, and the text gets what is left. For a sale row at x 0 and 800
// wide, right starts at 779, the add button at 635, plus at 591, the quantity at 553, minus at 523
// and the price at 397. The text runs from 82 with a width of 303. Rectangles that a mode or item
// type does not use stay null, so they contain no point.
ItemRowDelegate::Geometry ItemRowDelegate::geometry(const QRect& row, bool saleMode, bool isCombo)
{
    Geometry g;
    const int middle = row.center().y();
    g.thumbnail = QRect(row.left() + 20, middle - 24, 48, 48);
    int right = row.right() - 20;
    if (saleMode) {
        // The slot is kept on every row, so prices and steppers line up down the list.
        if (isCombo)
            g.combo = QRect(right - 32, middle - 16, 32, 32);
        right -= 32 + 8;
        g.add = QRect(right - 104, middle - 17, 104, 34);
        right = g.add.left() - 14;
        g.plus = QRect(right - 30, middle - 15, 30, 30);
        g.quantity = QRect(g.plus.left() - 38, middle - 15, 38, 30);
        g.minus = QRect(g.quantity.left() - 30, middle - 15, 30, 30);
        right = g.minus.left() - 16;
    } else {
        g.chevron = QRect(right - 24, middle - 12, 24, 24);
        right = g.chevron.left() - 12;
    }
    g.price = QRect(right - 110, row.top(), 110, row.height());
    // QRect::right() is the last pixel inside, 67 for a row at x 0, so adding 15 leaves a gap of
    // 14 px.
    const int textLeft = g.thumbnail.right() + 15;
    // A narrow sale row runs out of space: at 400 px the price starts at -3 and the difference is
    // -97, which is held at 0 so that the rectangle does not get a negative width.
    g.text = QRect(textLeft, row.top() + 12, std::max(0, g.price.left() - 12 - textLeft), row.height() - 24);
    return g;
}

// Row is the answer for whatever no other part claims: the thumbnail, the texts, the chevron, the
// gaps, and the empty combo slot of an item that is not a combo.
ItemRowDelegate::Part ItemRowDelegate::partAt(const QRect& row, bool saleMode, bool isCombo, const QPoint& point)
{
    if (!row.contains(point))
        return Part::None;
    const Geometry g = geometry(row, saleMode, isCombo);
    if (saleMode) {
        if (g.minus.contains(point))
            return Part::Minus;
        if (g.plus.contains(point))
            return Part::Plus;
        if (g.add.contains(point))
            return Part::Add;
        if (isCombo && g.combo.contains(point))
            return Part::Combo;
        // Between the stepper's buttons, a tap should not add the entry.
        if (g.quantity.contains(point))
            return Part::None;
    }
    return Part::Row;
}

// The same height whatever the index, which the view's uniform item sizes depend on; a height that
// varied by row would be ignored there.
QSize ItemRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return QSize(400, rowHeight); }

// Rebuilds the fonts when the view's base font differs from the one they were made from. The
// returned reference lasts until the next rebuild.
const ItemRowDelegate::Fonts& ItemRowDelegate::fontsFor(const QFont& base) const
{
    if (m_fonts && m_fonts->base == base)
        return *m_fonts;
    // The old serial is read here, before emplace replaces the struct that holds it.
    Fonts fonts {
        base, base, base, base, base, QFontMetrics(base), QFontMetrics(base), m_fonts ? m_fonts->serial + 1 : 0};
    fonts.name.setPixelSize(15);
    fonts.name.setWeight(QFont::DemiBold);
    fonts.small.setPixelSize(12);
    fonts.price.setPixelSize(15);
    fonts.price.setBold(true);
    fonts.add.setPixelSize(14);
    fonts.add.setWeight(QFont::DemiBold);
    // Measured again once the sizes and weights are set, since the metrics made above still
    // describe the base font.
    fonts.nameMetrics = QFontMetrics(fonts.name);
    fonts.smallMetrics = QFontMetrics(fonts.small);
    m_fonts.emplace(std::move(fonts));
    // These widths were measured with the previous small font and carry no serial of their own, so
    // they have to go with it.
    m_advances.clear();
    return *m_fonts;
}

// Reads m_fonts directly, so fontsFor must have run first; paint calls it before any badge.
int ItemRowDelegate::smallAdvance(const QString& text) const
{
    auto it = m_advances.constFind(text);
    if (it != m_advances.constEnd())
        return *it;
    // Badge texts are few ("Produto", "3 em estoque"...): the table stays small.
    if (m_advances.size() > 512)
        m_advances.clear();
    // The size is checked before the insert, so the table can reach 513 texts; the next new one
    // empties it and starts again at 1.
    const int advance = m_fonts->smallMetrics.horizontalAdvance(text);
    m_advances.insert(text, advance);
    return advance;
}

namespace {
// The colour goes in with its alpha as hex, so opaque red gives "item-step:ffff0000". The lambdas
// paint in that colour, so shapes with different fills need different keys.
QString itemRowColourKey(const char* what, const QColor& colour)
{
    return QLatin1String(what) + QString::number(colour.rgba(), 16);
}

// Expects the painter to have the small font set already, as textAdvance was measured with it. A
// text 40 px wide gets a 52 px box, 6 px of padding on each side, and an advance of 58 with the
// gap to the next badge.
void paintItemBadge(QPainter* painter, PaintedText& texts, int textAdvance, const QFontMetrics& metrics,
    const QPoint& at, const ItemRules::Badge& badge, int* advance)
{
    const QRect box(at.x(), at.y(), textAdvance + 12, metrics.height() + 4);
    const QColor background = badge.background;
    PaintedPixmaps::drawShape(
        *painter, itemRowColourKey("item-badge:", background), box, [background, box](QPainter& p) {
            // The shape is drawn from the origin, not at the badge's place in the row; drawShape
            // is given the box for that.
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(background);
            p.drawRoundedRect(QRect(QPoint(0, 0), box.size()), 6, 6);
        });
    painter->setPen(badge.foreground);
    texts.draw(*painter, box, Qt::AlignCenter, badge.text);
    *advance = box.width() + 6;
}

// The enabled flag changes just the colours. A tap on a grey button still reaches the picker,
// where ItemRules refuses the change.
void paintItemStepButton(QPainter* painter, const QRect& rect, DialogIcons::Icon icon, bool enabled)
{
    const QColor fill = enabled ? Theme::primary : Theme::grey300;
    PaintedPixmaps::drawShape(*painter, itemRowColourKey("item-step:", fill), rect, [fill, rect](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRect(QPoint(0, 0), rect.size()));
    });
    // An inset of 7 px on each side leaves 16 px for the icon in a 30 px button.
    PaintedPixmaps::drawIcon(*painter, rect.adjusted(7, 7, -7, -7), icon, enabled ? QColor(Qt::white) : Theme::grey600);
}
} // namespace

// The painter is shared by the rows, so the outer save must be matched by a restore on both ways
// out, the early one of pick mode and the one at the end.
void ItemRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const CatalogueItem& item = m_model->itemAt(row);
    const bool saleMode = !m_picker->isPickMode();
    const bool isCombo = item.itemType == ItemRules::comboType;
    const bool available = ItemRules::isAvailable(item);
    const int quantity = m_model->quantityAt(row);
    const Geometry g = geometry(option.rect, saleMode, isCombo);
    // Must come before the badges, whose widths are measured with the fonts prepared here.
    const Fonts& fonts = fontsFor(option.font);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (available && (option.state & QStyle::State_MouseOver))
        painter->fillRect(option.rect, Theme::rowSelected);
    // The rule under the row, 20 px in on each side, is blitted: stroking it was a fifth of a keystroke.
    PaintedPixmaps::drawHorizontalRule(
        *painter, option.rect.left() + 20, option.rect.right() - 20, option.rect.bottom(), Theme::grey200);
    // Set after the hover fill and the rule, which keep their full strength; what follows in the
    // row is dimmed together when the item is unavailable.
    painter->setOpacity(available ? 1.0 : 0.45);

    // Thumbnail: the photo, a light square while it loads, the type's icon without one.
    const QPixmap photo = m_model->photoAt(row);
    if (!photo.isNull()) {
        QPainterPath thumb;
        thumb.addRoundedRect(QRectF(g.thumbnail), 8, 8);
        // A nested save, so that the rounded clip ends with the photo and does not cut off the
        // texts drawn next.
        painter->save();
        painter->setClipPath(thumb);
        const QSizeF source = photo.deviceIndependentSize();
        // The larger ratio makes the photo cover the whole square. A 200 by 100 photo gives 0.24
        // and 0.48, is drawn at 96 by 48, and loses 24 px on the left and right to the clip.
        const qreal scale = std::max(g.thumbnail.width() / source.width(), g.thumbnail.height() / source.height());
        const QSizeF drawn = source * scale;
        const QPointF centre = QRectF(g.thumbnail).center();
        // The source rectangle is in the pixmap's real pixels, while the scale above was worked
        // out from its device-independent size; on a high-density photo the two differ.
        painter->drawPixmap(QRectF(centre - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), photo,
            QRectF(QPointF(0, 0), photo.size()));
        painter->restore();
    } else {
        const QSize thumbSize = g.thumbnail.size();
        PaintedPixmaps::drawShape(*painter, QStringLiteral("item-thumb"), g.thumbnail, [thumbSize](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath thumb;
            thumb.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(thumbSize)), 8, 8);
            p.fillPath(thumb, Theme::thumbnailFill);
        });
        // True for an item without an address as well as for a failed load; while the photo is
        // still on its way the square stays empty.
        if (m_model->photoFailedAt(row)) {
            const QRect iconRect = g.thumbnail.adjusted(12, 12, -12, -12);
            if (item.itemType == ItemRules::serviceType)
                PaintedPixmaps::drawIcon(*painter, iconRect, DialogIcons::Icon::Leaf, Theme::grey600);
            else if (isCombo)
                PaintedPixmaps::drawIcon(*painter, iconRect, DialogIcons::Icon::Layers, Theme::grey600);
            else
                PaintedPixmaps::drawIcon(*painter, iconRect, AppIcons::Icon::Box, Theme::grey600);
        }
    }

    painter->setFont(fonts.name);
    painter->setPen(Theme::grey900);
    // Its width is also what the name is elided to, so a resized row makes the model elide the
    // name again.
    const QRect nameRect(g.text.left(), g.text.top(), g.text.width(), fonts.nameMetrics.height());
    m_texts.draw(*painter, nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        m_model->elidedNameAt(row, fonts.nameMetrics, nameRect.width(), fonts.serial));

    const QFontMetrics& smallMetrics = fonts.smallMetrics;
    int x = g.text.left();
    // bottom() is the last pixel of the name's line, so the second line starts after a gap of 5
    // px.
    const int y = nameRect.bottom() + 6;
    const QString& code = m_model->codeTextAt(row);
    // The metrics and the serial must come from the same Fonts, or the model would keep a width
    // under the wrong serial.
    const int codeAdvance = m_model->codeAdvanceAt(row, smallMetrics, fonts.serial);
    painter->setFont(fonts.small);
    painter->setPen(Theme::grey600);
    // As tall as a badge box, so the code and the badge texts beside it are centred on the same
    // line.
    m_texts.draw(*painter, QRect(x, y, codeAdvance, smallMetrics.height() + 4), Qt::AlignVCenter, code);
    x += codeAdvance + 8;
    int advance = 0;
    const ItemRules::Badge typeBadge = ItemRules::typeBadge(item);
    paintItemBadge(painter, m_texts, smallAdvance(typeBadge.text), smallMetrics, QPoint(x, y), typeBadge, &advance);
    x += advance;
    // Present for some items and not others; when there is one it follows the type badge, at the x
    // that badge's advance led to.
    if (const auto badge = ItemRules::availabilityBadge(item))
        paintItemBadge(painter, m_texts, smallAdvance(badge->text), smallMetrics, QPoint(x, y), *badge, &advance);

    painter->setFont(fonts.price);
    painter->setPen(Theme::primary);
    m_texts.draw(*painter, g.price, Qt::AlignRight | Qt::AlignVCenter, m_model->priceTextAt(row));

    if (!saleMode) {
        PaintedPixmaps::drawIcon(
            *painter, g.chevron, AppIcons::Icon::ChevronRight, available ? Theme::grey600 : Theme::grey400);
        painter->restore();
        return;
    }

    paintItemStepButton(painter, g.minus, DialogIcons::Icon::Minus, ItemRules::canDecrement(item, quantity));
    paintItemStepButton(painter, g.plus, DialogIcons::Icon::Plus, ItemRules::canIncrement(item, quantity));
    painter->setFont(fonts.price); // the quantity is in the price's font
    painter->setPen(quantity != 0 ? Theme::grey900 : Theme::grey600);
    m_texts.draw(*painter, g.quantity, Qt::AlignCenter, QString::number(quantity));

    // Repeats the conditions under which addToSale accepts a sale row, so the green button and its
    // effect agree; a change to one needs the other.
    const bool canAdd = available && quantity > 0;
    const QColor addFill = canAdd ? Theme::green800 : Theme::grey300;
    const QSize addSize = g.add.size();
    PaintedPixmaps::drawShape(*painter, itemRowColourKey("item-add:", addFill), g.add, [addFill, addSize](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(addFill);
        p.drawRoundedRect(QRect(QPoint(0, 0), addSize), 8, 8);
    });
    painter->setFont(fonts.add);
    painter->setPen(canAdd ? QColor(Qt::white) : Theme::grey600);
    m_texts.draw(*painter, g.add, Qt::AlignCenter, QStringLiteral("Adicionar"));

    if (isCombo) {
        // Fill and outline apart, as a dimmed row blends each on its own.
        const QSize comboSize = g.combo.size();
        // A 1 px pen is centred on its path, so the half-pixel inset puts the line on whole pixels
        // inside the 32 px square, instead of half outside it.
        const QRectF outline = QRectF(QPointF(0, 0), QSizeF(comboSize)).adjusted(0.5, 0.5, -0.5, -0.5);
        PaintedPixmaps::drawShape(*painter, QStringLiteral("item-combo-fill"), g.combo, [outline](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::orange50);
            p.drawRoundedRect(outline, 8, 8);
        });
        PaintedPixmaps::drawShape(*painter, QStringLiteral("item-combo-line"), g.combo, [outline](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Theme::orange900, 1.0));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(outline, 8, 8);
        });
        PaintedPixmaps::drawIcon(*painter, g.combo.adjusted(6, 6, -6, -6), AppIcons::Icon::List, Theme::orange900);
    }
    painter->restore();
}

// Returning true tells the view that the event was dealt with here. Events for other buttons or
// outside the active parts are left to the view.
bool ItemRowDelegate::editorEvent(
    QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const int row = index.row();
    const bool saleMode = !m_picker->isPickMode();
    // Uses the same rectangle and mode as paint, so the part found is the one seen under the
    // pointer.
    const Part part = partAt(
        option.rect, saleMode, m_model->itemAt(row).itemType == ItemRules::comboType, mouse->position().toPoint());
    if (part == Part::None)
        return false;
    if (type == QEvent::MouseButtonPress) {
        // Nothing is done on the press; row and part are kept for the release to compare with, so
        // sliding from plus to minus changes no quantity.
        m_pressedRow = row;
        m_pressedPart = part;
        return true;
    }
    if (type == QEvent::MouseButtonDblClick) {
        // No release follows a double click's second press: a quick second tap on the stepper counts here.
        m_pressedRow = -1;
        // Two quick taps on plus at quantity 1 arrive as press, release and double click, giving 2
        // and then 3 if ItemRules allows it. Other parts do nothing on the second tap, so a row is
        // not picked twice.
        if (part == Part::Minus)
            m_picker->decrement(row);
        else if (part == Part::Plus)
            m_picker->increment(row);
        return true;
    }
    // Compared before the reset below, and reset before the picker is called, so the press is
    // already used up when its callbacks run.
    const bool same = m_pressedRow == row && m_pressedPart == part;
    m_pressedRow = -1;
    if (!same)
        return true;
    switch (part) {
    case Part::Minus:
        m_picker->decrement(row);
        break;
    case Part::Plus:
        m_picker->increment(row);
        break;
    case Part::Add:
        m_picker->addToSale(row);
        break;
    case Part::Combo:
        m_picker->showComboDetails(row);
        break;
    case Part::Row:
        m_picker->tap(row);
        break;
    // Already returned above; listed so that the switch names this value too.
    case Part::None:
        break;
    }
    return true;
}

// The combo button is an icon without text, so it gets a tip. In pick mode partAt does not return
// Combo, so no tip is shown there.
bool ItemRowDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        const bool isCombo = m_model->itemAt(index.row()).itemType == ItemRules::comboType;
        if (partAt(option.rect, !m_picker->isPickMode(), isCombo, event->pos()) == Part::Combo) {
            QToolTip::showText(event->globalPos(), comboButtonTip(), view);
            return true;
        }
        // Hides a tip still showing from the combo button once the pointer rests elsewhere on a
        // row.
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
