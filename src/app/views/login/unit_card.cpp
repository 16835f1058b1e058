/*
 * Draws one selectable unit as a button card with a round avatar. One number, m_progress, drives
 * the look: setSelected() moves it between 0 and 1, applyProgress() turns it into the name's
 * colour and the shadow, and paintEvent() blends fill and border from it. The avatar paints the
 * unit's initial and repaints with the logo once it is loaded. The children let mouse events
 * through, so the card itself gets the click. A click does not select the card here; the owner has
 * to call setSelected().
 */
#include "app/views/login/unit_card.h"

#include "app/helpers/text_masks.h"
#include "app/helpers/unit_colors.h"
#include "app/views/login/unit_selection_dialog.h"
#include "app/widgets/app_icons.h"
#include "platform/ui/network_image.h"
#include "platform/ui/theme.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {
constexpr int cardWidth = 295;
constexpr int cardPadding = 14;
constexpr int avatarSize = 44;
constexpr int checkSize = 22;
// What is left for the texts between the avatar and the check mark.
constexpr int textWidth = cardWidth - 2 * cardPadding - avatarSize - 12 - checkSize - 8;

// Blends each channel, alpha included, in a straight line from a at t = 0 to b at t = 1. A red of
// 1.0 mixed towards 0.2 with t = 0.08 gives 1.0 - 0.8 * 0.08 = 0.936. t is not clamped, so callers
// must keep it between 0 and 1.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t),
        float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

// The text cut to at most `lines` lines of the width, the last one ending in an ellipsis when cut.
QString elidedLines(const QString& text, const QFont& font, int width, int lines)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList out;
    const QFontMetrics metrics(font);
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last permitted line takes the whole rest of the text, not just what the layout would
        // break off, so that elidedText() can see whether it fits. With two lines, the first is
        // broken at the width and the second holds the remainder, with an ellipsis if it is too
        // wide. simplified() turns line breaks in that remainder into spaces.
        if (out.size() == lines - 1) {
            out << metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        out << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    // Both ways out of the loop arrive here, so each beginLayout() gets its endLayout().
    layout.endLayout();
    return out.join(QLatin1Char('\n'));
}
} // namespace

UnitAvatar::UnitAvatar(const Unit& unit, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_initial(UnitChoice::initialOf(unit.name))
{
    setObjectName(QStringLiteral("unitAvatar"));
    setFixedSize(avatarSize, avatarSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (unit.logoUrl && !unit.logoUrl->isEmpty()) {
        // The initial stands until the logo arrives, and for good when it cannot be had.
        NetworkImageLoader::instance().load(*unit.logoUrl, this, [this](const QPixmap& logo) {
            // A null pixmap leaves m_logo untouched, and paintEvent() goes on drawing the initial.
            if (logo.isNull())
                return;
            m_logo = logo;
            update();
        });
    }
}

void UnitAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Half a pixel in on each side: the 1 px outline is centred on the edge of the circle, so on a
    // 44 px avatar the circle is 43 px wide and the stroke ends exactly at the widget's border.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(m_color, 0.12));
    painter.drawEllipse(circle);
    if (!m_logo.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.save();
        painter.setClipPath(clip);
        // Cover the circle: scale up to the shorter side, crop the rest around the centre.
        const QSizeF source = m_logo.deviceIndependentSize();
        // The larger of the two ratios makes the logo cover the circle. A logo of 200 x 100 gives
        // max(43 / 200, 43 / 100) = 0.43 and is drawn at 86 x 43, with 21.5 px cut off on the left
        // and on the right.
        const qreal scale = std::max(circle.width() / source.width(), circle.height() / source.height());
        const QSizeF drawn = source * scale;
        const QRectF target(circle.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
        // The target is in logical units, but the source rectangle is in the pixmap's real pixels.
        // Using the logical size here would show just a part of a high-density logo.
        painter.drawPixmap(target, m_logo, QRectF(QPointF(0, 0), m_logo.size()));
        painter.restore();
    } else {
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(18);
        painter.setFont(font);
        painter.setPen(m_color);
        painter.drawText(rect(), Qt::AlignCenter, m_initial);
    }
    // The outline comes last and outside the clip, so it lies over the edge of the logo.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withAlpha(m_color, 0.25), 1.0));
    painter.drawEllipse(circle);
}

UnitCard::UnitCard(const Unit& unit, QWidget* parent)
    : QAbstractButton(parent)
    , m_unit(unit)
    , m_color(UnitColors::card(unit.primaryColor))
    , m_name(new QLabel(this))
    , m_check(new QLabel(this))
    , m_animation(new QVariantAnimation(this))
    , m_shadow(new QGraphicsDropShadowEffect(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(cardWidth);
    // Cards of one row share its height.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    layout->setSpacing(12);
    layout->addWidget(new UnitAvatar(unit, m_color, this), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->setContentsMargins(0, 0, 0, 0);
    m_name->setObjectName(QStringLiteral("unitNameLabel"));
    m_name->setTextFormat(Qt::PlainText);
    QFont nameFont = m_name->font();
    nameFont.setBold(true);
    nameFont.setPixelSize(15);
    m_name->setFont(nameFont);
    const QString name = UnitChoice::displayName(unit.name);
    // The lines are broken here and joined by line feeds, so the label needs no word wrap. The
    // measuring font must be the one set on the label, or the breaks would not match what is
    // drawn.
    m_name->setText(elidedLines(name, nameFont, textWidth, 2));
    // Tooltips guess rich text on their own: the name goes in escaped.
    m_name->setToolTip(Qt::convertFromPlainText(name));
    m_name->setFixedWidth(textWidth);
    // A hidden label takes no room in the layout, so an empty name leaves no gap above the other
    // texts.
    m_name->setVisible(!name.isEmpty());
    texts->addWidget(m_name);

    const QString cnpj = TextMasks::formatFederalTaxId(unit.federalTaxId.value_or(QString()));
    if (!cnpj.isEmpty()) {
        auto* cnpjLabel = new QLabel(cnpj, this);
        cnpjLabel->setObjectName(QStringLiteral("unitCnpjLabel"));
        cnpjLabel->setTextFormat(Qt::PlainText);
        QFont font = cnpjLabel->font();
        font.setPixelSize(13);
        cnpjLabel->setFont(font);
        cnpjLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::grey600)));
        cnpjLabel->setFixedWidth(textWidth);
        texts->addWidget(cnpjLabel);
    }
    if (unit.stateName && !unit.stateName->isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        auto* pin = new QLabel(this);
        pin->setPixmap(AppIcons::pixmap(AppIcons::Icon::LocationPin, Theme::grey500, 13));
        pin->setFixedSize(13, 13);
        row->addWidget(pin);
        auto* state = new QLabel(*unit.stateName, this);
        state->setObjectName(QStringLiteral("unitStateLabel"));
        state->setTextFormat(Qt::PlainText);
        QFont font = state->font();
        font.setPixelSize(12);
        state->setFont(font);
        state->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::grey500)));
        row->addWidget(state, 1);
        texts->addLayout(row);
    }
    auto* textBox = new QWidget(this);
    // Setting the layout moves the labels, which were made as children of the card, under textBox.
    // Those of the nested state row move too.
    textBox->setLayout(texts);
    textBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(textBox, 1, Qt::AlignVCenter);

    m_check->setObjectName(QStringLiteral("unitCheckIcon"));
    m_check->setPixmap(AppIcons::pixmap(AppIcons::Icon::CheckCircle, m_color, checkSize));
    m_check->setFixedSize(checkSize, checkSize);
    m_check->setVisible(false);
    // Keeps its place while hidden, so a selection moves no text.
    QSizePolicy keep = m_check->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_check->setSizePolicy(keep);
    layout->addWidget(m_check, 0, Qt::AlignVCenter);

    // findChildren() searches the whole tree, so it also reaches the labels now under textBox. It
    // has to run after the last label is made; a label added later would not get the attribute.
    for (QLabel* label : findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_shadow->setBlurRadius(18);
    m_shadow->setOffset(0, 4);
    m_shadow->setEnabled(false);
    setGraphicsEffect(m_shadow);

    m_animation->setDuration(180);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { applyProgress(value.toDouble()); });
    // Puts name colour, shadow and m_progress in the neutral state before the card is first
    // painted.
    applyProgress(0.0);
}

// The height is at least that of the avatar with its padding, 44 + 2 * 14 = 72 px; more text makes
// the card taller. Without a layout the invalid QSize has a height of -1, and the minimum applies.
QSize UnitCard::sizeHint() const
{
    const QSize content = layout() ? layout()->sizeHint() : QSize();
    return QSize(cardWidth, std::max(avatarSize + 2 * cardPadding, content.height()));
}

void UnitCard::setSelected(bool selected, bool animate)
{
    // Asking for the present state does nothing once the card is at rest. During an animation the
    // call goes on, so that animate = false can still jump to the end.
    if (selected == m_selected && m_animation->state() != QAbstractAnimation::Running)
        return;
    m_selected = selected;
    m_check->setVisible(selected);
    // Must stop before the direct applyProgress() below: a running animation would overwrite the
    // value at its next step.
    m_animation->stop();
    if (!animate) {
        applyProgress(selected ? 1.0 : 0.0);
        return;
    }
    // Starts from where the card is now, not from 0 or 1. A card deselected at 0.6 fades from 0.6
    // to 0 without a jump.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    m_animation->start();
}

void UnitCard::applyProgress(double progress)
{
    m_progress = progress;
    m_name->setStyleSheet(QStringLiteral("color: %1;").arg(mix(Theme::grey900, m_color, progress).name()));
    m_shadow->setColor(withAlpha(m_color, 0.28 * progress));
    // The shadow's opacity grows with the progress, 0.14 at half way. Near zero the effect is
    // switched off, so a neutral card is not rendered through it.
    m_shadow->setEnabled(progress > 0.01);
    update();
}

void UnitCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = m_progress;
    const QColor fill = mix(Theme::unitCardFill, mix(Qt::white, m_color, 0.08), t);
    const QColor border = mix(Theme::cardBorder, m_color, t);
    const qreal borderWidth = 1.0 + 0.5 * t;
    // The pen is centred on the rectangle's edge, so the box is moved in by half its width: 0.5 px
    // when neutral, 0.75 px when selected with a 1.5 px border. The stroke then stays inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 14, 14);
    if (hasFocus()) {
        painter.setPen(QPen(withAlpha(m_color, 0.5), 1.0, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // Inset by 3 px with a radius of 14 - 3 = 11, so the focus line runs parallel to the
        // card's corners.
        painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), 11, 11);
    }
}
