/*
 * Turns a day's financial entries into table cells, computing text, colour, tooltip and action
 * from the records on each request. setEntries() replaces the list and the open register together,
 * and data() answers from them, with action() deciding what a cell offers. Delegates get their
 * input from roles: the direction under Qt::UserRole, the badge colour under badgeRole and the
 * action under ActionRole. An empty list still shows one row, which emptyRowData() answers for, so
 * code that reads m_entries has to rule that row out first.
 */
#include "app/views/finance/entries_model.h"

#include "app/views/finance/entries_look.h"
#include "app/views/finance/entries_table.h"
#include "platform/format.h"
#include "platform/ui/theme.h"

#include <QBrush>
#include <QFont>

EntriesModel::EntriesModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Both values change inside one reset, so no view reads new entries against the old register. The
// reset also invalidates indexes held from the former list.
void EntriesModel::setEntries(std::vector<FinancialEntry> entries, std::optional<qint64> openCashier)
{
    beginResetModel();
    m_entries = std::move(entries);
    m_openCashier = openCashier;
    endResetModel();
}

int EntriesModel::rowCount(const QModelIndex& parent) const
{
    // An empty list counts as 1 row, which carries the message.
    return parent.isValid() ? 0 : std::max(1, int(m_entries.size()));
}

int EntriesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(EntriesTable::ColumnCount);
}

EntriesModel::Action EntriesModel::action(const QModelIndex& index) const
{
    // Also catches the message row of an empty list: its row 0 is not below a size of 0.
    if (!index.isValid() || size_t(index.row()) >= m_entries.size())
        return NoAction;
    const FinancialEntry& entry = m_entries[size_t(index.row())];
    const bool sale = EntriesTable::isSale(entry);
    if (index.column() == EntriesTable::RelatedColumn)
        return sale && entry.relatableId ? SaleLinkAction : NoAction;
    if (index.column() != EntriesTable::ActionColumn)
        return NoAction;
    // A sale is never offered for deletion, even in the open register; without a related id there
    // is nothing to open.
    if (sale)
        return entry.relatableId ? SaleSearchAction : NoAction;
    // Deleting takes a register match and an id, which EntriesTable::trigger() then dereferences
    // without asking.
    return EntriesTable::belongsToOpenCashier(entry, m_openCashier) && entry.id ? DeleteAction : NoAction;
}

// Answers for the row shown when there are no entries. The message sits in the related column,
// which EntriesTable stretches over the columns after it; the other cells give no value beyond
// NoAction, so the delegates find no icon or badge to paint.
QVariant EntriesModel::emptyRowData(const QModelIndex& index, int role) const
{
    if (index.column() != EntriesTable::RelatedColumn)
        return role == ActionRole ? QVariant(int(NoAction)) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral("Nenhum item encontrado");
    case Qt::FontRole: {
        QFont font;
        font.setPixelSize(20);
        return font;
    }
    case ActionRole:
        return int(NoAction);
    default:
        return {};
    }
}

QVariant EntriesModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (m_entries.empty())
        return emptyRowData(index, role);
    const FinancialEntry& entry = m_entries[size_t(index.row())];
    // Just "C" counts as money in; another value takes the outgoing icon and tooltip.
    const bool in = entry.operation == QStringLiteral("C");
    if (role == ActionRole)
        return int(action(index));
    if (role == Qt::ToolTipRole) {
        switch (action(index)) {
        case SaleLinkAction:
        case SaleSearchAction:
            return QStringLiteral("Ver venda");
        case DeleteAction:
            return QStringLiteral("Excluir lançamento");
        case NoAction:
            break;
        }
        if (index.column() == EntriesTable::OperationColumn)
            return in ? QStringLiteral("Entrada") : QStringLiteral("Saída");
        return {};
    }
    switch (EntriesTable::Column(index.column())) {
    case EntriesTable::DateColumn:
        return role == Qt::DisplayRole ? Format::dateTime(entry.createdAt) : QVariant();
    case EntriesTable::OperationColumn:
        if (role == Qt::UserRole)
            return in;
        return role == Qt::DisplayRole ? QString() : QVariant();
    case EntriesTable::AmountColumn:
        if (role == Qt::DisplayRole)
            return EntriesTable::amountText(entry);
        if (role == Qt::ForegroundRole) {
            if (in)
                return QBrush(Theme::success);
            // An operation that is neither "C" nor "D" keeps the table's own text colour.
            if (entry.operation == QStringLiteral("D"))
                return QBrush(Theme::formError);
        }
        return {};
    case EntriesTable::PaymentColumn:
        return role == Qt::DisplayRole ? entry.paymentMethodName.value_or(QStringLiteral("-")) : QVariant();
    case EntriesTable::RelatedColumn:
        return role == Qt::DisplayRole ? EntriesTable::relatedText(entry) : QVariant();
    case EntriesTable::CashierColumn: {
        // With no register open this is false, and the row reads FECHADO.
        const bool open = EntriesTable::belongsToOpenCashier(entry, m_openCashier);
        if (role == Qt::DisplayRole)
            return open ? QStringLiteral("ABERTO") : QStringLiteral("FECHADO");
        if (role == EntriesLook::badgeRole)
            return open ? Theme::success : Theme::formError;
        return {};
    }
    case EntriesTable::AuthorColumn:
        return role == Qt::DisplayRole ? entry.createdByName.value_or(QStringLiteral("-")) : QVariant();
    case EntriesTable::NoteColumn: {
        if (role != Qt::DisplayRole)
            return {};
        // A missing and an empty note both become a dash, while the names in the other columns get
        // one just when missing.
        const QString note = entry.note.value_or(QString());
        return note.isEmpty() ? QStringLiteral("-") : note;
    }
    case EntriesTable::ActionColumn:
        return role == Qt::DisplayRole ? QString() : QVariant();
    case EntriesTable::ColumnCount:
        break;
    }
    return {};
}

QVariant EntriesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (EntriesTable::Column(section)) {
    case EntriesTable::DateColumn:
        return QStringLiteral("Data/Hora");
    case EntriesTable::AmountColumn:
        return QStringLiteral("Valor");
    case EntriesTable::PaymentColumn:
        return QStringLiteral("Forma de Pagamento");
    case EntriesTable::RelatedColumn:
        return QStringLiteral("Relacionado");
    case EntriesTable::CashierColumn:
        return QStringLiteral("Caixa");
    case EntriesTable::AuthorColumn:
        return QStringLiteral("Realizado Por");
    case EntriesTable::NoteColumn:
        return QStringLiteral("Descrição");
    default:
        return QString();
    }
}
