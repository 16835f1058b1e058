#include "app/views/finance/sales_by_professional_report.h"

#include "app/views/finance/report_look.h"
#include "app/views/finance/sales_by_professional_table.h"
#include "app/widgets/date_range_filter.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/log.h"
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
    QPointer<SalesByProfessionalReport> page {this};
    m_filter = new DateRangeFilter(
        QStringLiteral("Data de Venda:"), m_startDate, m_endDate,
        [page](const QDateTime& start, const QDateTime& end) {
            if (page)
                page->filterItemsByDate(start, end);
        },
        this);
    header->addWidget(m_filter);
    layout->addLayout(header);
    m_list = new SalesByProfessionalTable(this);
    layout->addWidget(m_list, 1);
    fetchItems();
}

void SalesByProfessionalReport::fetchItems()
{
    // Not caught: a failed load reaches the global error dialog and the table keeps what it showed. Only the newest
    // range counts: an older reply that comes late would show the wrong days under the picked ones.
    spawn([](QPointer<SalesByProfessionalReport> page, quint64 asked, QDateTime start,
              QDateTime end) -> QCoro::Task<void> {
        std::vector<SalePerProfessional> rows;
        try {
            rows = co_await ApiService::getSalesPerProfessional(start, end);
        } catch (...) {
            if (!page || page->m_generation == asked)
                throw;
            Log::caught("Relatório de vendas por profissional de um período já trocado");
            co_return;
        }
        if (!page || page->m_generation != asked)
            co_return;
        page->m_list->setRows(std::move(rows));
    }(QPointer<SalesByProfessionalReport>(this), ++m_generation, m_startDate, m_endDate));
}

void SalesByProfessionalReport::filterItemsByDate(const QDateTime& start, const QDateTime& end)
{
    m_startDate = start;
    m_endDate = end;
    fetchItems();
}
