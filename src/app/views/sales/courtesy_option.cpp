/*
 * Paints and handles one tappable option whose colours slide between grey and the brand colour.
 * m_tint is the single input for these colours: setLooksEnabled moves it, by animation or at once,
 * and paintEvent blends each colour from it. Measuring and painting share the same fonts, text
 * width and subtitle height, so the height given to the layout fits what is drawn. The look never
 * blocks input: mouse and keyboard call m_onTap in both states.
 */
#include "app/views/sales/courtesy_option.h"

#include "app/widgets/app_icons.h"
#include "platform/ui/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
constexpr int courtesyOptionHeight = 72;
constexpr int courtesyCircle = 42;
// Left margin, circle and gap: 14 + 42 + 14 = 70.
constexpr int courtesyTextLeft = 14 + courtesyCircle + 14;
constexpr int courtesyTextRightGap = 34 + 10; // the arrow and the gap before it
constexpr int courtesyTitleGap = 3;
constexpr int courtesyTextPadding = 12; // above and below the texts when they make the option taller

// An option 360 wide leaves 360 - 70 - 44 = 246 for the texts. The floor of 1 keeps the wrapping
// rectangle valid when the option is narrower than its fixed parts.
int courtesyTextWidth(int width) { return qMax(1, width - courtesyTextLeft - courtesyTextRightGap); }

// Mixes each channel in a straight line: from 0.2 to 0.8 at t = 0.25 gives 0.35. Alpha is mixed
// too, because the brand fills are translucent while t = 0 must give the first colour unchanged.
QColor courtesyBlend(const QColor& from, const QColor& to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
        float(from.greenF() + (to.greenF() - from.greenF()) * t), float(from.blueF() + (to.blueF() - from.blueF()) * t),
        float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

QColor courtesyBrand(int alpha)
{
    QColor c = Theme::primary;
    c.setAlpha(alpha);
    return c;
}
} // namespace

CourtesyOption::CourtesyOption(
    DialogIcons::Icon icon, const QString& title, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_title(title)
    , m_onTap(std::move(onTap))
    , m_animation(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(courtesyOptionHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
    m_animation->setDuration(150);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_tint = value.toDouble();
        update();
    });
}

// A new text may wrap to another number of lines, so the layout is told to ask for the height
// again. An unchanged text stops early, as the dialog sets it on each keystroke.
void CourtesyOption::setSubtitle(const QString& subtitle)
{
    if (subtitle == m_subtitle)
        return;
    m_subtitle = subtitle;
    setAccessibleDescription(subtitle);
    updateGeometry();
    update();
}

void CourtesyOption::setLooksEnabled(bool looksEnabled)
{
    if (looksEnabled == m_looksEnabled)
        return;
    m_looksEnabled = looksEnabled;
    m_animation->stop();
    // Nobody would see the change, so a hidden option jumps straight to its final colour.
    if (!isVisible()) {
        m_tint = looksEnabled ? 1.0 : 0.0;
        update();
        return;
    }
    // Starts from the current tint, not from the opposite end. Turned back at 0.4, the colour goes
    // on from 0.4 without a jump.
    m_animation->setStartValue(m_tint);
    m_animation->setEndValue(looksEnabled ? 1.0 : 0.0);
    m_animation->start();
}

QSize CourtesyOption::sizeHint() const { return QSize(360, heightForWidth(360)); }

QFont CourtesyOption::titleFont() const
{
    QFont titleFont = font();
    titleFont.setPixelSize(15);
    titleFont.setBold(true);
    return titleFont;
}

QFont CourtesyOption::subtitleFont() const
{
    QFont subtitleFont = font();
    subtitleFont.setPixelSize(13);
    return subtitleFont;
}

// The 10000 pixel height leaves the wrapping free to take as many lines as it needs; only the
// resulting height is used.
int CourtesyOption::subtitleHeight(int width) const
{
    if (m_subtitle.isEmpty())
        return 0;
    return QFontMetrics(subtitleFont())
        .boundingRect(QRect(0, 0, courtesyTextWidth(width), 10000), Qt::TextWordWrap, m_subtitle)
        .height();
}

// With an 18 pixel title and a 16 pixel subtitle the block is 18 + 3 + 16 = 37, and with padding
// 61, so the minimum of 72 holds. A subtitle of 48 pixels gives 69 + 24 = 93 and the option grows.
int CourtesyOption::heightForWidth(int width) const
{
    const int block = QFontMetrics(titleFont()).height() + courtesyTitleGap + subtitleHeight(width);
    return qMax(courtesyOptionHeight, block + 2 * courtesyTextPadding);
}

void CourtesyOption::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so that the outline isn't cut off at the widget's edge.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor fill = courtesyBlend(Theme::grey100, courtesyBrand(20), m_tint);
    const QColor border = courtesyBlend(Theme::grey300, Theme::primary, m_tint);
    const QColor ink = courtesyBlend(Theme::grey500, Theme::primary, m_tint);
    // Focus overrides the blended border, so a keyboard user can find the option even in its grey
    // look.
    p.setPen(QPen(hasFocus() ? Theme::primary : border, hasFocus() ? 2.0 : 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(card, 12, 12);

    const QRectF circle(14, (height() - courtesyCircle) / 2.0, courtesyCircle, courtesyCircle);
    p.setPen(Qt::NoPen);
    p.setBrush(courtesyBlend(Theme::grey300, courtesyBrand(38), m_tint));
    p.drawEllipse(circle);
    DialogIcons::paint(p, circle.adjusted(10, 10, -10, -10), m_icon, ink);

    const QRectF arrow(width() - 34, (height() - 20) / 2.0, 20, 20);
    AppIcons::paint(p, arrow, AppIcons::Icon::ChevronRight, ink);

    const qreal textLeft = courtesyTextLeft;
    const qreal textWidth = courtesyTextWidth(width());
    const QFont title = titleFont();
    const QFontMetricsF titleMetrics(title);
    const qreal subtitleTall = subtitleHeight(width());
    const qreal block = titleMetrics.height() + courtesyTitleGap + subtitleTall;
    // Centres title and subtitle as one block, the same block that heightForWidth measures. The
    // title is elided to one line and only the subtitle wraps, so no other height has to be
    // counted.
    const qreal top = (height() - block) / 2.0;
    p.setPen(ink);
    p.setFont(title);
    p.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(m_title, Qt::ElideRight, textWidth));
    p.setPen(courtesyBlend(Theme::grey500, courtesyBrand(200), m_tint));
    p.setFont(subtitleFont());
    p.drawText(QRectF(textLeft, top + titleMetrics.height() + courtesyTitleGap, textWidth, subtitleTall),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_subtitle);
}

void CourtesyOption::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

void CourtesyOption::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_onTap) {
        m_onTap();
        return;
    }
    // Keys not used here go to the base class, which ignores them and so lets the parent have
    // them.
    QWidget::keyPressEvent(event);
}
