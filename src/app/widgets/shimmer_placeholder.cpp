/*
 * Paints placeholder shapes and moves a band of light across them. A timer advances the phase and
 * asks for a repaint, and paintEvent() derives the position of the band from that phase. The timer
 * runs only between the show and hide events, so a hidden placeholder costs no repaints.
 */
#include "app/widgets/shimmer_placeholder.h"

#include "platform/ui/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int shimmerRowHeight = 72;
constexpr int shimmerCardSide = 150;
} // namespace

ShimmerPlaceholder::ShimmerPlaceholder(Shape shape, int count, QWidget* parent)
    : QWidget(parent)
    , m_shape(shape)
    , m_count(count)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("shimmerPlaceholder"));
    m_timer->setInterval(40);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // 40 steps of 0.025 at 40 ms each make one sweep last about 1.6 seconds.
        m_phase += 0.025;
        if (m_phase > 1.0)
            m_phase -= 1.0;
        update();
    });
}

void ShimmerPlaceholder::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void ShimmerPlaceholder::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void ShimmerPlaceholder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shapes;
    if (m_shape == Shape::Rows) {
        for (int i = 0; i < m_count; ++i) {
            const qreal top = 12 + i * shimmerRowHeight;
            shapes.addRoundedRect(QRectF(20, top, 48, 48), 8, 8);
            shapes.addRoundedRect(QRectF(84, top + 6, width() * 0.45, 14), 4, 4);
            shapes.addRoundedRect(QRectF(84, top + 28, width() * 0.25, 12), 4, 4);
        }
    } else {
        // At least one column, since a narrow widget would otherwise give 0 and the division below
        // would fail. A width of 520 gives 500 / 162 = 3 columns, so card 4 lands in column 1 of
        // the second row, at 182, 178.
        const int columns = std::max(1, (width() - 20) / (shimmerCardSide + 12));
        for (int i = 0; i < m_count; ++i) {
            const qreal left = 20 + (i % columns) * (shimmerCardSide + 12);
            const qreal top = 16 + (i / columns) * (shimmerCardSide + 12);
            shapes.addRoundedRect(QRectF(left, top, shimmerCardSide, shimmerCardSide), 14, 14);
        }
    }
    // One band of light sweeping left to right across all shapes.
    QLinearGradient sheen(QPointF(-width() + 2.0 * width() * m_phase, 0), QPointF(2.0 * width() * m_phase, 0));
    // The gradient spans -width to 0 at phase 0 and width to 2 * width at phase 1. It is outside
    // the widget at both ends, so the jump back to the start does not show.
    sheen.setColorAt(0.0, Theme::shareTrack);
    sheen.setColorAt(0.5, Theme::sectionSurface);
    sheen.setColorAt(1.0, Theme::shareTrack);
    painter.fillPath(shapes, Theme::shareTrack);
    // Keeps the sheen inside the shapes; the rectangle filled next covers the whole widget.
    painter.setClipPath(shapes);
    painter.fillRect(QRectF(rect()), sheen);
}
