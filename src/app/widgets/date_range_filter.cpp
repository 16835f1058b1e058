/*
 * Lets the user choose a start and an end date through two buttons that open the same picker. Each
 * click starts a coroutine; pickStart runs on into pickEnd, and only pickEnd calls the owner back.
 * Both pass the same m_picking flag to the picker.
 */
#include "app/widgets/date_range_filter.h"

#include "app/widgets/filter_box.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

DateRangeFilter::DateRangeFilter(
    const QString& label, const QDateTime& startDate, const QDateTime& endDate, OnChange onChange, QWidget* parent)
    : QFrame(parent)
    , m_start(startDate)
    , m_end(endDate)
    , m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("filterDateRange"));
    QHBoxLayout* row = FilterBox::setUp(this, label);
    m_startButton = FilterBox::dateButton(this, QStringLiteral("filterStartDateButton"));
    m_endButton = FilterBox::dateButton(this, QStringLiteral("filterEndDateButton"));
    row->addWidget(m_startButton);
    row->addWidget(FilterBox::separator(this));
    row->addWidget(m_endButton);
    FilterBox::addOrnament(this, row);
    connect(m_startButton, &QPushButton::clicked, this, [this] { spawn(pickStart()); });
    connect(m_endButton, &QPushButton::clicked, this, [this] { spawn(pickEnd()); });
    showDates();
}

void DateRangeFilter::showDates()
{
    m_startButton->setText(FilterBox::dateText(m_start));
    m_endButton->setText(FilterBox::dateText(m_end));
}

QCoro::Task<void> DateRangeFilter::pickStart()
{
    // Set up before the wait, because the filter can be destroyed while the picker is open. After
    // each wait gone() is asked before any member is touched.
    LifetimeGuard self {this};
    const std::optional<QDate> picked = co_await FilterBox::pickDate(this, &m_picking, m_start.date());
    if (self.gone() || !picked)
        co_return;
    // selectedStartDate() returns the new start from here on, even if the end is then canceled.
    m_start = QDateTime(*picked, QTime(0, 0));
    showDates();
    co_await pickEnd();
}

QCoro::Task<void> DateRangeFilter::pickEnd()
{
    LifetimeGuard self {this};
    const std::optional<QDate> picked = co_await FilterBox::pickDate(this, &m_picking, m_end.date());
    if (self.gone() || !picked)
        co_return; // a new start stays shown; the owner is not told
    // The end is midnight at the start of the chosen day, so an owner who wants that whole day
    // included has to extend it.
    m_end = QDateTime(*picked, QTime(0, 0));
    showDates();
    // The dates are not compared: an end before the start is what was chosen.
    if (m_onChange)
        m_onChange(m_start, m_end);
}
