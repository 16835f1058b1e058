/*
 * Draws a turning progress ring, both as a widget of its own and as a button's icon. Each runs an
 * endless animation from 0 to 360 degrees whose value changes only ask for a repaint; the angle is
 * read from the animation at painting time, and BusySpinner::paintRing draws the ring for both.
 * The widget turns while it is shown, the icon between setBusy(true) and setBusy(false).
 */
#include "platform/ui/busy_spinner.h"

#include <QAbstractButton>
#include <QIconEngine>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int spinnerTurnMs = 900;

void setUpTurn(QVariantAnimation* turn)
{
    // 0 and 360 degrees look the same, so starting over shows no jump; the loop count of -1
    // repeats until stop().
    turn->setStartValue(0.0);
    turn->setEndValue(360.0);
    turn->setDuration(spinnerTurnMs);
    turn->setLoopCount(-1);
}

// Paints the ring at the turn's current angle, at whatever size the button asks for its icon.
class RingIconEngine : public QIconEngine {
public:
    RingIconEngine(const QColor& color, QPointer<QVariantAnimation> turn)
        : m_color(color)
        , m_turn(std::move(turn))
    {
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        BusySpinner::paintRing(*painter, rect, m_color, m_turn ? m_turn->currentValue().toDouble() : 0.0);
    }
    // Qt's own leaves the pixmap's ground as it was allocated.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return picture;
    }
    QIconEngine* clone() const override { return new RingIconEngine(m_color, m_turn); }

private:
    QColor m_color;
    // A copy of the icon can outlive the animation; the pointer is then null and the ring is
    // painted at 0 degrees.
    QPointer<QVariantAnimation> m_turn;
};

} // namespace

BusySpinner::BusySpinner(const QColor& color, int diameter, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_diameter(diameter)
    , m_turn(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("busySpinner"));
    // Clicks go to whatever lies beneath the ring.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(diameter, diameter);
    setUpTurn(m_turn);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

bool BusySpinner::isSpinning() const { return m_turn->state() == QAbstractAnimation::Running; }

QSize BusySpinner::sizeHint() const { return QSize(m_diameter, m_diameter); }

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintRing(painter, rect(), m_color, m_turn->currentValue().toDouble());
}

void BusySpinner::paintRing(QPainter& painter, const QRectF& area, const QColor& color, qreal degrees)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A tenth of the shorter side, but at least 2: a side of 24 gives 2.4, a side of 16 gives 2.
    const qreal pen = std::max(2.0, std::min(area.width(), area.height()) / 10.0);
    // The pen straddles the outline, so the ring moves in by half its width, plus one for the
    // smoothed edge; at 24 that is 2.2 on each side.
    const QRectF ring = area.adjusted(pen / 2 + 1, pen / 2 + 1, -pen / 2 - 1, -pen / 2 - 1);
    QColor track = color;
    track.setAlphaF(0.2 * color.alphaF());
    // Scaled by the colour's own alpha, so the track stays fainter than the arc for a translucent
    // colour too.
    painter.setPen(QPen(track, pen));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The arc starts
    // at twelve and the negated angle turns it clockwise: at 90 degrees the start is -1440 + 1440
    // = 0, three o'clock, and the negative span runs 100 degrees on from there.
    const int start = int(-degrees * 16) + 90 * 16;
    painter.drawArc(ring, start, -100 * 16);
    painter.restore();
}

void BusySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void BusySpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden ring needs no ticks; the next showEvent() starts the turn again.
    m_turn->stop();
}

BusyIcon::BusyIcon(QAbstractButton* button, QIcon idle, const QColor& ringColor)
    : QObject(button)
    , m_button(button)
    , m_idle(std::move(idle))
    , m_turn(new QVariantAnimation(this))
{
    setUpTurn(m_turn);
    m_ring = QIcon(new RingIconEngine(ringColor, m_turn));
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this] {
        // The icon object stays the same while turning; repainting the button draws it again at
        // the new angle.
        if (m_button)
            m_button->update();
    });
    button->setIcon(m_idle);
}

void BusyIcon::setBusy(bool busy)
{
    // Calls do not nest: after several setBusy(true), one setBusy(false) brings the idle icon
    // back.
    if (busy == m_busy || !m_button)
        return;
    m_busy = busy;
    m_button->setIcon(busy ? m_ring : m_idle);
    if (busy)
        m_turn->start();
    else
        m_turn->stop();
}
