#pragma once

#include "app/models/product.h"
#include "platform/load_state.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

class QLineEdit;

class ProductsTable;

// Home section 7: the unit's products with photo, stock and price, a local name filter and adjustments.
class ProductsScreen : public QWidget {
    Q_OBJECT

public:
    explicit ProductsScreen(QWidget* parent = nullptr);

    ProductsTable* listView() const { return m_list; }
    QLineEdit* search() const { return m_search; }
    void fetchProducts();
    void filterProducts(const QString& text);
    // 3000 ms later, loads again.
    void refreshTable();

private:
    QCoro::Task<void> load(LoadState::Ticket ticket);

    std::vector<Product> m_allProducts;
    LoadState m_load;
    QLineEdit* m_search;
    ProductsTable* m_list;
};
