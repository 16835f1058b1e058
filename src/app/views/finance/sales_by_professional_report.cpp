/*
 * Builds the report page and keeps its table in step with the chosen date range. A change in the
 * filter stores the new start and end and starts a load, which asks the service for the rows of
 * that range and hands them to the table. Each load carries a ticket from m_load, and one whose
 * answer comes back empty ends without touching the table.
 */
#include "app/views/finance/sales_by_professional_report.h"

#include "app/views/finance/report_look.h"
#include "app/views/finance/sales_by_professional_table.h"
#include "app/widgets/date_range_filter.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

SalesByProfessionalReport::SalesByProfessionalReport(QWidget* parent)
    : QWidget(parent)
    , m_startDate(Clock::now())
    , m_endDate(m_startDate)
    , m_filter(nullptr)
    , m_list(nullptr)
{
    setObjectName(QStringLiteral("section_Sales"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Vendas por Profissional"), this);
    title->setObjectName(QStringLiteral("salesReportTitleLabel"));
    title->setFont(ReportLook::font(title->font(), 30, true));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, Theme::primary);
    title->setPalette(palette);
    header->addWidget(title);
    header->addStretch(1);
    LifetimeGuard page {this};
    m_filter = new DateRangeFilter(
        QStringLiteral("Data de Venda:"), m_startDate, m_endDate,
        [page](const QDateTime& start, const QDateTime& end) {
            if (!page.gone())
                page->filterItemsByDate(start, end);
        },
        this);
    header->addWidget(m_filter);
    layout->addLayout(header);
    m_list = new SalesByProfessionalTable(this);
    layout->addWidget(m_list, 1);
    // Comes last because the load delivers its rows to m_list, which must exist by then.
    fetchItems();
}

void SalesByProfessionalReport::fetchItems()
{
    // Not caught: a failed load reaches the global error dialog and the table keeps what it showed.
    spawn(load(m_startDate, m_endDate, m_load.begin()));
}

// Dates and ticket are taken by value, so they live in the coroutine while the request is awaited,
// even if filterItemsByDate changes the members meanwhile.
QCoro::Task<void> SalesByProfessionalReport::load(QDateTime start, QDateTime end, LoadState::Ticket ticket)
{
    std::optional<std::vector<SalePerProfessional>> rows
        = co_await LoadState::answer(ticket, ApiService::getSalesPerProfessional(start, end),
            "Relatório de vendas por profissional de um período já trocado");
    if (!rows)
        co_return;
    m_list->setRows(std::move(*rows));
    m_load.show(ticket);
}

void SalesByProfessionalReport::filterItemsByDate(const QDateTime& start, const QDateTime& end)
{
    // Both ends are stored first, as fetchItems reads the range from the members.
    m_startDate = start;
    m_endDate = end;
    fetchItems();
}
