#pragma once

#include "app/widgets/app_icons.h"
#include "app/widgets/dialog_icons.h"

#include <QColor>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QRect>
#include <QString>
#include <QTransform>

#include <cmath>
#include <functional>

// Artwork of painted rows kept as pixmaps in QPixmapCache, so a repaint blits instead of stroking paths
// again. Keys name everything that changes the pixels; the device pixel ratio is added here.
namespace PaintedPixmaps {

// A blit lands where drawing would: the painter only moves by whole pixels, at a whole pixel ratio.
inline bool blitsOnWholePixels(const QPainter& painter);

// The artwork of a logical size, drawn once by draw() from (0, 0) onto a transparent pixmap.
inline QPixmap shape(
    const QString& key, const QSize& size, qreal devicePixelRatio, const std::function<void(QPainter&)>& draw);
// Draws shape() at the top left of rect (rect's size is the artwork's), or draws it there directly where a blit
// would not land on whole pixels.
inline void drawShape(
    QPainter& painter, const QString& key, const QRect& rect, const std::function<void(QPainter&)>& draw);

// The antialiased 1 px line QPainter::drawLine(x1, y, x2, y) strokes, with the painter's antialiasing on, as a
// blit: the pixmap keeps a pixel around the line for its soft edges.
inline void drawHorizontalRule(QPainter& painter, int x1, int x2, int y, const QColor& colour);

// The icons drawn as AppIcons::paint / DialogIcons::paint would, from a cached pixmap where that gives the
// same pixels: whole-pixel rects, a painter that only moves, full opacity. Otherwise they are stroked.
inline void drawIcon(QPainter& painter, const QRect& rect, AppIcons::Icon icon, const QColor& color);
inline void drawIcon(QPainter& painter, const QRect& rect, DialogIcons::Icon icon, const QColor& color);

} // namespace PaintedPixmaps

namespace PaintedPixmapsDetail {

inline qreal paintedRatio(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    return device ? device->devicePixelRatio() : 1.0;
}

} // namespace PaintedPixmapsDetail

inline bool PaintedPixmaps::blitsOnWholePixels(const QPainter& painter)
{
    const QTransform t = painter.combinedTransform();
    const qreal ratio = PaintedPixmapsDetail::paintedRatio(painter);
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy())
        && ratio == std::floor(ratio);
}

namespace PaintedPixmapsDetail {

// Under an opacity the strokes of an icon are each blended on their own, which one blit cannot repeat.
inline bool blitLikeStrokes(const QPainter& painter)
{
    return PaintedPixmaps::blitsOnWholePixels(painter) && painter.opacity() >= 1.0;
}

// A pixel ratio as text; whole ratios (nearly all) skip the floating-point formatting, as keys are made per blit.
inline QString ratioText(qreal ratio)
{
    return ratio == std::floor(ratio) ? QString::number(qint64(ratio)) : QString::number(ratio);
}

inline QString paintedIconKey(char set, int icon, const QColor& color, int side, qreal ratio)
{
    return QStringLiteral("painted-icon:") + QLatin1Char(set) + QLatin1Char(':') + QString::number(icon)
        + QLatin1Char(':') + QString::number(color.rgba(), 16) + QLatin1Char(':') + QString::number(side)
        + QLatin1Char(':') + ratioText(ratio);
}

} // namespace PaintedPixmapsDetail

inline QPixmap PaintedPixmaps::shape(
    const QString& key, const QSize& size, qreal devicePixelRatio, const std::function<void(QPainter&)>& draw)
{
    const QString fullKey = key + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x')
        + QString::number(size.height()) + QLatin1Char('@') + PaintedPixmapsDetail::ratioText(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(fullKey, &pixmap))
        return pixmap;
    pixmap = QPixmap(
        QSize(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio))));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        draw(painter);
    }
    QPixmapCache::insert(fullKey, pixmap);
    return pixmap;
}

inline void PaintedPixmaps::drawShape(
    QPainter& painter, const QString& key, const QRect& rect, const std::function<void(QPainter&)>& draw)
{
    if (!blitsOnWholePixels(painter)) {
        painter.save();
        painter.translate(rect.topLeft());
        draw(painter);
        painter.restore();
        return;
    }
    painter.drawPixmap(rect.topLeft(), shape(key, rect.size(), PaintedPixmapsDetail::paintedRatio(painter), draw));
}

inline void PaintedPixmaps::drawHorizontalRule(QPainter& painter, int x1, int x2, int y, const QColor& colour)
{
    const QRect around(x1 - 1, y - 1, x2 - x1 + 3, 3);
    drawShape(painter, QStringLiteral("rule:") + QString::number(colour.rgba(), 16), around,
        [length = x2 - x1, colour](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(colour);
            p.drawLine(1, 1, 1 + length, 1);
        });
}

inline void PaintedPixmaps::drawIcon(QPainter& painter, const QRect& rect, AppIcons::Icon icon, const QColor& color)
{
    if (!PaintedPixmapsDetail::blitLikeStrokes(painter) || rect.width() != rect.height()) {
        AppIcons::paint(painter, QRectF(rect), icon, color);
        return;
    }
    const qreal ratio = PaintedPixmapsDetail::paintedRatio(painter);
    const QString key = PaintedPixmapsDetail::paintedIconKey('a', int(icon), color, rect.width(), ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = AppIcons::pixmap(icon, color, rect.width(), ratio);
        QPixmapCache::insert(key, pixmap);
    }
    painter.drawPixmap(rect.topLeft(), pixmap);
}

inline void PaintedPixmaps::drawIcon(QPainter& painter, const QRect& rect, DialogIcons::Icon icon, const QColor& color)
{
    if (!PaintedPixmapsDetail::blitLikeStrokes(painter) || rect.width() != rect.height()) {
        DialogIcons::paint(painter, QRectF(rect), icon, color);
        return;
    }
    const qreal ratio = PaintedPixmapsDetail::paintedRatio(painter);
    const QString key = PaintedPixmapsDetail::paintedIconKey('d', int(icon), color, rect.width(), ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = DialogIcons::pixmap(icon, color, rect.width(), ratio);
        QPixmapCache::insert(key, pixmap);
    }
    painter.drawPixmap(rect.topLeft(), pixmap);
}
