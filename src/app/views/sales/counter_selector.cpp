/*
 * Keeps one selector row in step with the chosen person and reports taps through a callback. All
 * content passes through set, which compares the new name and photo with the stored ones and
 * redoes only the parts that differ: text, colours or avatar. The full text stays in m_full, while
 * the label holds a version cut to its width, which resizeEvent renews.
 */
#include "app/views/sales/counter_selector.h"

#include "app/widgets/app_icons.h"
#include "platform/ui/network_image.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
const QString selectorAvatarAsset = QStringLiteral(":/assets/images/avatar-default.jpg");

// Draws at double resolution: a side of 30 gives 60 by 60 pixels with a ratio of 2, so the painter
// still works in coordinates from 0 to 30. The transparent fill comes first, as a new pixmap's
// content is undefined and the corners outside the circle are never painted.
QPixmap counterCircle(const QPixmap& source, int side)
{
    QPixmap out(side * 2, side * 2);
    out.setDevicePixelRatio(2.0);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, side, side));
    p.setClipPath(clip);
    p.drawPixmap(QRect(0, 0, side, side),
        source.scaled(side * 2, side * 2, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    return out;
}
} // namespace

CounterSelector::CounterSelector(
    const QString& prompt, const QString& name, std::function<void()> onTap, QWidget* parent)
    : QFrame(parent)
    , m_prompt(prompt)
    , m_onTap(std::move(onTap))
{
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(10);
    m_avatar = new QLabel(this);
    m_avatar->setFixedSize(30, 30);
    m_text = TextStyle::label(prompt, TextStyle::Style {}, this, name + QStringLiteral("Label"));
    // Lets the label shrink below the width of its text. Otherwise a long name would widen the row
    // instead of being elided.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* swap = new QLabel(this);
    swap->setPixmap(AppIcons::pixmap(AppIcons::Icon::Swap, Theme::grey600, 18));
    row->addWidget(m_avatar);
    row->addWidget(m_text, 1);
    row->addWidget(swap);
    set(std::nullopt, std::nullopt);
}

void CounterSelector::set(const std::optional<QString>& name, const std::optional<QString>& photo)
{
    // The card refreshes on every change of the sale: the same person leaves the row (and a loaded picture) alone.
    if (m_set && name == m_name && photo == m_photo)
        return;
    const bool chosen = name.has_value();
    // Worked out before m_name is overwritten. The colours depend only on whether someone is
    // chosen, so going from one person to another needs no new style sheet.
    const bool restyle = !m_set || m_name.has_value() != chosen;
    const bool firstSet = !m_set;
    m_set = true;
    m_name = name;
    m_photo = photo;
    m_full = name.value_or(m_prompt);
    m_text->setText(m_text->fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(40, m_text->width())));
    if (restyle)
        setStyleSheet(Theme::rule(QStringLiteral("CounterSelector, QFrame#") + objectName(),
                          {.background = chosen ? Theme::blue50 : Theme::grey100, .radius = Theme::Radius::medium})
            + QStringLiteral(" QLabel { color: %1; font-weight: %2; background: transparent; }")
                  .arg(chosen ? Theme::blue800.name() : Theme::css(Theme::grey800),
                      chosen ? QStringLiteral("bold") : QStringLiteral("normal")));
    const QString address = photo.value_or(QString());
    // A new name with the same photo keeps the loaded avatar. The first call must go on even so:
    // m_address starts empty and would match a missing photo, leaving the avatar blank.
    if (!firstSet && address == m_address)
        return;
    m_address = address;
    // The default goes up before the request, so the previous person's face doesn't stay beside
    // the new name while the picture loads.
    m_avatar->setPixmap(counterCircle(QPixmap(selectorAvatarAsset), 30));
    if (!address.isEmpty()) {
        NetworkImageLoader::instance().load(address, this, [this, address](const QPixmap& picture) {
            // A picture that cannot be had leaves the default avatar; one of a person no longer shown is dropped.
            if (!picture.isNull() && address == m_address)
                m_avatar->setPixmap(counterCircle(picture, 30));
        });
    }
}

void CounterSelector::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the row and released outside doesn't count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

void CounterSelector::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Cuts from m_full, not from the label's shortened text, so a row that grows gets its letters
    // back.
    m_text->setText(m_text->fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(40, m_text->width())));
}
