/*
 * Draws line icons from strokes laid out on a square of 24 by 24 units. All output ends in
 * drawSalesIcon: DialogIcons::paint fits the square to a rectangle, pixmap paints into a
 * transparent image, and icon wraps the drawing in an engine that repeats it at whatever size is
 * requested. New shapes must keep to the 24-unit square, as nothing clips them to it.
 */
#include "app/widgets/dialog_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

void drawMagnifier(QPainter& p, const QPointF& centre, qreal radius)
{
    p.drawEllipse(centre, radius, radius);
    // A little over the 0.707 of a 45 degree point on the ring, so the handle starts at its outer
    // side. Radius 6 around 10.5 puts the start at 14.82 and the end at 19.82 on both axes; the
    // handle's length does not depend on the radius.
    const qreal d = radius * 0.72;
    p.drawLine(centre + QPointF(d, d), centre + QPointF(d + 5, d + 5));
}

void drawSalesIcon(QPainter& p, DialogIcons::Icon icon, const QColor& color)
{
    // The width is in grid units and scales with the icon: 2 pixels at size 24, 4 at size 48.
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // There is no default branch, so a value without a case draws nothing.
    switch (icon) {
    case DialogIcons::Icon::Search:
        drawMagnifier(p, QPointF(10.5, 10.5), 6);
        break;
    case DialogIcons::Icon::SearchOff:
        drawMagnifier(p, QPointF(10.5, 10.5), 6);
        p.drawLine(QPointF(3, 3), QPointF(21, 21));
        break;
    case DialogIcons::Icon::PersonSearch:
        p.drawEllipse(QPointF(9, 7.5), 3.5, 3.5);
        // Arc angles are in sixteenths of a degree, counterclockwise from the right. This one runs
        // from 30 to 180 degrees, reaching the far left of the shoulders but stopping early on the
        // right, where the small magnifier sits.
        p.drawArc(QRectF(2.5, 13.5, 13, 11), 30 * 16, 150 * 16);
        p.drawEllipse(QPointF(17, 15), 2.8, 2.8);
        p.drawLine(QPointF(19, 17), QPointF(21.5, 19.5));
        break;
    case DialogIcons::Icon::Leaf: {
        QPainterPath path;
        path.moveTo(5, 19);
        path.cubicTo(4, 10, 10, 4, 20, 4);
        path.cubicTo(20, 14, 14, 20, 5, 19);
        p.drawPath(path);
        p.drawLine(QPointF(5, 19), QPointF(14, 10));
        break;
    }
    case DialogIcons::Icon::Layers: {
        QPainterPath top;
        top.moveTo(12, 3);
        top.lineTo(21, 8);
        top.lineTo(12, 13);
        top.lineTo(3, 8);
        top.closeSubpath();
        p.drawPath(top);
        // The lower sheets show just their front edges: the top sheet's two lower sides repeated
        // 4.5 units down, then 4 units further.
        QPainterPath middle;
        middle.moveTo(3, 12.5);
        middle.lineTo(12, 17.5);
        middle.lineTo(21, 12.5);
        p.drawPath(middle);
        QPainterPath bottom;
        bottom.moveTo(3, 16.5);
        bottom.lineTo(12, 21.5);
        bottom.lineTo(21, 16.5);
        p.drawPath(bottom);
        break;
    }
    case DialogIcons::Icon::Inbox: {
        p.drawRoundedRect(QRectF(3.5, 4, 17, 16), 2, 2);
        QPainterPath tray;
        tray.moveTo(3.5, 13);
        tray.lineTo(8, 13);
        tray.lineTo(9.5, 16);
        tray.lineTo(14.5, 16);
        tray.lineTo(16, 13);
        tray.lineTo(20.5, 13);
        p.drawPath(tray);
        break;
    }
    case DialogIcons::Icon::Percent:
        p.drawLine(QPointF(18, 5), QPointF(6, 19));
        p.drawEllipse(QPointF(7.5, 7.5), 2.5, 2.5);
        p.drawEllipse(QPointF(16.5, 16.5), 2.5, 2.5);
        break;
    case DialogIcons::Icon::Plus:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case DialogIcons::Icon::Minus:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case DialogIcons::Icon::PersonOff:
        p.drawEllipse(QPointF(12, 8), 3.5, 3.5);
        p.drawArc(QRectF(5, 14, 14, 12), 30 * 16, 120 * 16);
        p.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    case DialogIcons::Icon::PersonAdd:
    case DialogIcons::Icon::PersonRemove:
        p.drawEllipse(QPointF(9, 8), 3.5, 3.5);
        p.drawArc(QRectF(2.5, 14, 13, 12), 30 * 16, 120 * 16);
        p.drawLine(QPointF(16, 11), QPointF(22, 11));
        // Both person icons share the horizontal stroke; the vertical one turns the minus into a
        // plus.
        if (icon == DialogIcons::Icon::PersonAdd)
            p.drawLine(QPointF(19, 8), QPointF(19, 14));
        break;
    case DialogIcons::Icon::Badge:
        p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
        p.drawEllipse(QPointF(8.5, 11), 2, 2);
        p.drawLine(QPointF(13, 10), QPointF(18, 10));
        p.drawLine(QPointF(13, 14), QPointF(17, 14));
        break;
    case DialogIcons::Icon::Phone: {
        QPainterPath handset;
        handset.moveTo(6, 3.5);
        handset.lineTo(9, 3.5);
        handset.lineTo(10.5, 8);
        handset.lineTo(8.5, 10);
        handset.cubicTo(9.5, 12.5, 11.5, 14.5, 14, 15.5);
        handset.lineTo(16, 13.5);
        handset.lineTo(20.5, 15);
        handset.lineTo(20.5, 18);
        handset.cubicTo(20.5, 19.5, 19.5, 20.5, 18, 20.5);
        handset.cubicTo(10, 20, 4, 14, 3.5, 6);
        handset.cubicTo(3.5, 4.5, 4.5, 3.5, 6, 3.5);
        p.drawPath(handset);
        break;
    }
    case DialogIcons::Icon::Mail:
        p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(3.5, 6.5), QPointF(12, 13), QPointF(20.5, 6.5)}));
        break;
    case DialogIcons::Icon::Login:
        p.drawPolyline(QPolygonF({QPointF(13, 4), QPointF(19, 4), QPointF(19, 20), QPointF(13, 20)}));
        p.drawLine(QPointF(4, 12), QPointF(14, 12));
        p.drawPolyline(QPolygonF({QPointF(10.5, 8.5), QPointF(14, 12), QPointF(10.5, 15.5)}));
        break;
    case DialogIcons::Icon::Storefront: {
        // An awning over a shop with its door.
        QPainterPath awning;
        awning.moveTo(4.5, 4);
        awning.lineTo(19.5, 4);
        awning.lineTo(21, 9);
        // Six scallops, each 3 units wide, run back from x = 21 to x = 3. With ends at 9 and
        // control points at 11 they hang down to 10.5, so the walls starting at 11.5 stay clear of
        // them.
        awning.cubicTo(21, 11, 18, 11, 18, 9);
        awning.cubicTo(18, 11, 15, 11, 15, 9);
        awning.cubicTo(15, 11, 12, 11, 12, 9);
        awning.cubicTo(12, 11, 9, 11, 9, 9);
        awning.cubicTo(9, 11, 6, 11, 6, 9);
        awning.cubicTo(6, 11, 3, 11, 3, 9);
        awning.closeSubpath();
        p.drawPath(awning);
        p.drawPolyline(QPolygonF({QPointF(5, 11.5), QPointF(5, 20), QPointF(19, 20), QPointF(19, 11.5)}));
        p.drawPolyline(QPolygonF({QPointF(10, 20), QPointF(10, 15), QPointF(14, 15), QPointF(14, 20)}));
        break;
    }
    case DialogIcons::Icon::GiftCard:
        p.drawRoundedRect(QRectF(3, 6, 18, 13), 2, 2);
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        p.drawLine(QPointF(9, 6), QPointF(9, 19));
        // The two loops of the bow touch at x = 9, right above the upright ribbon: 7.2 + 1.8 and
        // 10.8 - 1.8.
        p.drawEllipse(QPointF(7.2, 4.6), 1.8, 1.6);
        p.drawEllipse(QPointF(10.8, 4.6), 1.8, 1.6);
        break;
    }
}

// Ignores the mode and the state in all its drawing, so a disabled icon keeps its full colour.
class SalesIconEngine final : public QIconEngine {
public:
    SalesIconEngine(DialogIcons::Icon icon, const QColor& color, int size)
        : m_icon(icon)
        , m_color(color)
        , m_size(size)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        DialogIcons::paint(*painter, QRectF(rect), m_icon, m_color);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // The shorter side counts, so a wide request gives a smaller square instead of a stretched
        // icon. The ratio of 1.0 makes the image exactly that many pixels, and an empty request
        // gets a null pixmap.
        const int side = qMin(size.width(), size.height());
        return side > 0 ? DialogIcons::pixmap(m_icon, m_color, side, 1.0) : QPixmap();
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Never reports more than the size the icon was made with: for a 24 icon, a request of 64
        // by 64 gives 24, and one of 32 by 20 gives 20.
        const int side = qMin(qMin(size.width(), size.height()), m_size);
        return QSize(side, side);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(m_size, m_size)}; }
    QString key() const override { return QStringLiteral("SalesIcons"); }
    QIconEngine* clone() const override { return new SalesIconEngine(*this); }

private:
    DialogIcons::Icon m_icon;
    QColor m_color;
    int m_size;
};

} // namespace

void DialogIcons::paint(QPainter& painter, const QRectF& rect, Icon icon, const QColor& color)
{
    // The transform, the render hint, the pen and the brush all change below; saving them leaves
    // the caller's painter as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The move has to come before the scaling, or the offset would be scaled too. In a 48 by 48
    // rectangle at (10, 10) the factor is 2, and the grid's centre (12, 12) lands on (34, 34).
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    drawSalesIcon(painter, icon, color);
    painter.restore();
}

QPixmap DialogIcons::pixmap(Icon icon, const QColor& color, int size, qreal devicePixelRatio)
{
    // Size 24 at ratio 2 makes 48 pixels a side, while the painter still works in 24 units.
    // Fractions are cut off: 15 at 1.5 gives 22.
    QPixmap pixmap(int(size * devicePixelRatio), int(size * devicePixelRatio));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap starts with undefined contents, so it is cleared before the strokes go on.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, size, size), icon, color);
    return pixmap;
}

QIcon DialogIcons::icon(Icon icon, const QColor& color, int size)
{
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new SalesIconEngine(icon, color, size));
}
