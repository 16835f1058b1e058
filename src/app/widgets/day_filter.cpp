/*
 * Shows one date on a button and lets the user replace it through the shared picker. A click
 * starts pick, which stores the day, updates the button and then calls the owner back.
 */
#include "app/widgets/day_filter.h"

#include "app/widgets/filter_box.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

DayFilter::DayFilter(const QString& label, const QDateTime& date, OnChange onChange, QWidget* parent)
    : QFrame(parent)
    , m_start(date)
    , m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("filterSingleDate"));
    QHBoxLayout* row = FilterBox::setUp(this, label);
    m_button = FilterBox::dateButton(this, QStringLiteral("filterDateButton"));
    row->addWidget(m_button);
    FilterBox::addOrnament(this, row);
    connect(m_button, &QPushButton::clicked, this, [this] { spawn(pick()); });
    showDate();
}

void DayFilter::showDate() { m_button->setText(FilterBox::dateText(m_start)); }

QCoro::Task<void> DayFilter::pick()
{
    // The filter may be destroyed during the wait, so the guard is asked before m_start is
    // touched.
    LifetimeGuard self {this};
    const std::optional<QDate> picked = co_await FilterBox::pickDate(this, &m_picking, m_start.date());
    if (self.gone() || !picked)
        co_return;
    // Any time of day in the old date is lost: the picked day starts at midnight.
    m_start = QDateTime(*picked, QTime(0, 0));
    showDate();
    if (m_onChange)
        m_onChange(m_start, m_start);
}
