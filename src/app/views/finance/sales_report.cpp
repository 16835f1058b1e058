/*
 * Builds the sales report per professional, from the date filter down to the payment split of one
 * person. Sales requests the rows of a date range and passes them to SaleProfessionalListView,
 * whose model adds up the sums and serves a TOTAL row. A button on each professional's row opens a
 * DetailsModal, which shows its amounts at once and fills in the method names when they arrive.
 * Both requests run in coroutines that hold a QPointer to their widget, so an answer that outlives
 * the widget is dropped.
 */
#include "app/views/finance/sales_report.h"

#include "app/views/sales/sales_icons.h"
#include "app/widgets/filter_date_page.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "services/api_cashier.h"
#include "services/api_catalogue.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr int salesReportRowHeight = 56;
const QColor salesReportTotalGrey = QColor(0xE0, 0xE0, 0xE0); // grey 300

// Works on a copy, so the base font keeps its size and weight. An empty family keeps the family of
// the base.
QFont salesReportFont(const QFont& base, int pointSize, bool bold, const QString& family = QString())
{
    QFont font = base;
    font.setPointSize(pointSize);
    font.setBold(bold);
    if (!family.isEmpty())
        font.setFamily(family);
    return font;
}

// A table of the report pages: 16 pt "Roboto" headers, no grid, nothing to select or edit.
void salesReportStyleTable(QTableView* table, int rowHeight)
{
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    table->setWordWrap(false);
    // The hidden vertical header still governs the row heights, so its mode and section size are
    // set all the same. Fixed heights also spare the view from measuring cell contents.
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->horizontalHeader()->setFont(salesReportFont(table->font(), 16, false, QStringLiteral("Roboto")));
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setHighlightSections(false);
    table->setStyleSheet(QStringLiteral("QTableView { background: white; border: none; }"
                                        " QHeaderView::section { background: white; border: none;"
                                        " border-bottom: 1px solid #BDBDBD; padding: 8px; }"));
}

// The first value of the row that does not read, in the order the sums take them; none when all read.
const char* salesReportMissingValue(const SalePerProfessional& row)
{
    // Follows the order in which SaleProfessionalSums::of adds the values, so the name returned is
    // the one that stopped the row. It is a string literal and stays valid after the return.
    if (!row.salesCount)
        return "sales_count";
    if (!row.productsTotal)
        return "products_total";
    if (!row.servicesTotal)
        return "services_total";
    if (!row.productsServicesTotal)
        return "products_services_total";
    return nullptr;
}

} // namespace

SaleProfessionalSums SaleProfessionalSums::of(const std::vector<SalePerProfessional>& rows)
{
    SaleProfessionalSums sums;
    for (const SalePerProfessional& row : rows) {
        // The conditions widen step by step, so a row adds its values up to the first gap. With 2
        // sales, no products total and 30 in services, only the 2 is added: the services are left
        // out although they read.
        if (row.salesCount)
            sums.salesCount += *row.salesCount;
        if (row.salesCount && row.productsTotal)
            sums.productsTotal += *row.productsTotal;
        if (row.salesCount && row.productsTotal && row.servicesTotal)
            sums.servicesTotal += *row.servicesTotal;
        if (const char* missing = salesReportMissingValue(row)) {
            qCInfo(lcApp).noquote() << QStringLiteral("Parsing error occurred: campo \"%1\" ausente ou ilegível")
                                           .arg(QString::fromLatin1(missing));
            continue;
        }
        sums.productsServicesTotal += *row.productsServicesTotal;
    }
    return sums;
}

double SaleProfessionalSums::ticket() const
{
    // Divides the sums rather than averaging the rows' tickets: 90 over 3 sales and 10 over 1 give
    // 100 / 4 = 25, not 20.
    return salesCount == 0 ? 0.0 : productsServicesTotal / double(salesCount);
}

void SaleProfessionalModel::setRows(std::vector<SalePerProfessional> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Taken from m_rows, since rows has been moved from, and still inside the reset so that views
    // never read new rows with old sums.
    m_sums = SaleProfessionalSums::of(m_rows);
    endResetModel();
}

QString SaleProfessionalModel::money(double amount)
{
    // Rounded to the cent before it is written out.
    return QStringLiteral("R$") + Format::moneyWithoutSymbol(Format::fromCents(Format::cents(amount)));
}

double SaleProfessionalModel::ticket(const SalePerProfessional& row)
{
    if (!row.salesCount || *row.salesCount == 0)
        return 0.0;
    return row.productsServicesTotal.value_or(0.0) / double(*row.salesCount);
}

int SaleProfessionalModel::rowCount(const QModelIndex& parent) const
{
    // One more than the professionals, for the TOTAL row, so an empty report still has one row. A
    // valid parent has no children, as the table is flat.
    return parent.isValid() ? 0 : int(m_rows.size()) + 1;
}

int SaleProfessionalModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// A missing value becomes a dash, so it can be told from a real 0; the services total is the
// exception and reads as 0. With 3 sales and a total of 100 the ticket is 33.333..., which money
// rounds to 33.33.
QVariant SaleProfessionalModel::rowText(const SalePerProfessional& row, int column) const
{
    const QString none = QStringLiteral("-");
    switch (column) {
    case ProfessionalColumn:
        return row.professionalName.value_or(none);
    case SalesColumn:
        return row.salesCount ? QString::number(*row.salesCount) : none;
    case ProductsColumn:
        return row.productsTotal ? money(*row.productsTotal) : none;
    case ServicesColumn:
        return money(row.servicesTotal.value_or(0.0));
    case TicketColumn:
        // No sales is a ticket of 0 whatever the totals; a count or total that is missing leaves it unknown.
        if (row.salesCount && *row.salesCount == 0)
            return money(0.0);
        if (!row.salesCount || !row.productsServicesTotal)
            return none;
        return money(ticket(row));
    case TotalColumn:
        return row.productsServicesTotal ? money(*row.productsServicesTotal) : none;
    default:
        return QString();
    }
}

QVariant SaleProfessionalModel::totalText(int column) const
{
    switch (column) {
    case ProfessionalColumn:
        return QStringLiteral("TOTAL");
    case SalesColumn:
        return QString::number(m_sums.salesCount);
    case ProductsColumn:
        return money(m_sums.productsTotal);
    case ServicesColumn:
        return money(m_sums.servicesTotal);
    case TicketColumn:
        return money(m_sums.ticket());
    case TotalColumn:
        return money(m_sums.productsServicesTotal);
    default:
        return QString();
    }
}

QVariant SaleProfessionalModel::data(const QModelIndex& index, int role) const
{
    // The last valid row number is m_rows.size(), the TOTAL row, hence > and not >=. The total
    // flag then keeps m_rows from being indexed past its end.
    if (!index.isValid() || index.row() > int(m_rows.size()))
        return {};
    const bool total = isTotalRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return total ? totalText(index.column()) : rowText(m_rows[size_t(index.row())], index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return total ? QVariant(salesReportTotalGrey) : QVariant();
    case Qt::FontRole:
        if (!total || index.column() == DetailsColumn)
            return {};
        return salesReportFont(QFont(), index.column() == ProfessionalColumn ? 20 : 17, true);
    default:
        return {};
    }
}

QVariant SaleProfessionalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ProfessionalColumn:
        return QStringLiteral("Profissional");
    case SalesColumn:
        return QStringLiteral("Vendas");
    case ProductsColumn:
        return QStringLiteral("Total de Produtos");
    case ServicesColumn:
        return QStringLiteral("Total de Serviços");
    case TicketColumn:
        return QStringLiteral("Ticket Médio");
    case TotalColumn:
        return QStringLiteral("Total de Vendas");
    default:
        return QStringLiteral(" ");
    }
}

SaleProfessionalListView::SaleProfessionalListView(QWidget* parent)
    : QWidget(parent)
    , m_model(new SaleProfessionalModel(this))
    , m_table(new QTableView(this))
{
    setObjectName(QStringLiteral("saleProfessionalListView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table->setObjectName(QStringLiteral("saleProfessionalTable"));
    // Set before the header calls, because the details section has to exist before it can get its
    // own mode and width. Its fixed mode in turn follows the stretch mode for all sections, which
    // would overwrite it.
    m_table->setModel(m_model);
    salesReportStyleTable(m_table, salesReportRowHeight);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(SaleProfessionalModel::DetailsColumn, QHeaderView::Fixed);
    header->resizeSection(SaleProfessionalModel::DetailsColumn, 64);
    layout->addWidget(m_table);
}

void SaleProfessionalListView::setRows(std::vector<SalePerProfessional> rows)
{
    m_model->setRows(std::move(rows));
    // The model reset drops the widgets set on the old indexes, so the buttons are made anew after
    // each change of rows. Placed before the reset, they would be lost with it.
    placeDetailsButtons();
}

void SaleProfessionalListView::placeDetailsButtons()
{
    // Counts the professionals and not rowCount, which leaves the TOTAL row without a button.
    for (int row = 0; row < int(m_model->rows().size()); ++row) {
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("saleProfessionalDetailsButton"));
        button->setToolTip(QStringLiteral("Métodos de Pagamentos"));
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoRaise(true);
        button->setIcon(SalesIcons::icon(SalesIcons::Icon::Search, Theme::primary, 24));
        button->setIconSize(QSize(24, 24));
        const SalePerProfessional& line = m_model->rows()[size_t(row)];
        // Payments and name are copied, because the click comes later, when setRows may have
        // replaced the rows that line refers to.
        const Json payments = line.payments;
        const QString name = line.professionalName.value_or(QStringLiteral("-"));
        connect(button, &QToolButton::clicked, this, [payments, name] { DetailsModal::show(payments, name); });
        // The button has no parent until here, where the view takes ownership of it.
        m_table->setIndexWidget(m_model->index(row, SaleProfessionalModel::DetailsColumn), button);
    }
}

DetailsModal::DetailsModal(Json payments, const QString& professionalName, QWidget* parent)
    : QFrame(parent)
    , m_payments(std::move(payments))
    , m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("detailsModal"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#detailsModal { background: white; border-radius: 12px; }"));
    setFixedWidth(600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    auto* title = new QLabel(QStringLiteral("Métodos de Pagamentos \n") + professionalName, this);
    title->setObjectName(QStringLiteral("detailsModalTitleLabel"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setFont(salesReportFont(title->font(), 16, true));
    layout->addWidget(title);

    m_table->setObjectName(QStringLiteral("detailsModalTable"));
    m_table->setColumnCount(2);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Método de Pagamento"), QStringLiteral("Valor")});
    salesReportStyleTable(m_table, 40);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_table);

    auto* close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("detailsModalCloseButton"));
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QPushButton { background: #9E9E9E; color: white; border: none;"
                                        " border-radius: 8px; padding: 8px 24px; }"));
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
    // Shows the amounts before any method name is known: m_paymentMethods is still empty, so the
    // first column starts blank.
    showRows();
}

OverlayLayer* DetailsModal::show(Json payments, const QString& professionalName)
{
    auto* modal = new DetailsModal(std::move(payments), professionalName);
    OverlayLayer* layer = Navigator::instance().showDialog(modal);
    // The names are requested only when a layer came back.
    if (layer)
        modal->fetchPaymentMethods();
    return layer;
}

// The modal goes to the coroutine as a parameter and not as a capture: parameters are kept in the
// coroutine's frame, while captures belong to the lambda object, which is gone soon after spawn
// returns.
void DetailsModal::fetchPaymentMethods()
{
    // Not caught: a failure reaches the global error dialog and the rows stay as they are.
    spawn([](QPointer<DetailsModal> modal) -> QCoro::Task<void> {
        std::vector<Payment> methods = co_await CatalogueOperations::getPayment();
        if (!modal)
            co_return;
        modal->m_paymentMethods = std::move(methods);
        modal->showRows();
    }(QPointer<DetailsModal>(this)));
}

void DetailsModal::showRows()
{
    // The first amount belongs to no method and gives no row: [90, 50, 40] makes two rows, 50 for
    // method 0 and 40 for method 1. An empty array would come to -1, which qMax lifts to 0, and a
    // value that is no array gives no rows.
    const int rows = m_payments.is_array() ? qMax(0, int(m_payments.size()) - 1) : 0;
    m_table->setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        // The name is blank while the methods are not loaded, or when there are more amounts than
        // methods; extra methods get no row.
        const QString method
            = size_t(i) < m_paymentMethods.size() ? m_paymentMethods[size_t(i)].name.value_or(QString()) : QString();
        const std::optional<double> amount = json::parseDecimal(json::textForm(m_payments[size_t(i) + 1]));
        // The table owns its items and deletes the ones these calls replace, so the method can run
        // again once the names arrive.
        m_table->setItem(i, 0, new QTableWidgetItem(method));
        m_table->setItem(i, 1, new QTableWidgetItem(Format::money(amount.value_or(0.0))));
    }
    // Makes room for at most 8 rows of 40, the height given to salesReportStyleTable: 3 rows take
    // 120, while 10 rows take 320 and scroll. The header height and 2 more pixels come on top.
    const int height = m_table->horizontalHeader()->sizeHint().height() + qMin(rows, 8) * 40 + 2;
    m_table->setFixedHeight(height);
}

Sales::Sales(QWidget* parent)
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
    title->setFont(salesReportFont(title->font(), 30, true));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, Theme::primary);
    title->setPalette(palette);
    header->addWidget(title);
    header->addStretch(1);
    // The callback holds a QPointer, so it does nothing once the page has been destroyed.
    QPointer<Sales> page {this};
    m_filter = new FilterDatePage::FilterDate(
        QStringLiteral("Data de Venda:"), m_startDate, m_endDate,
        [page](const QDateTime& start, const QDateTime& end) {
            if (page)
                page->filterItemsByDate(start, end);
        },
        this);
    header->addWidget(m_filter);
    layout->addLayout(header);
    m_list = new SaleProfessionalListView(this);
    layout->addWidget(m_list, 1);
    fetchItems();
}

// Each call raises m_generation and gives the coroutine its own number to compare with later. If a
// request holds 4 and another range is picked, the counter goes to 5 and the answer to 4 is
// dropped, in whatever order the two arrive. The range is passed by value, so later changes of the
// members do not reach a request under way.
void Sales::fetchItems()
{
    // Not caught: a failed load reaches the global error dialog and the table keeps what it showed. Only the newest
    // range counts: an older reply that comes late would show the wrong days under the picked ones.
    spawn([](QPointer<Sales> page, quint64 asked, QDateTime start, QDateTime end) -> QCoro::Task<void> {
        std::vector<SalePerProfessional> rows;
        try {
            rows = co_await CashierOperations::getSalesPerProfessional(start, end);
        } catch (...) {
            // A failure is passed on when it belongs to the newest request or when the page is
            // gone. One from an outdated request is only logged, so it raises no error over a
            // newer range.
            if (!page || page->m_generation == asked)
                throw;
            Log::caught("Relatório de vendas por profissional de um período já trocado");
            co_return;
        }
        // The page is tested first, as m_generation can only be read while it exists.
        if (!page || page->m_generation != asked)
            co_return;
        page->m_list->setRows(std::move(rows));
    }(QPointer<Sales>(this), ++m_generation, m_startDate, m_endDate));
}

void Sales::filterItemsByDate(const QDateTime& start, const QDateTime& end)
{
    m_startDate = start;
    m_endDate = end;
    fetchItems();
}
