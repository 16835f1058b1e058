#include "app/widgets/pickers/item_row_delegate.h"

#include "app/helpers/item_rules.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/dialog_icons.h"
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
    const int textLeft = g.thumbnail.right() + 15;
    g.text = QRect(textLeft, row.top() + 12, std::max(0, g.price.left() - 12 - textLeft), row.height() - 24);
    return g;
}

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

QSize ItemRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return QSize(400, rowHeight); }

namespace {
void paintItemBadge(QPainter* painter, const QFont& font, const QPoint& at, const ItemRules::Badge& badge, int* advance)
{
    const QFontMetrics metrics(font);
    const QRect box(at.x(), at.y(), metrics.horizontalAdvance(badge.text) + 12, metrics.height() + 4);
    painter->setPen(Qt::NoPen);
    painter->setBrush(badge.background);
    painter->drawRoundedRect(box, 6, 6);
    painter->setPen(badge.foreground);
    painter->setFont(font);
    painter->drawText(box, Qt::AlignCenter, badge.text);
    *advance = box.width() + 6;
}

void paintItemStepButton(QPainter* painter, const QRect& rect, DialogIcons::Icon icon, bool enabled)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(enabled ? Theme::primary : Theme::grey300);
    painter->drawEllipse(rect);
    DialogIcons::paint(
        *painter, QRectF(rect).adjusted(7, 7, -7, -7), icon, enabled ? QColor(Qt::white) : Theme::grey600);
}
} // namespace

void ItemRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const CatalogueItem& item = m_model->itemAt(row);
    const bool saleMode = !m_picker->isPickMode();
    const bool isCombo = item.itemType == ItemRules::comboType;
    const bool available = ItemRules::isAvailable(item);
    const int quantity = m_model->quantityAt(row);
    const Geometry g = geometry(option.rect, saleMode, isCombo);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (available && (option.state & QStyle::State_MouseOver))
        painter->fillRect(option.rect, Theme::rowSelected);
    painter->setPen(Theme::grey200);
    painter->drawLine(option.rect.left() + 20, option.rect.bottom(), option.rect.right() - 20, option.rect.bottom());
    painter->setOpacity(available ? 1.0 : 0.45);

    // Thumbnail: the photo, a light square while it loads, the type's icon without one.
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(g.thumbnail), 8, 8);
    const QPixmap photo = m_model->photoAt(row);
    if (!photo.isNull()) {
        painter->save();
        painter->setClipPath(thumb);
        const QSizeF source = photo.deviceIndependentSize();
        const qreal scale = std::max(g.thumbnail.width() / source.width(), g.thumbnail.height() / source.height());
        const QSizeF drawn = source * scale;
        const QPointF centre = QRectF(g.thumbnail).center();
        painter->drawPixmap(QRectF(centre - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), photo,
            QRectF(QPointF(0, 0), photo.size()));
        painter->restore();
    } else {
        painter->fillPath(thumb, Theme::thumbnailFill);
        if (m_model->photoFailedAt(row)) {
            const QRectF iconRect = QRectF(g.thumbnail).adjusted(12, 12, -12, -12);
            if (item.itemType == ItemRules::serviceType)
                DialogIcons::paint(*painter, iconRect, DialogIcons::Icon::Leaf, Theme::grey600);
            else if (isCombo)
                DialogIcons::paint(*painter, iconRect, DialogIcons::Icon::Layers, Theme::grey600);
            else
                AppIcons::paint(*painter, iconRect, AppIcons::Icon::Box, Theme::grey600);
        }
    }

    QFont nameFont = option.font;
    nameFont.setPixelSize(15);
    nameFont.setWeight(QFont::DemiBold);
    painter->setFont(nameFont);
    painter->setPen(Theme::grey900);
    const QFontMetrics nameMetrics(nameFont);
    const QRect nameRect(g.text.left(), g.text.top(), g.text.width(), nameMetrics.height());
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(item.name.value_or(QString()), Qt::ElideRight, nameRect.width()));

    QFont smallFont = option.font;
    smallFont.setPixelSize(12);
    const QFontMetrics smallMetrics(smallFont);
    int x = g.text.left();
    const int y = nameRect.bottom() + 6;
    const QString code = QLatin1Char('#') + (item.id ? QString::number(*item.id) : QString());
    painter->setFont(smallFont);
    painter->setPen(Theme::grey600);
    painter->drawText(
        QRect(x, y, smallMetrics.horizontalAdvance(code), smallMetrics.height() + 4), Qt::AlignVCenter, code);
    x += smallMetrics.horizontalAdvance(code) + 8;
    int advance = 0;
    paintItemBadge(painter, smallFont, QPoint(x, y), ItemRules::typeBadge(item), &advance);
    x += advance;
    if (const auto badge = ItemRules::availabilityBadge(item))
        paintItemBadge(painter, smallFont, QPoint(x, y), *badge, &advance);

    QFont priceFont = option.font;
    priceFont.setPixelSize(15);
    priceFont.setBold(true);
    painter->setFont(priceFont);
    painter->setPen(Theme::primary);
    painter->drawText(g.price, Qt::AlignRight | Qt::AlignVCenter, m_model->priceTextAt(row));

    if (!saleMode) {
        AppIcons::paint(
            *painter, QRectF(g.chevron), AppIcons::Icon::ChevronRight, available ? Theme::grey600 : Theme::grey400);
        painter->restore();
        return;
    }

    paintItemStepButton(painter, g.minus, DialogIcons::Icon::Minus, ItemRules::canDecrement(item, quantity));
    paintItemStepButton(painter, g.plus, DialogIcons::Icon::Plus, ItemRules::canIncrement(item, quantity));
    QFont quantityFont = option.font;
    quantityFont.setPixelSize(15);
    quantityFont.setBold(true);
    painter->setFont(quantityFont);
    painter->setPen(quantity != 0 ? Theme::grey900 : Theme::grey600);
    painter->drawText(g.quantity, Qt::AlignCenter, QString::number(quantity));

    const bool canAdd = available && quantity > 0;
    painter->setPen(Qt::NoPen);
    painter->setBrush(canAdd ? Theme::green800 : Theme::grey300);
    painter->drawRoundedRect(g.add, 8, 8);
    QFont addFont = option.font;
    addFont.setPixelSize(14);
    addFont.setWeight(QFont::DemiBold);
    painter->setFont(addFont);
    painter->setPen(canAdd ? QColor(Qt::white) : Theme::grey600);
    painter->drawText(g.add, Qt::AlignCenter, QStringLiteral("Adicionar"));

    if (isCombo) {
        painter->setPen(QPen(Theme::orange900, 1.0));
        painter->setBrush(Theme::orange50);
        painter->drawRoundedRect(QRectF(g.combo).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        AppIcons::paint(*painter, QRectF(g.combo).adjusted(6, 6, -6, -6), AppIcons::Icon::List, Theme::orange900);
    }
    painter->restore();
}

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
    const Part part = partAt(
        option.rect, saleMode, m_model->itemAt(row).itemType == ItemRules::comboType, mouse->position().toPoint());
    if (part == Part::None)
        return false;
    if (type == QEvent::MouseButtonPress) {
        m_pressedRow = row;
        m_pressedPart = part;
        return true;
    }
    if (type == QEvent::MouseButtonDblClick) {
        // No release follows a double click's second press: a quick second tap on the stepper counts here.
        m_pressedRow = -1;
        if (part == Part::Minus)
            m_picker->decrement(row);
        else if (part == Part::Plus)
            m_picker->increment(row);
        return true;
    }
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
    case Part::None:
        break;
    }
    return true;
}

bool ItemRowDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        const bool isCombo = m_model->itemAt(index.row()).itemType == ItemRules::comboType;
        if (partAt(option.rect, !m_picker->isPickMode(), isCombo, event->pos()) == Part::Combo) {
            QToolTip::showText(event->globalPos(), comboButtonTip(), view);
            return true;
        }
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
