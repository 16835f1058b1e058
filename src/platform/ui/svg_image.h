#pragma once

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// Vector artwork drawn at the size it is shown at, sharp on high-density screens.
namespace SvgImage {
// A compiled-in image (":/assets/images/logo.svg"), scaled to fit the size; null when it cannot be read.
QPixmap fromResource(const QString& path, const QSize& size, qreal devicePixelRatio = 1.0);
QPixmap fromData(const QByteArray& svg, const QSize& size, qreal devicePixelRatio = 1.0);
} // namespace SvgImage

// Small line icons in the given colour.
namespace LineIcons {
enum class Kind { Person, Lock, Eye, EyeOff, Error, CheckCircle, LocationPin };
QByteArray svg(Kind kind, const QColor& color);
QPixmap pixmap(Kind kind, const QColor& color, int size, qreal devicePixelRatio = 2.0);
QIcon icon(Kind kind, const QColor& color, int size = 20);
} // namespace LineIcons
