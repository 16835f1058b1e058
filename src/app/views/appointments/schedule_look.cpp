/*
 * Supplies a font sized in pixels and pictures cut to a circle, the latter kept in QPixmapCache
 * under source, size and ratio.
 */
#include "app/views/appointments/schedule_look.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

QFont ScheduleLook::pixelFont(int size, QFont::Weight weight)
{
    QFont f;
    f.setPixelSize(size);
    f.setWeight(weight);
    return f;
}

QPixmap ScheduleLook::roundPicture(const QPixmap& source, int size, qreal ratio)
{
    const QString key = QStringLiteral("schedule-round-%1-%2-%3").arg(source.cacheKey()).arg(size).arg(ratio);
    QPixmap round;
    if (QPixmapCache::find(key, &round))
        return round;
    // A size of 25 at ratio 1.5 gives 37 device pixels; a 200 by 100 source then scales to 74 by
    // 37 and is drawn at x -18, centred.
    const int pixels = int(size * ratio);
    round = QPixmap(pixels, pixels);
    round.fill(Qt::transparent);
    if (!source.isNull()) {
        QPainter p(&round);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, pixels, pixels));
        p.setClipPath(circle);
        const QPixmap scaled = source.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawPixmap((pixels - scaled.width()) / 2, (pixels - scaled.height()) / 2, scaled);
    }
    // Set after painting, so the code above works in device pixels.
    round.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, round);
    return round;
}
