/*
 * Shows a month calendar as a dialog and hands the chosen day to a waiting coroutine. pick opens
 * the card and suspends; accept or cancel then closes the layer around the card, with the selected
 * date or with nothing, and that result wakes pick. The calendar widget holds the selection, and
 * the header text and the grey days are refreshed from its signals. The limits are applied twice,
 * once to the calendar's range and once to the returned date.
 */
#include "app/widgets/date_picker_card.h"

#include "app/widgets/app_icons.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Used for the calendar and the header line alike, so both read the same whatever language the
// system is set to.
const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
} // namespace

DatePickerCard::DatePickerCard(QDate initial, QWidget* parent, std::optional<QDate> last)
    : QFrame(parent)
    , m_calendar(new QCalendarWidget(this))
    , m_yearLabel(new QLabel(this))
    , m_dateLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("datePicker"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(360);
    const QString hover = Theme::css(Theme::pickerHover);
    const QString primary = Theme::css(Theme::primary);
    const QString white = Theme::css(Qt::white);
    // The object names in the selectors keep the rules on the card, its header and its two
    // buttons, so the labels and buttons inside the calendar do not pick them up.
    setStyleSheet(
        Theme::rule(QStringLiteral("QFrame#datePicker"), {.background = Qt::white, .radius = Theme::Radius::sheet})
        + QStringLiteral("QWidget#datePickerHeader { background: %1; border-top-left-radius: %2px;"
                         " border-top-right-radius: %2px; }")
              .arg(primary)
              .arg(Theme::Radius::sheet)
        + QStringLiteral("QWidget#datePickerHeader QLabel { color: %1; }").arg(white)
        + Theme::rule(QStringLiteral("QPushButton#datePickerCancelButton, QPushButton#datePickerOkButton"),
            {.background = Qt::transparent,
                .text = Theme::primary,
                .borderless = true,
                .radius = Theme::Radius::small,
                .padding = QStringLiteral("8px 14px"),
                .weight = QStringLiteral("600")})
        + QStringLiteral("QPushButton#datePickerCancelButton:hover, QPushButton#datePickerOkButton:hover"
                         " { background: %1; }")
              .arg(hover)
        + QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }").arg(white)
        + Theme::rule(QStringLiteral("QCalendarWidget QToolButton"),
            {.background = Qt::transparent,
                .text = Theme::primary,
                .borderless = true,
                .padding = QStringLiteral("4px 8px"),
                .weight = QStringLiteral("600")})
        + Theme::rule(QStringLiteral("QCalendarWidget QToolButton:hover"),
            {.background = Theme::pickerHover, .radius = Theme::Radius::small})
        + QStringLiteral("QCalendarWidget QToolButton::menu-indicator { image: none; width: 0; }"
                         "QCalendarWidget QAbstractItemView { selection-background-color: %1; selection-color: %2;"
                         " outline: none; }")
              .arg(primary, white));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(4);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("datePickerHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(24, 16, 24, 16);
    headerLayout->setSpacing(4);
    m_yearLabel->setObjectName(QStringLiteral("datePickerYearLabel"));
    // A fixed caption; showSelection changes only the date label under it.
    m_yearLabel->setText(QStringLiteral("Selecionar data"));
    m_yearLabel->setStyleSheet(QStringLiteral("font-size: 13px;"));
    m_dateLabel->setObjectName(QStringLiteral("datePickerDateLabel"));
    m_dateLabel->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 500;"));
    headerLayout->addWidget(m_yearLabel);
    headerLayout->addWidget(m_dateLabel);
    layout->addWidget(header);

    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    m_calendar->setLocale(brazil);
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // An invalid last counts as none, and one outside the limits is pulled to the nearer of them,
    // so the range given to the calendar never ends before it starts.
    const QDate latest = last && last->isValid() ? std::clamp(*last, firstDate(), lastDate()) : lastDate();
    m_calendar->setDateRange(firstDate(), latest);
    m_calendar->setMinimumHeight(280);
    QPalette palette = m_calendar->palette();
    palette.setColor(QPalette::Highlight, Theme::primary);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    m_calendar->setPalette(palette);
    // Weekends read like weekdays; the toolkit paints them red by default.
    QTextCharFormat weekday;
    weekday.setForeground(Theme::text87);
    m_calendar->setWeekdayTextFormat(Qt::Saturday, weekday);
    m_calendar->setWeekdayTextFormat(Qt::Sunday, weekday);
    QTextCharFormat dayNames;
    dayNames.setForeground(Theme::grey60);
    dayNames.setFontWeight(QFont::DemiBold);
    m_calendar->setHeaderTextFormat(dayNames);
    // The toolkit's own month buttons can be reached only by their internal names. Where a name is
    // not found, the button just keeps its default look.
    if (auto* prev = m_calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"))) {
        prev->setToolTip(QStringLiteral("Mês anterior"));
        prev->setIcon(AppIcons::icon(AppIcons::Icon::ChevronLeft, Theme::primary, 20));
    }
    if (auto* next = m_calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"))) {
        next->setToolTip(QStringLiteral("Próximo mês"));
        next->setIcon(AppIcons::icon(AppIcons::Icon::ChevronRight, Theme::primary, 20));
    }
    // An invalid initial date falls back to today. The clamp follows because today, too, can lie
    // past the latest day: with 10 March as the latest, an initial 15 March opens on the 10th.
    QDate start = initial.isValid() ? initial : QDate::currentDate();
    start = std::clamp(start, firstDate(), latest);
    m_calendar->setSelectedDate(start);
    auto* calendarRow = new QHBoxLayout;
    calendarRow->setContentsMargins(12, 4, 12, 0);
    calendarRow->addWidget(m_calendar);
    layout->addLayout(calendarRow);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("datePickerCancelButton"));
    cancel->setCursor(Qt::PointingHandCursor);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("datePickerOkButton"));
    ok->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &DatePickerCard::cancel);
    connect(ok, &QPushButton::clicked, this, &DatePickerCard::accept);
    // The calendar sends activated on Enter or a double click, so both confirm like the OK button.
    // The date it carries is dropped, as accept reads the selection.
    connect(m_calendar, &QCalendarWidget::activated, this, &DatePickerCard::accept);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &DatePickerCard::showSelection);
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &DatePickerCard::greyUnpickableDays);
    // The signals were connected after the range and the selection were set, so the first page and
    // the first header text have to be brought up to date by hand.
    greyUnpickableDays(m_calendar->yearShown(), m_calendar->monthShown());
    setFocusProxy(m_calendar);
    showSelection();
}

// Runs for each page shown. Setting a format for a null date first clears all earlier day formats,
// so greys from pages visited before do not pile up.
void DatePickerCard::greyUnpickableDays(int year, int month)
{
    // The calendar draws days out of its range like any other: the shown six weeks get a grey text for them.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat unpickable;
    unpickable.setForeground(Theme::disabled);
    const QDate first(year, month, 1);
    // Steps back from the 1st to the start of its week. The 7 added before the remainder keeps it
    // from going negative. With weeks starting on Sunday (7), March 2025 begins on a Saturday (6):
    // (6 - 7 + 7) % 7 = 6 days back, to 23 February. The loop then runs from 16 February to 12
    // April.
    const QDate gridStart = first.addDays(-((first.dayOfWeek() - int(m_calendar->firstDayOfWeek()) + 7) % 7));
    // A month starting in the first column gets a whole week of the one before: a week on each side covers it.
    for (QDate day = gridStart.addDays(-7); day < gridStart.addDays(7 * 7); day = day.addDays(1)) {
        // Both ends of the range can be picked, so only days strictly outside it turn grey.
        if (day < m_calendar->minimumDate() || day > m_calendar->maximumDate())
            m_calendar->setDateTextFormat(day, unpickable);
    }
}

void DatePickerCard::showSelection()
{
    // "qua., 5 de mar." as a short header line, like the toolkit's own picker.
    m_dateLabel->setText(brazil.toString(m_calendar->selectedDate(), QStringLiteral("ddd, d 'de' MMM")));
}

void DatePickerCard::accept() { OverlayLayer::closeContaining(this, m_calendar->selectedDate()); }

// Closes without a result, which pick reports as nullopt.
void DatePickerCard::cancel() { OverlayLayer::closeContaining(this); }

// The parameters are taken by value because they are read again after the suspension, when a
// caller's own variables may be gone.
QCoro::Task<std::optional<QDate>> DatePickerCard::pick(QDate initial, std::optional<QDate> last)
{
    const QVariant result = co_await Navigator::instance().execDialog(new DatePickerCard(initial, nullptr, last));
    // An invalid result is what cancel leaves; a result that is not a date is treated the same
    // way.
    if (!result.isValid() || !result.canConvert<QDate>())
        co_return std::nullopt;
    const QDate date = result.toDate();
    // Here last is not raised to firstDate() as in the constructor: if it lies before that day, no
    // date passes the check below and the answer is nullopt.
    const QDate latest = last && last->isValid() ? std::min(*last, lastDate()) : lastDate();
    if (!date.isValid() || date < firstDate() || date > latest)
        co_return std::nullopt;
    co_return date;
}
