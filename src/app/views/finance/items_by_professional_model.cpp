/*
 * Turns one record's JSON into finished table text in the constructor; afterwards the model only
 * hands out those strings. An item becomes a row when it passes the type test and the sold test,
 * and the page uses the same two tests to decide whether there is anything to show. Figures are
 * paired with professionals by position: entry i of an item's sales belongs to name i. Rows keep
 * the text as it was sent, and only the TOTAL row is calculated.
 */
#include "app/views/finance/items_by_professional_model.h"

#include "app/views/finance/report_look.h"
#include "platform/ui/theme.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace {

// The value under a key of a map; nullptr when the value is no map, or the key is absent or null.
const Json* itemsReportField(const Json& map, const char* key)
{
    if (!map.is_object())
        return nullptr;
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? nullptr : &*it;
}

QString itemsReportText(const Json& map, const char* key)
{
    const Json* value = itemsReportField(map, key);
    return value ? json::textForm(*value) : QString();
}

// A figure as a number: a JSON number, or a text that reads as one.
std::optional<double> itemsReportNumber(const Json* value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number()) {
        const double number = value->get<double>();
        // A number that is not finite is dropped, since one of them would spoil the whole column
        // sum.
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    if (value->is_string())
        return json::parseDecimal(json::textForm(*value));
    return std::nullopt;
}

// Returns a reference in both cases: into the item, which must outlive it, or to a static empty
// array, so callers can loop without a null check.
const Json& itemsReportSales(const Json& item)
{
    static const Json none = Json::array();
    const Json* sales = itemsReportField(item, "sales");
    return sales && sales->is_array() ? *sales : none;
}

// One sale with a total other than 0 is enough, and amounts are not netted: 5 and -5 count as
// sold.
bool itemsReportSold(const Json& item)
{
    for (const Json& sale : itemsReportSales(item)) {
        const std::optional<double> total = itemsReportNumber(itemsReportField(sale, "total"));
        if (total && *total != 0)
            return true;
    }
    return false;
}

// An empty choice also lets through items that have no type; otherwise the text must match
// exactly, including case.
bool itemsReportOfType(const Json& item, const QString& itemType)
{
    return itemType.isEmpty() || itemsReportText(item, "item_type") == itemType;
}

} // namespace

bool itemHasVisibleRow(const ItemPerProfessional& record, const QString& itemType)
{
    if (!record.items.is_array())
        return false;
    for (const Json& item : record.items)
        if (itemsReportOfType(item, itemType) && itemsReportSold(item))
            return true;
    return false;
}

void ItemReportSum::add(const Json& value)
{
    const std::optional<double> number = itemsReportNumber(&value);
    if (!number)
        return;
    m_value += *number;
    // The sum is written with no more decimals than its figures have, so the reals' noise never shows.
    const QString shortest = QString::number(*number, 'f', QLocale::FloatingPointShortest);
    // "12.75" has 5 characters and its point at 2, so 5 - 2 - 1 gives 2 decimals.
    const qsizetype point = shortest.indexOf(QLatin1Char('.'));
    if (point >= 0)
        m_decimals = qMin(12, qMax(m_decimals, int(shortest.size() - point - 1)));
}

QString ItemReportSum::text() const
{
    QString text = QString::number(m_value, 'f', m_decimals);
    // Zeros are cut only behind a point, or "10" would become "1". 2.25 + 0.75 is written "3.00"
    // and ends as "3".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A sum a hair below zero, as 0.3 - 0.1 - 0.2 is in doubles, would otherwise read "-0".
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

ItemsByProfessionalModel::ItemsByProfessionalModel(
    const ItemPerProfessional& record, const QString& itemType, QObject* parent)
    : QAbstractTableModel(parent)
{
    // A null name still takes a column, with an empty heading, so the names after it stay in line
    // with their sales.
    if (record.professionals.is_array())
        for (const Json& name : record.professionals)
            m_professionals << (name.is_null() ? QString() : json::textForm(name));
    const size_t columns = size_t(m_professionals.size());
    std::vector<ItemReportSum> sums(columns);
    ItemReportSum subtotals;
    if (record.items.is_array()) {
        for (const Json& item : record.items) {
            if (!itemsReportOfType(item, itemType))
                continue;
            const Json& sales = itemsReportSales(item);
            // One figure per professional's column: entries beyond the list have no column to go to.
            for (size_t i = 0; i < columns && i < sales.size(); ++i)
                if (const Json* total = itemsReportField(sales[i], "total"))
                    sums[i].add(*total);
            if (const Json* subtotal = itemsReportField(item, "subtotal"))
                subtotals.add(*subtotal);
            // The sums are fed before this test, so an item that gets no row still adds its
            // subtotal to TOTAL.
            if (!itemsReportSold(item))
                continue;
            QStringList row {itemsReportText(item, "item_name")};
            // A sales list shorter than the professionals is filled up with empty cells, which
            // keeps the subtotal in the last column.
            for (size_t i = 0; i < columns; ++i)
                row << (i < sales.size() ? itemsReportText(sales[i], "total") : QString());
            row << itemsReportText(item, "subtotal");
            m_rows.push_back(std::move(row));
        }
    }
    m_totals << QStringLiteral("TOTAL");
    for (const ItemReportSum& sum : sums)
        m_totals << sum.text();
    m_totals << subtotals.text();
}

int ItemsByProfessionalModel::rowCount(const QModelIndex& parent) const
{
    // The extra row is TOTAL, present even when no item made a row.
    return parent.isValid() ? 0 : int(m_rows.size()) + 1;
}

int ItemsByProfessionalModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_professionals.size()) + 2;
}

QVariant ItemsByProfessionalModel::data(const QModelIndex& index, int role) const
{
    // A row equal to the size is let through because it is TOTAL: with 4 items, rows 0 to 3 are
    // items and row 4 is the sum. It has no entry in m_rows, so it must be told apart before the
    // lookup below.
    if (!index.isValid() || index.row() > int(m_rows.size()))
        return {};
    const bool total = isTotalRow(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const QStringList& cells = total ? m_totals : m_rows[size_t(index.row())];
        return cells.value(index.column());
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return total ? QVariant(Theme::grey300) : QVariant();
    case Qt::FontRole:
        return total ? QVariant(ReportLook::font(QFont(), index.column() == 0 ? 20 : 17, true)) : QVariant();
    default:
        return {};
    }
}

QVariant ItemsByProfessionalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    const bool own = section == 0 || section == columnCount() - 1;
    if (role == Qt::FontRole)
        return own ? QVariant(ReportLook::font(QFont(), 16, false, QStringLiteral("Roboto"))) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return QStringLiteral("Item");
    if (section == columnCount() - 1)
        return QStringLiteral("Subtotal");
    // Section 1 is professional 0, as the item name takes section 0.
    return m_professionals.value(section - 1);
}
