/*
 * Draws a rounded card with a gradient header and keeps its size tied to the widget it lies in.
 * setSizeLimits stores the limits and applySizeLimits turns them into pixels, again when the card
 * is shown and when its parent is resized, which eventFilter notices. The same filter watches the
 * widget given to keepOffCorners, whose mask maskGround works out from the card's rounded shape.
 * paintEvent and that mask share one radius, so the two must change together.
 */
#include "app/widgets/brand_card.h"

#include "app/widgets/app_icons.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int brandCardRadius = 20;
// What the dialog layer keeps free around its content.
constexpr int brandWindowMargin = 24;

// The pixels of a rounded rectangle that its arcs cover whole: a pixel is in where its corner towards the arc is
// within the radius. Pixels on the arc itself are left out, to be safe with the painted arc's approximation.
QRegion wholeCoverage(const QSize& size, int radius)
{
    QRegion region(QRect(QPoint(0, 0), size));
    const int w = size.width();
    const int h = size.height();
    for (int y = 0; y < radius && y < h; ++y) {
        const double dy = radius - y;
        const double reach = std::sqrt(std::max(0.0, double(radius) * radius - dy * dy));
        // At radius 20, row 8 has dy 12 and reach 16, so the arc crosses at x = 4 exactly and
        // pixels 0 to 4 are cut, five in all. The tiny addend keeps a root that comes out a hair
        // off from flooring to 3. The top row loses 21 pixels at each end, row 19 just one.
        const int cut = int(std::floor(radius - reach + 1e-9)) + 1;
        region -= QRect(0, y, cut, 1);
        region -= QRect(w - cut, y, cut, 1);
        region -= QRect(0, h - 1 - y, cut, 1);
        region -= QRect(w - cut, h - 1 - y, cut, 1);
    }
    return region;
}
} // namespace

BrandCard::BrandCard(const QIcon& icon, const QString& title, QWidget* parent)
    : QFrame(parent)
    , m_header(new QWidget(this))
    , m_title(new QLabel(title, m_header))
    , m_subtitle(new QLabel(m_header))
    , m_close(new QToolButton(m_header))
    , m_body(new QVBoxLayout)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header->setObjectName(QStringLiteral("cardHeader"));
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(20, 16, 12, 16);
    header->setSpacing(12);
    auto* iconLabel = new QLabel(m_header);
    iconLabel->setPixmap(icon.pixmap(26, 26));
    iconLabel->setFixedSize(26, 26);
    header->addWidget(iconLabel, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setObjectName(QStringLiteral("cardTitleLabel"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(18);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(Theme::rule({}, {.text = Qt::white}));
    texts->addWidget(m_title);
    m_subtitle->setObjectName(QStringLiteral("cardSubtitleLabel"));
    m_subtitle->setTextFormat(Qt::PlainText);
    QFont subtitleFont = m_subtitle->font();
    subtitleFont.setPixelSize(13);
    m_subtitle->setFont(subtitleFont);
    // Hidden from the start so that the title stands alone; setting a text does not show the
    // label, so whoever sets one shows it too.
    m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::whiteAlpha190)));
    m_subtitle->hide();
    texts->addWidget(m_subtitle);
    header->addLayout(texts, 1);

    m_close->setObjectName(QStringLiteral("cardCloseButton"));
    m_close->setToolTip(QStringLiteral("Fechar"));
    m_close->setIcon(AppIcons::icon(AppIcons::Icon::Close, Qt::white, 22));
    m_close->setIconSize(QSize(22, 22));
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(Theme::rule(QStringLiteral("QToolButton"),
                               {.borderless = true, .radius = Theme::Radius::sheet, .padding = QStringLiteral("4px")})
        + Theme::rule(QStringLiteral("QToolButton:hover"), {.background = Theme::whiteAlpha40}));
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    // The lambda drops the signal's bool, which would otherwise arrive in closeCard as the card's
    // result.
    connect(m_close, &QToolButton::clicked, this, [this] { closeCard(); });
    layout->addWidget(m_header);

    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    // The stretch gives spare height to the body, so the header keeps its own. The layout takes
    // over m_body here, which was created without a parent.
    layout->addLayout(m_body, 1);
}

void BrandCard::setSizeLimits(int maxWidth, double heightShare, HeightShare rule)
{
    m_maxWidth = maxWidth;
    m_heightShare = heightShare;
    m_heightRule = rule;
    applySizeLimits();
}

void BrandCard::closeCard(const QVariant& result) { OverlayLayer::closeContaining(this, result); }

void BrandCard::keepOffCorners(QWidget* ground)
{
    if (m_ground)
        m_ground->removeEventFilter(this);
    m_ground = ground;
    // The ground must exist and lie inside the card, as maskGround maps its position up to the
    // card.
    ground->installEventFilter(this);
    maskGround();
}

void BrandCard::maskGround()
{
    if (!m_ground)
        return;
    const QRect at(m_ground->mapTo(this, QPoint(0, 0)), m_ground->size());
    // The card's covered pixels are cut down to the ground's area, then moved into the ground's
    // own coordinates, which a widget mask is given in.
    const QRegion inside = (wholeCoverage(size(), brandCardRadius) & at).translated(-at.topLeft());
    // A ground clear of all the corners needs no mask. Both branches compare first, so an
    // unchanged mask is not set again on each resize or move.
    if (inside == QRegion(m_ground->rect())) {
        if (!m_ground->mask().isEmpty())
            m_ground->clearMask();
    } else if (inside != m_ground->mask()) {
        m_ground->setMask(inside);
    }
}

void BrandCard::applySizeLimits()
{
    const QWidget* area = parentWidget();
    // Before the card has a parent there is nothing to measure; the stored limits wait for
    // showEvent. A maximum width of 0 means that none were set.
    if (!area || m_maxWidth <= 0)
        return;
    // With a maximum of 560, a parent 400 wide gives 352 and one 1000 wide gives 560. The check
    // above keeps the upper bound from falling below the lower one, as clamp requires.
    const int width = std::clamp(area->width() - 2 * brandWindowMargin, 0, m_maxWidth);
    setFixedWidth(width);
    if (m_heightShare <= 0.0)
        return;
    // The smaller of share and margin wins: at a share of 0.9, a parent 600 high gives 540, but
    // one 400 high gives 352 instead of 360.
    const int height
        = std::clamp(area->height() - 2 * brandWindowMargin, 0, int(std::floor(area->height() * m_heightShare)));
    if (m_heightRule == HeightShare::Fixed) {
        setFixedHeight(height);
    } else {
        // Scrolls rather than leave the window.
        setMaximumHeight(height);
        updateGeometry();
    }
}

void BrandCard::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // The layer holding the card is the window's size; follow it.
    if (QWidget* area = parentWidget(); area && area != m_watched) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = area;
        area->installEventFilter(this);
    }
    applySizeLimits();
}

void BrandCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The corners move with the card's size, so the mask can change even when the ground stays as
    // it was.
    maskGround();
}

bool BrandCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && event->type() == QEvent::Resize)
        applySizeLimits();
    if (watched == m_ground
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show))
        maskGround();
    return QFrame::eventFilter(watched, event);
}

void BrandCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), brandCardRadius, brandCardRadius);
    painter.fillPath(card, Theme::surface);
    // The clip rounds the header's top corners, since the gradient below is filled as a plain
    // rectangle.
    painter.setClipPath(card);
    const QRectF headerRect(0, 0, width(), m_header->height());
    painter.fillRect(headerRect, Theme::brandGradient(headerRect));
}
