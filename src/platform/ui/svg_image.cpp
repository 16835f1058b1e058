#include "platform/ui/svg_image.h"

#include <QImageReader>
#include <QPainter>

#include <cmath>

// Outside any namespace, as the macro requires. The resources live in a static library, so nothing
// registers them unless someone asks.
static void initAssets() { Q_INIT_RESOURCE(assets); }

namespace {

void ensureAssets()
{
    static const bool registered = (initAssets(), true);
    Q_UNUSED(registered);
}

// Through Qt's SVG image plugin, which is loaded the first time a picture is drawn rather than with the program.
QPixmap render(QImageReader& reader, const QSize& size, qreal dpr)
{
    if (size.isEmpty() || !reader.canRead())
        return QPixmap();
    const QSize pixels(int(std::lround(size.width() * dpr)), int(std::lround(size.height() * dpr)));
    // Keep the artwork's proportions inside the box.
    QSizeF drawn = reader.size().isEmpty() ? QSizeF(pixels) : QSizeF(reader.size());
    drawn.scale(QSizeF(pixels), Qt::KeepAspectRatio);
    reader.setScaledSize(drawn.toSize());
    const QImage image = reader.read();
    if (image.isNull())
        return QPixmap();
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.drawImage(QPointF((pixels.width() - image.width()) / 2.0, (pixels.height() - image.height()) / 2.0), image);
    painter.end();
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

} // namespace

QPixmap SvgImage::fromResource(const QString& path, const QSize& size, qreal devicePixelRatio)
{
    ensureAssets();
    QImageReader reader(path, "svg");
    return render(reader, size, devicePixelRatio);
}

QSize SvgImage::naturalSize(const QString& path)
{
    ensureAssets();
    return QImageReader(path, "svg").size();
}

SvgPicture::SvgPicture(const QString& resourcePath, const QSize& size, QWidget* parent)
    : QWidget(parent)
    , m_path(resourcePath)
{
    setFixedSize(size);
}

QPixmap SvgPicture::picture() const
{
    const qreal dpr = devicePixelRatioF();
    if (m_picture.isNull() || !qFuzzyCompare(m_picture.devicePixelRatio(), dpr))
        m_picture = SvgImage::fromResource(m_path, size(), dpr);
    return m_picture;
}

void SvgPicture::paintEvent(QPaintEvent*)
{
    const QPixmap shown = picture();
    if (!shown.isNull())
        QPainter(this).drawPixmap(0, 0, shown);
}
