/*
 * Turns the state's sale rows into texts, flags and action masks for the table, and tells the view
 * what changed. rebuild is the way in: it makes a fresh list with shownOf, compares it with
 * m_shown, the list last announced, and signals the difference. data answers from m_shown and not
 * from the state, so the view keeps the old rows until rebuild runs. An empty sale has placeholder
 * rows instead, which answer few roles.
 */
#include "app/views/sales/sale_rows_model.h"

#include "app/controllers/sales_counter_state.h"
#include "platform/format.h"

#include <algorithm>
#include <iterator>
#include <utility>

QString SaleRowsModel::moneyCell(double amount) { return Format::money(amount); }

SaleRowsModel::SaleRowsModel(SalesCounterState* state, QObject* parent)
    : QAbstractTableModel(parent)
    , m_state(state)
{
    rebuild();
}

bool SaleRowsModel::Shown::operator==(const Shown& other) const
{
    if (points != other.points || combo != other.combo || actions != other.actions)
        return false;
    for (int column = 0; column < Actions; ++column) {
        if (cells[column] != other.cells[column])
            return false;
    }
    return true;
}

SaleRowsModel::Shown SaleRowsModel::shownOf(int index, const Shown* previous) const
{
    const SaleRow& row = m_state->rows()[size_t(index)];
    Shown shown;
    shown.cells[Code] = QString::number(row.itemId);
    shown.cells[Name] = row.name.left(nameLength);
    shown.cells[Quantity] = QString::number(row.quantity);
    // One change of a long sale writes again only the money of the rows it changed.
    const std::pair<Column, double> money[] = {{Price, row.amount}, {Discount, row.discount}, {Subtotal, row.subtotal}};
    for (size_t i = 0; i < std::size(money); ++i) {
        const auto [column, amount] = money[i];
        shown.amounts[i] = amount;
        // previous is the row formerly at the same index, perhaps another item after a removal.
        // That does no harm, as a text is reused just for an equal amount: 10.0 reads the same
        // whichever row it belongs to.
        shown.cells[column] = previous && previous->amounts[i] == amount ? previous->cells[column] : moneyCell(amount);
    }
    shown.points = row.point;
    shown.combo = row.itemType == QLatin1String("Combo") && m_state->catalogueEntryFor(index) != nullptr;
    // Remove is offered on each row; the other bits depend on it. Item 7 with courtesy 0, no
    // points to apply and the right given makes 8 + 2 + 16 = 26. With courtesy 5 it is 27, and
    // with courtesy 7 both the courtesy and discount bits go and 24 is left.
    int mask = Remove;
    if (row.courtesy != 0 && row.courtesy != row.itemId)
        mask |= Courtesy;
    if (row.itemId != row.courtesy)
        mask |= DiscountAction;
    if (m_state->canApplyPoints(index))
        mask |= Points;
    if (m_permitted)
        mask |= Permitted;
    shown.actions = mask;
    return shown;
}

void SaleRowsModel::rebuild()
{
    // Read before the rows are built, since shownOf puts it in each mask. A changed right
    // therefore makes all the rows differ, and they are repainted.
    m_permitted = m_state->hasAccess(QStringLiteral("discount_permission"));
    const int count = int(m_state->rows().size());
    std::vector<Shown> next;
    next.reserve(size_t(count));
    for (int row = 0; row < count; ++row)
        next.push_back(shownOf(row, size_t(row) < m_shown.size() ? &m_shown[size_t(row)] : nullptr));
    const bool empty = count == 0;
    // Placeholders and real rows cannot be compared with each other, so the switch between them
    // goes through a reset.
    if (empty != m_empty) {
        beginResetModel();
        m_empty = empty;
        m_shown = std::move(next);
        endResetModel();
        return;
    }
    if (empty)
        return;

    // The rows alike at both ends stay; what lies between changed, came or went.
    const int before = int(m_shown.size());
    int head = 0;
    while (head < before && head < count && m_shown[size_t(head)] == next[size_t(head)])
        ++head;
    // The limits keep the tail from counting rows the head already took. From A A to A the head is
    // 1 and the tail stays 0, so row 1 is removed; from A B C D to A B D they are 2 and 1, and
    // just row 2 goes.
    int tail = 0;
    while (tail < before - head && tail < count - head
        && m_shown[size_t(before - 1 - tail)] == next[size_t(count - 1 - tail)])
        ++tail;
    const int oldMiddle = before - head - tail;
    const int newMiddle = count - head - tail;
    const int changed = std::min(oldMiddle, newMiddle);
    // Rows are overwritten in place first, then the surplus is removed or the shortfall inserted
    // behind them. m_shown must hold the new rows before dataChanged, because the view reads
    // data() in answer.
    for (int i = 0; i < changed; ++i)
        m_shown[size_t(head + i)] = next[size_t(head + i)];
    if (changed > 0)
        Q_EMIT dataChanged(index(head, 0), index(head + changed - 1, ColumnCount - 1));
    if (oldMiddle > newMiddle) {
        beginRemoveRows(QModelIndex(), head + changed, head + oldMiddle - 1);
        m_shown.erase(m_shown.begin() + head + changed, m_shown.begin() + head + oldMiddle);
        endRemoveRows();
    } else if (newMiddle > oldMiddle) {
        beginInsertRows(QModelIndex(), head + changed, head + newMiddle - 1);
        m_shown.insert(
            m_shown.begin() + head + changed, next.begin() + head + changed, next.begin() + head + newMiddle);
        endInsertRows();
    }
}

int SaleRowsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_empty ? 3 : int(m_shown.size());
}

int SaleRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant SaleRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        static const QStringList titles {QStringLiteral("Cód"), QStringLiteral("Produto/Serviço"),
            QStringLiteral("Preço"), QStringLiteral("Qtd."), QStringLiteral("Desc."), QStringLiteral("Subtotal"),
            QString()};
        return titles.value(section);
    }
    if (role == Qt::TextAlignmentRole)
        return int(section == Quantity ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant SaleRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (m_empty) {
        // True in each column of the middle row, so the spanned cell finds it at column 0.
        // ActionsRole stays invalid for placeholders, which SaleRowsDelegate::partAt takes as
        // nothing to tap.
        if (role == EmptyRole)
            return index.row() == 1;
        if (role == Qt::DisplayRole && index.row() == 1 && index.column() == Quantity)
            return emptyText();
        return {};
    }
    if (size_t(index.row()) >= m_shown.size())
        return {};
    const Shown& row = m_shown[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return index.column() < Actions ? row.cells[index.column()] : QVariant();
    case PointsRole:
        return row.points;
    case ComboRole:
        return row.combo;
    case ActionsRole:
        return row.actions;
    case EmptyRole:
        return false;
    default:
        return {};
    }
}
