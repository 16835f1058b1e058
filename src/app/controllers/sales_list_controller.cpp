/*
 * Keeps a paged cache of sales for a list and runs the cancellation of a sale. Setting filters
 * takes a new ticket and requests page 1, whose reply brings the count that row reads depend on. A
 * row read goes from row number to page to cached sale, and a missing page is requested from a
 * zero timer. After a wait, the coroutines check that the controller still exists, and page
 * replies also that their ticket is the newest. An id in m_canceling blocks a second cancellation
 * of the same sale.
 */
#include "app/controllers/sales_list_controller.h"

#include "app/controllers/sales_controller.h"
#include "app/helpers/paging.h"
#include "app/services/error_dialog_service.h"
#include "app/services/success_card.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"
#include "platform/local_store.h"
#include "platform/log.h"
#include "platform/timings.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"
#include "services/store_keys.h"
#include "services/stored_session.h"

#include <QApplication>
#include <QTimer>

namespace {

// Outside the coroutine: the logging macro keeps a local static that a coroutine frame cannot hold.
void logSalesLoadFailure(std::exception_ptr failure)
{
    qCWarning(lcApp).noquote() << QStringLiteral("Erro ao carregar vendas: ") + UncaughtErrors::messageOf(failure);
}

} // namespace

// Members are initialised in the order the class declares them, so m_filters must stay declared
// before m_filtersTicket, which is taken from it.
SalesListController::SalesListController(QWidget* view, QDateTime date, std::optional<qint64> operatorId,
    int rowsPerPage, std::optional<qint64> professionalId, std::function<void()> refresh, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_refresh(std::move(refresh))
    , m_sales(&SalesController::shared())
    , m_date(std::move(date))
    , m_operatorId(operatorId)
    , m_professionalId(professionalId)
    , m_rowsPerPage(rowsPerPage)
    , m_filtersTicket(m_filters.begin())
{
    loadFirstPage();
}

void SalesListController::updateFilters(
    QDateTime date, std::optional<qint64> operatorId, int rowsPerPage, std::optional<qint64> professionalId)
{
    m_date = std::move(date);
    m_operatorId = operatorId;
    m_rowsPerPage = rowsPerPage;
    m_professionalId = professionalId;
    // From here a reply to an earlier request fails isNewest() and is dropped in requestPage, so
    // it cannot put old sales into the emptied cache.
    m_filtersTicket = m_filters.begin();
    m_total.reset();
    m_pages.clear();
    // Otherwise a page 1 still on its way for the old filters would make loadFirstPage return
    // without asking under the new ones.
    m_loading.clear();
    m_failed.clear();
    Q_EMIT changed();
    loadFirstPage();
}

// Pages count from 1: with 20 rows a page, row 45 gives 45 / 20 + 1 = 3. A page size of zero or
// less puts every row on page 1 instead of dividing by it.
int SalesListController::pageOf(int row) const { return m_rowsPerPage > 0 ? row / m_rowsPerPage + 1 : 1; }

int SalesListController::lastPage() const { return Paging::pageCount(m_total.value_or(0), m_rowsPerPage); }

void SalesListController::loadFirstPage()
{
    if (m_loading[1])
        return;
    m_loading[1] = true;
    spawn(requestPage(1, true, m_filtersTicket));
}

void SalesListController::loadPage(int page)
{
    if (page <= 0 || (m_total && page > lastPage()) || m_loading[page] || m_pages.count(page))
        return;
    m_loading[page] = true;
    Q_EMIT changed();
    spawn(requestPage(page, false, m_filtersTicket));
}

QCoro::Task<void> SalesListController::requestPage(int page, bool first, LoadState::Ticket filters)
{
    LifetimeGuard self {this};
    std::optional<PageOfSales> reply;
    std::exception_ptr failure;
    try {
        reply = co_await ApiService::getPageOfSales(m_date, m_professionalId, m_operatorId, page, m_rowsPerPage);
    } catch (...) {
        failure = std::current_exception();
    }
    // Asked under other filters or another page size: none of this belongs to the list shown now.
    if (self.gone() || !filters.isNewest())
        co_return;
    m_loading[page] = false;
    if (reply) {
        m_total = reply->salesLength;
        m_pages[page] = std::move(reply->sales);
        m_failed.remove(page);
        m_filters.show(filters);
    } else if (first) {
        logSalesLoadFailure(failure);
        // With a count of 0, findSale returns before it looks for a page, so repaints do not
        // repeat the failed request.
        m_total = 0;
        m_filters.fail(filters);
        // An empty list must not read as "no sales" when it is really a failure.
        UncaughtErrors::report(failure);
    } else {
        // Keeps findSale from asking again at every repaint; prefetchForFirstRow takes the page
        // out of the set.
        m_failed.insert(page);
    }
    Q_EMIT changed();
}

void SalesListController::prefetchForFirstRow(int firstRow)
{
    if (!m_total || m_rowsPerPage <= 0)
        return;
    // Zero-based, so the page shown is p + 1: with 20 rows a page, first row 40 gives p = 2 and
    // asks for pages 3 and 4.
    const int p = firstRow / m_rowsPerPage;
    // A page change is the moment a failed page may be asked for again.
    m_failed.remove(p + 1);
    m_failed.remove(p + 2);
    loadPage(p + 1);
    loadPage(p + 2);
}

bool SalesListController::isPageLoading(int row) const
{
    const auto it = m_loading.find(pageOf(row));
    return it != m_loading.end() && it->second;
}

const Sale* SalesListController::findSale(int row) const
{
    if (!m_total || row < 0 || row >= *m_total)
        return nullptr;
    const int page = pageOf(row);
    const auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        if (!isPageLoading(row) && !m_failed.contains(page))
            askLater(page);
        return nullptr;
    }
    // Row 45 with 20 rows a page is position 5 of page 3; the page may hold fewer sales than that.
    const std::size_t position = std::size_t(row % m_rowsPerPage);
    if (position >= it->second.size())
        return nullptr;
    // Points into m_pages, so it must not be kept past updateFilters or a new reply for the page.
    return &it->second[position];
}

void SalesListController::askLater(int page) const
{
    if (m_askedLater.contains(page))
        return;
    m_askedLater.insert(page);
    auto* list = const_cast<SalesListController*>(this);
    // loadPage emits changed(), which must not happen inside the repaint that read the row. The
    // list is the timer's context, so the call is dropped if the list is destroyed first.
    QTimer::singleShot(0, list, [list, page, filters = m_filtersTicket] {
        list->m_askedLater.remove(page);
        if (filters.isNewest())
            list->loadPage(page);
    });
}

bool SalesListController::hasCancelRight()
{
    const std::optional<Json> stored = LocalStore::instance().get(StoreKey::accesses);
    if (!stored || !stored->is_object())
        return false;
    const auto it = stored->find("cancel_sale");
    return it != stored->end() && it->is_boolean() && it->get<bool>();
}

bool SalesListController::canCancel(const Sale& sale)
{
    if (sale.status == QStringLiteral("CANCELED"))
        return false;
    // A sale taken without a register goes with no register open.
    const std::optional<qint64> open = StoredSession::openCashierId();
    const bool sameCashier = sale.cashierId ? open == sale.cashierId : !open;
    return sameCashier && hasCancelRight();
}

bool SalesListController::beginCancel(qint64 saleId)
{
    if (m_canceling.contains(saleId))
        return false;
    m_canceling.insert(saleId);
    return true;
}

void SalesListController::dropCancel(qint64 saleId) { m_canceling.remove(saleId); }

bool SalesListController::confirmCancel(const Sale& sale, const QString& reason, QWidget* reasonDialog)
{
    if (reason.isEmpty())
        return false;
    const qint64 saleId = sale.id.value_or(0);
    if (reasonDialog) {
        // While the reason dialog is open, beginCancel has the sale in m_canceling already, so a
        // second press is recognised by the closed layer and not by the set.
        OverlayLayer* layer = OverlayLayer::containing(reasonDialog);
        if (!layer || layer->isClosed())
            return true;
        m_canceling.insert(saleId);
        layer->close(true);
    } else if (m_canceling.contains(saleId)) {
        return true;
    } else {
        m_canceling.insert(saleId);
    }
    spawn(runCancel(sale, reason));
    return true;
}

QCoro::Task<void> SalesListController::runCancel(Sale sale, QString reason)
{
    LifetimeGuard self {this};
    // Taken before the sale is moved into cancelSale, with the same fallback of 0 as in
    // confirmCancel, so the same key is removed.
    const qint64 saleId = sale.id.value_or(0);
    const QPointer<OverlayLayer> spinner = Navigator::instance().showDialog(
        DialogCard::progress(QStringLiteral("Cancelando venda..."), {QStringLiteral("cancelProgressCard"), {}, {}}),
        DialogOptions::fixed());
    QPointer<SalesController> sales {m_sales};
    const bool canceled = sales ? co_await sales->cancelSale(std::move(sale), std::move(reason)) : false;
    if (spinner)
        spinner->close();
    // Done after a failure too, so the sale can be canceled again.
    if (!self.gone())
        self->m_canceling.remove(saleId);
    if (!canceled) {
        ErrorDialogService::show(QStringLiteral("Não foi possível cancelar a venda."), QStringLiteral("Erro"));
        co_return;
    }
    const QPointer<OverlayLayer> card = SuccessCard::show(QStringLiteral("Venda cancelada com sucesso!"));
    // Copies, because the timer below runs on qApp and may fire after the controller is gone. If
    // it is gone already, both are empty and the timer only closes the card.
    QPointer<QWidget> view = !self.gone() ? self->m_view : QPointer<QWidget>();
    std::function<void()> refresh = !self.gone() ? self->m_refresh : std::function<void()>();
    QTimer::singleShot(timings().successCard, qApp, [card, view, refresh] {
        if (card)
            card->close();
        if (!view || !view->isVisible())
            return;
        auto& navigator = Navigator::instance();
        while (navigator.pageCount() > 1)
            navigator.back();
        if (refresh)
            refresh();
    });
}
