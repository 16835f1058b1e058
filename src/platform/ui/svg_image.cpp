#include "platform/ui/svg_image.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

// Outside any namespace, as the macro requires. The resources live in a static library, so nothing
// registers them unless someone asks.
static void initAssets() { Q_INIT_RESOURCE(assets); }

namespace {

QPixmap render(QSvgRenderer& renderer, const QSize& size, qreal dpr)
{
    if (!renderer.isValid() || size.isEmpty())
        return QPixmap();
    const QSize pixels(int(std::lround(size.width() * dpr)), int(std::lround(size.height() * dpr)));
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Keep the artwork's proportions inside the box.
    QSizeF drawn = renderer.defaultSize().isEmpty() ? QSizeF(pixels) : QSizeF(renderer.defaultSize());
    drawn.scale(QSizeF(pixels), Qt::KeepAspectRatio);
    const QRectF target(QPointF((pixels.width() - drawn.width()) / 2, (pixels.height() - drawn.height()) / 2), drawn);
    renderer.render(&painter, target);
    painter.end();
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

} // namespace

QPixmap SvgImage::fromResource(const QString& path, const QSize& size, qreal devicePixelRatio)
{
    static const bool registered = (initAssets(), true);
    Q_UNUSED(registered);
    QSvgRenderer renderer(path);
    return render(renderer, size, devicePixelRatio);
}

QPixmap SvgImage::fromData(const QByteArray& svg, const QSize& size, qreal devicePixelRatio)
{
    QSvgRenderer renderer(svg);
    return render(renderer, size, devicePixelRatio);
}

QByteArray LineIcons::svg(Kind kind, const QColor& color)
{
    QByteArray body;
    switch (kind) {
    case Kind::Person:
        body = R"(<circle cx="12" cy="8" r="4"/><path d="M4 20c0-4 3.6-6.5 8-6.5s8 2.5 8 6.5"/>)";
        break;
    case Kind::Lock:
        body = R"(<rect x="5" y="10.5" width="14" height="10" rx="2"/><path d="M8 10.5V7.5a4 4 0 0 1 8 0v3"/>)"
               R"(<circle cx="12" cy="15.5" r="1.2" fill="C"/>)";
        break;
    case Kind::Eye:
        body = R"(<path d="M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12z"/><circle cx="12" cy="12" r="3"/>)";
        break;
    case Kind::EyeOff:
        body = R"(<path d="M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12z"/><circle cx="12" cy="12" r="3"/>)"
               R"(<path d="M4 4l16 16"/>)";
        break;
    case Kind::Error:
        body = R"(<circle cx="12" cy="12" r="10" fill="C" stroke="none"/>)"
               R"(<path d="M12 7v6" stroke="#FFFFFF" stroke-width="2.4"/>)"
               R"(<circle cx="12" cy="16.6" r="1.4" fill="#FFFFFF" stroke="none"/>)";
        break;
    case Kind::CheckCircle:
        body = R"(<circle cx="12" cy="12" r="10" fill="C" stroke="none"/>)"
               R"(<path d="M7.5 12.5l3 3 6-6.5" stroke="#FFFFFF" stroke-width="2.2"/>)";
        break;
    case Kind::LocationPin:
        body = R"(<path d="M12 21s-6.5-6.2-6.5-11a6.5 6.5 0 0 1 13 0c0 4.8-6.5 11-6.5 11z"/>)"
               R"(<circle cx="12" cy="10" r="2.3"/>)";
        break;
    }
    const QByteArray c = color.name(QColor::HexRgb).toLatin1();
    const QByteArray quoted = "\"" + c + "\"";
    body.replace("\"C\"", quoted);
    const QByteArray opacity = QByteArray::number(color.alphaF(), 'f', 3);
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="1 1 22 22" fill="none" stroke=")"
        + c + R"(" stroke-opacity=")" + opacity + R"(" fill-opacity=")" + opacity
        + R"(" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round">)" + body + "</svg>";
}

QPixmap LineIcons::pixmap(Kind kind, const QColor& color, int size, qreal devicePixelRatio)
{
    return SvgImage::fromData(svg(kind, color), QSize(size, size), devicePixelRatio);
}

QIcon LineIcons::icon(Kind kind, const QColor& color, int size)
{
    QIcon icon;
    // The same colour in every state: a decoration that is not clickable must not look greyed out.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
        icon.addPixmap(pixmap(kind, color, size, 1.0), mode);
        icon.addPixmap(pixmap(kind, color, size, 2.0), mode);
    }
    return icon;
}
