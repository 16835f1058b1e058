#include "app/views/stock/supplies_table.h"

#include "app/views/stock/adjust_button_delegate.h"
#include "app/views/stock/stock_adjustment_dialog.h"
#include "app/views/stock/stock_list_look.h"
#include "app/views/stock/supplies_table_model.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int materialsRowHeight = 45;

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
    StockUi::styleTable(m_table, materialsRowHeight);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto* adjust = new AdjustButtonDelegate(30, m_table);
    m_table->setItemDelegateForColumn(SuppliesTableModel::AdjustColumn, adjust);
    connect(adjust, &AdjustButtonDelegate::adjustClicked, this, [this](const QModelIndex& index) {
        const auto& materials = m_model->materials();
        if (index.row() < 0 || index.row() >= int(materials.size()) || !materials[size_t(index.row())].id)
            return;
        StockAdjustmentDialog::show(*materials[size_t(index.row())].id, QStringLiteral("Material"), m_reload);
    });
    layout->addWidget(m_table);
}

void SuppliesTable::setMaterials(std::vector<Supply> materials) { m_model->setMaterials(std::move(materials)); }
