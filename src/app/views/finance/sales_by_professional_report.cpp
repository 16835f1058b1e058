#include "app/views/finance/sales_by_professional_report.h"

#include "app/widgets/date_range_filter.h"
#include "app/widgets/dialog_icons.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "services/api_service.h"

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
    return salesCount == 0 ? 0.0 : productsServicesTotal / double(salesCount);
}

void SalesByProfessionalModel::setRows(std::vector<SalePerProfessional> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_sums = SaleProfessionalSums::of(m_rows);
    endResetModel();
}

QString SalesByProfessionalModel::money(double amount)
{
    // Rounded to the cent before it is written out.
    return QStringLiteral("R$") + Format::moneyWithoutSymbol(Format::fromCents(Format::cents(amount)));
}

double SalesByProfessionalModel::ticket(const SalePerProfessional& row)
{
    if (!row.salesCount || *row.salesCount == 0)
        return 0.0;
    return row.productsServicesTotal.value_or(0.0) / double(*row.salesCount);
}

int SalesByProfessionalModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size()) + 1;
}

int SalesByProfessionalModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SalesByProfessionalModel::rowText(const SalePerProfessional& row, int column) const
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

QVariant SalesByProfessionalModel::totalText(int column) const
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

QVariant SalesByProfessionalModel::data(const QModelIndex& index, int role) const
{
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

QVariant SalesByProfessionalModel::headerData(int section, Qt::Orientation orientation, int role) const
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

SalesByProfessionalTable::SalesByProfessionalTable(QWidget* parent)
    : QWidget(parent)
    , m_model(new SalesByProfessionalModel(this))
    , m_table(new QTableView(this))
{
    setObjectName(QStringLiteral("saleProfessionalListView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table->setObjectName(QStringLiteral("saleProfessionalTable"));
    m_table->setModel(m_model);
    salesReportStyleTable(m_table, salesReportRowHeight);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(SalesByProfessionalModel::DetailsColumn, QHeaderView::Fixed);
    header->resizeSection(SalesByProfessionalModel::DetailsColumn, 64);
    layout->addWidget(m_table);
}

void SalesByProfessionalTable::setRows(std::vector<SalePerProfessional> rows)
{
    m_model->setRows(std::move(rows));
    placeDetailsButtons();
}

void SalesByProfessionalTable::placeDetailsButtons()
{
    for (int row = 0; row < int(m_model->rows().size()); ++row) {
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("saleProfessionalDetailsButton"));
        button->setToolTip(QStringLiteral("Métodos de Pagamentos"));
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoRaise(true);
        button->setIcon(DialogIcons::icon(DialogIcons::Icon::Search, Theme::primary, 24));
        button->setIconSize(QSize(24, 24));
        const SalePerProfessional& line = m_model->rows()[size_t(row)];
        const Json payments = line.payments;
        const QString name = line.professionalName.value_or(QStringLiteral("-"));
        connect(button, &QToolButton::clicked, this,
            [payments, name] { ProfessionalPaymentsDialog::show(payments, name); });
        m_table->setIndexWidget(m_model->index(row, SalesByProfessionalModel::DetailsColumn), button);
    }
}

ProfessionalPaymentsDialog::ProfessionalPaymentsDialog(Json payments, const QString& professionalName, QWidget* parent)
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
    showRows();
}

OverlayLayer* ProfessionalPaymentsDialog::show(Json payments, const QString& professionalName)
{
    auto* modal = new ProfessionalPaymentsDialog(std::move(payments), professionalName);
    OverlayLayer* layer = Navigator::instance().showDialog(modal);
    if (layer)
        modal->fetchPaymentMethods();
    return layer;
}

void ProfessionalPaymentsDialog::fetchPaymentMethods()
{
    // Not caught: a failure reaches the global error dialog and the rows stay as they are.
    spawn([](QPointer<ProfessionalPaymentsDialog> modal) -> QCoro::Task<void> {
        std::vector<PaymentMethod> methods = co_await ApiService::getPayment();
        if (!modal)
            co_return;
        modal->m_paymentMethods = std::move(methods);
        modal->showRows();
    }(QPointer<ProfessionalPaymentsDialog>(this)));
}

void ProfessionalPaymentsDialog::showRows()
{
    const int rows = m_payments.is_array() ? qMax(0, int(m_payments.size()) - 1) : 0;
    m_table->setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        const QString method
            = size_t(i) < m_paymentMethods.size() ? m_paymentMethods[size_t(i)].name.value_or(QString()) : QString();
        const std::optional<double> amount = json::parseDecimal(json::textForm(m_payments[size_t(i) + 1]));
        m_table->setItem(i, 0, new QTableWidgetItem(method));
        m_table->setItem(i, 1, new QTableWidgetItem(Format::money(amount.value_or(0.0))));
    }
    const int height = m_table->horizontalHeader()->sizeHint().height() + qMin(rows, 8) * 40 + 2;
    m_table->setFixedHeight(height);
}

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
    title->setFont(salesReportFont(title->font(), 30, true));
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
