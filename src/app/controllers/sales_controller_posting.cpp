#include "app/controllers/sales_controller.h"
#include "platform/ui/theme.h"

#include "app/controllers/orders_controller.h"
#include "app/controllers/sales_counter.h"
#include "app/controllers/sales_counter_state.h"
#include "app/helpers/sale_row_json.h"
#include "app/services/error_dialog_service.h"
#include "platform/app_info.h"
#include "platform/async.h"
#include "platform/controller_registry.h"
#include "platform/local_store.h"
#include "platform/log.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "services/api_error.h"
#include "services/api_service.h"
#include "services/store_keys.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <tuple>
#include <utility>

// SalesController's posting of a sale and the lookup of one whose reply was lost; the fiscal side that follows is in
// sales_controller.cpp.

namespace {
std::optional<qint64> postingWhole(const Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    return found == object.end() ? std::nullopt : SaleRowJson::roundedWhole(*found);
}

// Item lines and payments as the back-end may list them in another order.
using PostingItemKey = std::tuple<QString, qint64, qint64>; // type, item id, quantity
using PostingPaymentKey = std::pair<QString, Cents>; // method id, amount

template <typename T> std::vector<T> postingSorted(std::vector<T> keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The sales the counter's register check already listed: none of them is the sale being posted.
std::vector<qint64> postingEarlierIds(const QObject* counter)
{
    std::vector<qint64> ids;
    if (const auto* state = qobject_cast<const SalesCounterState*>(counter)) {
        for (const CashierCheck& check : state->cashierCheck()) {
            for (const Json& sale : check.sales) {
                if (const std::optional<qint64> id = postingWhole(sale, "id"))
                    ids.push_back(*id);
            }
        }
    }
    return ids;
}

std::optional<qint64> postingLastStoredId()
{
    const std::optional<Json> stored = LocalStore::instance().get(QString(StoreKey::lastSaleId));
    return stored ? SaleRowJson::roundedWhole(*stored) : std::nullopt;
}
} // namespace

QCoro::Task<bool> SalesController::create(SalePosting posting)
{
    // No row of the counter comes to less than nothing, so such a total is a misread: it is never posted.
    if (posting.total < Cents()) {
        ErrorDialogService::show(
            QStringLiteral("O total da venda não pode ser negativo."), QStringLiteral("Erro na venda"));
        co_return false;
    }
    QPointer self {this};
    // What a lost reply's lookup must not take for this sale: what was there before it went out.
    const std::optional<qint64> lastPostedId = postingLastStoredId();
    std::vector<qint64> earlierIds = postingEarlierIds(posting.counter.data());
    m_postingCounter = posting.counter;
    Q_EMIT changed();
    std::optional<qint64> saleId;
    std::exception_ptr failure;
    std::vector<Json> rows;
    for (const SaleRow& row : posting.items)
        rows.push_back(row.toJson());
    std::vector<Json> payments;
    for (const PaymentEntry& payment : posting.payments)
        payments.push_back(payment.toJson());
    try {
        saleId = co_await ApiService::postSales(posting.customerId, posting.cashierId, posting.professionalId,
            AppInfo::version(), posting.operatorId, std::move(rows), posting.total, posting.subtotal, posting.discount,
            std::move(payments), posting.resetDesign);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !outcomeUnknown(failure)) {
        ErrorDialogService::show(QStringLiteral("Não foi possível realizar a venda!"), QStringLiteral("Erro na venda"),
            UncaughtErrors::messageOf(failure));
        if (self) {
            self->m_postingCounter = nullptr;
            Q_EMIT self->changed();
        }
        co_return false;
    }
    if (failure) {
        if (!self)
            co_return false;
        qWarning().noquote()
            << QStringLiteral("Venda sem resposta do servidor: %1").arg(UncaughtErrors::messageOf(failure));
        const Lookup lookup = co_await lookUpLostSale(posting, lastPostedId, std::move(earlierIds));
        if (!self)
            co_return false;
        if (!lookup.saleId) {
            m_postingCounter = nullptr;
            if (lookup.answered)
                ErrorDialogService::show(QStringLiteral("O servidor não confirmou a venda, e ela não está entre as "
                                                        "vendas do caixa: não foi registrada. Confira os pagamentos "
                                                        "e finalize a venda novamente."),
                    QStringLiteral("Venda não registrada"));
            Q_EMIT changed();
            co_return false;
        }
        saleId = lookup.saleId;
        LocalStore::instance().set(QString(StoreKey::lastSaleId), Json(*saleId));
    }
    if (!self)
        co_return true;
    m_postingCounter = nullptr;
    qInfo().noquote()
        << QStringLiteral("Venda registrada: %1").arg(saleId ? QString::number(*saleId) : QStringLiteral("?"));
    setEmailText(QString());
    m_completion.reset();
    // Until its sale changes, that counter cannot pay the same sale again.
    if (auto* counter = qobject_cast<SalesCounterState*>(posting.counter.data())) {
        m_postedCounter = counter;
        connect(
            counter, &SalesCounterState::rowsChanged, this, [this] { m_postedCounter = nullptr; },
            Qt::SingleShotConnection);
    }
    spawn(finishPosted(saleId, posting.sourceTabId));
    co_return true;
}

bool SalesController::outcomeUnknown(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const ApiError& e) {
        if (e.status() == 504)
            return true;
        if (e.kind() == ApiError::Kind::Timeout)
            return true;
        if (e.kind() != ApiError::Kind::Transport)
            return false;
        // Without a connection nothing went out.
        switch (e.networkError()) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::SslHandshakeFailedError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyAuthenticationRequiredError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::BackgroundRequestNotAllowedError:
        case QNetworkReply::ProtocolUnknownError:
            return false;
        default:
            return true;
        }
    } catch (...) {
        return false;
    }
}

std::optional<qint64> SalesController::findPostedSale(const std::vector<CashierCheck>& check,
    const SalePosting& posting, std::optional<qint64> lastPostedId, const std::vector<qint64>& earlierIds)
{
    std::vector<PostingItemKey> items;
    for (const SaleRow& row : posting.items)
        items.emplace_back(row.itemType, row.itemId, row.quantity);
    items = postingSorted(std::move(items));
    std::vector<PostingPaymentKey> payments;
    for (const PaymentEntry& payment : posting.payments)
        payments.emplace_back(payment.methodId.trimmed(), payment.amount);
    payments = postingSorted(std::move(payments));

    std::optional<qint64> newest;
    for (const CashierCheck& register_ : check) {
        for (const Json& listed : register_.sales) {
            Sale sale;
            try {
                sale = Sale::fromJson(listed);
            } catch (const std::exception&) {
                Log::caught("reading a sale of the register check");
                continue;
            }
            if (!sale.id || (lastPostedId && *sale.id <= *lastPostedId)
                || std::find(earlierIds.begin(), earlierIds.end(), *sale.id) != earlierIds.end())
                continue;
            if (sale.cashierId.value_or(register_.cashier.value_or(-1)) != posting.cashierId)
                continue;
            if (sale.status == QLatin1String("CANCELED") || sale.customerId != posting.customerId
                || Cents::fromReais(sale.total) != posting.total)
                continue;
            std::vector<PostingItemKey> saleItems;
            for (const SaleItem& item : sale.saleItems)
                saleItems.emplace_back(
                    item.itemType.value_or(QString()).trimmed(), item.itemId.value_or(0), item.quantity.value_or(0));
            std::vector<PostingPaymentKey> salePayments;
            for (const SalePayment& payment : sale.salePayments)
                salePayments.emplace_back(
                    payment.paymentMethodId.value_or(QString()).trimmed(), Cents::fromReais(payment.amount));
            if (postingSorted(std::move(saleItems)) != items || postingSorted(std::move(salePayments)) != payments)
                continue;
            if (!newest || *sale.id > *newest)
                newest = sale.id;
        }
    }
    return newest;
}

QCoro::Task<SalesController::Lookup> SalesController::lookUpLostSale(
    SalePosting posting, std::optional<qint64> lastPostedId, std::vector<qint64> earlierIds)
{
    QPointer self {this};
    for (;;) {
        std::vector<CashierCheck> check;
        std::exception_ptr failure;
        try {
            check = co_await ApiService::checkCashier();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return Lookup {};
        if (!failure)
            co_return Lookup {true, findPostedSale(check, posting, lastPostedId, earlierIds)};

        // Posting again before the register was read could charge the customer twice.
        auto* card = new DialogCard(QStringLiteral("Venda não confirmada"));
        card->setObjectName(QStringLiteral("unconfirmedSaleDialog"));
        QLabel* text = selectableText(QStringLiteral("O servidor não respondeu ao registro da venda, que pode ter sido "
                                                     "registrada. As vendas do caixa precisam ser conferidas antes de "
                                                     "uma nova tentativa, e não foi possível consultá-las."),
            card);
        text->setObjectName(QStringLiteral("unconfirmedSaleText"));
        card->body()->addWidget(text);
        QLabel* details = selectableText(UncaughtErrors::messageOf(failure), card);
        details->setObjectName(QStringLiteral("unconfirmedSaleDetails"));
        details->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::grey600)));
        card->body()->addWidget(details);
        QPushButton* retry
            = card->addButton(QStringLiteral("Verificar novamente"), QStringLiteral("unconfirmedSaleRetryButton"));
        QObject::connect(retry, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card, true); });
        const QVariant again
            = co_await Navigator::instance().execDialog(card, DialogOptions::underErrors(DialogOptions::fixed()));
        // Taken away by a change of route: nobody is left to ask.
        if (!self || !again.toBool())
            co_return Lookup {};
    }
}

bool SalesController::isPosting(const QObject* counter) const { return counter && m_postingCounter == counter; }

bool SalesController::isPosted(const QObject* counter) const { return counter && m_postedCounter == counter; }

QCoro::Task<void> SalesController::finishPosted(std::optional<qint64> saleId, std::optional<qint64> sourceTabId)
{
    QPointer self {this};
    if (sourceTabId && saleId) {
        co_await closeSourceTab(*saleId, *sourceTabId);
        if (!self)
            co_return;
    }
    // This sale's chain is the only one that may close that tab.
    if (sourceTabId)
        SalesCounter::clearSourceTabId();
    if (auto* orders = ControllerRegistry::instance().find<OrdersController>()) {
        try {
            co_await orders->fetchTabs({}, true);
        } catch (...) {
            Log::caught("refreshing the tabs after a sale");
        }
        if (!self)
            co_return;
    }
    Q_EMIT changed();

    if (!saleId) {
        ErrorDialogService::show(QStringLiteral("A venda foi registrada, mas o número da venda não pôde ser lido."),
            QStringLiteral("Venda registrada"));
        showSaleCompletedDialog(std::nullopt, std::nullopt, std::nullopt, false, false);
        co_return;
    }
    Sale sale;
    try {
        sale = co_await ApiService::getSale(*saleId);
    } catch (...) {
        const auto error = std::current_exception();
        if (!self)
            co_return;
        ErrorDialogService::show(
            QStringLiteral("A venda foi registrada, mas não foi possível conferir os documentos fiscais."),
            QStringLiteral("Venda registrada"), UncaughtErrors::messageOf(error));
        showSaleCompletedDialog(saleId, m_unit.nfce, m_unit.nfse, true, true);
        co_return;
    }
    if (!self)
        co_return;
    decideFiscal(*saleId, sale);
}

QCoro::Task<void> SalesController::closeSourceTab(qint64 saleId, qint64 tabId)
{
    QPointer self {this};
    for (;;) {
        TabChanges changes;
        changes.status = QStringLiteral("DONE");
        changes.saleId = saleId;
        try {
            co_await ApiService::updateTab(tabId, changes);
            co_return;
        } catch (...) {
            Log::caught("closing the sale's tab");
        }
        if (!self)
            co_return;
        auto* card = new DialogCard(QStringLiteral("Comanda não fechada"));
        card->setObjectName(QStringLiteral("tabNotClosedDialog"));
        auto* text = new QLabel(QStringLiteral("A venda #%1 foi registrada, mas a comanda #%2 não pôde ser fechada.")
                                    .arg(saleId)
                                    .arg(tabId),
            card);
        text->setObjectName(QStringLiteral("tabNotClosedText"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        card->body()->addWidget(text);
        QPushButton* close = card->addButton(
            QStringLiteral("Fechar"), QStringLiteral("tabNotClosedCloseButton"), DialogCard::ButtonRole::Cancel);
        QPushButton* retry
            = card->addButton(QStringLiteral("Tentar novamente"), QStringLiteral("tabNotClosedRetryButton"));
        QObject::connect(close, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card, false); });
        QObject::connect(retry, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card, true); });
        const QVariant again = co_await Navigator::instance().execDialog(card, DialogOptions::fixed());
        if (!self || !again.toBool())
            co_return;
    }
}
