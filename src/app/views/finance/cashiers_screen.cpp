/*
 * Shows the cashiers table in a page that scrolls vertically, starting with an empty table that
 * the loaded one replaces. The constructor builds the holder, puts the empty table in it and then
 * starts the load; when the answer comes, load() hands the list to rebuild(). The ticket from
 * m_load is marked as shown once the new table is up.
 */
#include "app/views/finance/cashiers_screen.h"

#include "app/views/finance/cashiers_table.h"
#include "platform/async.h"
#include "services/api_service.h"

#include <QScrollArea>
#include <QVBoxLayout>

CashiersScreen::CashiersScreen(QWidget* parent)
    : QWidget(parent)
    , m_holder(new QWidget)
{
    setObjectName(QStringLiteral("section_Cashiers"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("cashiersScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_holder->setObjectName(QStringLiteral("cashiersHolder"));
    auto* holderLayout = new QVBoxLayout(m_holder);
    holderLayout->setContentsMargins(24, 20, 24, 20);
    scroll->setWidget(m_holder);
    layout->addWidget(scroll);
    rebuild({});
    // Not caught: a failed load reaches the global error dialog and the empty table stays.
    spawn(load(m_load.begin()));
}

QCoro::Task<void> CashiersScreen::load(LoadState::Ticket ticket)
{
    std::optional<std::vector<Cashier>> cashiers
        = co_await LoadState::answer(ticket, ApiService::getCashiers(), "Lista de caixas de um pedido já refeito");
    if (!cashiers)
        co_return;
    rebuild(std::move(*cashiers));
    m_load.show(ticket);
}

void CashiersScreen::rebuild(std::vector<Cashier> cashiers)
{
    // Hidden at once because deleteLater() waits for the event loop, and until then both tables
    // sit in the layout.
    if (m_list) {
        m_list->hide();
        m_list->deleteLater();
    }
    m_list = new CashiersTable(std::move(cashiers), m_holder);
    m_holder->layout()->addWidget(m_list);
}
