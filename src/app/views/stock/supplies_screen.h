#pragma once

#include "app/models/supply.h"
#include "platform/load_state.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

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

    // The placeholder stays up until a list is shown, a failed load included.
    bool isLoading() const { return m_load.phase() != LoadState::Phase::Shown; }
    SuppliesTable* listView() const { return m_list; }
    QLineEdit* search() const { return m_search; }
    // 1000 ms later, loads again.
    void refreshTable();
    void fetchProducts();
    void filterProducts(const QString& text);

private:
    QCoro::Task<void> load(LoadState::Ticket ticket);
    void openNewSupply();

    std::vector<Supply> m_allSupplies;
    LoadState m_load;
    QLineEdit* m_search;
    QStackedWidget* m_body;
    SuppliesTableShimmer* m_shimmer;
    SuppliesTable* m_list;
};
