/*
 * Holds the sale of one counter screen: its rows, customer, professional, operator, source tab and
 * catalogue. The screen calls start once; the catalogue and the register check then load side by
 * side, and a queued import follows when the check finds an open register. Changes to rows end in
 * rowsChanged and changes to people or the tab in changed, from which the screen redraws. Points
 * and courtesy designs spent on a row are taken from the customer details in memory and put back
 * when the row gives them up. Load tickets keep late replies from overwriting newer choices.
 */
#include "app/controllers/sales_counter_state.h"

#include "app/controllers/sales_counter_cashier_check.h"
#include "app/controllers/sales_counter_import.h"
#include "app/controllers/tabs_controller.h"
#include "app/helpers/access_rights.h"
#include "app/helpers/counter_rules.h"
#include "app/helpers/item_rules.h"
#include "app/helpers/sale_row_json.h"
#include "app/services/error_dialog_service.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/local_store.h"
#include "services/api_error.h"
#include "services/api_service.h"
#include "services/store_keys.h"

#include <exception>

namespace {
const QString counterProduct = QStringLiteral("Product");
constexpr qint64 counterClientCourtesyDesigns = SalesCounterState::clientCourtesyDesigns;

// A stored value of another type counts as missing, so a damaged entry leaves the field empty
// instead of throwing.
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
    return value ? json::int64Of(*value) : std::nullopt;
}

} // namespace

SalesCounterState::SalesCounterState(QObject* parent)
    : SalesCounterLink(parent)
{
    m_operatorId = counterStoredInt(StoreKey::operatorId);
    m_operatorName = counterStoredText(StoreKey::operatorName);
    m_operatorPhoto = counterStoredText(StoreKey::operatorPhoto);
    // Set before the check and the import are made, so errors have a card to go to even if no
    // presenter is ever given.
    m_presenter.showError = [](const QString& message, const QString& title, const QString& details) {
        ErrorDialogService::show(message, title, details);
    };
    // The check keeps a reference to m_presenter itself. setPresenter assigns into that same
    // object, so callbacks given later reach the check without being passed on.
    m_cashierCheck = std::make_unique<SalesCounterCashierCheck>(m_presenter);
    m_import = std::make_unique<SalesCounterImport>(*this);
    connect(m_cashierCheck.get(), &SalesCounterCashierCheck::changed, this, &SalesCounterState::changed);
    // The connection is direct within one thread: takeOverImport runs while the check is still
    // applying its reply, and settled follows after it.
    connect(m_cashierCheck.get(), &SalesCounterCashierCheck::importReady, m_import.get(),
        &SalesCounterImport::takeOverImport);
    connect(m_cashierCheck.get(), &SalesCounterCashierCheck::settled, this, &SalesCounterState::cashierCheckSettled);
}

SalesCounterState::~SalesCounterState() { SalesCounter::detach(this); }

void SalesCounterState::setPresenter(Presenter presenter)
{
    // A presenter without an error callback inherits the one in use, so replacing the others
    // doesn't silence errors.
    if (!presenter.showError)
        presenter.showError = m_presenter.showError;
    m_presenter = std::move(presenter);
}

void SalesCounterState::start()
{
    // A second call would attach, connect and load everything twice.
    if (m_started)
        return;
    m_started = true;
    SalesCounter::attach(this);
    m_tabsController = &TabsController::instance();
    connect(m_tabsController, &TabsController::tabsChanged, this, &SalesCounterState::openTabsChanged);
    spawn(fetchProducts(m_catalogueLoad.begin()));
    spawn(m_cashierCheck->checkCashier());
    // Only a sale holding the tab's rows closes it, and with no import on its way none can come to this screen:
    // a tab id left from before (a restart, an import that brought no rows) is forgotten, not shown.
    if (!SalesCounter::hasPendingImport())
        SalesCounter::clearSourceTabId();
    m_tabId = SalesCounter::peekSourceTabId();
    Q_EMIT changed();
}

bool SalesCounterState::closesSourceTab() const
{
    // The tab is closed by this sale when three things hold: the sale shows a tab, this is the
    // live counter, and the tab the session would close is the same one.
    return m_tabId && SalesCounter::liveCounter() == this && SalesCounter::sourceTabToClose() == m_tabId;
}

const std::vector<CashierCheck>& SalesCounterState::cashierCheck() const { return m_cashierCheck->check(); }

Json SalesCounterState::rowsJson() const
{
    Json list = Json::array();
    for (const SaleRow& row : m_rows)
        list.push_back(row.toJson());
    return list;
}

// ---- rows

bool SalesCounterState::addSaleRow(const QString& name, qint64 quantity, qint64 itemId, const QString& itemType,
    qint64 point, double amount, double available, qint64 courtesy, const QString& discountReason,
    std::optional<std::vector<Json>> items)
{
    // A quantity below one would post a discount no right allowed; one beyond reason, sums no cents hold.
    if (!SaleRow::acceptableQuantity(quantity))
        return false;
    for (SaleRow& row : m_rows) {
        // A courtesy row is free: the same item added afterwards is a paid row of its own.
        if (row.itemId == itemId && row.itemType == itemType && !row.isCourtesyRow()) {
            // The sum is tested before the row is touched, so a refused addition leaves the sale
            // as it was. When it is accepted just the quantity grows; the row keeps its own price,
            // discount, points and stock.
            if (!SaleRow::acceptableQuantity(row.quantity + quantity))
                return false;
            row.quantity += quantity;
            row.recomputeSubtotal();
            Q_EMIT rowsChanged();
            return true;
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
    return true;
}

bool SalesCounterState::tileAvailable(const CatalogueItem& item) { return CounterRules::tileAvailable(item); }

void SalesCounterState::tapItem(const CatalogueItem& item)
{
    // The price is tested before the stock, so an item failing on both gets the price alert. Both
    // tests must precede addSaleRow, which turns an unreadable price into 0 and would sell the
    // item for nothing.
    if (ItemRules::priceUnreadable(item)) {
        if (m_presenter.showAlert)
            m_presenter.showAlert(QStringLiteral("Este item não pode ser vendido: o preço dele no cadastro não é "
                                                 "válido. Corrija o preço no cadastro do item."));
        return;
    }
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
    // Stock limits products alone; a service rises up to maxQuantity. With 3 available, a product
    // row goes from 2 to 3 and then stays.
    if (row.itemType == counterProduct && double(row.quantity) >= row.available)
        return;
    if (row.quantity >= SaleRow::maxQuantity)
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
    // Lowering a quantity of 1 removes the row, and destroyRow also gives back its points and
    // courtesy designs.
    if (row.quantity <= 1) {
        destroyRow(index);
        return;
    }
    --row.quantity;
    // The discount may not pass the row's value: point discounts go back first, a manual one is cut.
    const Cents gross = row.gross();
    // The gross was taken after the quantity fell. Two units at 15.00 with a manual discount of
    // 20.00 become one unit with a gross of 15.00; with no points the loop is skipped and the
    // discount is cut to 15.00.
    Cents discount = Cents::fromReais(row.discount);
    // Each pass gives back one block of points, or what is left of it, and lowers the discount by
    // one pointDiscount. The points shrink every time, so the loop ends at 0 points at the latest.
    while (discount > gross && row.point > 0) {
        const qint64 back = std::min(row.point, SaleRow::pointsPerDiscount);
        row.point -= back;
        addToBalance(back);
        discount = std::max(Cents(), discount - SaleRow::pointDiscount);
    }
    discount = std::min(discount, gross);
    row.discount = discount.reais();
    row.recomputeSubtotal();
    Q_EMIT rowsChanged();
}

void SalesCounterState::destroyRow(int index)
{
    if (!validIndex(index))
        return;
    // A copy, because the row is still read after erase has removed it from the vector.
    const SaleRow row = m_rows[size_t(index)];
    returnPoint(row);
    m_rows.erase(m_rows.begin() + index);
    // The designs applyCourtesy took from the customer go back, but just for a courtesy paid from
    // the customer's balance and while details are loaded. Courtesies given otherwise cost no
    // designs.
    if (row.courtesy != 0 && row.isClientCourtesy() && m_customerDetails.is_object() && !m_customerDetails.empty())
        m_customerDetails["design_count"]
            = SaleRowJson::wholeOf(m_customerDetails, "design_count", 0) + counterClientCourtesyDesigns;
    Q_EMIT rowsChanged();
}

bool SalesCounterState::canApplyPoints(int index) const
{
    if (!validIndex(index))
        return false;
    const SaleRow& row = m_rows[size_t(index)];
    // The comparison with 999 cents is strict, so a subtotal of 9.99 is refused and 10.00 is the
    // lowest accepted. Without a balance in the details, as before they arrive, no points can be
    // spent.
    return SaleRowJson::numberOf(m_customerDetails, "balance") >= double(SaleRow::pointsPerDiscount)
        && m_customerDetails.contains("balance") && !row.isCourtesyRow() && row.itemId != row.courtesy
        && Cents::fromReais(row.subtotal) > Cents(999);
}

void SalesCounterState::applyPoints(int index)
{
    if (!canApplyPoints(index))
        return;
    SaleRow& row = m_rows[size_t(index)];
    // The discount is added to the one already there, so points can be applied repeatedly while
    // canApplyPoints still agrees. The balance falls by the same number of points that the row
    // records, which is what returnPoint later gives back.
    row.discount = (Cents::fromReais(row.discount) + SaleRow::pointDiscount).reais();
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
        // returnPoint reads the row's points, so it has to run before they are set to 0.
        returnPoint(row);
        row.point = 0;
    }
    // The discount is held between 0 and the row's value: with a gross of 40.00, a typed 50.00
    // becomes 40.00 and -5.00 becomes 0.00.
    row.discount = std::clamp(Cents::fromReais(discount), Cents(), row.gross()).reais();
    row.recomputeSubtotal();
    row.discountReason = reason;
    Q_EMIT rowsChanged();
}

qint64 SalesCounterState::designCount() const
{
    return m_customerDetails.is_object() ? SaleRowJson::wholeOf(m_customerDetails, "design_count", 0) : 0;
}

bool SalesCounterState::clientCourtesyAllowed() const
{
    // While the details are still loading they are an empty object, so the courtesy isn't offered
    // on an unknown count.
    return m_customerDetails.is_object() && !m_customerDetails.empty() && designCount() >= clientCourtesyDesigns;
}

void SalesCounterState::applyCourtesy(int index, bool useClientBalance, const QString& reason)
{
    if (!validIndex(index))
        return;
    SaleRow& row = m_rows[size_t(index)];
    // The row needs a courtesy item to turn into. A row already converted is refused, or its name
    // would get the suffix twice and the designs would be taken again.
    if (row.courtesy == 0 || row.isCourtesyRow())
        return;
    // From here the row stands for the courtesy item, while its item type stays. Later additions
    // of the paid item therefore open a new row.
    row.itemId = row.courtesy;
    row.name += QStringLiteral("(cortesia)");
    row.amount = 0.0;
    row.discount = 0.0;
    row.subtotal = 0.0;
    returnPoint(row);
    row.point = 0;
    // A reason the row already has is kept; the one given here fills an empty or blank one.
    if (row.discountReason.trimmed().isEmpty())
        row.discountReason = reason.trimmed();
    if (useClientBalance) {
        // The mark makes destroyRow give the designs back and handleSelectedCustomer refuse
        // another customer while the row is there.
        row.clientCourtesy = true;
        if (m_customerDetails.is_object() && !m_customerDetails.empty())
            m_customerDetails["design_count"]
                = SaleRowJson::wholeOf(m_customerDetails, "design_count", 0) - counterClientCourtesyDesigns;
    }
    Q_EMIT rowsChanged();
}

const CatalogueItem* SalesCounterState::catalogueEntryFor(int index) const
{
    if (!validIndex(index))
        return nullptr;
    const SaleRow& row = m_rows[size_t(index)];
    const auto it = m_catalogueIndex.constFind(qMakePair(row.itemId, row.itemType));
    // The pointer leads into m_cardProducts, which fetchProducts replaces: don't keep it past
    // catalogueChanged.
    return it == m_catalogueIndex.constEnd() ? nullptr : &m_cardProducts[*it];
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
    qint64 sum = 0;
    // Whole balances stay whole: 120 with 10 points back is 130. A balance with a fraction, or a
    // sum that would overflow 64 bits, is calculated as a double instead.
    if (const std::optional<qint64> whole = json::int64Of(*balance);
        whole && !__builtin_add_overflow(*whole, points, &sum))
        *balance = sum;
    else
        *balance = balance->get<double>() + double(points);
}

void SalesCounterState::stripPointDiscounts()
{
    for (SaleRow& row : m_rows) {
        if (row.point == 0)
            continue;
        // Multiplying before dividing matters because this is integer arithmetic: for less than
        // one full block, dividing first would give 0. Whatever discount exceeds the points' value
        // stays on the row.
        const Cents pointValue(row.point * SaleRow::pointDiscount.count() / SaleRow::pointsPerDiscount);
        row.discount = std::max(Cents(), Cents::fromReais(row.discount) - pointValue).reais();
        // The points are not returned to the balance, since the caller replaces the customer
        // details right afterwards. The caller also emits rowsChanged.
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
    // This test comes before any change, so a refusal leaves customer, rows and details untouched
    // and the caller learns of it from the false result.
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
    // The old details go at once, not when the reply arrives. Until then no points or designs of
    // the former customer can be spent on the new one.
    m_customerDetails = Json::object();
    Q_EMIT rowsChanged();
    Q_EMIT changed();
    // Either branch begins a new load, which outdates a request still running for the customer
    // before. Without a customer there is nothing to fetch, so that load is closed immediately.
    if (m_customerId)
        spawn(fetchCustomerDetails(*m_customerId, m_customerLoad.begin()));
    else
        dropCustomerDetails();
    return true;
}

QCoro::Task<void> SalesCounterState::fetchCustomerDetails(qint64 id, LoadState::Ticket ticket)
{
    LifetimeGuard self {this};
    std::optional<Json> details;
    try {
        // A reply for a customer no longer chosen is dropped.
        details = co_await LoadState::answer(ticket, ApiService::getCustomerById(id), "Dados de um cliente já trocado");
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self.gone() || UncaughtErrors::alreadyTold(error))
            co_return;
        // The customer stays selected after a failure; with empty details, points and client
        // courtesies are simply not available.
        showError(QStringLiteral("Não foi possível carregar os dados do cliente."),
            QStringLiteral("Erro ao carregar cliente"), UncaughtErrors::messageOf(error));
        co_return;
    }
    if (!details)
        co_return;
    // A reply that isn't an object becomes an empty one, because the other methods look keys up in
    // it.
    m_customerDetails = details->is_object() ? std::move(*details) : Json::object();
    m_customerLoad.show(ticket);
    Q_EMIT changed();
    Q_EMIT rowsChanged();
}

void SalesCounterState::dropCustomerDetails() { m_customerLoad.show(m_customerLoad.begin()); }

void SalesCounterState::removeSourceTab()
{
    // The session's tab id is cleared as well as the one shown here, so that a later start doesn't
    // bring it back.
    SalesCounter::clearSourceTabId();
    m_tabId.reset();
    m_dailyNumber.reset();
    resetSale();
}

void SalesCounterState::resetSale()
{
    // The import is released and its pending rows are dropped before the rows are cleared, so
    // nothing of the old tab can enter the emptied sale.
    SalesCounter::releaseImport(this);
    m_import->dropRowsOnTheirWay();
    // Points on the rows need no return, as the details that hold the balance are discarded too.
    // The signals wait until all fields are cleared, so a listener doesn't see a half-empty sale.
    m_rows.clear();
    m_customerDetails = Json::object();
    m_customerName.reset();
    m_customerId.reset();
    dropCustomerDetails();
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
    // A row from outside starts with no points and no discount reason, and addSaleRow sets its
    // discount to 0 and works out the subtotal itself. It may also be merged into a row of the
    // same item.
    addSaleRow(r.name, r.quantity, r.itemId, r.itemType, 0, r.amount, r.available, r.courtesy, QString(), r.items);
}

// ---- totals

SaleTotals SalesCounterState::totals() const { return SaleTotals::of(m_rows); }
qint64 SalesCounterState::totalPriceCents() const { return totals().subtotal.count(); }
qint64 SalesCounterState::discountCents() const { return totals().discount.count(); }
qint64 SalesCounterState::totalCents() const { return totals().total.count(); }

bool SalesCounterState::hasAccess(const QString& key) { return AccessRights::hasAccess(key); }

int SalesCounterState::openTabsToday(const std::vector<Tab>& orders, const QDate& today)
{
    return CounterRules::openTabsToday(orders, today);
}

int SalesCounterState::openTabsToday() const
{
    // The controller is set by start; before that the count is 0.
    if (!m_tabsController)
        return 0;
    return openTabsToday(m_tabsController->orders(), QDate::currentDate());
}

QString SalesCounterState::missingFieldsMessage() const
{
    // An empty text means the sale can go on. Otherwise the missing parts are strung together in a
    // fixed order, so a sale lacking just its operator ends in 'Operador'.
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

QCoro::Task<void> SalesCounterState::fetchProducts(LoadState::Ticket ticket)
{
    LifetimeGuard self {this};
    std::optional<std::vector<CatalogueItem>> items;
    try {
        items = co_await LoadState::answer(ticket, ApiService::getItems(), "Catálogo de um pedido já refeito");
    } catch (...) {
        // The placeholders stay.
        const std::exception_ptr error = std::current_exception();
        if (self.gone() || UncaughtErrors::alreadyTold(error))
            co_return;
        showError(QStringLiteral("Não foi possível carregar produtos e serviços."),
            QStringLiteral("Erro ao carregar itens"), UncaughtErrors::messageOf(error));
        co_return;
    }
    if (!items)
        co_return;
    m_cardProducts = std::move(*items);
    // The index holds positions in m_cardProducts, so it must be rebuilt whenever that list is
    // replaced; old positions could name other items or lie past the end.
    m_catalogueIndex.clear();
    m_catalogueIndex.reserve(qsizetype(m_cardProducts.size()));
    for (size_t i = 0; i < m_cardProducts.size(); ++i) {
        const CatalogueItem& entry = m_cardProducts[i];
        // An entry without an id can't be matched to a row and stays out of the index, though it
        // remains in the list.
        if (!entry.id)
            continue;
        const QPair<qint64, QString> key(*entry.id, entry.itemType.value_or(QString()));
        // When two entries share id and type, the first one in the catalogue is the one found.
        if (!m_catalogueIndex.contains(key))
            m_catalogueIndex.insert(key, i);
    }
    // The load is marked as shown after both list and index are ready, and the signals come last,
    // so listeners can look rows up straight away.
    m_catalogueLoad.show(ticket);
    Q_EMIT catalogueChanged();
    Q_EMIT rowsChanged(); // the combo buttons follow the catalogue
}

QCoro::Task<bool> SalesCounterState::ensureCashierCheck() { return m_cashierCheck->ensureCashierCheck(); }

QCoro::Task<void> SalesCounterState::cashierPosition() { return m_cashierCheck->cashierPosition(); }

// ---- rules of the catalogue

bool SalesCounterState::comboAvailable(const CatalogueItem* entry) { return CounterRules::comboAvailable(entry); }

QStringList SalesCounterState::unavailableNames(
    const std::vector<TabImport::Line>& lines, const std::vector<CatalogueItem>& catalogue)
{
    return CounterRules::unavailableNames(lines, catalogue);
}
