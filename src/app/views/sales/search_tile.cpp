/*
 * Draws a white rounded card with a search icon and two centred lines of text, and runs the
 * constructor's callback when the left button is released over it. Painting goes through m_face,
 * which is handed paintFace as the routine that draws the content.
 */
#include "app/views/sales/search_tile.h"

#include "app/widgets/dialog_icons.h"
#include "platform/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>

SearchTile::SearchTile(std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("searchTile"));
    setCursor(Qt::PointingHandCursor);
}

QSize SearchTile::sizeHint() const
{
    const QWidget* w = window();
    // A tenth of the window's width by integer division: 1366 px gives 136.
    return QSize((w ? w->width() : 1400) / 10, 135);
}

void SearchTile::paintEvent(QPaintEvent*)
{
    m_face.paint(this, [this](QPainter& face) { paintFace(face); });
}

void SearchTile::paintFace(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px outline on pixel centres, so antialiasing does not smear
    // it over two pixels.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Theme::blackAlpha30);
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 10, 10);
    const QRectF icon(card.center().x() - 16, card.top() + 28, 32, 32);
    DialogIcons::paint(p, icon, DialogIcons::Icon::Search, Theme::primary);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(Theme::grey900);
    p.drawText(QRectF(card.left(), icon.bottom() + 8, card.width(), 20), Qt::AlignCenter, QStringLiteral("Pesquisar"));
    f.setBold(false);
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(Theme::grey600);
    p.drawText(QRectF(card.left(), icon.bottom() + 28, card.width(), 18), Qt::AlignCenter, QStringLiteral("Itens"));
}

void SearchTile::mouseReleaseEvent(QMouseEvent* event)
{
    // A release dragged off the tile does nothing, and an empty action is skipped because calling
    // it would throw.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
        m_action();
}
