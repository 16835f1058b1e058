/*
 * Shows the supplies page as a header over a stack that holds either the loading placeholder or
 * the table. Each load takes a ticket from the load state, waits for the service, keeps the full
 * list, fills the table and then marks the ticket shown, which turns the stack to the table. The
 * filter works on the kept list without asking the service again. Reloads come from the adjustment
 * dialog, an unconfirmed adjustment and the new supply dialog.
 */
#include "app/views/stock/supplies_screen.h"

#include "app/controllers/stock_adjustment_controller.h"
#include "app/views/stock/new_supply_dialog.h"
#include "app/views/stock/stock_list_look.h"
#include "app/views/stock/supplies_table.h"
#include "app/views/stock/supplies_table_shimmer.h"
#include "app/widgets/flat_button.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"
#include "platform/timings.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "services/api_service.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

SuppliesScreen::SuppliesScreen(QWidget* parent)
    : QWidget(parent)
    , m_search(nullptr)
    , m_body(new QStackedWidget(this))
    , m_shimmer(new SuppliesTableShimmer(m_body))
    , m_list(nullptr)
{
    setObjectName(QStringLiteral("section_Mymaterials"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto* header = new QHBoxLayout;
    header->addWidget(StockListLook::title(QStringLiteral("Insumos"), this));
    header->addStretch(1);
    m_search = StockListLook::searchField(QStringLiteral("materialsSearchLineEdit"), this);
    header->addWidget(m_search);
    header->addSpacing(20);
    auto* add = new FlatButton(QStringLiteral("Novo insumo"), [this] { openNewSupply(); });
    add->setObjectName(QStringLiteral("newMaterialButton"));
    add->setFixedHeight(45);
    add->setMinimumWidth(150);
    header->addWidget(add);
    layout->addLayout(header);

    // The table hands this callback on to the adjustment dialog, so it checks that the page still
    // exists before using it.
    LifetimeGuard page {this};
    m_list = new SuppliesTable(
        [page] {
            if (!page.gone())
                page->refreshTable();
        },
        m_body);
    m_body->addWidget(m_shimmer);
    m_body->addWidget(m_list);
    layout->addWidget(m_body, 1);
    connect(m_search, &QLineEdit::textChanged, this, &SuppliesScreen::filterProducts);
    // The reload after the adjustment dialog closes may come before the reply: read again once the outcome is known.
    connect(&StockAdjustmentController::instance(), &StockAdjustmentController::unconfirmed, this,
        &SuppliesScreen::fetchProducts);
    // Connected before the first fetch below, so that the phase changes of that load already move
    // the stack. Any phase but Shown brings the placeholder up.
    connect(&m_load, &LoadState::phaseChanged, this, [this](LoadState::Phase phase) {
        m_body->setCurrentWidget(phase == LoadState::Phase::Shown ? static_cast<QWidget*>(m_list) : m_shimmer);
    });
    fetchProducts();
}

void SuppliesScreen::fetchProducts()
{
    // Not caught: a failed load reaches the global error dialog and the placeholder stays.
    spawn(load(m_load.begin()));
}

QCoro::Task<void> SuppliesScreen::load(LoadState::Ticket ticket)
{
    // No value means this ticket has nothing to show, so the list and the phase stay as they are.
    std::optional<std::vector<Supply>> supplies
        = co_await LoadState::answer(ticket, ApiService::getSupplies(), "Lista de insumos de um pedido já refeito");
    if (!supplies)
        co_return;
    // The table gets a copy and is filled before the phase changes, so the stack never turns to a
    // table with the old rows.
    m_allSupplies = std::move(*supplies);
    m_list->setSupplies(m_allSupplies);
    m_load.show(ticket);
}

void SuppliesScreen::filterProducts(const QString& text)
{
    // Matches are copied and the full list stays whole, so shortening the text brings rows back.
    std::vector<Supply> shown;
    shown.reserve(m_allSupplies.size());
    for (const Supply& supply : m_allSupplies)
        if (StockListLook::nameMatches(supply.name, text))
            shown.push_back(supply);
    m_list->setSupplies(std::move(shown));
}

void SuppliesScreen::refreshTable()
{
    // With the page as context, the timer's call is dropped if the page is destroyed first.
    QTimer::singleShot(timings().suppliesReload, this, &SuppliesScreen::fetchProducts);
}

void SuppliesScreen::openNewSupply()
{
    LifetimeGuard self {this};
    OverlayLayer* layer = Navigator::instance().showDialog(new NewSupplyDialog([self] {
        if (!self.gone())
            self->refreshTable();
    }));
    if (!layer)
        return;
    if (QWidget* content = layer->content())
        if (auto* name = content->findChild<QLineEdit*>(QStringLiteral("materialNameLineEdit")))
            name->setFocus();
    // This fetch runs on every close, a cancelled one included, and does not wait for the delay
    // that the dialog's callback goes through.
    connect(layer, &OverlayLayer::closed, this, &SuppliesScreen::fetchProducts);
}
