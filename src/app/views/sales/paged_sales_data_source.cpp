#include "app/views/sales/paged_sales_data_source.h"

#include "app/controllers/sales_controller.h"
#include "app/helpers/paging.h"
#include "app/services/error_dialog_service.h"
#include "app/services/success_card.h"
#include "app/views/sales/sale_details_dialog.h"
#include "app/widgets/app_icons.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/local_store.h"
#include "platform/log.h"
#include "platform/off_thread.h"
#include "platform/timings.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"
#include "services/store_keys.h"
#include "services/stored_session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QWidget* pagedSpinnerCard(const QString& text)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("cancelProgressCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("QFrame#cancelProgressCard { background: white; border-radius: 12px; }"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(16);
    row->addWidget(new BusySpinner(Theme::primary, 28, card));
    auto* label = new QLabel(text, card);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label);
    return card;
}

// Outside the coroutine: the logging macro keeps a local static that a coroutine frame cannot hold.
void logSalesLoadFailure(std::exception_ptr failure)
{
    qCWarning(lcApp).noquote() << QStringLiteral("Erro ao carregar vendas: ") + UncaughtErrors::messageOf(failure);
}

} // namespace

PagedSalesDataSource::PagedSalesDataSource(QWidget* view, QDateTime date, std::optional<qint64> operatorId,
    int rowsPerPage, std::optional<qint64> professionalId, std::function<void()> refresh, QObject* parent)
    : QAbstractTableModel(parent)
    , m_view(view)
    , m_refresh(std::move(refresh))
    , m_controller(&SalesController::shared())
    , m_date(std::move(date))
    , m_operatorId(operatorId)
    , m_professionalId(professionalId)
    , m_rowsPerPage(rowsPerPage)
{
    loadFirstPage();
}

void PagedSalesDataSource::updateFilters(
    QDateTime date, std::optional<qint64> operatorId, int rowsPerPage, std::optional<qint64> professionalId)
{
    m_date = std::move(date);
    m_operatorId = operatorId;
    m_rowsPerPage = rowsPerPage;
    m_professionalId = professionalId;
    ++m_generation;
    m_total.reset();
    m_pages.clear();
    m_loading.clear();
    m_failed.clear();
    notify();
    loadFirstPage();
}

int PagedSalesDataSource::pageOf(int row) const { return m_rowsPerPage > 0 ? row / m_rowsPerPage + 1 : 1; }

int PagedSalesDataSource::lastPage() const { return Paging::pageCount(m_total.value_or(0), m_rowsPerPage); }

void PagedSalesDataSource::loadFirstPage()
{
    if (m_loading[1])
        return;
    m_loading[1] = true;
    spawn(requestPage(1, true));
}

void PagedSalesDataSource::loadPage(int page)
{
    if (page <= 0 || (m_total && page > lastPage()) || m_loading[page] || m_pages.count(page))
        return;
    m_loading[page] = true;
    notify();
    spawn(requestPage(page, false));
}

QCoro::Task<void> PagedSalesDataSource::requestPage(int page, bool first)
{
    LifetimeGuard self {this};
    const quint64 generation = m_generation;
    std::optional<SalesWithLength> reply;
    std::exception_ptr failure;
    try {
        reply = co_await ApiService::getSalesWithLength(m_date, m_professionalId, m_operatorId, page, m_rowsPerPage);
    } catch (...) {
        failure = std::current_exception();
    }
    // Asked under other filters or another page size: none of this belongs to the list shown now.
    if (self.gone() || generation != m_generation)
        co_return;
    m_loading[page] = false;
    if (reply) {
        m_total = reply->salesLength;
        keepOnePage(reply->sales);
        m_pages[page] = std::move(reply->sales);
        m_failed.remove(page);
    } else if (first) {
        logSalesLoadFailure(failure);
        m_total = 0;
        // An empty list must not read as "no sales" when it is really a failure.
        UncaughtErrors::report(failure);
    } else {
        m_failed.insert(page);
    }
    notify();
}

void PagedSalesDataSource::keepOnePage(std::vector<Sale>& sales) const
{
    // Only a page's rows are ever shown; a reply holding more keeps its first page, and the rest is freed on a
    // worker, away from the GUI thread.
    if (m_rowsPerPage <= 0 || sales.size() <= size_t(m_rowsPerPage))
        return;
    std::vector<Sale> kept(
        std::make_move_iterator(sales.begin()), std::make_move_iterator(sales.begin() + m_rowsPerPage));
    OffThread::queue([all = std::make_shared<std::vector<Sale>>(std::move(sales))] {});
    sales = std::move(kept);
}

void PagedSalesDataSource::prefetchForFirstRow(int firstRow)
{
    if (!m_total || m_rowsPerPage <= 0)
        return;
    const int p = firstRow / m_rowsPerPage;
    // A page change is the moment a failed page may be asked for again.
    m_failed.remove(p + 1);
    m_failed.remove(p + 2);
    loadPage(p + 1);
    loadPage(p + 2);
}

bool PagedSalesDataSource::isPageLoading(int row) const
{
    const auto it = m_loading.find(pageOf(row));
    return it != m_loading.end() && it->second;
}

std::optional<Sale> PagedSalesDataSource::saleAt(int row) const
{
    const Sale* sale = findSale(row);
    return sale ? std::optional<Sale>(*sale) : std::nullopt;
}

const Sale* PagedSalesDataSource::findSale(int row) const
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
    const std::size_t position = std::size_t(row % m_rowsPerPage);
    if (position >= it->second.size())
        return nullptr;
    return &it->second[position];
}

void PagedSalesDataSource::askLater(int page) const
{
    if (m_askedLater.contains(page))
        return;
    m_askedLater.insert(page);
    auto* self = const_cast<PagedSalesDataSource*>(this);
    QTimer::singleShot(0, self, [self, page, generation = m_generation] {
        self->m_askedLater.remove(page);
        if (generation == self->m_generation)
            self->loadPage(page);
    });
}

PagedSalesDataSource::RowState PagedSalesDataSource::rowState(int row) const
{
    if (!m_total || row < 0 || row >= *m_total)
        return RowState::None;
    if (findSale(row))
        return RowState::Sale;
    return isPageLoading(row) ? RowState::Placeholder : RowState::None;
}

bool PagedSalesDataSource::hasAccess()
{
    const std::optional<Json> stored = LocalStore::instance().get(StoreKey::accesses);
    if (stored && stored->is_object())
        m_accesses = *stored;
    const auto it = m_accesses.find("cancel_sale");
    return it != m_accesses.end() && it->is_boolean() && it->get<bool>();
}

bool PagedSalesDataSource::canCancel(const Sale& sale)
{
    if (sale.status == QStringLiteral("CANCELED"))
        return false;
    // A sale taken without a register goes with no register open.
    const std::optional<qint64> open = StoredSession::openRegisterId();
    const bool sameRegister = sale.cashierId ? open == sale.cashierId : !open;
    return sameRegister && hasAccess();
}

bool PagedSalesDataSource::hasCourtesy(const Sale& sale)
{
    if (!sale.customerName)
        return false;
    for (const SaleItem& item : sale.saleItems) {
        if (item.amount == 0.0)
            return true;
    }
    return false;
}

bool PagedSalesDataSource::hasPoints(const Sale& sale)
{
    for (const SaleItem& item : sale.saleItems) {
        if (!item.usedPoints || *item.usedPoints != 0)
            return true;
    }
    return false;
}

int PagedSalesDataSource::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_total.value_or(0));
}

int PagedSalesDataSource::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PagedSalesDataSource::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const Sale* sale = findSale(row);
    if (role == StateRole) {
        if (sale)
            return int(RowState::Sale);
        return int(isPageLoading(row) && m_total && row < *m_total ? RowState::Placeholder : RowState::None);
    }
    if (!sale)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case IdColumn:
            return sale->id ? QString::number(*sale->id) : QString();
        case DateColumn:
            return sale->createdAt ? Format::dateTime(*sale->createdAt) : QString();
        case CustomerColumn:
            return sale->customerName.value_or(QStringLiteral("Venda Balcão"));
        case ProfessionalColumn:
            return sale->professionalName.value_or(QString());
        case OperatorColumn:
            return sale->chargedName.value_or(QString());
        case DiscountColumn:
            return Format::money(sale->discount);
        case TotalColumn:
            return Format::money(sale->total);
        default:
            return {};
        }
    case Qt::TextAlignmentRole:
        return index.column() == DiscountColumn || index.column() == TotalColumn
            ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
            : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case StatusColorRole:
        if (sale->status == QStringLiteral("CANCELED"))
            return Theme::formError;
        if (sale->status == QStringLiteral("DONE"))
            return Theme::success;
        return QColor();
    case CourtesyRole:
        return hasCourtesy(*sale);
    case PointsRole:
        return hasPoints(*sale);
    case CanCancelRole:
        return const_cast<PagedSalesDataSource*>(this)->canCancel(*sale);
    default:
        return {};
    }
}

QVariant PagedSalesDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return section == DiscountColumn || section == TotalColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case IdColumn:
        return QStringLiteral("#");
    case DateColumn:
        return QStringLiteral("Data / Hora");
    case CustomerColumn:
        return QStringLiteral("Cliente");
    case ProfessionalColumn:
        return QStringLiteral("Profissional");
    case OperatorColumn:
        return QStringLiteral("Operador");
    case DiscountColumn:
        return QStringLiteral("Desconto");
    case TotalColumn:
        return QStringLiteral("Total");
    default:
        return QString();
    }
}

void PagedSalesDataSource::notify()
{
    beginResetModel();
    endResetModel();
    Q_EMIT changed();
}

void PagedSalesDataSource::showDetails(int row)
{
    const std::optional<Sale> sale = saleAt(row);
    if (sale && sale->id)
        spawn(openDetails(*sale->id));
}

QCoro::Task<void> PagedSalesDataSource::openDetails(qint64 saleId)
{
    LifetimeGuard self {this};
    Sale sale = co_await ApiService::saleShow(saleId); // a failure ends in the global error dialog
    if (self.gone() || !m_view || !m_view->isVisible())
        co_return;
    SaleDetailsDialog::show(std::move(sale));
}

void PagedSalesDataSource::showCancelDialog(int row)
{
    const std::optional<Sale> found = saleAt(row);
    if (!found)
        return;
    const Sale sale = *found;
    const qint64 saleId = sale.id.value_or(0);
    if (m_cancelling.contains(saleId))
        return;
    m_cancelling.insert(saleId);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("cancelSaleDialog"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("QFrame#cancelSaleDialog { background: white; border-radius: 14px; }"
                                       " QFrame#cancelSaleHeader { background: %1; border-top-left-radius: 14px;"
                                       " border-top-right-radius: 14px; }")
                            .arg(Theme::css(Theme::dangerTint)));
    card->setFixedWidth(480);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(10);
    auto* header = new QFrame(card);
    header->setObjectName(QStringLiteral("cancelSaleHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 12, 10, 12);
    auto* icon = new QLabel(header);
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Cancel, Theme::formError, 22));
    headerRow->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Cancelar Venda"), header);
    QFont titleFont = title->font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    title->setFont(titleFont);
    headerRow->addWidget(title, 1);
    auto* closeIcon = new QToolButton(header);
    closeIcon->setObjectName(QStringLiteral("cancelSaleCloseIcon"));
    closeIcon->setIcon(AppIcons::icon(AppIcons::Icon::Close, Theme::coolGrey700, 18));
    closeIcon->setAutoRaise(true);
    headerRow->addWidget(closeIcon);
    layout->addWidget(header);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 4, 16, 0);
    body->setSpacing(8);
    auto* text
        = new QLabel(QStringLiteral("Informe o motivo do cancelamento da venda #%1:").arg(sale.id.value_or(0)), card);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    body->addWidget(text);
    auto* reason = new QPlainTextEdit(card);
    reason->setObjectName(QStringLiteral("cancelReasonEdit"));
    reason->setPlaceholderText(QStringLiteral("Ex: Erro no lançamento..."));
    reason->setFixedHeight(reason->fontMetrics().lineSpacing() * 3 + 16);
    body->addWidget(reason);
    auto* error = new QLabel(QStringLiteral("Insira um motivo de cancelamento."), card);
    error->setObjectName(QStringLiteral("cancelReasonError"));
    error->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::css(Theme::formError)));
    error->hide();
    body->addWidget(error);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Fechar"), card);
    close->setObjectName(QStringLiteral("cancelSaleCloseButton"));
    close->setFlat(true);
    auto* confirm
        = new QPushButton(AppIcons::icon(AppIcons::Icon::Check, Qt::white, 16), QStringLiteral("Confirmar"), card);
    confirm->setObjectName(QStringLiteral("cancelSaleConfirmButton"));
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                          " border-radius: 8px; padding: 8px 16px; font-weight: 600; }")
                               .arg(Theme::css(Theme::formError)));
    buttons->addWidget(close);
    buttons->addWidget(confirm);
    body->addLayout(buttons);
    layout->addLayout(body);

    connect(closeIcon, &QToolButton::clicked, card, [card] { OverlayLayer::closeContaining(card); });
    connect(close, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card); });
    LifetimeGuard self {this};
    connect(confirm, &QPushButton::clicked, card, [self, sale, reason, card, error] {
        if (!self.gone() && !self->confirmCancel(sale, reason->toPlainText(), card))
            error->show();
    });
    OverlayLayer* layer = Navigator::instance().showDialog(card);
    // Closed without a confirmation: the sale may be asked for again.
    connect(layer, &OverlayLayer::closed, this, [self, saleId](const QVariant& confirmed) {
        if (!self.gone() && !confirmed.toBool())
            self->m_cancelling.remove(saleId);
    });
    reason->setFocus();
}

bool PagedSalesDataSource::confirmCancel(const Sale& sale, const QString& reason, QWidget* reasonDialog)
{
    if (reason.isEmpty())
        return false;
    const qint64 saleId = sale.id.value_or(0);
    if (reasonDialog) {
        OverlayLayer* layer = OverlayLayer::containing(reasonDialog);
        if (!layer || layer->isClosed())
            return true;
        m_cancelling.insert(saleId);
        layer->close(true);
    } else if (m_cancelling.contains(saleId)) {
        return true;
    } else {
        m_cancelling.insert(saleId);
    }
    spawn(runCancel(sale, reason));
    return true;
}

QCoro::Task<void> PagedSalesDataSource::runCancel(Sale sale, QString reason)
{
    LifetimeGuard self {this};
    const qint64 saleId = sale.id.value_or(0);
    const QPointer<OverlayLayer> spinner = Navigator::instance().showDialog(
        pagedSpinnerCard(QStringLiteral("Cancelando venda...")), DialogOptions::fixed());
    QPointer<SalesController> controller {m_controller};
    const bool cancelled = controller ? co_await controller->cancelSale(std::move(sale), std::move(reason)) : false;
    if (spinner)
        spinner->close();
    if (!self.gone())
        self->m_cancelling.remove(saleId);
    if (!cancelled) {
        ErrorDialogService::show(QStringLiteral("Não foi possível cancelar a venda."), QStringLiteral("Erro"));
        co_return;
    }
    const QPointer<OverlayLayer> card = SuccessCard::show(QStringLiteral("Venda cancelada com sucesso!"));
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
