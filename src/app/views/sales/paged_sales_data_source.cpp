/*
 * Presents the sales of a SalesListController as a Qt table model. The controller holds the pages,
 * the total and the filters; this class maps a row and column to text, alignment and marker roles,
 * and turns each controller change into a model reset followed by changed(). It also opens the
 * detail and cancel dialogs of a row, the detail after an asynchronous read of the whole sale.
 */
#include "app/views/sales/paged_sales_data_source.h"

#include "app/controllers/sales_list_controller.h"
#include "app/views/sales/sale_cancel_dialog.h"
#include "app/views/sales/sale_details_dialog.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"

// The view is kept in a QPointer, which turns null when the screen is destroyed; openDetails()
// relies on that after its wait.
PagedSalesDataSource::PagedSalesDataSource(QWidget* view, QDateTime date, std::optional<qint64> operatorId,
    int rowsPerPage, std::optional<qint64> professionalId, std::function<void()> refresh, QObject* parent)
    : QAbstractTableModel(parent)
    , m_view(view)
    , m_list(new SalesListController(
          view, std::move(date), operatorId, rowsPerPage, professionalId, std::move(refresh), this))
{
    connect(m_list, &SalesListController::changed, this, &PagedSalesDataSource::notify);
}

void PagedSalesDataSource::updateFilters(
    QDateTime date, std::optional<qint64> operatorId, int rowsPerPage, std::optional<qint64> professionalId)
{
    m_list->updateFilters(std::move(date), operatorId, rowsPerPage, professionalId);
}

void PagedSalesDataSource::prefetchForFirstRow(int firstRow) { m_list->prefetchForFirstRow(firstRow); }

bool PagedSalesDataSource::isPageLoading(int row) const { return m_list->isPageLoading(row); }

std::optional<qint64> PagedSalesDataSource::totalCount() const { return m_list->totalCount(); }

int PagedSalesDataSource::rowsPerPage() const { return m_list->rowsPerPage(); }

// Returns a copy, so the caller does not hold a pointer into the controller's pages, which can
// change under it.
std::optional<Sale> PagedSalesDataSource::saleAt(int row) const
{
    const Sale* sale = m_list->findSale(row);
    return sale ? std::optional<Sale>(*sale) : std::nullopt;
}

// The range is tested first, then the sale, then the loading. With a total of 45, row 45 is None,
// and row 44 is Sale once its page is here and Placeholder while that page loads. A row within the
// total whose page is neither here nor loading is None.
PagedSalesDataSource::RowState PagedSalesDataSource::rowState(int row) const
{
    const std::optional<qint64> total = m_list->totalCount();
    if (!total || row < 0 || row >= *total)
        return RowState::None;
    if (m_list->findSale(row))
        return RowState::Sale;
    return isPageLoading(row) ? RowState::Placeholder : RowState::None;
}

// An item at exactly 0.0 counts only when the sale names a customer; in a sale without one it
// gives no mark.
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
        // An item with no value for its points counts like one with a value other than 0; an
        // explicit 0 does not count.
        if (!item.usedPoints || *item.usedPoints != 0)
            return true;
    }
    return false;
}

int PagedSalesDataSource::rowCount(const QModelIndex& parent) const
{
    // Table cells have no children, so a valid parent has no rows. A total not known yet counts as
    // 0 rows.
    return parent.isValid() ? 0 : int(m_list->totalCount().value_or(0));
}

int PagedSalesDataSource::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PagedSalesDataSource::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const Sale* sale = m_list->findSale(row);
    // Answered ahead of the sale test below, because a placeholder row has no sale. Every other
    // role is empty for such a row.
    if (role == StateRole) {
        if (sale)
            return int(RowState::Sale);
        // The total cuts off a last page that is not full: with 45 sales at 20 a page, rows 40 to
        // 44 can be placeholders and 45 to 59 cannot.
        return int(isPageLoading(row) && m_list->totalCount() && row < *m_list->totalCount() ? RowState::Placeholder
                                                                                             : RowState::None);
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
        // The status and actions columns have no text; the roles below carry what they need.
        default:
            return {};
        }
    case Qt::TextAlignmentRole:
        return index.column() == DiscountColumn || index.column() == TotalColumn
            ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
            : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // This role and those after it ignore the column, so any cell of the row gives the same
    // answer.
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
        return SalesListController::canCancel(*sale);
    default:
        return {};
    }
}

QVariant PagedSalesDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // The same two columns as in data() are right-aligned, so the headings stand over their
    // amounts.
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

// A full reset, since the number of rows may have changed along with their contents. Views lose
// their selection and current cell with it. The signal comes after the reset, so its listeners
// meet a model that is already renewed.
void PagedSalesDataSource::notify()
{
    beginResetModel();
    endResetModel();
    Q_EMIT changed();
}

// Only the id is carried into the wait, as the same row may hold another sale by the time the
// answer comes. A sale without an id cannot be read, so nothing happens.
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
    // The guard must be tested first, because m_view is a member of this object. A screen
    // destroyed or hidden meanwhile gets no dialog, so the detail does not open over another
    // screen.
    if (self.gone() || !m_view || !m_view->isVisible())
        co_return;
    SaleDetailsDialog::show(std::move(sale));
}

void PagedSalesDataSource::showCancelDialog(int row)
{
    const std::optional<Sale> sale = saleAt(row);
    // A placeholder row or one outside the count has no sale, and no dialog opens.
    if (sale)
        SaleCancelDialog::show(*sale, m_list);
}
