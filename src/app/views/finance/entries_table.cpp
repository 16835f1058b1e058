/*
 * Shows financial entries in a table and carries out what is clicked in it: opening a sale, or
 * deleting an entry after a confirmation. setItems() gives the model the records with the register
 * open at that moment, and the model calls back isSale(), belongsToOpenCashier() and the text
 * helpers here to work out its cells. A click reaches trigger(), which asks the model for the
 * action and passes on the record's id. After a deletion the table does not edit its own list: it
 * runs m_reload, and new entries come in through setItems().
 */
#include "app/views/finance/entries_table.h"

#include "app/controllers/cash_entries_controller.h"
#include "app/controllers/sales_controller.h"
#include "app/views/finance/action_table.h"
#include "app/views/finance/entries_action_delegate.h"
#include "app/views/finance/entries_badge_delegate.h"
#include "app/views/finance/entries_header.h"
#include "app/views/finance/entries_operation_delegate.h"
#include "app/views/finance/finance_confirm_card.h"
#include "app/widgets/app_icons.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"
#include "services/stored_session.h"

#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int entriesActionWidth = 56;

// Loads the sale, then opens its details if the page that asked still exists. The QPointer turns
// null when the page is destroyed during the wait.
QCoro::Task<void> entriesOpenSale(qint64 saleId, QPointer<QWidget> view)
{
    Sale sale = co_await ApiService::saleShow(saleId);
    if (!view)
        co_return;
    SalesController::showSaleDetails(std::move(sale));
}

} // namespace

EntriesTable::EntriesTable(std::vector<FinancialEntry> items, std::function<void()> reload, QWidget* parent)
    : QWidget(parent)
    , m_reload(std::move(reload))
    , m_model(new EntriesModel(this))
    , m_table(new ActionTable(this))
{
    setObjectName(QStringLiteral("entriesListView"));
    CashEntriesController::instance();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_table->setObjectName(QStringLiteral("entriesTable"));
    // Goes in before the header is set up, because setHorizontalHeader() deletes the former one
    // with its section settings. The sizes further down also wait for setModel(), which gives the
    // header the sections they address.
    m_table->setHorizontalHeader(new EntriesHeader(Qt::Horizontal, m_table));
    m_table->setModel(m_model);
    m_table->setReadOnlyLook(rowHeight);
    m_table->setItemDelegateForColumn(OperationColumn, new EntriesOperationDelegate(m_table));
    m_table->setItemDelegateForColumn(CashierColumn, new EntriesBadgeDelegate(m_table));
    auto* actions = new EntriesActionDelegate(m_table);
    m_table->setItemDelegateForColumn(RelatedColumn, actions);
    m_table->setItemDelegateForColumn(ActionColumn, actions);
    // The same rectangle the delegate paints in, measured again on each call, so it follows
    // columns as they resize.
    m_table->setActionRect([this](const QModelIndex& index) {
        return EntriesActionDelegate::actionRect(m_table->visualRect(index), index, m_table);
    });
    connect(m_table, &ActionTable::actionClicked, this, &EntriesTable::trigger);
    auto* header = m_table->horizontalHeader();
    header->setSectionResizeMode(DateColumn, QHeaderView::Fixed);
    header->resizeSection(DateColumn, 150);
    header->setSectionResizeMode(OperationColumn, QHeaderView::Fixed);
    header->resizeSection(OperationColumn, 64);
    header->setSectionResizeMode(CashierColumn, QHeaderView::Fixed);
    header->resizeSection(CashierColumn, 110);
    header->setSectionResizeMode(ActionColumn, QHeaderView::Fixed);
    header->resizeSection(ActionColumn, entriesActionWidth);
    m_table->setStyleSheet(Theme::card(QStringLiteral("QTableView"), Qt::white, Theme::border, Theme::Radius::medium)
        + QStringLiteral(" QTableView::item { border-bottom: 1px solid %1; padding-left: 8px; }"
                         " QHeaderView::section { background: %3; border: none;"
                         " border-bottom: 1px solid %1; padding: 10px 8px; color: %2; }")
              .arg(Theme::css(Theme::border), Theme::css(Theme::coolGrey700), Theme::css(Qt::white)));
    layout->addWidget(m_table);
    setItems(std::move(items));
}

void EntriesTable::setItems(std::vector<FinancialEntry> items)
{
    // Read for every list: the register may have been opened or closed since.
    std::optional<qint64> openCashier;
    if (!items.empty())
        openCashier = StoredSession::openCashierId();
    m_model->setEntries(std::move(items), openCashier);
    // The empty row's one text would be elided in its narrow cell: it takes the cells after it too.
    m_table->clearSpans();
    // Spans are dropped for each new list, or the first entry after an empty day would still be
    // merged across these columns.
    if (m_model->entries().empty())
        m_table->setSpan(0, RelatedColumn, 1, ColumnCount - RelatedColumn);
}

QTableView* EntriesTable::table() const { return m_table; }

// Tries the two columns that can offer an action. For SaleSearchAction the related cell answers
// SaleLinkAction, so the search goes on to the action column.
QRect EntriesTable::actionRect(int row, EntriesModel::Action action) const
{
    for (const int column : {int(RelatedColumn), int(ActionColumn)}) {
        const QModelIndex index = m_model->index(row, column);
        if (index.isValid() && m_model->action(index) == action)
            return m_table->actionRect(index);
    }
    return {};
}

// Both ids have to be there: comparing the optionals directly would make an entry without a
// register match when none is open.
bool EntriesTable::belongsToOpenCashier(const FinancialEntry& entry, std::optional<qint64> openCashier)
{
    return entry.cashierId && openCashier && *entry.cashierId == *openCashier;
}

bool EntriesTable::isSale(const FinancialEntry& entry) { return entry.relatableType == QStringLiteral("Sale"); }

// A sale with id 42 gives "VENDA 42", and one without an id just the word. Other entries go by
// operation: "C" is Complemento, anything else Despesa.
QString EntriesTable::relatedText(const FinancialEntry& entry)
{
    if (isSale(entry))
        return QStringLiteral("VENDA ") + (entry.relatableId ? QString::number(*entry.relatableId) : QString());
    return entry.operation == QStringLiteral("C") ? QStringLiteral("Complemento") : QStringLiteral("Despesa");
}

QString EntriesTable::amountText(const FinancialEntry& entry)
{
    // A missing amount is shown as zero.
    return QStringLiteral("R$") + Format::moneyWithoutSymbol(entry.amount.value_or(0.0));
}

void EntriesTable::trigger(const QModelIndex& index)
{
    const EntriesModel::Action action = m_model->action(index);
    if (action == EntriesModel::NoAction)
        return;
    // The message row of an empty list has no record, but it offers NoAction and has left above.
    // The ids below are present because action() requires them, and they are passed by value, so a
    // later reload does not affect them.
    const FinancialEntry& entry = m_model->entries()[size_t(index.row())];
    if (action == EntriesModel::DeleteAction)
        confirmDelete(*entry.id);
    else
        openSale(*entry.relatableId);
}

void EntriesTable::openSale(qint64 saleId) { spawn(entriesOpenSale(saleId, QPointer<QWidget>(this))); }

void EntriesTable::confirmDelete(qint64 entryId)
{
    DialogCardSetup setup = FinanceConfirmCard::setup(QStringLiteral("deleteEntryDialog"));
    setup.icon = AppIcons::pixmap(AppIcons::Icon::Help, Theme::blue500, 72);
    setup.title = DialogCardSetup::Text(QStringLiteral("Deseja excluir o lançamento?"))
                      .named(QStringLiteral("deleteEntryTextLabel"))
                      .font(24, true);
    QPushButton* ok
        = FinanceConfirmCard::button(QStringLiteral("OK"), QStringLiteral("deleteEntryOkButton"), Theme::primary);
    QPushButton* cancel = FinanceConfirmCard::button(
        QStringLiteral("CANCELAR"), QStringLiteral("deleteEntryCancelButton"), Theme::disabled);
    setup.buttons = {{ok, false}, {cancel, true}};
    auto* card = new DialogCard(setup);
    // The dialog may outlive the page, so the handler is tied to the card and reaches the page
    // through the guard.
    LifetimeGuard self {this};
    connect(ok, &QPushButton::clicked, card, [card, self, entryId] {
        if (!OverlayLayer::closeContainingOnce(card))
            return;
        // Called before the page is checked: the deletion is confirmed and goes ahead even if the
        // page is gone. The page matters just for the reload, which the timer starts after the
        // entriesReload delay.
        CashEntriesController::instance().cancelEntry(entryId);
        if (self.gone())
            return;
        // Tied to the page: gone meanwhile, nothing is asked.
        QTimer::singleShot(timings().entriesReload, self.get(), [self] {
            if (self->m_reload)
                self->m_reload();
        });
    });
    Navigator::instance().showDialog(card);
}
