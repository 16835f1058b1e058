/*
 * Paints one drawer line and keeps the flags that decide its look. The setters store a flag and
 * ask for a repaint only when it changes; paintEvent then derives colours, opacity and layout from
 * the flags, the enabled state and the hover flag kept by the enter and leave events. Nothing here
 * acts on a click or changes the selected or expanded state, so the owner has to call the setters.
 */
#include "app/widgets/home_drawer_item.h"

#include "platform/ui/theme.h"

#include <QEnterEvent>
#include <QPainter>

namespace {
using Icon = AppIcons::Icon;

} // namespace

HomeDrawerItem::HomeDrawerItem(Kind kind, AppIcons::Icon icon, const QString& text, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_icon(icon)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Tab can reach the item, but a mouse click doesn't move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HomeDrawerItem::setDimmed(bool dimmed)
{
    if (m_dimmed == dimmed)
        return;
    m_dimmed = dimmed;
    update();
}

void HomeDrawerItem::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void HomeDrawerItem::setTitleFaded(bool faded)
{
    if (m_titleFaded == faded)
        return;
    m_titleFaded = faded;
    update();
}

void HomeDrawerItem::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    update();
}

// The first match wins: disabled beats selected, and selected beats dimmed, so a selected item
// keeps its highlight colour even while dimmed. The grey needs both m_dimmed and m_greyWhenDimmed.
QColor HomeDrawerItem::textColor() const
{
    if (!isEnabled())
        return Theme::disabled;
    if (m_selected)
        return Theme::drawerSelected;
    if (m_dimmed && m_greyWhenDimmed)
        return QColor(Qt::gray);
    return Theme::text87;
}

qreal HomeDrawerItem::iconOpacity() const { return m_dimmed ? 0.5 : 1.0; }

// Dimmed and faded together still give 0.5; the two don't multiply.
qreal HomeDrawerItem::titleOpacity() const { return (m_dimmed || m_titleFaded) ? 0.5 : 1.0; }

QSize HomeDrawerItem::sizeHint() const { return QSize(drawerWidth, 48); }

void HomeDrawerItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(8, 2, -8, -2);
    // The selection tint takes precedence over the hover one, and a dimmed or disabled item shows
    // no hover at all.
    if (m_selected) {
        QColor tint = Theme::drawerSelected;
        tint.setAlpha(28);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(area, 8, 8);
    } else if (m_hovered && isEnabled() && !m_dimmed) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::blackAlpha12);
        p.drawRoundedRect(area, 8, 8);
    }

    // Entries and groups put the icon at 20 to 42 and the text at 60; a child is shifted by 20,
    // with the icon at 40 to 62 and the text at 80.
    const int indent = m_kind == Kind::Child ? 40 : 20;
    const qreal iconSize = 22;
    const QRectF iconRect(indent, (height() - iconSize) / 2.0, iconSize, iconSize);
    QColor iconColor = !isEnabled() ? Theme::disabled : (m_selected ? Theme::drawerSelected : Theme::drawerIcon);
    // This opacity also covers the chevron drawn below and lasts until the title sets its own.
    p.setOpacity(iconOpacity());
    AppIcons::paint(p, iconRect, m_icon, iconColor);

    const qreal textLeft = iconRect.right() + 18;
    qreal textRight = width() - 20;
    if (m_kind == Kind::Group) {
        // At the drawer's width of 304 the chevron spans 260 to 280, so the title ends at 252
        // instead of 284.
        const QRectF chevron(width() - 44, (height() - 20) / 2.0, 20, 20);
        AppIcons::paint(p, chevron, m_expanded ? Icon::ChevronUp : Icon::ChevronDown, iconColor);
        textRight = chevron.left() - 8;
    }

    p.setOpacity(titleOpacity());
    p.setPen(textColor());
    QFont f = font();
    f.setPixelSize(15);
    if (m_selected)
        f.setWeight(QFont::DemiBold);
    p.setFont(f);
    const QRectF textRect(textLeft, 0, textRight - textLeft, height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(f).elidedText(text(), Qt::ElideRight, int(textRect.width())));
}

void HomeDrawerItem::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void HomeDrawerItem::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void HomeDrawerItem::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractButton::changeEvent(event);
}
