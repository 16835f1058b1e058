#pragma once

#include "app/models/cashier.h"
#include "platform/load_state.h"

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
    QCoro::Task<void> load(LoadState::Ticket ticket);
    void rebuild(std::vector<Cashier> cashiers);

    LoadState m_load;
    QWidget* m_holder;
    CashiersTable* m_list = nullptr;
};
