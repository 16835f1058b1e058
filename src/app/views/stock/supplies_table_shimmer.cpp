/*
 * Paints grey bars under a light band that a looping animation moves from left to right. Every
 * animation step asks for a repaint, and the animation runs only while the widget is shown, so a
 * hidden placeholder costs no repaints.
 */
#include "app/views/stock/supplies_table_shimmer.h"

#include "platform/ui/theme.h"

#include <QPainter>
#include <QVariantAnimation>

SuppliesTableShimmer::SuppliesTableShimmer(QWidget* parent)
    : QFrame(parent)
    , m_sheen(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("materialsTableShimmer"));
    m_sheen->setStartValue(0.0);
    m_sheen->setEndValue(1.0);
    m_sheen->setDuration(1200);
    m_sheen->setLoopCount(-1);
    connect(m_sheen, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void SuppliesTableShimmer::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    m_sheen->start();
}

void SuppliesTableShimmer::hideEvent(QHideEvent* event)
{
    m_sheen->stop();
    QFrame::hideEvent(event);
}

void SuppliesTableShimmer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    // The band spans 0.6 of the width around the current position. At 400 px wide it runs from
    // -120 to 120 at the start and from 280 to 520 at the end.
    const double at = m_sheen->currentValue().toDouble();
    QLinearGradient sheen((at - 0.3) * width(), 0, (at + 0.3) * width(), 0);
    sheen.setColorAt(0.0, Theme::grey300); // grey 300
    sheen.setColorAt(0.5, Theme::grey100); // grey 100
    sheen.setColorAt(1.0, Theme::grey300);
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    // Three gaps of 16 px separate the four bars: a width of 448 gives bars of 100 at x = 0, 116,
    // 232 and 348.
    const int bar = (width() - 3 * 16) / 4;
    for (int row = 0; row < 10; ++row) {
        const int y = 8 + row * (18 + 8);
        for (int column = 0; column < 4; ++column)
            p.drawRoundedRect(QRect(column * (bar + 16), y, bar, 18), 4, 4);
    }
}
