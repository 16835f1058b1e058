/*
 * Loads the product list, keeps it whole in m_allProducts and passes the table either all of it or
 * the products whose name matches the search text. Loads begin on construction, when an adjustment
 * is reported unconfirmed and some time after the table asks for a refresh. They all pass through
 * fetchProducts, which takes a new ticket from m_load for each request.
 */
#include "app/views/stock/products_screen.h"

#include "app/controllers/stock_adjustment_controller.h"
#include "app/views/stock/products_table.h"
#include "app/views/stock/stock_list_look.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"
#include "platform/timings.h"
#include "services/api_service.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

ProductsScreen::ProductsScreen(QWidget* parent)
    : QWidget(parent)
    , m_search(nullptr)
    , m_list(nullptr)
{
    setObjectName(QStringLiteral("section_Products"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto* header = new QHBoxLayout;
    header->addWidget(StockListLook::title(QStringLiteral("Produtos"), this));
    header->addStretch(1);
    m_search = StockListLook::searchField(QStringLiteral("productsSearchLineEdit"), this);
    header->addWidget(m_search);
    layout->addLayout(header);
    // The callback is handed on to adjustment dialogs and their closing timers, which can outlast
    // this page, so it checks the guard before touching it.
    LifetimeGuard page {this};
    m_list = new ProductsTable(
        [page] {
            if (!page.gone())
                page->refreshTable();
        },
        this);
    layout->addWidget(m_list, 1);
    connect(m_search, &QLineEdit::textChanged, this, &ProductsScreen::filterProducts);
    // The reload after the adjustment dialog closes may come before the reply: read again once the outcome is known.
    connect(&StockAdjustmentController::instance(), &StockAdjustmentController::unconfirmed, this,
        &ProductsScreen::fetchProducts);
    fetchProducts();
}

void ProductsScreen::fetchProducts()
{
    // Not caught: a failed load reaches the global error dialog and the table keeps what it showed.
    spawn(load(m_load.begin()));
}

QCoro::Task<void> ProductsScreen::load(LoadState::Ticket ticket)
{
    std::optional<std::vector<Product>> products
        = co_await LoadState::answer(ticket, ApiService::getProducts(), "Lista de produtos de um pedido já refeito");
    // No value means this ticket's answer is not to be used; the stored list and the table stay
    // untouched.
    if (!products)
        co_return;
    m_allProducts = std::move(*products);
    // The table receives a copy, because filterProducts needs the full list later.
    m_list->setProducts(m_allProducts);
    m_load.show(ticket);
}

void ProductsScreen::filterProducts(const QString& text)
{
    std::vector<Product> shown;
    shown.reserve(m_allProducts.size());
    // Filtering starts from the full list and not from the rows on show, so deleting letters
    // brings products back.
    for (const Product& product : m_allProducts)
        if (StockListLook::nameMatches(product.name, text))
            shown.push_back(product);
    m_list->setProducts(std::move(shown));
}

void ProductsScreen::refreshTable()
{
    // With the page as context object, the timer's call is dropped if the page is destroyed first.
    QTimer::singleShot(timings().productsReload, this, &ProductsScreen::fetchProducts);
}
