/*
 * Moves a queued tab import into the sale in two steps. takeOverImport empties the sale and sets
 * the people and the tab at once; validateAndImportPending then waits for a fresh catalogue,
 * checks the lines against it and adds them through the state's addSaleRow. A load ticket ties the
 * second step to the sale it was started for, so rows of a sale emptied meanwhile are dropped. An
 * import that can't be completed because of a failed fetch or incomplete lines goes back to the
 * queue.
 */
#include "app/controllers/sales_counter_import.h"

#include "app/controllers/sales_counter.h"
#include "app/controllers/sales_counter_state.h"
#include "app/helpers/counter_rules.h"
#include "app/helpers/sale_row_json.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "services/api_service.h"

#include <QHash>
#include <QTimer>

namespace {
// A line left out of the sale, as the card lists it: its name, its quantity and why.
QString importLeftOut(const TabImport::Line& line, const QString& why)
{
    return QStringLiteral("%1 (quantidade %2): %3")
        .arg(line.name.value_or(QStringLiteral("Item")))
        .arg(line.quantity.value_or(1))
        .arg(why);
}

// A price that is merely missing is not unreadable here; such a line is a matter for
// linesComplete.
bool importPriceUnreadable(const TabImport::Line& line)
{
    return line.priceUnreadable || (line.price && !Format::price(*line.price));
}
} // namespace

SalesCounterImport::SalesCounterImport(SalesCounterState& state, QObject* parent)
    : QObject(parent)
    , m_state(state)
{
}

void SalesCounterImport::takeOverImport()
{
    std::optional<TabImport> taken = SalesCounter::takeImport();
    if (!taken)
        return;
    TabImport import = std::move(*taken);
    // The reset comes first for two reasons: handleSelectedCustomer refuses while a client
    // courtesy row is in the sale, and resetSale makes the current rows ticket stale, so the new
    // one must be begun after it.
    m_state.resetSale();
    m_state.handleSelectedCustomer(import.customerId, import.customerName);
    m_state.handleSelectedProfessional(import.professionalId, import.professionalName, std::nullopt);
    m_state.m_tabId = import.tabId;
    if (import.dailyNumber)
        m_state.m_dailyNumber = import.dailyNumber;
    Q_EMIT m_state.changed();
    Q_EMIT m_state.importTaken();
    const LoadState::Ticket ticket = m_rowsLoad.begin();
    // After the frame that shows the customer, the professional and the badge.
    QTimer::singleShot(
        0, this, [this, import = std::move(import), ticket] { spawn(validateAndImportPending(import, ticket)); });
}

// Beginning a new load outdates the ticket of the running one, and showing it at once leaves no
// load pending.
void SalesCounterImport::dropRowsOnTheirWay() { m_rowsLoad.show(m_rowsLoad.begin()); }

QCoro::Task<void> SalesCounterImport::validateAndImportPending(TabImport import, LoadState::Ticket ticket)
{
    LifetimeGuard self {this};
    std::optional<std::vector<CatalogueItem>> catalogue;
    bool fetched = true;
    try {
        // An outdated ticket gives an empty optional instead of a catalogue, which is told apart
        // from a failed request by the fetched flag.
        catalogue = co_await LoadState::answer(ticket, ApiService::getItems(), "Catálogo de uma importação desfeita");
    } catch (...) {
        Log::caught("Catálogo da importação da comanda");
        fetched = false;
    }
    if (self.gone()) {
        // Left before the catalogue answered: the import waits for the next counter.
        SalesCounter::requeueImport(std::move(import));
        co_return;
    }
    SalesCounterState& state = m_state;
    if (fetched && !catalogue) {
        // The sale was emptied meanwhile: its rows stay out.
        Q_EMIT state.importFinished();
        co_return;
    }
    m_rowsLoad.show(ticket);
    // A line of no believable quantity or price stays out of the sale; the operator is told which, after the rest
    // is in.
    QStringList leftOut;
    // The filter reads the quantity without testing it, so it runs just when the lines are
    // complete. Lines dropped here are no longer looked up among the unavailable names.
    if (import.linesComplete()) {
        std::erase_if(import.lines, [&leftOut](const TabImport::Line& line) {
            if (!SaleRow::acceptableQuantity(*line.quantity))
                leftOut << importLeftOut(line, QStringLiteral("a quantidade não é válida"));
            else if (importPriceUnreadable(line))
                leftOut << importLeftOut(line, QStringLiteral("o preço não é válido"));
            else
                return false;
            return true;
        });
    }
    if (fetched) {
        const QStringList names = CounterRules::unavailableNames(import.lines, *catalogue);
        // One unavailable item keeps all the rows out, and the import is not queued again.
        if (!names.isEmpty()) {
            if (state.m_presenter.showUnavailable)
                state.m_presenter.showUnavailable(names);
            Q_EMIT state.importFinished();
            co_return;
        }
    }
    if (!fetched || !import.linesComplete()) {
        SalesCounter::requeueImport(std::move(import));
        state.showError(QStringLiteral("Não foi possível importar os itens da comanda."),
            QStringLiteral("Erro ao importar comanda"), QString());
        Q_EMIT state.importFinished();
        co_return;
    }
    // The index points into the catalogue held by this coroutine, so the catalogue must stay
    // unchanged until the loop ends.
    const QHash<QString, const CatalogueItem*> index = SaleRowJson::catalogueIndex(*catalogue);
    bool added = false;
    for (TabImport::Line& line : import.lines) {
        const CatalogueItem* entry = index.value(SaleRowJson::indexKey(*line.type, *line.id));
        // An item the catalogue doesn't list gets a stock of 0. Just the items are moved out of
        // the line, so its name and quantity can still be read for the card when the row is
        // refused.
        if (state.addSaleRow(*line.name, *line.quantity, *line.id, *line.type, *line.point, *line.price,
                entry ? entry->available.value_or(0.0) : 0.0, *line.courtesy, *line.discountReason,
                std::move(line.items)))
            added = true;
        else
            leftOut << importLeftOut(line,
                QStringLiteral("somada à do mesmo item na venda, a quantidade passaria do limite de %1")
                    .arg(SaleRow::maxQuantity));
    }
    // The sale counts as holder of the import once at least one row went in.
    if (added)
        SalesCounter::markImportHeld(&state);
    Q_EMIT state.changed(); // the badge: the sale now closes the tab
    if (!leftOut.isEmpty())
        state.showError(
            QStringLiteral("Estes itens da comanda não foram importados:\n") + leftOut.join(QLatin1Char('\n')),
            QStringLiteral("Erro ao importar comanda"), QString());
    Q_EMIT state.importFinished();
}
