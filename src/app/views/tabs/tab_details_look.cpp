/*
 * Builds the styled pieces of the tab details dialog: an eliding label, section captions, buttons,
 * chips, and the words and colours of the status badge. The builders keep no state and connect no
 * signals: each makes a new widget under the given parent and hands it back for the caller to wire
 * and fill. The greyed look of disabled text and round buttons sits in their style sheets, so
 * callers just enable or disable them. Widgets are found later by the object names passed in.
 */
#include "app/views/tabs/tab_details_look.h"

#include "app/views/tabs/tab_card_look.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_error.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TabDetailsElidedLabel::TabDetailsElidedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    // paintEvent draws the raw string, so plain format keeps QLabel's own size hint from reading a
    // name with tags in it as rich text.
    setTextFormat(Qt::PlainText);
    // The text's width is ignored by the layout, so a long name takes the space left over instead
    // of widening its row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(20);
}

void TabDetailsElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // QLabel's own painting is replaced, so the colour and font that a style sheet gave the label
    // have to be picked up here.
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    const QRect area = contentsRect();
    // The cut is worked out at each paint from the current width, so a resize needs no handling of
    // its own.
    painter.drawText(
        area, int(alignment()) | Qt::TextSingleLine, fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

// Vertical centring is added here; callers pass just the horizontal part, which should match the
// alignment of the cells below.
TextStyle::Style tabDetailsColumnCaptionStyle(int width, Qt::Alignment alignment)
{
    return {.pixelSize = 12,
        .weight = QFont::Bold,
        .colour = Theme::textMuted,
        .alignment = alignment | Qt::AlignVCenter,
        .fixedWidth = width};
}

QWidget* tabDetailsSectionCaption(const QString& text, QWidget* parent, QWidget* trailing)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 2);
    layout->setSpacing(10);
    QLabel* caption = TextStyle::label(text, {}, row);
    caption->setStyleSheet(
        QStringLiteral("color: %1; font-size: 14px; font-weight: bold;").arg(Theme::css(Theme::coolGrey800)));
    layout->addWidget(caption);
    auto* rule = new QFrame(row);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::border)));
    // The line takes all the stretch, which pushes a trailing widget to the right edge.
    layout->addWidget(rule, 1, Qt::AlignVCenter);
    if (trailing)
        layout->addWidget(trailing);
    return row;
}

QPushButton* tabDetailsButton(
    const QString& text, const QString& name, const QColor& colour, bool filled, const QIcon& icon, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    if (!icon.isNull())
        button->setIcon(icon);
    const QString disabled = Theme::css(Theme::grey400);
    // The disabled rule follows the base rule: a filled button greys its background, an outlined
    // one its text and border.
    button->setStyleSheet(filled ? Theme::filledButton(QStringLiteral("QPushButton"), colour, Theme::Radius::field,
                                       QStringLiteral("9px 18px"))
                + QStringLiteral("QPushButton:disabled { background: %1; }").arg(disabled)
                                 : Theme::outlinedButton(QStringLiteral("QPushButton"), colour, Theme::Radius::field,
                                       QStringLiteral("8px 16px"), QStringLiteral("bold"))
                + QStringLiteral("QPushButton:disabled { color: %1; border-color: %1; }").arg(disabled));
    return button;
}

QToolButton* tabDetailsRoundButton(DialogIcons::Icon icon, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(DialogIcons::icon(icon, Qt::white, 14));
    button->setIconSize(QSize(14, 14));
    const int side = 26;
    button->setFixedSize(side, side);
    button->setCursor(Qt::PointingHandCursor);
    // A radius of half the side, 13 for 26 pixels, makes the square button a circle.
    button->setStyleSheet(Theme::rule(QStringLiteral("QToolButton"),
                              {.background = Theme::primary, .borderless = true, .radius = side / 2})
        + QStringLiteral("QToolButton:disabled { background: %1; }").arg(Theme::css(Theme::grey400)));
    return button;
}

// Both out-pointers must be valid, as they are written without a check. The labels they receive
// belong to the chip and live as long as it does; the value starts empty.
QPushButton* tabDetailsChip(
    AppIcons::Icon icon, const QString& caption, const QString& name, QLabel** value, QLabel** arrow, QWidget* parent)
{
    auto* chip = new QPushButton(parent);
    chip->setObjectName(name);
    chip->setFlat(true);
    chip->setMinimumHeight(58);
    auto* layout = new QHBoxLayout(chip);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(10);
    QLabel* picture = AppIcons::label(icon, Theme::primary, 22, chip);
    layout->addWidget(picture);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel* small = TextStyle::label(caption, {}, chip);
    small->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(Theme::css(Theme::textMuted)));
    texts->addWidget(small);
    auto* shown = new TabDetailsElidedLabel(QString(), chip);
    shown->setObjectName(name + QStringLiteral("Value"));
    shown->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 600;").arg(Theme::css(Theme::text)));
    texts->addWidget(shown);
    layout->addLayout(texts, 1);
    QLabel* down = AppIcons::label(AppIcons::Icon::ChevronDown, Theme::textMuted, 18, chip);
    layout->addWidget(down);
    // The labels cover most of the chip, so they let the mouse through; otherwise a press on the
    // text or an icon might not reach the button.
    for (QWidget* part : {static_cast<QWidget*>(picture), static_cast<QWidget*>(small), static_cast<QWidget*>(shown),
             static_cast<QWidget*>(down)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    *value = shown;
    *arrow = down;
    return chip;
}

// The match is exact and case-sensitive, so "open" would take the last return: muted colours with
// the label that TabCardLook gives an unknown status.
TabDetailsBadge tabDetailsStatusBadge(const QString& status)
{
    if (status == QLatin1String("OPEN"))
        return {QStringLiteral("Aberta"), Theme::success, Theme::successTintStrong};
    if (status == QLatin1String("DONE"))
        return {QStringLiteral("Fechada"), Theme::textMuted, Theme::coolGrey100};
    if (status == QLatin1String("CANCELED"))
        return {QStringLiteral("Cancelada"), Theme::formError, Theme::dangerTintStrong};
    return {TabCardLook::unknownStatusLabel(status), Theme::textMuted, Theme::coolGrey100};
}
