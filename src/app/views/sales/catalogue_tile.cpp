/*
 * Draws one catalogue card: a shaded picture with the name over it, the price, and a label shown
 * as a badge or a chip. The picture comes from the network loader or the resources, and the
 * finished card is kept in m_face, which has to be dropped whenever something it shows changes. A
 * phase of 0 or more turns the tile into a loading placeholder, which bypasses that cached face
 * and ignores clicks. Otherwise a left click released inside the tile runs the action.
 */
#include "app/views/sales/catalogue_tile.h"

#include "platform/format.h"
#include "platform/ui/network_image.h"
#include "platform/ui/theme.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include <algorithm>

namespace {
constexpr int tileImageHeight = 82;

// An asset path such as "assets/images/a.jpg" is a relative URL, so it falls through to the
// resources.
bool tileIsNetwork(const QString& image)
{
    const QUrl url(image);
    return url.isValid() && !url.isRelative()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}
} // namespace

CatalogueTile::CatalogueTile(
    const QString& name, const QString& label, const QString& image, double price, Action action, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_label(label)
    , m_image(image)
    , m_price(price)
    , m_action(std::move(action))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    if (tileIsNetwork(image)) {
        // Read no larger than the widest tile's picture.
        const QSize shownAt = QSize(widthFor(1 << 16), tileImageHeight) * qApp->devicePixelRatio();
        NetworkImageLoader::instance().load(
            image, this,
            [this](const QPixmap& pixmap) {
                m_picture = pixmap;
                m_pictureFailed = pixmap.isNull();
                // Without the drop, update() would blit the face drawn before the picture arrived.
                m_face.drop();
                update();
            },
            shownAt);
    } else {
        // Assets live in the resources under the same path.
        m_picture = QPixmap(QStringLiteral(":/") + image);
        m_pictureFailed = m_picture.isNull();
    }
}

// A tenth of the window within 140 to 200: a window of 1600 gives 160, one of 1000 gives 140.
int CatalogueTile::widthFor(int windowWidth) { return std::clamp(windowWidth / 10, 140, 200); }

QString CatalogueTile::priceText() const { return Format::money(m_price); }

void CatalogueTile::setUnavailable(bool unavailable)
{
    if (m_unavailable == unavailable)
        return;
    m_unavailable = unavailable;
    m_face.drop();
    update();
}

// Setting a phase of 0 or more is what makes the tile a placeholder: paintEvent and
// mouseReleaseEvent both test its sign. The face stays valid, since placeholders are painted
// directly.
void CatalogueTile::setPlaceholderPhase(double phase)
{
    m_phase = phase;
    setCursor(Qt::ArrowCursor);
    update();
}

// The label's text picks its form: a "qtd." prefix in either case goes on the picture as a badge,
// other non-empty text goes under the price as a chip.
bool CatalogueTile::labelIsBadge() const { return m_label.toLower().startsWith(QLatin1String("qtd.")); }

bool CatalogueTile::labelIsChip() const { return !m_label.isEmpty() && !labelIsBadge(); }

// The width follows the window and not the tile's own size, so tiles in one window agree on it.
QSize CatalogueTile::sizeHint() const
{
    const QWidget* w = window();
    return QSize(widthFor(w ? w->width() : 1400), cardHeight);
}

void CatalogueTile::paintEvent(QPaintEvent*)
{
    if (m_phase >= 0.0) {
        QPainter p(this);
        paintPlaceholder(p);
        return;
    }
    // A repaint of the page blits the face, so the picture is not scaled again.
    m_face.paint(this, [this](QPainter& face) {
        // Must come first, because paintFace draws the lines stored here.
        layOutName();
        paintFace(face);
    });
}

QFont CatalogueTile::nameFont() const
{
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(13);
    return bold;
}

// Splits the name into at most two lines. The width has to equal that of the name box in
// paintFace: a tile 140 wide gives 139 after the half-pixel insets, less 16 of padding, so 123.
void CatalogueTile::layOutName()
{
    // Measured once per width and font: a name of thousands of characters would otherwise be measured again
    // on every face drawn.
    const int width = std::max(0, int(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5).width()) - 16);
    const QFont bold = nameFont();
    if (width == m_nameWidth && bold == m_nameFont)
        return;
    m_nameWidth = width;
    m_nameFont = bold;
    // An empty second line tells paintFace that the name fits on one.
    m_nameLines = {m_name, QString()};
    const QFontMetrics fm(bold);
    // No character is narrower than a pixel, so a line never holds more than `width` of them.
    const qsizetype most = std::max(1, width);
    // One character beyond the limit is enough to find the break, so a very long name is not
    // measured whole.
    const QString head = m_name.left(most + 1);
    if (m_name.size() <= most && fm.horizontalAdvance(m_name) <= width)
        return;
    // Two lines at most: the first breaks at its last space that fits, the second is cut with an ellipsis.
    qsizetype fits = 0;
    qsizetype tooWide = head.size();
    if (fm.horizontalAdvance(head) <= width)
        fits = tooWide;
    // Bisection: the first `fits` characters fit and the first `tooWide` do not, until the two are
    // neighbours. With 30 characters of which 18 fit, it tries 15, 22, 18, 20 and 19, and ends at
    // 18.
    while (tooWide - fits > 1) {
        const qsizetype middle = (fits + tooWide) / 2;
        (fm.horizontalAdvance(head.left(middle)) <= width ? fits : tooWide) = middle;
    }
    qsizetype cut = fits;
    const qsizetype space = m_name.left(cut).lastIndexOf(QLatin1Char(' '));
    // With no space, or only a leading one, the word itself is broken, so the first line is not
    // left empty.
    if (space > 0)
        cut = space;
    const QString rest = m_name.mid(cut, 2 * most + 1).trimmed();
    QString second = fm.elidedText(rest, Qt::ElideRight, width);
    // Here the shortened rest fitted whole although the name goes on after it, so the ellipsis is
    // added by hand to show the cut.
    if (second == rest && m_name.size() > cut + 2 * most + 1)
        second = fm.elidedText(rest + QChar(0x2026), Qt::ElideRight, width);
    m_nameLines = {m_name.left(cut), second};
}

void CatalogueTile::paintPlaceholder(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(card, 10, 10);
    p.setClipPath(clip);
    // The sheen runs across the grey tile.
    p.fillRect(card, Theme::grey300);
    // The band is one card wide. It lies just left of the card at phase 0, covers it at 0.5 and
    // has left it on the right at 1, so the jump back to 0 happens out of sight.
    QLinearGradient sheen(
        card.left() + (m_phase * 2 - 1) * card.width(), 0, card.left() + (m_phase * 2) * card.width(), 0);
    sheen.setColorAt(0, Theme::whiteAlpha0);
    sheen.setColorAt(0.5, Theme::whiteAlpha150);
    sheen.setColorAt(1, Theme::whiteAlpha0);
    p.fillRect(card, sheen);
}

void CatalogueTile::paintFace(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    if (m_unavailable)
        p.setOpacity(0.5);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(card, 10, 10);
    p.setClipPath(clip);
    p.fillRect(card, Qt::white);

    const QRectF picture(card.left(), card.top(), card.width(), tileImageHeight);
    if (m_picture.isNull()) {
        p.fillRect(picture, Theme::grey300);
    } else {
        // Scaled to cover the area, then cropped around the centre: a square picture for an area
        // of 139 x 82 becomes 139 x 139, and 28 rows are skipped at the top.
        const QPixmap scaled
            = m_picture.scaled(picture.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect source((scaled.width() - int(picture.width())) / 2, (scaled.height() - int(picture.height())) / 2,
            int(picture.width()), int(picture.height()));
        p.drawPixmap(picture.toRect(), scaled, source);
    }
    QLinearGradient shade(picture.topLeft(), picture.bottomLeft());
    shade.setColorAt(0, Theme::blackAlpha77);
    shade.setColorAt(1, Theme::blackAlpha153);
    p.fillRect(picture, shade);

    const QFont bold = nameFont();
    p.setFont(bold);
    p.setPen(Qt::white);
    const QRectF nameBox = picture.adjusted(8, 6, -8, -6);
    const QFontMetrics fm(bold);
    const int width = int(nameBox.width());
    const QString& first = m_nameLines.first;
    const QString& second = m_nameLines.second;
    const qreal lineHeight = fm.height();
    // Lines are stacked up from the bottom of the box, so a single line sits where the second
    // would.
    if (second.isEmpty()) {
        p.drawText(QRectF(nameBox.left(), nameBox.bottom() - lineHeight, width, lineHeight), Qt::AlignLeft, first);
    } else {
        p.drawText(QRectF(nameBox.left(), nameBox.bottom() - 2 * lineHeight, width, lineHeight), Qt::AlignLeft, first);
        p.drawText(QRectF(nameBox.left(), nameBox.bottom() - lineHeight, width, lineHeight), Qt::AlignLeft, second);
    }

    QFont small = font();
    small.setPixelSize(11);
    small.setBold(true);
    if (labelIsBadge()) {
        p.setFont(small);
        const QFontMetrics sm(small);
        // The 18 is 12 of padding plus a margin of 6, which leaves the badge 6 short of the
        // picture's right edge.
        const QRectF badge(picture.right() - sm.horizontalAdvance(m_label) - 18, picture.top() + 6,
            sm.horizontalAdvance(m_label) + 12, sm.height() + 4);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::blackAlpha170);
        p.drawRoundedRect(badge, 8, 8);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, m_label);
    }

    QFont priceFont = font();
    priceFont.setBold(true);
    priceFont.setPixelSize(14);
    p.setFont(priceFont);
    p.setPen(Theme::grey900);
    const QRectF priceBox(card.left() + 8, picture.bottom() + 4, card.width() - 16, 20);
    p.drawText(priceBox, Qt::AlignLeft | Qt::AlignVCenter, priceText());

    if (labelIsChip()) {
        // The red colours depend on the label's wording, not on m_unavailable, which only fades
        // the card.
        const bool out = m_label.toLower().contains(QStringLiteral("indisponível"));
        p.setFont(small);
        const QFontMetrics sm(small);
        const QRectF chip(card.left() + 8, priceBox.bottom() + 2, sm.horizontalAdvance(m_label) + 12, sm.height() + 2);
        p.setPen(Qt::NoPen);
        p.setBrush(out ? Theme::red50 : Theme::grey800);
        p.drawRoundedRect(chip, 7, 7);
        p.setPen(out ? Theme::red800 : Qt::white);
        p.drawText(chip, Qt::AlignCenter, m_label);
    }
    // The outline straddles the card's edge, so the clip would cut off its outer half; restoring
    // the opacity keeps it at full strength on a faded card.
    p.setClipping(false);
    p.setOpacity(1.0);
    p.setPen(Theme::blackAlpha30);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card, 10, 10);
}

void CatalogueTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the tile lets the user back out of a click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (m_phase < 0.0 && m_action)
        m_action(1);
}
