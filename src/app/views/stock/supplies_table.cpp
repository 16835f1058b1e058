/*
 * Wraps the supplies model in a styled table view and turns a click on a row's adjust button into
 * the stock adjustment dialog. The model holds the records, the delegate reports the clicked
 * index, and the reload callback given at construction is passed on to each dialog.
 */
#include "app/views/stock/supplies_table.h"

#include "app/views/stock/adjust_button_delegate.h"
#include "app/views/stock/stock_adjustment_dialog.h"
#include "app/views/stock/stock_list_look.h"
#include "app/views/stock/supplies_table_model.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int suppliesRowHeight = 45;

} // namespace

SuppliesTable::SuppliesTable(std::function<void()> reload, QWidget* parent)
    : QWidget(parent)
    , m_reload(std::move(reload))
    , m_model(new SuppliesTableModel(this))
    , m_table(new QTableView(this))
{
    setObjectName(QStringLiteral("mymaterialsListView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table->setObjectName(QStringLiteral("materialsTable"));
    m_table->setModel(m_model);
    StockListLook::styleTable(m_table, suppliesRowHeight);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // A view does not take ownership of its delegates, so the table is made the parent.
    auto* adjust = new AdjustButtonDelegate(30, m_table);
    m_table->setItemDelegateForColumn(SuppliesTableModel::AdjustColumn, adjust);
    // A click on a row that is no longer there, or on a supply without an id, opens nothing.
    connect(adjust, &AdjustButtonDelegate::adjustClicked, this, [this](const QModelIndex& index) {
        const auto& supplies = m_model->supplies();
        if (index.row() < 0 || index.row() >= int(supplies.size()) || !supplies[size_t(index.row())].id)
            return;
        StockAdjustmentDialog::show(*supplies[size_t(index.row())].id, QStringLiteral("Material"), m_reload);
    });
    layout->addWidget(m_table);
}

void SuppliesTable::setSupplies(std::vector<Supply> supplies) { m_model->setSupplies(std::move(supplies)); }
