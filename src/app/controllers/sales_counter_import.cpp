#include "app/controllers/sales_counter_import.h"

#include "app/controllers/sales_counter.h"
#include "app/controllers/sales_counter_state.h"
#include "app/helpers/counter_rules.h"
#include "app/helpers/sale_row_json.h"
#include "platform/async.h"
#include "platform/log.h"
#include "services/api_service.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

SalesCounterImport::SalesCounterImport(SalesCounterState& state, QObject* parent)
    : QObject(parent)
    , m_state(state)
{
}

void SalesCounterImport::takeOverImport()
{
    std::optional<Json> taken = SalesCounter::takeImport();
    if (!taken)
        return;
    const Json import = std::move(*taken);
    m_state.resetSale();
    m_state.handleSelectedCustomer(
        SaleRowJson::optInt(import, "customerId"), SaleRowJson::optText(import, "customerName"));
    m_state.handleSelectedProfessional(
        SaleRowJson::optInt(import, "professionalId"), SaleRowJson::optText(import, "professionalName"), std::nullopt);
    m_state.m_tabId = SaleRowJson::optInt(import, "tabId");
    if (auto daily = SaleRowJson::optText(import, "dailyNumber"))
        m_state.m_dailyNumber = daily;
    Q_EMIT m_state.changed();
    Q_EMIT m_state.importTaken();
    // After the frame that shows the customer, the professional and the badge.
    QTimer::singleShot(0, this, [this, import] { spawn(validateAndImportPending(import)); });
}

QCoro::Task<void> SalesCounterImport::validateAndImportPending(Json import)
{
    QPointer self {this};
    const Json items = import.is_object() && import.contains("items") ? import["items"] : Json::array();
    std::vector<CatalogueItem> catalogue;
    bool fetched = true;
    try {
        catalogue = co_await ApiService::getItems();
    } catch (...) {
        Log::caught("Catálogo da importação da comanda");
        fetched = false;
    }
    if (!self) {
        // Left before the catalogue answered: the import waits for the next counter.
        SalesCounter::requeueImport(std::move(import));
        co_return;
    }
    SalesCounterState& state = self->m_state;
    if (fetched) {
        const QStringList names = CounterRules::unavailableNames(items, catalogue);
        if (!names.isEmpty()) {
            if (state.m_presenter.showUnavailable)
                state.m_presenter.showUnavailable(names);
            Q_EMIT state.importFinished();
            co_return;
        }
    }
    if (!fetched || !CounterRules::importItemsWellFormed(items)) {
        SalesCounter::requeueImport(std::move(import));
        state.showError(QStringLiteral("Não foi possível importar os itens da comanda."),
            QStringLiteral("Erro ao importar comanda"), QString());
        Q_EMIT state.importFinished();
        co_return;
    }
    const QHash<QString, const CatalogueItem*> index = SaleRowJson::catalogueIndex(catalogue);
    for (const Json& item : items) {
        const QString type = QString::fromStdString(item["type"].get<std::string>());
        const qint64 id = item["id"].get<qint64>();
        const CatalogueItem* entry = index.value(SaleRowJson::indexKey(type, id));
        std::optional<std::vector<Json>> components;
        auto list = item.find("items");
        if (list != item.end() && list->is_array())
            components = list->get<std::vector<Json>>();
        state.addSaleRow(QString::fromStdString(item["name"].get<std::string>()), item["quantity"].get<qint64>(), id,
            type, item["point"].get<qint64>(), item["price"].get<double>(),
            entry ? entry->available.value_or(0.0) : 0.0, item["courtesy"].get<qint64>(),
            QString::fromStdString(item["discountReason"].get<std::string>()), std::move(components));
    }
    SalesCounter::markImportHeld(&state);
    Q_EMIT state.changed(); // the badge: the sale now closes the tab
    Q_EMIT state.importFinished();
}
