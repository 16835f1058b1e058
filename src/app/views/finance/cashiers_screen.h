#pragma once

#include "app/models/cashier.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

class CashiersTable;

// Home section 5: every run of the cash register the back-end lists.
class CashiersScreen : public QWidget {
    Q_OBJECT

public:
    explicit CashiersScreen(QWidget* parent = nullptr);

    CashiersTable* listView() const { return m_list; }

private:
    // Loads the cashiers.
    QCoro::Task<void> fetchProducts();
    void rebuild();

    std::vector<Cashier> m_allCashiers;
    QWidget* m_holder;
    CashiersTable* m_list = nullptr;
};
