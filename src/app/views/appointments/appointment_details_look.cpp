/*
 * Makes the parts of a details card and styles them from the theme. The functions share no state:
 * each returns a new widget that belongs to the parent it was given, and the object names set here
 * are what style rules and callers find the widgets by. DetailsBand paints its own background, and
 * its owner lays the content over it.
 */
#include "app/views/appointments/appointment_details_look.h"

#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

// Callers add their rows through the card's layout(), so a layout must be set before it is
// returned.
QWidget* detailsCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("detailsSection"));
    // Bound to the object name, so that the rows inside do not get a border and a background of
    // their own.
    card->setStyleSheet(
        Theme::card(QStringLiteral("#detailsSection"), Theme::sectionSurface, Theme::divider, Theme::Radius::card));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(0);
    return card;
}

// The parent may be null; the caller must then hand the button to something that owns it.
QPushButton* detailsButton(const QString& text, const QString& name, const QColor& colour, bool filled, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    const QString selector = QStringLiteral("QPushButton");
    // Each look brings its own disabled rule, which is what shows when the card around the button
    // is disabled.
    button->setStyleSheet(filled
            ? Theme::filledButton(selector, colour, Theme::Radius::medium, QStringLiteral("8px 14px"))
                + Theme::rule(QStringLiteral("QPushButton:disabled"), {.background = Theme::grey400})
            : Theme::outlinedButton(selector, colour, Theme::Radius::medium, QStringLiteral("7px 14px"))
                + QStringLiteral("QPushButton:disabled { color: %1; border-color: %1; }")
                      .arg(Theme::css(Theme::grey400)));
    return button;
}

DetailsBand::DetailsBand(const QColor& from, const QColor& to, QWidget* parent)
    : QWidget(parent)
    , m_from(from)
    , m_to(to)
{
}

void DetailsBand::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, m_from);
    gradient.setColorAt(1, m_to);
    QPainterPath path;
    // The shape reaches 20 px below the widget so that its lower corners are cut off by the clip.
    // A band 56 px high gets a shape of 76, whose lower curves begin at 56, so the bottom edge
    // stays straight.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 20), 20, 20);
    p.setClipRect(rect());
    p.fillPath(path, gradient);
}

// The object name goes to the value's label, not to the row, so a caller can find that label and
// change its text later.
QWidget* detailsRow(const DetailsRowLook& look, AppIcons::Icon icon, const QString& caption, const QString& value,
    const QString& name, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, look.margin, 0, look.margin);
    layout->setSpacing(12);
    auto* picture = new QLabel(row);
    picture->setPixmap(AppIcons::icon(icon, look.iconColour, look.iconSize).pixmap(look.iconSize, look.iconSize));
    layout->addWidget(picture, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(look.spacing);
    lines->addWidget(
        TextStyle::label(caption, {.colour = Theme::grey500, .css = QStringLiteral("font-size: 12px;")}, row));
    const TextStyle::Style valueStyle {.colour = Theme::grey900,
        .css = QStringLiteral("font-size: %1px; font-weight: 600;").arg(look.valuePixelSize),
        .wrap = true};
    lines->addWidget(TextStyle::label(value, valueStyle, row, name));
    layout->addLayout(lines, 1);
    return row;
}

// Removes the first tag only: "[BLOCK] Folga" gives "Folga". Text without a tag is still trimmed,
// and the tag alone gives an empty string.
QString withoutBlockTag(const QString& text)
{
    QString plain = text;
    const qsizetype tag = plain.indexOf(QStringLiteral("[BLOCK]"));
    // 7 is the length of "[BLOCK]"; the two must change together.
    if (tag >= 0)
        plain.remove(tag, 7);
    return plain.trimmed();
}
