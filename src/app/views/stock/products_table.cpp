/*
 * Chains a product model, a proxy that lets one page through, a table view and a pager. New
 * products and pager changes all end in showPage, which moves the proxy's window, requests the
 * photos of those rows and scrolls to the top. Clicks reported by the column delegates carry proxy
 * indexes, which are mapped to the source before a product is looked up.
 */
#include "app/views/stock/products_table.h"

#include "app/views/stock/adjust_button_delegate.h"
#include "app/views/stock/product_name_delegate.h"
#include "app/views/stock/product_photo_dialog.h"
#include "app/views/stock/product_table_model.h"
#include "app/views/stock/products_page_model.h"
#include "app/views/stock/stock_adjustment_dialog.h"
#include "app/views/stock/stock_list_look.h"
#include "app/widgets/table_pager.h"
#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int productsRowHeight = 56;

} // namespace

ProductsTable::ProductsTable(std::function<void()> reload, QWidget* parent)
    : QWidget(parent)
    , m_reload(std::move(reload))
    , m_source(new ProductTableModel(this))
    , m_window(new ProductsPageModel(this))
    , m_table(new QTableView(this))
    , m_footer(new TablePager(10, this))
{
    setObjectName(QStringLiteral("productsListView"));
    m_window->setSourceModel(m_source);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_table->setObjectName(QStringLiteral("productsTable"));
    m_table->setModel(m_window);
    StockListLook::styleTable(m_table, productsRowHeight);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(ProductTableModel::NameColumn, QHeaderView::Stretch);
    // A view does not own its delegates, so the table is made their parent to have them deleted
    // with it.
    auto* names = new ProductNameDelegate(m_table);
    m_table->setItemDelegateForColumn(ProductTableModel::NameColumn, names);
    auto* adjust = new AdjustButtonDelegate(30, m_table);
    m_table->setItemDelegateForColumn(ProductTableModel::AdjustColumn, adjust);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_footer);

    connect(names, &ProductNameDelegate::photoClicked, this, [this](const QModelIndex& index) {
        // View rows count from the top of the page: with 10 rows a page, row 2 of the third page
        // is source row 22.
        const QModelIndex row = m_window->mapToSource(index);
        if (row.isValid())
            showImageDialog(m_source->products()[size_t(row.row())].photoUrl);
    });
    connect(adjust, &AdjustButtonDelegate::adjustClicked, this, [this](const QModelIndex& index) {
        const QModelIndex row = m_window->mapToSource(index);
        // Without an id there is nothing to address the adjustment to, so the click is ignored.
        if (!row.isValid() || !m_source->products()[size_t(row.row())].id)
            return;
        StockAdjustmentDialog::show(*m_source->products()[size_t(row.row())].id, QStringLiteral("Product"), m_reload);
    });
    connect(m_footer, &TablePager::pageChanged, this, &ProductsTable::showPage);
    connect(m_footer, &TablePager::rowsPerPageChanged, this, [this] { showPage(m_footer->firstRow()); });
}

void ProductsTable::setProducts(std::vector<Product> products)
{
    // The order matters: the pager's total is read from the model after the new records are in,
    // and the page is reset before its first row is used. showPage is called directly, so the
    // window and photos are renewed whether or not the pager signals a change.
    m_source->setProducts(std::move(products));
    m_footer->setTotal(m_source->rowCount());
    m_footer->setPage(0);
    showPage(m_footer->firstRow());
}

void ProductsTable::showPage(int firstRow)
{
    m_window->setWindow(firstRow, m_footer->rowsPerPage());
    // Photos are requested only for the page on show, so a long list does not start all its loads
    // at once.
    m_source->loadPhotos(firstRow, m_footer->rowsPerPage());
    m_table->scrollToTop();
}

ProductPhotoDialog* ProductsTable::showImageDialog(const QString& address)
{
    RootWindow* root = Navigator::instance().root();
    const QSize window = root ? root->size() : QSize(1000, 700);
    // Multiplying before dividing keeps the integer result exact to the pixel: the fallback
    // 1000x700 gives 800x560.
    auto* dialog = new ProductPhotoDialog(address, QSize(window.width() * 8 / 10, window.height() * 8 / 10));
    Navigator::instance().showDialog(dialog);
    return dialog;
}
