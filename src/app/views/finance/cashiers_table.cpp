/*
 * Lays out the cashiers card: a title, a table with one page of rows and a pager below. The whole
 * list stays in m_source; the pager's first row goes to showPage(), which has the model take that
 * slice and sizes the table to it. Clicks come back through trigger(), which turns a row of the
 * page into a row of the source before asking the source to act.
 */
#include "app/views/finance/cashiers_table.h"

#include "app/views/finance/action_table.h"
#include "app/views/finance/cashiers_action_delegate.h"
#include "app/widgets/table_pager.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int cashiersActionWidth = 64;

} // namespace

CashiersTable::CashiersTable(std::vector<Cashier> cashiers, QWidget* parent)
    : QWidget(parent)
    , m_source(std::move(cashiers), this)
    , m_model(new CashiersModel(this))
    , m_table(new ActionTable(this))
    , m_footer(new TablePager(rowsPerPage, this))
{
    setObjectName(QStringLiteral("cashiersListView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("cashiersCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        Theme::card(QStringLiteral("QFrame#cashiersCard"), Qt::white, Theme::border, Theme::Radius::medium));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(1, 1, 1, 1);
    cardLayout->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("Caixas"), card);
    title->setObjectName(QStringLiteral("cashiersTitleLabel"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(30);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1; padding: 18px 20px;").arg(Theme::primary.name()));
    cardLayout->addWidget(title);

    m_table->setObjectName(QStringLiteral("cashiersTable"));
    m_table->setModel(m_model);
    m_table->setReadOnlyLook(rowHeight);
    m_table->setFrameShape(QFrame::NoFrame);
    // showPage() makes the table tall enough for its rows, so there is nothing here to scroll.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* actions = new CashiersActionDelegate(m_table);
    m_table->setItemDelegateForColumn(ReopenColumn, actions);
    m_table->setItemDelegateForColumn(DetailsColumn, actions);
    // Worked out from visualRect() on each call, so the clickable area follows a cell that has
    // moved or changed size.
    m_table->setActionRect([this](const QModelIndex& index) {
        return CashiersActionDelegate::actionRect(m_table->visualRect(index), index, m_table);
    });
    connect(m_table, &ActionTable::actionClicked, this, &CashiersTable::trigger);
    auto* header = m_table->horizontalHeader();
    // Done after setModel(): the header has no sections to address before it knows the model's
    // columns.
    for (int column : {int(ReopenColumn), int(DetailsColumn)}) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, cashiersActionWidth);
    }
    m_table->setStyleSheet(QStringLiteral("QTableView { background: %3; border: none; }"
                                          " QTableView::item { border-bottom: 1px solid %1; padding-left: 8px; }"
                                          " QHeaderView::section { background: %3; border: none;"
                                          " border-bottom: 1px solid %1; padding: 10px 8px; color: %2; }")
                               .arg(Theme::css(Theme::border), Theme::css(Theme::coolGrey700), Theme::css(Qt::white)));
    cardLayout->addWidget(m_table);
    m_footer->hideRowsPerPageChoice();
    cardLayout->addWidget(m_footer);
    layout->addWidget(card);
    layout->addStretch(1);

    // The signal is connected after the total is set, and the explicit showPage(0) fills the first
    // page whether or not the pager signals.
    m_footer->setTotal(m_source.rowCount());
    connect(m_footer, &TablePager::pageChanged, this, &CashiersTable::showPage);
    showPage(0);
}

void CashiersTable::showPage(int firstRow)
{
    // A full page except at the end: with 23 rows, firstRow 0 gives 10 and firstRow 20 gives 3.
    // The lower bound turns a first row past the end into 0 rows.
    const int count = qBound(0, m_source.rowCount() - firstRow, int(rowsPerPage));
    m_model->showPage(m_source, firstRow, count);
    // As tall as its rows: the page scrolls, not the table.
    m_table->setFixedHeight(m_table->horizontalHeader()->sizeHint().height() + count * rowHeight + 2);
}

QTableView* CashiersTable::table() const { return m_table; }

// The row counts from the top of the page shown, not of the source. A row outside the page gives
// an invalid index and so an empty rectangle.
QRect CashiersTable::actionRect(int row, CashiersModel::Action action) const
{
    for (const int column : {int(ReopenColumn), int(DetailsColumn)}) {
        const QModelIndex index = m_model->index(row, column);
        if (index.isValid() && m_model->action(index) == action)
            return m_table->actionRect(index);
    }
    return {};
}

void CashiersTable::trigger(const QModelIndex& index)
{
    // The index counts within the page: on the page starting at 20, the third row is 20 + 2 = 22
    // in the source.
    const int row = m_model->firstRow() + index.row();
    switch (m_model->action(index)) {
    case CashiersModel::ReopenAction:
        m_source.askReopen(row);
        break;
    case CashiersModel::DetailsAction:
        m_source.openDetails(row);
        break;
    case CashiersModel::NoAction:
        break;
    }
}
