#include "app/views/customer/customer_form_shimmer.h"

#include "app/views/customer/customer_form_look.h"
#include "platform/ui/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

CustomerFormShimmer::CustomerFormShimmer(QWidget* parent)
    : QWidget(parent)
    , m_sweep(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("customerFormShimmer"));
    m_sweep->setStartValue(-0.5);
    m_sweep->setEndValue(1.5);
    m_sweep->setDuration(1200);
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

QSize CustomerFormShimmer::sizeHint() const
{
    return QSize(CustomerFormLook::formMaxWidth, barCount * barHeight + (barCount - 1) * 16);
}

bool CustomerFormShimmer::isSweeping() const { return m_sweep->state() == QAbstractAnimation::Running; }

void CustomerFormShimmer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_sweep->start();
}

void CustomerFormShimmer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_sweep->stop();
}

void CustomerFormShimmer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double at = m_sweep->currentValue().toDouble();
    QLinearGradient band(QPointF(width() * (at - 0.3), 0), QPointF(width() * (at + 0.3), 0));
    band.setColorAt(0, Theme::border);
    band.setColorAt(0.5, Theme::coolGrey100);
    band.setColorAt(1, Theme::border);
    for (int i = 0; i < barCount; ++i) {
        const QRectF bar(0, i * (barHeight + 16), width(), barHeight);
        QPainterPath path;
        path.addRoundedRect(bar, 10, 10);
        p.fillPath(path, band);
    }
}
