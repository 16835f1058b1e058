/*
 * Draws a rounded track and, over its left part, a fill as wide as the share last given to
 * setShare(), in red when the limit is exceeded.
 */
#include "app/views/sales/discount_share_bar.h"

#include "platform/ui/theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

DiscountShareBar::DiscountShareBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("discountShareBar"));
    setFixedHeight(8);
}

void DiscountShareBar::setShare(double fraction, bool over)
{
    // The finite check comes first because std::clamp would let NaN through. 1.25 becomes 1, while
    // infinity becomes 0.
    m_share = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    m_over = over;
    update();
}

void DiscountShareBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::shareTrack);
    const QRectF track(rect());
    painter.drawRoundedRect(track, 4, 4);
    if (m_share > 0.0) {
        painter.setBrush(m_over ? Theme::red700 : Theme::primary);
        painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * m_share, track.height()), 4, 4);
    }
}
