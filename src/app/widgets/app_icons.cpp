/*
 * Draws the app's icons as vector strokes and hands them out as painter calls, pixmaps, QIcons and
 * labels. Each route ends in the same switch: painting maps a 24 x 24 grid onto the target
 * rectangle, a pixmap is painted that way on a transparent ground, a label holds such a pixmap,
 * and a QIcon wraps an engine that renders when Qt asks. The colour is fixed when the result is
 * made, so another colour needs a new pixmap, icon or label. The engine ignores mode and state, so
 * a disabled icon looks like an enabled one.
 */
#include "app/widgets/app_icons.h"

#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

using AppIcons::Icon;

// Every icon is drawn on a 24 x 24 grid with a 2-unit round stroke.
void draw(QPainter& p, Icon icon, const QColor& color)
{
    // The width is in grid units and scales with the icon: at 48 px the 2-unit line is 4 px wide,
    // at 12 px only 1 px. The round cap also turns each drawPoint below into a dot as wide as the
    // pen.
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // There is no default, so an Icon value without a case draws nothing. Cases may change pen and
    // brush without resetting them, because paint() restores the painter afterwards.
    switch (icon) {
    case Icon::Menu:
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        p.drawLine(QPointF(4, 17), QPointF(20, 17));
        break;
    // Cases that declare a path need their own braces: C++ forbids jumping to a later case label
    // past an initialised local in the same scope.
    case Icon::Cart: {
        QPainterPath path;
        path.moveTo(2.5, 4);
        path.lineTo(5, 4);
        path.lineTo(7.5, 15);
        path.lineTo(18.5, 15);
        path.lineTo(20.5, 7.5);
        path.lineTo(6, 7.5);
        // The path stays open but looks closed: at y = 7.5 the slanted side is at x = 5.8, so the
        // rim's end at x = 6 lands on it.
        p.drawPath(path);
        p.drawEllipse(QPointF(9, 19), 1.5, 1.5);
        p.drawEllipse(QPointF(17, 19), 1.5, 1.5);
        break;
    }
    case Icon::Receipt: {
        QPainterPath path;
        path.moveTo(6, 3);
        path.lineTo(18, 3);
        path.lineTo(18, 21);
        // The torn lower edge steps 2 units left at a time, alternating between y = 19.5 and y =
        // 21.
        path.lineTo(16, 19.5);
        path.lineTo(14, 21);
        path.lineTo(12, 19.5);
        path.lineTo(10, 21);
        path.lineTo(8, 19.5);
        path.lineTo(6, 21);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(9, 8), QPointF(15, 8));
        p.drawLine(QPointF(9, 12), QPointF(15, 12));
        p.drawLine(QPointF(9, 16), QPointF(13, 16));
        break;
    }
    case Icon::Clipboard:
        p.drawRoundedRect(QRectF(5, 4.5, 14, 17), 2, 2);
        p.drawRoundedRect(QRectF(9, 2.5, 6, 4), 1, 1);
        p.drawLine(QPointF(8.5, 11), QPointF(15.5, 11));
        p.drawLine(QPointF(8.5, 15), QPointF(15.5, 15));
        break;
    case Icon::People:
        p.drawEllipse(QPointF(9, 8), 3.2, 3.2);
        // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock, so 180 *
        // 16 is the upper half. The rectangle bounds the whole ellipse; the shoulders fill only y
        // = 14 to 19 of it.
        p.drawArc(QRectF(3, 14, 12, 10), 0, 180 * 16);
        p.drawEllipse(QPointF(16.5, 9), 2.5, 2.5);
        // Stopping at 150 degrees ends the arc near (14.5, 17), on the shoulder line of the front
        // figure, instead of running on into that figure.
        p.drawArc(QRectF(14, 15, 8, 8), 0, 150 * 16);
        break;
    case Icon::Calendar:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        p.drawLine(QPointF(8, 3), QPointF(8, 7));
        p.drawLine(QPointF(16, 3), QPointF(16, 7));
        break;
    case Icon::Money:
        p.drawRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
        p.drawEllipse(QPointF(12, 12), 2.8, 2.8);
        p.drawLine(QPointF(6, 9.5), QPointF(6, 14.5));
        p.drawLine(QPointF(18, 9.5), QPointF(18, 14.5));
        break;
    case Icon::Storage:
        p.drawRoundedRect(QRectF(3.5, 4, 17, 5), 1, 1);
        p.drawRoundedRect(QRectF(3.5, 9.5, 17, 5), 1, 1);
        p.drawRoundedRect(QRectF(3.5, 15, 17, 5), 1, 1);
        p.drawLine(QPointF(7, 6.5), QPointF(9, 6.5));
        p.drawLine(QPointF(7, 12), QPointF(9, 12));
        p.drawLine(QPointF(7, 17.5), QPointF(9, 17.5));
        break;
    case Icon::Box: {
        QPainterPath path;
        path.moveTo(12, 3);
        path.lineTo(20, 7);
        path.lineTo(20, 17);
        path.lineTo(12, 21);
        path.lineTo(4, 17);
        path.lineTo(4, 7);
        path.closeSubpath();
        p.drawPath(path);
        // These three edges meet at (12, 11) and turn the flat hexagon into a box seen from a
        // corner.
        p.drawLine(QPointF(4, 7), QPointF(12, 11));
        p.drawLine(QPointF(20, 7), QPointF(12, 11));
        p.drawLine(QPointF(12, 11), QPointF(12, 21));
        break;
    }
    case Icon::Tag: {
        QPainterPath path;
        path.moveTo(3, 4.5);
        path.lineTo(3, 11);
        path.lineTo(13, 21);
        path.lineTo(21, 13);
        path.lineTo(11, 3);
        path.lineTo(4.5, 3);
        path.closeSubpath();
        p.drawPath(path);
        p.drawEllipse(QPointF(7.5, 7.5), 1.3, 1.3);
        break;
    }
    case Icon::Chart:
        p.drawLine(QPointF(4, 20), QPointF(20, 20));
        p.drawLine(QPointF(7, 20), QPointF(7, 12));
        p.drawLine(QPointF(12, 20), QPointF(12, 5));
        p.drawLine(QPointF(17, 20), QPointF(17, 9));
        break;
    case Icon::List:
        for (qreal y : {6.0, 12.0, 18.0}) {
            p.drawPoint(QPointF(4.5, y));
            p.drawLine(QPointF(8.5, y), QPointF(20, y));
        }
        break;
    case Icon::Person:
        p.drawEllipse(QPointF(12, 8), 4, 4);
        // The box reaches y = 26.5, below the grid, but only its upper half is drawn, which ends
        // at y = 20.5.
        p.drawArc(QRectF(4.5, 14.5, 15, 12), 0, 180 * 16);
        break;
    case Icon::Lock:
        p.drawRoundedRect(QRectF(5, 10.5, 14, 10.5), 2, 2);
        // The upper half of this box ends at y = 8.5, where the two straight legs take over down
        // to the body at y = 10.5. Moving the arc means moving the legs too.
        p.drawArc(QRectF(8, 3.5, 8, 10), 0, 180 * 16);
        p.drawLine(QPointF(8, 8.5), QPointF(8, 10.5));
        p.drawLine(QPointF(16, 8.5), QPointF(16, 10.5));
        p.drawLine(QPointF(12, 14.5), QPointF(12, 17));
        break;
    case Icon::Exit: {
        QPainterPath door;
        door.moveTo(13, 4);
        door.lineTo(5, 4);
        door.lineTo(5, 20);
        door.lineTo(13, 20);
        p.drawPath(door);
        p.drawLine(QPointF(10, 12), QPointF(20.5, 12));
        p.drawLine(QPointF(17, 8.5), QPointF(20.5, 12));
        p.drawLine(QPointF(17, 15.5), QPointF(20.5, 12));
        break;
    }
    case Icon::ChevronDown:
        p.drawLine(QPointF(6.5, 9.5), QPointF(12, 15));
        p.drawLine(QPointF(12, 15), QPointF(17.5, 9.5));
        break;
    case Icon::ChevronUp:
        p.drawLine(QPointF(6.5, 14.5), QPointF(12, 9));
        p.drawLine(QPointF(12, 9), QPointF(17.5, 14.5));
        break;
    case Icon::ChevronLeft:
        p.drawLine(QPointF(14.5, 6.5), QPointF(9, 12));
        p.drawLine(QPointF(9, 12), QPointF(14.5, 17.5));
        break;
    case Icon::ChevronRight:
        p.drawLine(QPointF(9.5, 6.5), QPointF(15, 12));
        p.drawLine(QPointF(15, 12), QPointF(9.5, 17.5));
        break;
    case Icon::Bag: {
        QPainterPath bag;
        bag.moveTo(5, 8);
        bag.lineTo(19, 8);
        bag.lineTo(18, 21);
        bag.lineTo(6, 21);
        bag.closeSubpath();
        p.drawPath(bag);
        p.drawArc(QRectF(8.5, 3, 7, 8), 0, 180 * 16);
        break;
    }
    case Icon::Cashier:
        p.drawRoundedRect(QRectF(3, 13, 18, 7.5), 1.5, 1.5);
        p.drawLine(QPointF(9, 16.75), QPointF(15, 16.75));
        p.drawRoundedRect(QRectF(6, 4, 12, 6), 1, 1);
        p.drawLine(QPointF(12, 10), QPointF(12, 13));
        break;
    case Icon::Eye:
    case Icon::EyeOff: {
        QPainterPath eye;
        eye.moveTo(2.5, 12);
        // At its middle a quadratic curve is only half way to the control point: from y = 12
        // towards 2.5 it peaks at 7.25. The lids thus span 7.25 to 16.75 and leave room for the
        // pupil, 9 to 15.
        eye.quadTo(12, 2.5, 21.5, 12);
        eye.quadTo(12, 21.5, 2.5, 12);
        p.drawPath(eye);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        if (icon == Icon::EyeOff)
            p.drawLine(QPointF(4, 20), QPointF(20, 4));
        break;
    }
    case Icon::Check:
        p.drawLine(QPointF(5, 12.5), QPointF(10, 17.5));
        p.drawLine(QPointF(10, 17.5), QPointF(19.5, 7));
        break;
    case Icon::CheckCircle:
        // The disc is filled without an outline, so its radius stays 10; the 2-unit pen would make
        // it 11. The mark on it is white whatever the colour, so this icon needs a colour that
        // contrasts with white.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(7.5, 12.5), QPointF(10.5, 15.5));
        p.drawLine(QPointF(10.5, 15.5), QPointF(16.5, 9));
        break;
    case Icon::LocationPin: {
        QPainterPath pin;
        pin.moveTo(12, 21);
        pin.cubicTo(9, 18.2, 5.5, 14.2, 5.5, 10);
        // Unlike drawArc, arcTo takes whole degrees, and a negative sweep runs clockwise. It
        // starts at 180 degrees, (5.5, 10), exactly where the first curve ended, so no joining
        // line appears, and passes over the top to (18.5, 10).
        pin.arcTo(QRectF(5.5, 3.5, 13, 13), 180, -180);
        pin.cubicTo(18.5, 14.2, 15, 18.2, 12, 21);
        p.drawPath(pin);
        p.drawEllipse(QPointF(12, 10), 2.3, 2.3);
        break;
    }
    case Icon::Close:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Icon::Error:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 7), QPointF(12, 13));
        p.drawPoint(QPointF(12, 16.8));
        break;
    case Icon::ArrowBack:
        p.drawLine(QPointF(20, 12), QPointF(4.5, 12));
        p.drawLine(QPointF(10.5, 6), QPointF(4.5, 12));
        p.drawLine(QPointF(10.5, 18), QPointF(4.5, 12));
        break;
    case Icon::Refresh: {
        // The sweep from 60 to 345 degrees leaves a gap of 75 degrees on the right. The arc starts
        // near (15.8, 5.5), close to the corner of the arrowhead, so a change of start angle must
        // move the head as well.
        p.drawArc(QRectF(4.5, 4.5, 15, 15), 60 * 16, 285 * 16);
        QPainterPath head;
        head.moveTo(15.5, 2.5);
        head.lineTo(16.3, 6.4);
        head.lineTo(12.4, 7.4);
        p.drawPath(head);
        break;
    }
    case Icon::Clock:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 7), QPointF(12, 12));
        p.drawLine(QPointF(12, 12), QPointF(15.5, 14));
        break;
    case Icon::Add:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case Icon::Circle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        break;
    case Icon::LockOpen:
        p.drawRoundedRect(QRectF(5, 10.5, 14, 10.5), 2, 2);
        // Starting at 20 degrees instead of 0 stops the shackle short of its right side, and only
        // the left leg is drawn below; that gap is the difference from the closed lock.
        p.drawArc(QRectF(8, 3.5, 8, 10), 20 * 16, 160 * 16);
        p.drawLine(QPointF(8, 8.5), QPointF(8, 10.5));
        p.drawLine(QPointF(12, 14.5), QPointF(12, 17));
        break;
    case Icon::Pencil: {
        QPainterPath pencil;
        pencil.moveTo(4, 20);
        pencil.lineTo(5, 15.5);
        pencil.lineTo(15.5, 5);
        pencil.lineTo(19, 8.5);
        pencil.lineTo(8.5, 19);
        pencil.closeSubpath();
        p.drawPath(pencil);
        p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
        break;
    }
    case Icon::ArrowUp:
        p.drawLine(QPointF(12, 20), QPointF(12, 4.5));
        p.drawLine(QPointF(6, 10.5), QPointF(12, 4.5));
        p.drawLine(QPointF(18, 10.5), QPointF(12, 4.5));
        break;
    case Icon::ArrowDown:
        p.drawLine(QPointF(12, 4), QPointF(12, 19.5));
        p.drawLine(QPointF(6, 13.5), QPointF(12, 19.5));
        p.drawLine(QPointF(18, 13.5), QPointF(12, 19.5));
        break;
    case Icon::Warning: {
        QPainterPath triangle;
        triangle.moveTo(12, 3.5);
        triangle.lineTo(21.5, 20);
        triangle.lineTo(2.5, 20);
        triangle.closeSubpath();
        p.drawPath(triangle);
        p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
        p.drawPoint(QPointF(12, 17));
        break;
    }
    case Icon::Tune:
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        p.drawLine(QPointF(4, 17), QPointF(20, 17));
        // The knobs come after the lines and are filled, so they cover the line beneath them. With
        // the outline, each has a radius of 2.8 units.
        p.setBrush(color);
        p.drawEllipse(QPointF(8, 7), 1.8, 1.8);
        p.drawEllipse(QPointF(16, 12), 1.8, 1.8);
        p.drawEllipse(QPointF(10, 17), 1.8, 1.8);
        break;
    case Icon::Mail:
        p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 1.5, 1.5);
        p.drawPolyline(QPolygonF({QPointF(3.5, 6.5), QPointF(12, 13), QPointF(20.5, 6.5)}));
        break;
    case Icon::Chat: {
        QPainterPath path;
        path.addEllipse(QPointF(12.5, 11.5), 8.5, 8.5);
        p.drawPath(path);
        p.drawPolyline(QPolygonF({QPointF(6.5, 17.5), QPointF(4, 21), QPointF(8.5, 19.5)}));
        p.drawLine(QPointF(9.5, 9), QPointF(11, 12.5));
        p.drawLine(QPointF(11, 12.5), QPointF(15.5, 14.5));
        break;
    }
    case Icon::Coin:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawEllipse(QPointF(12, 12), 5.5, 5.5);
        p.drawLine(QPointF(12, 9), QPointF(12, 15));
        break;
    case Icon::Description: {
        QPainterPath path;
        path.moveTo(6, 3);
        path.lineTo(14, 3);
        path.lineTo(19, 8);
        path.lineTo(19, 21);
        path.lineTo(6, 21);
        path.closeSubpath();
        p.drawPath(path);
        // The fold joins both ends of the slanted edge through (14, 8), making the cut corner look
        // turned over.
        p.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(14, 8), QPointF(19, 8)}));
        p.drawLine(QPointF(9, 13), QPointF(16, 13));
        p.drawLine(QPointF(9, 17), QPointF(16, 17));
        break;
    }
    case Icon::Cancel:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
        p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
        break;
    case Icon::Dollar: {
        p.drawLine(QPointF(12, 3), QPointF(12, 21));
        QPainterPath s;
        s.moveTo(16.5, 7.5);
        // The three curves meet at (8, 9) and (16.5, 15). The control points on both sides of each
        // joint share its x, so the line passes through vertically; shifting just one of them
        // makes a kink.
        s.cubicTo(15.5, 5.5, 8, 5, 8, 9);
        s.cubicTo(8, 12.5, 16.5, 11, 16.5, 15);
        s.cubicTo(16.5, 19, 8.5, 18.5, 7.5, 16.5);
        p.drawPath(s);
        break;
    }
    case Icon::Bin:
        p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        p.drawLine(QPointF(9.5, 6.5), QPointF(10, 3.5));
        p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
        p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6.5));
        p.drawRoundedRect(QRectF(6, 6.5, 12, 14), 1.5, 1.5);
        p.drawLine(QPointF(10, 10), QPointF(10, 17));
        p.drawLine(QPointF(14, 10), QPointF(14, 17));
        break;
    case Icon::Swap:
        p.drawLine(QPointF(4, 8), QPointF(19, 8));
        p.drawLine(QPointF(15.5, 4.5), QPointF(19, 8));
        p.drawLine(QPointF(15.5, 11.5), QPointF(19, 8));
        p.drawLine(QPointF(5, 16), QPointF(20, 16));
        p.drawLine(QPointF(8.5, 12.5), QPointF(5, 16));
        p.drawLine(QPointF(8.5, 19.5), QPointF(5, 16));
        break;
    case Icon::Computer:
        p.drawRoundedRect(QRectF(3, 4, 18, 12), 1.5, 1.5);
        p.drawLine(QPointF(12, 16), QPointF(12, 19.5));
        p.drawLine(QPointF(8, 20), QPointF(16, 20));
        break;
    // Outlined, so they read in white on a coloured button as well.
    case Icon::MinusCircle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        break;
    case Icon::CheckCircleOutline:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(8, 12.5), QPointF(10.8, 15.2));
        p.drawLine(QPointF(10.8, 15.2), QPointF(16, 9.5));
        break;
    case Icon::Wallet:
        p.drawRoundedRect(QRectF(3, 6, 18, 14), 2.5, 2.5);
        p.drawLine(QPointF(5, 6), QPointF(16, 3.5));
        p.drawRoundedRect(QRectF(14, 11, 7, 4), 1.5, 1.5);
        break;
    case Icon::CreditCard:
    case Icon::CreditCardOutline:
        p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2, 2);
        // The filled variant has a stripe from y = 8.5 to 12. fillRect takes the colour directly,
        // so the empty brush doesn't matter and no outline is added.
        if (icon == Icon::CreditCard)
            p.fillRect(QRectF(2.5, 8.5, 19, 3.5), color);
        else
            p.drawLine(QPointF(2.5, 10), QPointF(21.5, 10));
        p.drawLine(QPointF(6, 15.5), QPointF(10, 15.5));
        break;
    case Icon::QrCode:
        for (const QPointF& corner : {QPointF(3.5, 3.5), QPointF(14, 3.5), QPointF(3.5, 14)})
            p.drawRect(QRectF(corner, QSizeF(6.5, 6.5)));
        // Without a pen the filled squares keep their exact size; the outline would grow 2.5 units
        // to 4.5 and close the gaps.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The offset of 2 centres the inner square, (6.5 - 2.5) / 2, and leaves 1 unit clear
        // inside the frame's stroke. The list of corners must match the one above.
        for (const QPointF& corner : {QPointF(3.5, 3.5), QPointF(14, 3.5), QPointF(3.5, 14)})
            p.drawRect(QRectF(corner + QPointF(2, 2), QSizeF(2.5, 2.5)));
        for (const QPointF& dot :
            {QPointF(13.5, 13.5), QPointF(18, 13.5), QPointF(15.75, 16), QPointF(13.5, 18.5), QPointF(18, 18.5)})
            p.drawRect(QRectF(dot, QSizeF(2.5, 2.5)));
        break;
    case Icon::GiftCard:
        p.drawRoundedRect(QRectF(2.5, 7, 19, 13), 2, 2);
        p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
        p.drawLine(QPointF(9, 7), QPointF(9, 20));
        p.drawArc(QRectF(5, 3, 4, 4), 0, 270 * 16);
        // The loops mirror each other: the first runs from (9, 5) round to its bottom, this one
        // from its bottom round to (9, 5). They meet above the ribbon and rest on the card's top
        // edge at y = 7.
        p.drawArc(QRectF(9, 3, 4, 4), -90 * 16, 270 * 16);
        break;
    case Icon::Trash:
        p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        p.drawLine(QPointF(9.5, 6.5), QPointF(10, 3.5));
        p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
        p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6.5));
        p.drawLine(QPointF(6, 6.5), QPointF(7, 20.5));
        p.drawLine(QPointF(7, 20.5), QPointF(17, 20.5));
        p.drawLine(QPointF(17, 20.5), QPointF(18, 6.5));
        p.drawLine(QPointF(10, 10), QPointF(10, 17));
        p.drawLine(QPointF(14, 10), QPointF(14, 17));
        break;
    case Icon::Search:
        p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
        // The handle begins just outside the lens, whose rim is at about (14.7, 14.7) on this
        // diagonal; the round cap closes the difference.
        p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
        break;
    case Icon::Reply: {
        QPainterPath back;
        back.moveTo(20, 19);
        back.cubicTo(20, 12.5, 16, 9.5, 10, 9.5);
        back.lineTo(4, 9.5);
        p.drawPath(back);
        p.drawLine(QPointF(4, 9.5), QPointF(9, 4.5));
        p.drawLine(QPointF(4, 9.5), QPointF(9, 14.5));
        break;
    }
    case Icon::Help: {
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        QPainterPath mark;
        mark.moveTo(9.2, 9.4);
        mark.cubicTo(9.2, 5.8, 14.8, 5.8, 14.8, 9.4);
        mark.cubicTo(14.8, 11.6, 12, 11.8, 12, 14.2);
        p.drawPath(mark);
        p.drawPoint(QPointF(12, 17.3));
        break;
    }
    case Icon::Remove:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    }
}

} // namespace

// A rectangle that isn't square stretches the drawing and its strokes: 48 x 24 scales x by 2 and y
// by 1. The painter must be active, and its state is handed back as it was.
void AppIcons::paint(QPainter& painter, const QRectF& rect, Icon icon, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The move must precede the scaling, since Qt applies the later call to the points first. For
    // a 48 px square at (100, 50), the grid centre becomes (24, 24) and then (124, 74); swapped,
    // the offset would be doubled as well.
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    draw(painter, icon, color);
    painter.restore();
}

// The size is in logical pixels: 20 at a ratio of 1.5 gives an image 30 pixels wide that still
// lays out as 20.
QPixmap AppIcons::pixmap(Icon icon, const QColor& color, int size, qreal devicePixelRatio)
{
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    // Must be set before the painter opens, so that the painter works in logical units and a
    // rectangle of the plain size fills the whole image.
    pm.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined content, and the strokes leave much of it untouched.
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    paint(painter, QRectF(0, 0, size, size), icon, color);
    return pm;
}

namespace {

// Nothing is drawn until the icon is shown, and then only at the pixel size asked for.
class PaintedIconEngine final : public QIconEngine {
public:
    PaintedIconEngine(Icon icon, const QColor& color, int size)
        : m_icon(icon)
        , m_color(color)
        , m_size(size)
    {
    }

    // Draws the vectors at the rectangle's own size and bypasses the cached pixmap.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        AppIcons::paint(*painter, QRectF(rect), m_icon, m_color);
    }

    // QIcon asks in device pixels and sets the pixel ratio itself; a box that is not square gets the
    // largest square that fits, as QIcon allows a pixmap smaller than asked.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // A request for 32 x 20 gives a 20 x 20 pixmap. A zero or negative side gives a null
        // pixmap, as there would be nothing to paint on.
        const int side = qMin(size.width(), size.height());
        if (side <= 0)
            return QPixmap();
        // The cache holds one size. Icon and colour don't change after construction, so the side
        // alone decides whether it fits; the null pixmap at the start has width 0 and misses.
        // Alternating between two sizes renders anew each time.
        if (m_cached.width() != side)
            m_cached = AppIcons::pixmap(m_icon, m_color, side, 1.0);
        return m_cached;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // The preferred size is an upper limit here: with 24, a 48 x 32 box reports 24 and a 20 x
        // 32 box reports 20. pixmap() has no such limit and can render larger.
        const int side = qMin(qMin(size.width(), size.height()), m_size);
        return QSize(side, side);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(m_size, m_size)}; }
    // Names the kind of engine, not the picture: icons of different shape or colour return the
    // same key.
    QString key() const override { return QStringLiteral("AppIcons"); }
    // The copy takes the cached pixmap along, which Qt shares until one side changes it. The
    // caller owns the new engine.
    QIconEngine* clone() const override { return new PaintedIconEngine(*this); }

private:
    Icon m_icon;
    QColor m_color;
    int m_size;
    // Null until the first valid pixmap request, then the latest rendering, always square and at
    // ratio 1.
    QPixmap m_cached;
};

} // namespace

QIcon AppIcons::icon(Icon icon, const QColor& color, int size)
{
    // QIcon takes ownership of the engine, so nothing here deletes it.
    return QIcon(new PaintedIconEngine(icon, color, size));
}

QLabel* AppIcons::label(Icon icon, const QColor& color, int size, QWidget* parent)
{
    // With a null parent the caller has to place or delete the label.
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap(icon, color, size));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(size, size);
    // Clicks pass through to the widget beneath, so an icon laid on a clickable widget doesn't
    // block it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
