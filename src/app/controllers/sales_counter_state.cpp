#include "app/controllers/sales_counter_state.h"

#include "app/controllers/orders_controller.h"
#include "app/helpers/access_rights.h"
#include "app/services/error_dialog_service.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/local_store.h"
#include "platform/log.h"
#include "services/api_error.h"
#include "services/api_service.h"
#include "services/store_keys.h"

#include <QHash>
#include <QSet>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <cmath>
#include <exception>

namespace {
const QString counterProduct = QStringLiteral("Product");
const QString counterCombo = QStringLiteral("Combo");
const QString counterService = QStringLiteral("Service");
constexpr qint64 counterClientCourtesyDesigns = SalesCounterState::clientCourtesyDesigns;

std::optional<QString> counterStoredText(QLatin1StringView key)
{
    const std::optional<Json> value = LocalStore::instance().get(QString(key));
    if (value && value->is_string())
        return QString::fromStdString(value->get<std::string>());
    return std::nullopt;
}

std::optional<qint64> counterStoredInt(QLatin1StringView key)
{
    const std::optional<Json> value = LocalStore::instance().get(QString(key));
    if (value && value->is_number_integer())
        return value->get<qint64>();
    return std::nullopt;
}

QString counterErrorText(std::exception_ptr error) { return UncaughtErrors::messageOf(error); }

// A number, or a text that reads as one; anything else counts as 0.
double counterNumberOf(const Json& object, const char* key)
{
    if (!object.is_object())
        return 0.0;
    auto it = object.find(key);
    if (it == object.end())
        return 0.0;
    if (it->is_number())
        return it->get<double>();
    if (it->is_string())
        return json::parseDecimal(QString::fromStdString(it->get<std::string>())).value_or(0.0);
    return 0.0;
}

qint64 counterWhole(const Json& value, qint64 fallback)
{
    if (!value.is_number())
        return fallback;
    const double number = value.get<double>();
    return std::isfinite(number) && std::abs(number) < 9.0e15 ? qint64(std::trunc(number)) : fallback;
}

qint64 counterWholeOf(const Json& item, const char* key, qint64 fallback)
{
    auto it = item.find(key);
    return it == item.end() ? fallback : counterWhole(*it, fallback);
}

QString counterTextOf(const Json& item, const char* key, const QString& fallback)
{
    auto it = item.find(key);
    return it != item.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : fallback;
}

// An import's own values: a missing or mistyped one is none.
std::optional<qint64> counterOptInt(const Json& object, const char* key)
{
    auto it = object.find(key);
    return it == object.end() ? std::nullopt : json::int64Of(*it);
}

std::optional<QString> counterOptText(const Json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

QString counterIndexKey(const QString& type, qint64 id) { return type + QLatin1Char('-') + QString::number(id); }

QHash<QString, const CatalogueItem*> counterCatalogueIndex(const std::vector<CatalogueItem>& catalogue)
{
    QHash<QString, const CatalogueItem*> index;
    for (const CatalogueItem& entry : catalogue) {
        if (!entry.id)
            continue;
        const QString key = counterIndexKey(entry.itemType.value_or(QString()), *entry.id);
        if (!index.contains(key))
            index.insert(key, &entry);
    }
    return index;
}
} // namespace

SalesCounterState::SalesCounterState(QObject* parent)
    : SalesCounterLink(parent)
{
    m_operatorId = counterStoredInt(StoreKey::operatorId);
    m_operatorName = counterStoredText(StoreKey::operatorName);
    m_operatorPhoto = counterStoredText(StoreKey::operatorPhoto);
    m_presenter.showError = [](const QString& message, const QString& title, const QString& details) {
        ErrorDialogService::show(message, title, details);
    };
}

SalesCounterState::~SalesCounterState() { SalesCounter::detach(this); }

void SalesCounterState::setPresenter(Presenter presenter)
{
    if (!presenter.showError)
        presenter.showError = m_presenter.showError;
    m_presenter = std::move(presenter);
}

void SalesCounterState::start()
{
    if (m_started)
        return;
    m_started = true;
    SalesCounter::attach(this);
    m_ordersController = &OrdersController::instance();
    connect(m_ordersController, &OrdersController::ordersChanged, this, &SalesCounterState::openTabsChanged);
    spawn(fetchProducts());
    spawn(checkCashier());
    // Only a sale holding the tab's rows closes it, and with no import on its way none can come to this screen:
    // a tab id left from before (a restart, an import that brought no rows) is forgotten, not shown.
    if (!SalesCounter::hasPendingImport())
        SalesCounter::clearSourceTabId();
    m_tabId = SalesCounter::peekSourceTabId();
    Q_EMIT changed();
}

bool SalesCounterState::closesSourceTab() const
{
    return m_tabId && SalesCounter::liveCounter() == this && SalesCounter::sourceTabToClose() == m_tabId;
}

Json SalesCounterState::rowsJson() const
{
    Json list = Json::array();
    for (const SaleRow& row : m_rows)
        list.push_back(row.toJson());
    return list;
}

// ---- rows

void SalesCounterState::addSaleRow(const QString& name, qint64 quantity, qint64 itemId, const QString& itemType,
    qint64 point, double amount, double available, qint64 courtesy, const QString& discountReason,
    std::optional<std::vector<Json>> items)
{
    for (SaleRow& row : m_rows) {
        // A courtesy row is free: the same item added afterwards is a paid row of its own.
        if (row.itemId == itemId && row.itemType == itemType && !row.isCourtesyRow()) {
            row.quantity += quantity;
            row.recomputeSubtotal();
            Q_EMIT rowsChanged();
            return;
        }
    }
    SaleRow row;
    row.name = name;
    row.quantity = quantity;
    // Every row comes through here: a price below zero or beyond reason is unreadable, and counts as 0.
    row.amount = Format::price(amount).value_or(0.0);
    row.itemId = itemId;
    row.itemType = itemType;
    row.discount = 0.0;
    row.point = point;
    row.courtesy = courtesy;
    row.discountReason = discountReason;
    row.available = available;
    row.items = std::move(items);
    row.recomputeSubtotal();
    m_rows.push_back(std::move(row));
    Q_EMIT rowsChanged();
}

bool SalesCounterState::tileAvailable(const CatalogueItem& item)
{
    const QString type = item.itemType.value_or(QString());
    if (type == counterCombo || type == counterService)
        return true;
    return item.available.value_or(0.0) > 0.0;
}

void SalesCounterState::tapItem(const CatalogueItem& item)
{
    if (!tileAvailable(item)) {
        if (m_presenter.showStockAlert)
            m_presenter.showStockAlert();
        return;
    }
    addSaleRow(item.name.value_or(QString()), 1, item.id.value_or(0), item.itemType.value_or(QString()), 0,
        Format::readPrice(item.amount.value_or(QString())).value_or(0.0), item.available.value_or(0.0),
        item.courtesyId.value_or(0), QString(), item.items);
}

void SalesCounterState::increaseQuantity(int index)
{
    if (!validIndex(index))
        return;
    SaleRow& row = m_rows[size_t(index)];
    if (row.itemType == counterProduct && double(row.quantity) >= row.available)
        return;
    ++row.quantity;
    row.recomputeSubtotal();
    Q_EMIT rowsChanged();
}

void SalesCounterState::decreaseQuantity(int index)
{
    if (!validIndex(index))
        return;
    SaleRow& row = m_rows[size_t(index)];
    if (row.quantity <= 1) {
        destroyRow(index);
        return;
    }
    --row.quantity;
    // The discount may not pass the row's value: point discounts go back first, a manual one is cut.
    const qint64 gross = row.grossCents();
    qint64 discount = Format::cents(row.discount);
    while (discount > gross && row.point > 0) {
        const qint64 back = std::min(row.point, SaleRow::pointsPerDiscount);
        row.point -= back;
        addToBalance(back);
        discount = std::max<qint64>(0, discount - SaleRow::pointDiscountCents);
    }
    discount = std::min(discount, gross);
    row.discount = Format::fromCents(discount);
    row.recomputeSubtotal();
    Q_EMIT rowsChanged();
}

void SalesCounterState::destroyRow(int index)
{
    if (!validIndex(index))
        return;
    const SaleRow row = m_rows[size_t(index)];
    returnPoint(row);
    m_rows.erase(m_rows.begin() + index);
    if (row.courtesy != 0 && row.isClientCourtesy() && m_customerDetails.is_object() && !m_customerDetails.empty())
        m_customerDetails["design_count"]
            = counterWholeOf(m_customerDetails, "design_count", 0) + counterClientCourtesyDesigns;
    Q_EMIT rowsChanged();
}

bool SalesCounterState::canApplyPoints(int index) const
{
    if (!validIndex(index))
        return false;
    const SaleRow& row = m_rows[size_t(index)];
    return counterNumberOf(m_customerDetails, "balance") >= double(SaleRow::pointsPerDiscount)
        && m_customerDetails.contains("balance") && !row.isCourtesyRow() && row.itemId != row.courtesy
        && Format::cents(row.subtotal) > 999;
}

void SalesCounterState::applyPoints(int index)
{
    if (!canApplyPoints(index))
        return;
    SaleRow& row = m_rows[size_t(index)];
    row.discount = Format::fromCents(Format::cents(row.discount) + SaleRow::pointDiscountCents);
    row.recomputeSubtotal();
    addToBalance(-SaleRow::pointsPerDiscount);
    row.point += SaleRow::pointsPerDiscount;
    Q_EMIT rowsChanged();
}

void SalesCounterState::setRowDiscount(int index, double discount, const QString& reason)
{
    if (!validIndex(index))
        return;
    SaleRow& row = m_rows[size_t(index)];
    // As the discount dialog decides: a typed discount replaces a point discount, so its points go back.
    if (row.point != 0) {
        returnPoint(row);
        row.point = 0;
    }
    row.discount = Format::fromCents(std::clamp<qint64>(Format::cents(discount), 0, row.grossCents()));
    row.recomputeSubtotal();
    row.discountReason = reason;
    Q_EMIT rowsChanged();
}

qint64 SalesCounterState::designCount() const
{
    return m_customerDetails.is_object() ? counterWholeOf(m_customerDetails, "design_count", 0) : 0;
}

bool SalesCounterState::clientCourtesyAllowed() const
{
    return m_customerDetails.is_object() && !m_customerDetails.empty() && designCount() >= clientCourtesyDesigns;
}

void SalesCounterState::applyCourtesy(int index, bool useClientBalance, const QString& reason)
{
    if (!validIndex(index))
        return;
    SaleRow& row = m_rows[size_t(index)];
    if (row.courtesy == 0 || row.isCourtesyRow())
        return;
    row.itemId = row.courtesy;
    row.name += QStringLiteral("(cortesia)");
    row.amount = 0.0;
    row.discount = 0.0;
    row.subtotal = 0.0;
    returnPoint(row);
    row.point = 0;
    if (row.discountReason.trimmed().isEmpty())
        row.discountReason = reason.trimmed();
    if (useClientBalance) {
        row.clientCourtesy = true;
        if (m_customerDetails.is_object() && !m_customerDetails.empty())
            m_customerDetails["design_count"]
                = counterWholeOf(m_customerDetails, "design_count", 0) - counterClientCourtesyDesigns;
    }
    Q_EMIT rowsChanged();
}

const CatalogueItem* SalesCounterState::catalogueEntryFor(int index) const
{
    if (!validIndex(index))
        return nullptr;
    const SaleRow& row = m_rows[size_t(index)];
    for (const CatalogueItem& entry : m_cardProducts) {
        if (entry.id == row.itemId && entry.itemType.value_or(QString()) == row.itemType)
            return &entry;
    }
    return nullptr;
}

void SalesCounterState::returnPoint(const SaleRow& row)
{
    if (row.point == 0)
        return;
    addToBalance(row.point);
}

void SalesCounterState::addToBalance(qint64 points)
{
    // Only a balance the details hold changes: nothing is written into empty details.
    if (!m_customerDetails.is_object())
        return;
    auto balance = m_customerDetails.find("balance");
    if (balance == m_customerDetails.end() || !balance->is_number())
        return;
    if (balance->is_number_integer())
        *balance = balance->get<qint64>() + points;
    else
        *balance = balance->get<double>() + double(points);
}

void SalesCounterState::stripPointDiscounts()
{
    for (SaleRow& row : m_rows) {
        if (row.point == 0)
            continue;
        const qint64 pointCents = row.point * SaleRow::pointDiscountCents / SaleRow::pointsPerDiscount;
        row.discount = Format::fromCents(std::max<qint64>(0, Format::cents(row.discount) - pointCents));
        row.point = 0;
        row.recomputeSubtotal();
    }
}

// ---- people

void SalesCounterState::handleSelectedOperator(qint64 id, const QString& name, const QString& photo)
{
    m_operatorId = id;
    m_operatorName = name;
    m_operatorPhoto = photo;
    Q_EMIT changed();
}

void SalesCounterState::handleSelectedProfessional(
    std::optional<qint64> id, std::optional<QString> name, std::optional<QString> photo)
{
    m_professionalId = id;
    m_professionalName = std::move(name);
    m_professionalPhoto = std::move(photo);
    Q_EMIT changed();
}

bool SalesCounterState::handleSelectedCustomer(std::optional<qint64> id, std::optional<QString> name)
{
    for (const SaleRow& row : m_rows) {
        if (row.isClientCourtesy()) {
            if (m_presenter.showAlert)
                m_presenter.showAlert(QStringLiteral("Remova a cortesia do cliente antes de trocar o cliente."));
            return false;
        }
    }
    // Points spent come from the balance of the customer chosen before; the new details bring their own.
    stripPointDiscounts();
    m_customerId = id;
    m_customerName = std::move(name);
    m_customerDetails = Json::object();
    ++m_customerSerial;
    Q_EMIT rowsChanged();
    Q_EMIT changed();
    if (m_customerId)
        spawn(fetchCustomerDetails());
    return true;
}

QCoro::Task<void> SalesCounterState::fetchCustomerDetails()
{
    QPointer self {this};
    const quint64 serial = m_customerSerial;
    const qint64 id = m_customerId.value_or(0);
    Json details;
    try {
        details = co_await ApiService::getCustomerById(id);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self || self->m_customerSerial != serial)
            co_return;
        self->showError(QStringLiteral("Não foi possível carregar os dados do cliente."),
            QStringLiteral("Erro ao carregar cliente"), counterErrorText(error));
        co_return;
    }
    // A reply for a customer no longer chosen is dropped.
    if (!self || self->m_customerSerial != serial)
        co_return;
    self->m_customerDetails = details.is_object() ? std::move(details) : Json::object();
    Q_EMIT self->changed();
    Q_EMIT self->rowsChanged();
}

void SalesCounterState::removeSourceTab()
{
    SalesCounter::clearSourceTabId();
    m_tabId.reset();
    m_dailyNumber.reset();
    resetSale();
}

void SalesCounterState::resetSale()
{
    SalesCounter::releaseImport(this);
    m_rows.clear();
    m_customerDetails = Json::object();
    m_customerName.reset();
    m_customerId.reset();
    ++m_customerSerial;
    m_professionalName.reset();
    m_professionalId.reset();
    m_professionalPhoto.reset();
    Q_EMIT rowsChanged();
    Q_EMIT changed();
}

void SalesCounterState::forgetSourceTab()
{
    m_tabId.reset();
    m_dailyNumber.reset();
    // No rebuild of its own, but the badge goes with the next one (as after "Nova Venda").
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT changed(); }, Qt::QueuedConnection);
}

void SalesCounterState::addRow(Json row)
{
    const SaleRow r = SaleRow::fromJson(row);
    addSaleRow(r.name, r.quantity, r.itemId, r.itemType, 0, r.amount, r.available, r.courtesy, QString(), r.items);
}

// ---- totals

qint64 SalesCounterState::totalPriceCents() const
{
    qint64 sum = 0;
    for (const SaleRow& row : m_rows)
        sum += Format::cents(row.subtotal) + Format::cents(row.discount);
    return sum;
}

qint64 SalesCounterState::discountCents() const
{
    qint64 sum = 0;
    for (const SaleRow& row : m_rows)
        sum += Format::cents(row.discount);
    return sum;
}

qint64 SalesCounterState::totalCents() const
{
    qint64 sum = 0;
    for (const SaleRow& row : m_rows)
        sum += Format::cents(row.subtotal);
    return sum;
}

double SalesCounterState::calculateTotalPrice() const { return Format::fromCents(totalPriceCents()); }
double SalesCounterState::calculateDiscount() const { return Format::fromCents(discountCents()); }
double SalesCounterState::calculateTotal() const { return Format::fromCents(totalCents()); }

bool SalesCounterState::hasAccess(const QString& key) { return AccessRights::hasAccess(key); }

int SalesCounterState::openTabsToday(const std::vector<Order>& orders, const QDate& today)
{
    const QDateTime from(today, QTime(0, 0));
    const QDateTime to(today, QTime(23, 59, 59, 999));
    int count = 0;
    for (const Order& order : orders) {
        if (order.status.toUpper() != QLatin1String("OPEN") || !order.updatedAt.isValid())
            continue;
        const QDateTime local = order.updatedAt.toLocalTime();
        if (local >= from && local <= to)
            ++count;
    }
    return count;
}

int SalesCounterState::openTabsToday() const
{
    if (!m_ordersController)
        return 0;
    return openTabsToday(m_ordersController->orders(), QDate::currentDate());
}

QString SalesCounterState::missingFieldsMessage() const
{
    if (m_professionalId && m_operatorId && !m_rows.empty())
        return QString();
    QString message = QStringLiteral("Por favor, preencha o campo ");
    if (!m_professionalId)
        message += QStringLiteral("'Profissional' ");
    if (!m_operatorId)
        message += QStringLiteral("'Operador' ");
    if (m_rows.empty())
        message += QStringLiteral("Produto/Serviço");
    return message;
}

// ---- back-end

void SalesCounterState::showError(const QString& message, const QString& title, const QString& details)
{
    if (m_presenter.showError)
        m_presenter.showError(message, title, details);
}

QCoro::Task<void> SalesCounterState::fetchProducts()
{
    QPointer self {this};
    std::vector<CatalogueItem> items;
    try {
        items = co_await ApiService::getItems();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self)
            co_return;
        self->showError(QStringLiteral("Não foi possível carregar produtos e serviços."),
            QStringLiteral("Erro ao carregar itens"), counterErrorText(error));
        co_return;
    }
    if (!self)
        co_return;
    self->m_cardProducts = std::move(items);
    Q_EMIT self->catalogueChanged();
    Q_EMIT self->rowsChanged(); // the combo buttons follow the catalogue
}

QCoro::Task<void> SalesCounterState::checkCashier()
{
    QPointer self {this};
    m_checkingCashier = true;
    std::vector<CashierCheck> check;
    try {
        check = co_await ApiService::checkCashier();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self)
            co_return;
        self->m_checkingCashier = false;
        self->m_cashierCheck.clear();
        self->showError(QStringLiteral("Não foi possível verificar o status do caixa."),
            QStringLiteral("Erro ao verificar caixa"), counterErrorText(error));
        Q_EMIT self->cashierCheckSettled();
        co_return;
    }
    if (!self)
        co_return;
    self->m_checkingCashier = false;
    self->applyCashierCheck(std::move(check));
    Q_EMIT self->cashierCheckSettled();
}

void SalesCounterState::applyCashierCheck(std::vector<CashierCheck> check)
{
    m_cashierCheck = std::move(check);
    Q_EMIT changed();
    if (m_cashierCheck.empty())
        return;
    const std::optional<qint64> cashier = m_cashierCheck.front().cashier;
    const std::function<void()>& openCashier
        = m_presenter.openCashModal ? m_presenter.openCashModal : SalesCounter::cashierPresenter().openCashier;
    if (cashier == -1 && openCashier)
        openCashier();
    LocalStore::instance().set(QString(StoreKey::cashierId), json::opt(cashier));
    if (cashier && *cashier != -1)
        takeOverImport();
}

QCoro::Task<bool> SalesCounterState::ensureCashierCheck()
{
    QPointer self {this};
    if (m_checkingCashier) {
        // A second check would answer twice: two open-register dialogs for one missing register.
        co_await qCoro(this, &SalesCounterState::cashierCheckSettled);
        co_return self && !self->m_cashierCheck.empty();
    }
    if (!m_cashierCheck.empty())
        co_return true;
    co_await checkCashier();
    co_return self && !self->m_cashierCheck.empty();
}

QCoro::Task<void> SalesCounterState::cashierPosition()
{
    QPointer self {this};
    const bool checked = co_await ensureCashierCheck();
    if (!self || !checked)
        co_return;
    std::vector<CashierCheck> fresh = co_await ApiService::checkCashier();
    if (!self)
        co_return;
    const qint64 cashier = self->m_cashierCheck.front().cashier.value_or(-1);
    std::vector<CashierPosition> position = co_await ApiService::getCashierPosition(cashier);
    if (!self)
        co_return;
    const auto& showPosition = self->m_presenter.showPosition ? self->m_presenter.showPosition
                                                              : SalesCounter::cashierPresenter().showPosition;
    if (showPosition)
        showPosition(std::move(position), std::move(fresh));
}

// ---- tab import

void SalesCounterState::takeOverImport()
{
    std::optional<Json> taken = SalesCounter::takeImport();
    if (!taken)
        return;
    const Json import = std::move(*taken);
    resetSale();
    handleSelectedCustomer(counterOptInt(import, "customerId"), counterOptText(import, "customerName"));
    handleSelectedProfessional(
        counterOptInt(import, "professionalId"), counterOptText(import, "professionalName"), std::nullopt);
    m_tabId = counterOptInt(import, "tabId");
    if (auto daily = counterOptText(import, "dailyNumber"))
        m_dailyNumber = daily;
    Q_EMIT changed();
    Q_EMIT importTaken();
    // After the frame that shows the customer, the professional and the badge.
    QTimer::singleShot(0, this, [this, import] { spawn(validateAndImportPending(import)); });
}

bool SalesCounterState::comboAvailable(const CatalogueItem* entry)
{
    if (!entry || !entry->items || entry->items->empty())
        return true;
    for (const Json& component : *entry->items) {
        if (!(counterNumberOf(component, "available") > 0.0))
            return false;
    }
    return true;
}

QStringList SalesCounterState::unavailableNames(const Json& items, const std::vector<CatalogueItem>& catalogue)
{
    const QHash<QString, const CatalogueItem*> index = counterCatalogueIndex(catalogue);
    QStringList names;
    if (!items.is_array())
        return names;
    // Lines of the same product draw on one stock.
    QHash<QString, qint64> wanted;
    for (const Json& item : items) {
        if (!item.is_object())
            continue;
        if (counterTextOf(item, "type", counterProduct) != counterProduct)
            continue;
        const QString key = counterIndexKey(counterProduct, counterWholeOf(item, "id", -1));
        wanted[key] += counterWholeOf(item, "quantity", 1);
    }
    QSet<QString> listed;
    for (const Json& item : items) {
        if (!item.is_object())
            continue;
        const QString type = counterTextOf(item, "type", counterProduct);
        const qint64 id = counterWholeOf(item, "id", -1);
        const QString key = counterIndexKey(type, id);
        bool available = true;
        if (type == counterProduct) {
            const CatalogueItem* entry = index.value(key);
            const double stock = entry ? entry->available.value_or(0.0) : 0.0;
            available = stock >= double(wanted.value(key));
        } else if (type == counterCombo) {
            available = comboAvailable(index.value(key));
        }
        if (!available && !listed.contains(key)) {
            listed.insert(key);
            names << counterTextOf(item, "name", QStringLiteral("Item"));
        }
    }
    return names;
}

bool SalesCounterState::importItemsWellFormed(const Json& items)
{
    if (!items.is_array())
        return false;
    for (const Json& item : items) {
        if (!item.is_object())
            return false;
        auto has = [&item](const char* key, auto test) {
            auto it = item.find(key);
            return it != item.end() && test(*it);
        };
        const auto isText = [](const Json& v) { return v.is_string(); };
        const auto isWhole = [](const Json& v) { return json::int64Of(v).has_value(); };
        const auto isNumber = [](const Json& v) { return v.is_number(); };
        if (!has("name", isText) || !has("quantity", isWhole) || !has("id", isWhole) || !has("price", isNumber)
            || !has("type", isText) || !has("point", isWhole) || !has("courtesy", isWhole)
            || !has("discountReason", isText))
            return false;
        auto components = item.find("items");
        if (components != item.end() && !components->is_null()) {
            if (!components->is_array())
                return false;
            for (const Json& component : *components) {
                if (!component.is_object())
                    return false;
            }
        }
    }
    return true;
}

QCoro::Task<void> SalesCounterState::validateAndImportPending(Json import)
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
    if (fetched) {
        const QStringList names = unavailableNames(items, catalogue);
        if (!names.isEmpty()) {
            if (self->m_presenter.showUnavailable)
                self->m_presenter.showUnavailable(names);
            Q_EMIT self->importFinished();
            co_return;
        }
    }
    if (!fetched || !importItemsWellFormed(items)) {
        SalesCounter::requeueImport(std::move(import));
        self->showError(QStringLiteral("Não foi possível importar os itens da comanda."),
            QStringLiteral("Erro ao importar comanda"), QString());
        Q_EMIT self->importFinished();
        co_return;
    }
    const QHash<QString, const CatalogueItem*> index = counterCatalogueIndex(catalogue);
    for (const Json& item : items) {
        const QString type = QString::fromStdString(item["type"].get<std::string>());
        const qint64 id = item["id"].get<qint64>();
        const CatalogueItem* entry = index.value(counterIndexKey(type, id));
        std::optional<std::vector<Json>> components;
        auto list = item.find("items");
        if (list != item.end() && list->is_array())
            components = list->get<std::vector<Json>>();
        self->addSaleRow(QString::fromStdString(item["name"].get<std::string>()), item["quantity"].get<qint64>(), id,
            type, item["point"].get<qint64>(), item["price"].get<double>(),
            entry ? entry->available.value_or(0.0) : 0.0, item["courtesy"].get<qint64>(),
            QString::fromStdString(item["discountReason"].get<std::string>()), std::move(components));
    }
    SalesCounter::markImportHeld(self);
    Q_EMIT self->changed(); // the badge: the sale now closes the tab
    Q_EMIT self->importFinished();
}
