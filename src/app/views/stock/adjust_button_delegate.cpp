/*
 * Draws a fixed-width button in a table cell and turns a left press and release on the same cell's
 * button into adjustClicked. Painting and hit testing both take their geometry from buttonRect, so
 * the drawn and the clickable area coincide. m_pressed carries the pressed cell from one event to
 * the next and darkens its button meanwhile.
 */
#include "app/views/stock/adjust_button_delegate.h"

#include "platform/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int adjustButtonWidth = 90;
}

AdjustButtonDelegate::AdjustButtonDelegate(int buttonHeight, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_height(buttonHeight)
{
}

QRect AdjustButtonDelegate::buttonRect(const QRect& cell) const
{
    // The +1 makes up for center() rounding down: in a 56 px cell starting at 0 the centre is 27,
    // so a 30 px button covers 13 to 42 with 13 px free on both sides.
    return QRect(
        cell.right() - 12 - adjustButtonWidth, cell.center().y() - m_height / 2 + 1, adjustButtonWidth, m_height);
}

void AdjustButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    base.text.clear();
    QStyledItemDelegate::paint(painter, base, index);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect button = buttonRect(option.rect);
    painter->setPen(Qt::NoPen);
    const bool pressed = m_pressed.isValid() && m_pressed == index;
    painter->setBrush(pressed ? Theme::lightPrimary.darker(115) : Theme::lightPrimary);
    painter->drawRoundedRect(button, 4, 4);
    painter->setPen(Qt::white);
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->drawText(button, Qt::AlignCenter, QStringLiteral("Ajuste"));
    painter->restore();
}

bool AdjustButtonDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool inside = mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->pos());
        if (event->type() == QEvent::MouseButtonPress) {
            // A press beside the button also forgets an earlier one.
            m_pressed = inside ? QPersistentModelIndex(index) : QPersistentModelIndex();
            return inside;
        }
        // Pressing in row 2 and releasing in row 3 emits nothing.
        const bool clicked = inside && m_pressed == index;
        // Cleared before the signal, so a slot that opens a dialog leaves no button drawn as
        // pressed.
        m_pressed = QPersistentModelIndex();
        if (clicked)
            Q_EMIT adjustClicked(index);
        return clicked;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
