/*
 * Makes plain-text labels and round avatars for the tab dialogs. An avatar begins as a person
 * icon; when the shared loader delivers a picture, it is cropped to a circle and shown if the
 * label still exists and still wants that address.
 */
#include "app/views/tabs/tab_form_parts.h"

#include "app/widgets/app_icons.h"
#include "platform/ui/network_image.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

// Drawn at two pixels per logical unit to stay sharp on dense screens: size 40 gives an 80 by 80
// pixmap that still takes up 40.
QPixmap tabFormRound(const QPixmap& source, int size)
{
    const qreal ratio = 2.0;
    QPixmap round(int(size * ratio), int(size * ratio));
    round.setDevicePixelRatio(ratio);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, size, size));
    painter.setClipPath(circle);
    // Expanding fills the circle whatever the picture's shape: at size 40, a 200 by 100 source
    // becomes 160 by 80, and its left 80 pixels show.
    QPixmap scaled
        = source.scaled(int(size * ratio), int(size * ratio), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    painter.drawPixmap(QPointF(0, 0), scaled);
    return round;
}

} // namespace

QLabel* TabForm::plain(const QString& text, QWidget* parent, const QString& objectName)
{
    return TextStyle::label(text, TextStyle::Style {}, parent, objectName);
}

QLabel* TabForm::caption(const QString& text, QWidget* parent)
{
    return TextStyle::label(
        text, {.colour = Theme::coolGrey600, .css = QStringLiteral("font-size: 13px; font-weight: 600;")}, parent);
}

void TabForm::showAvatar(QLabel* label, const QString& address, int size)
{
    label->setFixedSize(size, size);
    // A late picture of an earlier choice must not replace the current one.
    label->setProperty("avatarAddress", address);
    // Set before the empty check, so a reused label drops the previous picture even when the new
    // address is empty.
    label->setPixmap(AppIcons::pixmap(AppIcons::Icon::Person, Theme::textMuted, size));
    if (address.isEmpty())
        return;
    QPointer<QLabel> target(label);
    NetworkImageLoader::instance().load(address, label, [target, size, address](const QPixmap& picture) {
        if (target && !picture.isNull() && target->property("avatarAddress").toString() == address)
            target->setPixmap(tabFormRound(picture, size));
    });
}
