#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

// Outline icons of the counter's dialogs that the app-wide set lacks, drawn on the same 24 x 24 grid.
namespace DialogIcons {
enum class Icon {
    Search,
    SearchOff, // a crossed-out magnifier: no service found
    PersonSearch, // no professional found
    Leaf, // services
    Layers, // combos
    Inbox, // an empty list of items
    Percent,
    Plus,
    Minus,
    PersonOff, // no customer found
    PersonAdd,
    PersonRemove,
    Badge, // a tax id
    Phone,
    Mail,
    Login, // an arrow into a door
    Storefront, // a courtesy paid by the business
    GiftCard, // a courtesy paid with the customer's designs
};

void paint(QPainter& painter, const QRectF& rect, Icon icon, const QColor& color);
QPixmap pixmap(Icon icon, const QColor& color, int size, qreal devicePixelRatio = 2.0);
QIcon icon(Icon icon, const QColor& color, int size = 24);
} // namespace DialogIcons
