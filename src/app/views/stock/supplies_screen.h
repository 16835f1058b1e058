#pragma once

#include "app/models/supply.h"

#include <QWidget>

#include <vector>

class QLineEdit;
class QStackedWidget;

class SuppliesTable;
class SuppliesTableShimmer;

// Home section 6: the supplies with their stock, a local name filter, new supplies and adjustments.
class SuppliesScreen : public QWidget {
    Q_OBJECT

public:
    explicit SuppliesScreen(QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    SuppliesTable* listView() const { return m_list; }
    QLineEdit* search() const { return m_search; }
    // 1000 ms later, loads again.
    void refreshTable();
    void fetchProducts();
    void filterProducts(const QString& text);

private:
    void setLoading(bool loading);
    void openNewSupply();

    std::vector<Supply> m_allSupplies;
    bool m_loading = true;
    QLineEdit* m_search;
    QStackedWidget* m_body;
    SuppliesTableShimmer* m_shimmer;
    SuppliesTable* m_list;
};
