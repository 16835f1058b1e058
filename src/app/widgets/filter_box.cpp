/*
 * Builds the row of a date filter and runs its date picks. A filter calls setUp first, since it
 * creates the layout that addOrnament and the caller's own buttons go into. pickDate is a
 * coroutine that shares one bool with the filter: the flag is up while a picker is open, and
 * PickGuard lowers it on the way out.
 */
#include "app/widgets/filter_box.h"

#include "app/widgets/app_icons.h"
#include "app/widgets/date_picker_card.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QHBoxLayout* FilterBox::setUp(QFrame* box, const QString& label)
{
    box->setAttribute(Qt::WA_StyledBackground);
    // The object name is read here once, so the box must be named before this call; the rules
    // below reach only that frame and its children.
    const QString frame = QStringLiteral("QFrame#") + box->objectName();
    box->setStyleSheet(QStringLiteral("%1 { border: 1px solid grey; border-radius: %2px; background: transparent; }")
                           .arg(frame)
                           .arg(Theme::Radius::tiny)
        + QStringLiteral("%1 QLabel { border: none; }").arg(frame)
        + Theme::rule(frame + QStringLiteral(" QPushButton"),
            {.background = Qt::transparent,
                .text = Theme::grey1F,
                .borderless = true,
                .radius = Theme::Radius::tiny,
                .padding = QStringLiteral("6px 8px"),
                .more = QStringLiteral("font-size: 14px;")})
        + QStringLiteral("%1 QPushButton:hover { background: %2; }").arg(frame, Theme::css(Theme::blueGrey50)));
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 2, 10, 2);
    row->setSpacing(2);
    auto* caption = new QLabel(label, box);
    caption->setObjectName(QStringLiteral("filterLabel"));
    caption->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    row->addWidget(caption);
    row->addSpacing(6);
    return row;
}

QPushButton* FilterBox::dateButton(QFrame* box, const QString& objectName)
{
    auto* button = new QPushButton(box);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    return button;
}

QLabel* FilterBox::separator(QFrame* box)
{
    auto* dash = new QLabel(QStringLiteral("-"), box);
    dash->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return dash;
}

void FilterBox::addOrnament(QFrame* box, QHBoxLayout* row)
{
    auto* icon = new QLabel(box);
    icon->setObjectName(QStringLiteral("filterCalendarIcon"));
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Calendar, Theme::grey1F, 20));
    row->addSpacing(4);
    row->addWidget(icon);
}

QString FilterBox::dateText(const QDateTime& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

FilterBox::PickGuard::PickGuard(QObject* owner, bool* flag)
    : m_owner(owner)
    , m_flag(flag)
{
    *m_flag = true;
}

// The flag is a member of the owner's memory, so a null m_owner means the pointer now dangles and
// must not be written.
FilterBox::PickGuard::~PickGuard()
{
    if (m_owner)
        *m_flag = false;
}

QCoro::Task<std::optional<QDate>> FilterBox::pickDate(QObject* owner, bool* picking, QDate initial)
{
    // This return comes before the guard exists; otherwise a refused second call would lower the
    // flag that the first pick still holds.
    if (*picking)
        co_return std::nullopt;
    // The guard lives in the coroutine's frame, so it survives the suspension below and is
    // destroyed on either return.
    const PickGuard guard(owner, picking);
    const std::optional<QDate> picked = co_await DatePickerCard::pick(initial);
    if (!guard.ownerAlive())
        co_return std::nullopt;
    co_return picked;
}
