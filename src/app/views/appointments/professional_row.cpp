/*
 * Draws a clickable row with a round picture or an initial, the name, and a check mark while the
 * row is selected. The state lives in m_selected and m_avatar, and whatever changes one of them
 * calls update() so that paintEvent() runs again. Selection comes from outside through
 * setSelectedRow(): a click alone does not change it.
 */
#include "app/views/appointments/professional_row.h"

#include "app/views/appointments/schedule_look.h"
#include "app/widgets/app_icons.h"
#include "platform/ui/network_image.h"
#include "platform/ui/theme.h"

#include <QPainter>

ProfessionalRow::ProfessionalRow(const Professional& professional, bool selected, QWidget* parent)
    : QAbstractButton(parent)
    , m_name(professional.name.value_or(QString()))
    , m_selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    // A tooltip recognises rich text by itself, so tags in a name would be rendered without the
    // escaping.
    setToolTip(m_name.toHtmlEscaped());
    const QString url = professional.avatarUrl.value_or(QString());
    if (!url.isEmpty()) {
        // Until the picture arrives m_avatar is null and the row shows the initial.
        NetworkImageLoader::instance().load(url, this, [this](const QPixmap& picture) {
            m_avatar = picture;
            update();
        });
    }
}

void ProfessionalRow::setSelectedRow(bool selected)
{
    m_selected = selected;
    update();
}

QString ProfessionalRow::initial() const { return m_name.isEmpty() ? QStringLiteral("P") : m_name.left(1).toUpper(); }

QSize ProfessionalRow::sizeHint() const { return QSize(200, 48); }

void ProfessionalRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(4.5, 2.5, -4.5, -2.5);
    if (m_selected) {
        p.setPen(QPen(Theme::sky200, 1));
        p.setBrush(Theme::sky50);
        p.drawRoundedRect(box, 8, 8);
    } else if (underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::grey100);
        p.drawRoundedRect(box, 8, 8);
    }
    const QRectF circle(box.left() + 8, box.center().y() - 16, 32, 32);
    if (!m_avatar.isNull()) {
        p.drawPixmap(circle.topLeft(), ScheduleLook::roundPicture(m_avatar, 32, devicePixelRatioF()));
    } else {
        QColor fill = Theme::primary;
        fill.setAlphaF(0.10f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(circle);
        p.setPen(Theme::primary);
        p.setFont(ScheduleLook::pixelFont(14, QFont::Bold));
        p.drawText(circle, Qt::AlignCenter, initial());
    }
    // A selected row gives 22 more pixels to the check mark. At 200 by 48 the box spans x 4.5 to
    // 195.5 and the circle ends at 44.5, so the name gets 133 pixels, or 111 when selected.
    const qreal right = m_selected ? box.right() - 30 : box.right() - 8;
    const QRectF textRect(circle.right() + 10, box.top(), right - circle.right() - 10, box.height());
    const QFont f = ScheduleLook::pixelFont(14, m_selected ? QFont::Bold : QFont::Normal);
    p.setFont(f);
    p.setPen(m_selected ? Theme::sky700 : QColor(Qt::black));
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(f).elidedText(m_name, Qt::ElideRight, int(textRect.width())));
    if (m_selected)
        AppIcons::paint(
            p, QRectF(box.right() - 26, box.center().y() - 9, 18, 18), AppIcons::Icon::CheckCircle, Theme::sky700);
}
