/*
 * Draws a placeholder card with eight grey rows and a light band sweeping across them. An
 * endlessly looping animation supplies a position from 0 to 1, and each new value requests a
 * repaint that reads it back. It runs only while the widget is visible, so a hidden page causes no
 * repaints.
 */
#include "app/views/sales/sales_table_shimmer.h"

#include "app/views/sales/sales_table.h"
#include "platform/ui/theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

SalesTableShimmer::SalesTableShimmer(QWidget* parent)
    : QFrame(parent)
    , m_sheen(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("salesTableShimmer"));
    m_sheen->setStartValue(0.0);
    m_sheen->setEndValue(1.0);
    m_sheen->setDuration(1200);
    m_sheen->setLoopCount(-1);
    connect(m_sheen, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void SalesTableShimmer::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    m_sheen->start();
}

void SalesTableShimmer::hideEvent(QHideEvent* event)
{
    m_sheen->stop();
    QFrame::hideEvent(event);
}

void SalesTableShimmer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect card = rect().adjusted(1, 1, -1, -1);
    p.setPen(Theme::border);
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 12, 12);
    const double at = m_sheen->currentValue().toDouble();
    // The band is 0.6 of the card wide: on a 400 px card at 0.5 it runs from 80 to 320. Outside it
    // the gradient continues its end colour, so no edge shows.
    QLinearGradient sheen(card.left() + (at - 0.3) * card.width(), 0, card.left() + (at + 0.3) * card.width(), 0);
    sheen.setColorAt(0.0, Theme::border);
    sheen.setColorAt(0.5, Theme::coolGrey100);
    sheen.setColorAt(1.0, Theme::border);
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    const int left = card.left() + 16;
    const int width = card.width() - 32;
    for (int i = 0; i < 8; ++i) {
        const int y = card.top() + 16 + i * SalesTable::rowHeight + SalesTable::rowHeight / 2 - 6;
        p.drawRoundedRect(QRect(left, y - 4, 4, 20), 2, 2);
        p.drawRoundedRect(QRect(left + 16, y, 40, 12), 4, 4);
        // What the fixed bars and gaps leave is split 1:2:1. A width of 600 leaves 400, giving
        // steps of 100, 200 and 100, each bar 16 px shorter than its step.
        const int free = width - 16 - 40 - 16 - 80 - 48;
        int x = left + 16 + 40 + 16;
        for (int share : {1, 2, 1}) {
            const int w = free * share / 4;
            p.drawRoundedRect(QRect(x, y, w - 16, 12), 4, 4);
            x += w;
        }
        p.drawRoundedRect(QRect(left + width - 80, y, 64, 12), 4, 4);
    }
}
