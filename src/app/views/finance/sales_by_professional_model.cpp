/*
 * Turns the professionals' sales rows into a flat, read-only table with a TOTAL row under them.
 * setRows replaces the rows and works out their sums in one model reset, so data serves every cell
 * from stored values. An index below the number of stored rows reads a professional, and the index
 * equal to it reads the sums. Amounts stay doubles until money rounds them to the cent and makes
 * them text.
 */
#include "app/views/finance/sales_by_professional_model.h"

#include "app/views/finance/report_look.h"
#include "platform/cents.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui/theme.h"

namespace {

// The first value of the row that does not read, in the order the sums take them; none when all read.
const char* salesReportMissingValue(const SalePerProfessional& row)
{
    // The checks keep the order in which the sums are built, since the caller logs only the name
    // returned here. The names are string literals, so the pointer stays valid after the return.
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
        // A count the sum cannot take is as unreadable as a missing one: the row stays out of the sums.
        qint64 count = 0;
        // The result goes to count first, so an overflow leaves sums.salesCount as it was. Without
        // a count the test stops early and count stays 0, which is why the assignment below checks
        // salesCount again.
        if (row.salesCount && __builtin_add_overflow(sums.salesCount, *row.salesCount, &count)) {
            qCInfo(lcApp).noquote() << QStringLiteral(
                "Parsing error occurred: campo \"sales_count\" ausente ou ilegível");
            continue;
        }
        if (row.salesCount)
            sums.salesCount = count;
        // Each later sum asks for the values before it: a row with 3 sales, 50 in products and no
        // services total adds 3 and 50, then is logged and adds nothing more.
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
    // Weighted by sales: 100 over 1 sale and 50 over 4 sales give 150 / 5 = 30, not the 56.25 that
    // averaging the two tickets would give.
    return salesCount == 0 ? 0.0 : productsServicesTotal / double(salesCount);
}

void SalesByProfessionalModel::setRows(std::vector<SalePerProfessional> rows)
{
    // Rows and sums change inside one reset, so views never read new rows beside old sums. The
    // move comes first because the sums are taken from m_rows.
    beginResetModel();
    m_rows = std::move(rows);
    m_sums = SaleProfessionalSums::of(m_rows);
    endResetModel();
}

QString SalesByProfessionalModel::money(double amount)
{
    // Rounded to the cent before it is written out.
    return QStringLiteral("R$") + Format::moneyWithoutSymbol(Cents::fromReais(amount).reais());
}

double SalesByProfessionalModel::ticket(const SalePerProfessional& row)
{
    // A missing total counts as 0 here, so rowText tests for it first and shows a dash instead of
    // a zero ticket.
    if (!row.salesCount || *row.salesCount == 0)
        return 0.0;
    return row.productsServicesTotal.value_or(0.0) / double(*row.salesCount);
}

int SalesByProfessionalModel::rowCount(const QModelIndex& parent) const
{
    // The extra row is the TOTAL row, present even without professionals: 3 of them give 4 rows,
    // none give 1. A valid parent gets 0 because the table has no child rows.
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
    // A row equal to m_rows.size() is let through, as it is the TOTAL row; total then keeps m_rows
    // from being indexed at that position.
    if (!index.isValid() || index.row() > int(m_rows.size()))
        return {};
    const bool total = isTotalRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return total ? totalText(index.column()) : rowText(m_rows[size_t(index.row())], index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return total ? QVariant(Theme::grey300) : QVariant();
    case Qt::ToolTipRole:
        return !total && index.column() == DetailsColumn ? QVariant(QStringLiteral("Métodos de Pagamentos"))
                                                         : QVariant();
    case Qt::FontRole:
        if (!total || index.column() == DetailsColumn)
            return {};
        return ReportLook::font(QFont(), index.column() == ProfessionalColumn ? 20 : 17, true);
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
