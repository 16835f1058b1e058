/*
 * Shows the entries of one chosen day under a title and a day filter. A new day from the filter is
 * stored in m_startDate, and fetchItems() starts a load for it; the table's reload callback takes
 * the same path, so a deletion refreshes the chosen day. load() passes the answer to the table and
 * then marks its ticket as shown. The table holds the records, and filteredItems() reads them back
 * from it.
 */
#include "app/views/finance/entries_screen.h"

#include "app/views/finance/entries_table.h"
#include "app/widgets/day_filter.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

EntriesScreen::EntriesScreen(QWidget* parent)
    : QWidget(parent)
    , m_startDate(Clock::now())
{
    setObjectName(QStringLiteral("section_Entry"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Lançamentos"), this);
    title->setObjectName(QStringLiteral("entriesTitleLabel"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(30);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::primary.name()));
    top->addWidget(title);
    top->addStretch(1);
    m_filter = new DayFilter(
        QStringLiteral("Data do Lançamento"), m_startDate,
        [this](const QDateTime& start, const QDateTime& end) { filterItemsByDate(start, end); }, this);
    top->addWidget(m_filter);
    layout->addLayout(top);
    m_list = new EntriesTable(
        {}, [this] { fetchItems(); }, this);
    layout->addWidget(m_list, 1);
    // Comes last because load() writes into m_list, which has to exist by then.
    fetchItems();
}

const std::vector<FinancialEntry>& EntriesScreen::filteredItems() const { return m_list->items(); }

void EntriesScreen::fetchItems()
{
    // Not caught: a failed load reaches the global error dialog and the table keeps what it showed.
    spawn(load(m_startDate, m_load.begin()));
}

void EntriesScreen::filterItemsByDate(const QDateTime& start, const QDateTime&)
{
    m_startDate = start;
    fetchItems();
}

// Takes the day by value: m_startDate may change while the request is waiting.
QCoro::Task<void> EntriesScreen::load(QDateTime day, LoadState::Ticket ticket)
{
    std::optional<std::vector<FinancialEntry>> items
        = co_await LoadState::answer(ticket, ApiService::getEntriesIndex(day), "Lançamentos de um dia já trocado");
    // Without a list to show, the table stays as it was and the ticket is not marked.
    if (!items)
        co_return;
    // The table keeps the day's entries; the page shows them through it.
    m_list->setItems(std::move(*items));
    m_load.show(ticket);
}
