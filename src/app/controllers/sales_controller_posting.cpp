/*
 * Posts a counter's sale to the back-end and settles what became of it when the reply is lost.
 * create() writes a local record, sends the sale, and then reports a refusal, looks the sale up in
 * the register check, or starts finishPosted(), which closes the source tab, reads the sale back
 * and leads into the fiscal decision. checkPendingSale() runs the same lookup for a record left by
 * an earlier run. The record must be stored before the request leaves and goes once the outcome is
 * settled; m_postsOnTheirWay tells whose record it is. Coroutines ask their LifetimeGuard after an
 * await before they touch members again.
 */
#include "app/controllers/sales_controller.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/theme.h"

#include "app/controllers/pending_sale.h"
#include "app/controllers/sales_counter.h"
#include "app/controllers/sales_counter_state.h"
#include "app/controllers/tabs_controller.h"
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
#include "services/write_outcome.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

// SalesController's posting of a sale and the lookup of one whose reply was lost; the fiscal side that follows is in
// sales_controller.cpp.

namespace {
// An entry that is not an object or lacks the key gives nothing, so a caller walking a list simply
// skips it.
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

// Tuples and pairs compare field by field, so two lists with the same entries in another order
// become equal: (P,2,1),(P,1,3) sorts to (P,1,3),(P,2,1). Duplicates stay, so an entry listed
// twice does not equal the same entry listed once.
template <typename T> std::vector<T> postingSorted(std::vector<T> keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The sales the counter's register check already listed: none of them is the sale being posted.
std::vector<qint64> postingEarlierIds(const QObject* counter)
{
    // A null counter, or one that is not a SalesCounterState, leaves the list empty; the stored
    // last id is then the sole lower bound for a lookup.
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

// None when nothing is stored yet or when the stored value does not read as a whole number.
std::optional<qint64> postingLastStoredId()
{
    const std::optional<Json> stored = LocalStore::instance().get(QString(StoreKey::lastSaleId));
    return stored ? SaleRowJson::roundedWhole(*stored) : std::nullopt;
}

// The newest sale id known before a post: what the record of the sale keeps for a lookup after a restart.
std::optional<qint64> postingLastKnownId(std::optional<qint64> lastPostedId, const std::vector<qint64>& earlierIds)
{
    // Takes the highest of both sources: a stored 120 with listed ids 118 and 125 gives 125. With
    // neither source it stays empty, and searchPostedSale() then rules out no sale by its age.
    std::optional<qint64> newest = lastPostedId;
    for (qint64 id : earlierIds) {
        if (!newest || id > *newest)
            newest = id;
    }
    return newest;
}

// How a listed sale's value stands against the posting's.
enum class PostingAgreement { Agrees, Differs, Unknown };

// A person of the sale (professional, operator) as listed; none or 0 is nobody, as the posting's 0 is.
PostingAgreement postingPerson(const Json& listed, const char* key, qint64 ours)
{
    // A missing key and a null are told apart. With ours = 7, a missing key says nothing about the
    // person (Unknown), while a null states that there is nobody (Differs). With ours = 0 both
    // agree.
    const auto found = listed.find(key);
    if (found == listed.end())
        return ours == 0 ? PostingAgreement::Agrees : PostingAgreement::Unknown;
    if (found->is_null())
        return ours == 0 ? PostingAgreement::Agrees : PostingAgreement::Differs;
    const std::optional<qint64> id = SaleRowJson::roundedWhole(*found);
    // A value that is there but does not read as a whole number can neither confirm nor rule out,
    // even when ours is 0.
    if (!id)
        return PostingAgreement::Unknown;
    return *id == ours ? PostingAgreement::Agrees : PostingAgreement::Differs;
}

// A sale found among the register's sales is the last one posted from here, unless a newer one is already.
void postingRememberFound(qint64 saleId)
{
    const std::optional<qint64> stored = postingLastStoredId();
    // The stored id may only grow, as it is the lower bound of later lookups: with 130 stored,
    // finding 125 leaves 130. Lowering it would let sales 126 to 130 be taken for a newer post.
    if (stored && *stored >= saleId)
        return;
    try {
        LocalStore::instance().set(QString(StoreKey::lastSaleId), Json(saleId));
    } catch (const StoreWriteError&) {
        // The sale is already found at this point, so a failed write is logged and the caller goes
        // on to report the sale.
        Log::caught("Gravação do número de uma venda achada entre as do caixa");
    }
}
} // namespace

// Held in the posting coroutine's frame, so not of the anonymous namespace.
namespace sales_posting_detail {
// Runs its ending once: when told to, or else when the post ends whichever way, a throw included.
class PostingEnd {
public:
    explicit PostingEnd(std::function<void()> end)
        : m_end(std::move(end))
    {
    }
    // A copy would hold the same ending and run it a second time.
    PostingEnd(const PostingEnd&) = delete;
    PostingEnd& operator=(const PostingEnd&) = delete;
    ~PostingEnd() { now(); }
    void now()
    {
        // The function is moved out before it is called, so the destructor after an explicit
        // now(), or a call from inside the ending itself, finds nothing left to run.
        if (m_end)
            std::exchange(m_end, {})();
    }

private:
    std::function<void()> m_end;
};
} // namespace sales_posting_detail
using sales_posting_detail::PostingEnd;

// The posting is taken by value because it is read again after several awaits, when the caller's
// own object may no longer exist.
QCoro::Task<bool> SalesController::create(SalePosting posting)
{
    // No row of the counter comes to less than nothing, so such a total is a misread: it is never posted.
    if (posting.total < Cents()) {
        ErrorDialogService::show(
            QStringLiteral("O total da venda não pode ser negativo."), QStringLiteral("Erro na venda"));
        co_return false;
    }
    // One post for a counter's sale: none while it is on its way, none once it was posted.
    if (isPosting(posting.counter.data()) || isPosted(posting.counter.data()))
        co_return false;
    // The controller can be deleted while this coroutine is suspended; self.gone() has to be asked
    // after an await and before the next use of a member.
    LifetimeGuard self {this};
    // A record that no post of this run wrote: the program ended while that sale was on its way. It is looked up
    // and told before anything else is posted.
    if (m_postsOnTheirWay == 0 && PendingSale::present()) {
        // The current posting is turned down whatever the lookup finds, so the operator reads the
        // result first and then finalizes again. If the lookup is put off, the record stays and
        // the next attempt ends up here again.
        co_await checkPendingSale();
        co_return false;
    }
    // A sale whose outcome could not be confirmed goes again only when the operator says so.
    if (m_unconfirmed && *m_unconfirmed == PendingSale::saleJson(posting)) {
        // The comparison is by the sale's JSON content, so a sale that differs from the
        // unconfirmed one in what saleJson() holds is posted without this question.
        const bool again = co_await confirmUnconfirmedRetry();
        if (self.gone() || !again)
            co_return false;
        // The operator's yes covers one attempt; if that one also ends unconfirmed, the mark is
        // set again further down.
        m_unconfirmed.reset();
    }
    // What a lost reply's lookup must not take for this sale: any sale up to the newest one there before it went out.
    const std::optional<qint64> lastKnownId
        = postingLastKnownId(postingLastStoredId(), postingEarlierIds(posting.counter.data()));
    // The record is in the store before the request leaves, so that a crash from here on is told at the next start.
    try {
        // The lower bound goes into the record too, so that a lookup after a restart excludes the
        // same older sales as one made in this run.
        PendingSale::write(posting, lastKnownId);
    } catch (const StoreWriteError& e) {
        // Nothing has been counted or marked as on its way yet, so this exit has nothing to undo.
        ErrorDialogService::show(QStringLiteral("A venda não foi enviada: não foi possível guardar o registro dela "
                                                "neste computador. Libere espaço no disco e finalize a venda "
                                                "novamente."),
            QStringLiteral("Venda não enviada"), QString::fromUtf8(e.what()));
        co_return false;
    }
    // From here until the ending below runs, a record in the store counts as this run's own. There
    // is no await between these marks and the object that undoes them.
    ++m_postsOnTheirWay;
    m_postingCounter = posting.counter;
    Q_EMIT changed();
    // The ending may run from the coroutine frame's destruction after the controller is gone, so
    // it holds a QPointer and not a bare this.
    PostingEnd posted([owner = QPointer<SalesController>(this), counter = posting.counter] {
        if (!owner)
            return;
        --owner->m_postsOnTheirWay;
        // Another counter may have started a post meanwhile. If A posts and then B, the end of A's
        // post must leave B's mark in place.
        if (owner->m_postingCounter == counter)
            owner->m_postingCounter = nullptr;
        Q_EMIT owner->changed();
    });
    std::optional<qint64> saleId;
    std::exception_ptr failure;
    std::vector<Json> rows;
    // Rows and payments are turned into separate JSON lists that can be moved into the request;
    // the posting itself stays whole for the comparison after a lost reply.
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
        // C++ allows no co_await inside a catch handler, so the error is kept and dealt with
        // below, where the lookup can be awaited.
        failure = std::current_exception();
    }
    if (failure && !outcomeUnknown(failure)) {
        // A definite refusal settles the record. Left in place, it would be taken for an earlier
        // run's sale by the next create(), which would look it up instead of posting.
        PendingSale::clear();
        ErrorDialogService::show(QStringLiteral("Não foi possível realizar a venda!"), QStringLiteral("Erro na venda"),
            UncaughtErrors::messageOf(failure));
        co_return false;
    }
    if (failure) {
        // Leaving here keeps the record in the store, so a later post or checkPendingSale() still
        // looks this sale up.
        if (self.gone())
            co_return false;
        qWarning().noquote()
            << QStringLiteral("Venda sem confirmação do servidor: %1").arg(UncaughtErrors::messageOf(failure));
        // The post still counts as on its way during the lookup, so isPosting() stays true for
        // this counter and a second create() from it returns false.
        const Lookup lookup = co_await lookUpLostSale(posting, lastKnownId);
        if (self.gone())
            co_return false;
        if (!lookup.saleId) {
            // Not answered: the record stays, and is looked up again before the next post.
            if (lookup.answered) {
                PendingSale::clear();
                if (lookup.unconfirmable) {
                    // Kept in memory so that the same sale, finalized again, first goes through
                    // confirmUnconfirmedRetry(). A sale plainly not found gets no such mark and
                    // can be posted again directly.
                    m_unconfirmed = PendingSale::saleJson(posting);
                    ErrorDialogService::show(lookup.several
                            ? QStringLiteral("O servidor não confirmou a venda, e há mais de uma venda igual a ela "
                                             "entre as vendas do caixa: não foi possível saber se ela foi registrada. "
                                             "Confira as vendas do caixa em POSIÇÃO DO CAIXA antes de finalizá-la "
                                             "novamente.")
                            : QStringLiteral("O servidor não confirmou a venda, e as vendas do caixa não trazem tudo o "
                                             "que é preciso para compará-la: não foi possível saber se ela foi "
                                             "registrada. Confira as vendas do caixa em POSIÇÃO DO CAIXA antes de "
                                             "finalizá-la novamente."),
                        QStringLiteral("Venda não confirmada"), UncaughtErrors::messageOf(failure));
                } else {
                    ErrorDialogService::show(QStringLiteral("O servidor não confirmou a venda, e ela não está entre "
                                                            "as vendas do caixa: não foi registrada. Confira os "
                                                            "pagamentos e finalize a venda novamente."),
                        QStringLiteral("Venda não registrada"), UncaughtErrors::messageOf(failure));
                }
            }
            co_return false;
        }
        saleId = lookup.saleId;
        // A sale found by the lookup is handled from here on exactly like one whose reply arrived.
        postingRememberFound(*saleId);
    }
    // The record has to go before the post's ending runs. The ending lowers the count and emits
    // changed(); with the count at 0 and the record still present, a create() started from that
    // signal would treat this sale as an earlier run's.
    PendingSale::clear();
    posted.now();
    // True even without a controller, since the back-end has the sale; what is skipped is the
    // follow-up, which needs members.
    if (self.gone())
        co_return true;
    // An accepted post can come back without a readable id; it is logged as "?" and finishPosted()
    // has its own branch for it.
    qInfo().noquote()
        << QStringLiteral("Venda registrada: %1").arg(saleId ? QString::number(*saleId) : QStringLiteral("?"));
    setEmailText(QString());
    // Drops what an earlier sale left here, so it is not mistaken for this sale's while
    // finishPosted() is still running.
    m_completion.reset();
    // Until its sale changes, that counter cannot pay the same sale again.
    if (auto* counter = qobject_cast<SalesCounterState*>(posting.counter.data())) {
        m_postedCounter = counter;
        // The first change of rows frees the counter for a new sale. The single-shot connection
        // then removes itself, so repeated sales on one counter do not pile up connections.
        connect(
            counter, &SalesCounterState::rowsChanged, this, [this] { m_postedCounter = nullptr; },
            Qt::SingleShotConnection);
    }
    // Not awaited: create() answers true at once while the tab, the read-back and the fiscal
    // dialogs go on. The arguments are passed by value because this frame ends before they are
    // used.
    spawn(finishPosted(saleId, posting.sourceTabId, posting.sourceTabNumber));
    co_return true;
}

QCoro::Task<void> SalesController::checkPendingSale()
{
    // Does nothing while a lookup is already running, or while this run has a post on its way,
    // since the record in the store then belongs to that post.
    if (m_checkingPending || m_postsOnTheirWay > 0)
        co_return;
    const std::optional<PendingSale::Record> record = PendingSale::read();
    if (!record) {
        // A record that is present but unreadable has to be removed: create() tests present(), so
        // it would otherwise come here and turn down each new sale.
        if (PendingSale::present()) {
            qWarning().noquote() << QStringLiteral("Registro de venda pendente ilegível: removido");
            PendingSale::clear();
        }
        co_return;
    }
    LifetimeGuard self {this};
    const QString total = record->posting.total.money();
    // Set before the first await, so a second call arriving during the lookup stops at the check
    // above.
    m_checkingPending = true;
    Q_EMIT changed();
    // Unlike create(), this passes its own text and allows putting off, as the operator may not
    // have the register at hand for a sale of an earlier run.
    const Lookup lookup = co_await lookUpLostSale(record->posting, record->lastKnownId, record->complete,
        QStringLiteral("O programa foi fechado enquanto uma venda de %1 era enviada, e ela pode ter sido registrada. "
                       "As vendas do caixa precisam ser conferidas antes de uma nova venda, e não foi possível "
                       "consultá-las.")
            .arg(total),
        true);
    if (self.gone())
        co_return;
    // Reset before the answer is examined; otherwise a lookup that was put off could not be
    // started again.
    m_checkingPending = false;
    Q_EMIT changed();
    // Put off: the record stays, and is looked up again before the next sale is posted.
    if (!lookup.answered)
        co_return;
    PendingSale::clear();
    QString title;
    QString text;
    if (lookup.saleId) {
        // Raises the lower bound, so that a later lost reply is not matched to this older sale.
        postingRememberFound(*lookup.saleId);
        title = QStringLiteral("Venda registrada");
        text = QStringLiteral("O programa foi fechado enquanto uma venda de %1 era enviada. Ela foi registrada como "
                              "venda #%2: não a registre novamente.")
                   .arg(total)
                   .arg(*lookup.saleId);
    } else if (lookup.unconfirmable) {
        // Finalizing an equal sale again will first ask the operator, just as after an unconfirmed
        // post of this run.
        m_unconfirmed = PendingSale::saleJson(record->posting);
        title = QStringLiteral("Venda não confirmada");
        QString why;
        if (lookup.several)
            why = QStringLiteral("há mais de uma venda igual a ela entre as vendas do caixa");
        else if (!record->complete)
            why = QStringLiteral("o registro dela, de uma versão anterior do programa, não traz o profissional e o "
                                 "operador para compará-la");
        else
            why = QStringLiteral("as vendas do caixa não trazem tudo o que é preciso para compará-la");
        text = QStringLiteral("O programa foi fechado enquanto uma venda de %1 era enviada, e não foi possível "
                              "confirmar se ela foi registrada: %2. Confira as vendas do caixa em POSIÇÃO DO CAIXA "
                              "antes de registrá-la novamente.")
                   .arg(total, why);
    } else {
        title = QStringLiteral("Venda não registrada");
        text = QStringLiteral("O programa foi fechado enquanto uma venda de %1 era enviada, e ela não está entre as "
                              "vendas do caixa: não foi registrada. Se ela ainda for devida, registre-a novamente.")
                   .arg(total);
    }
    Navigator::instance().showDialog(DialogCard::message(title, text, QStringLiteral("Entendido"),
                                         {QStringLiteral("pendingSaleDialog"), QStringLiteral("pendingSaleText"),
                                             QStringLiteral("pendingSaleButton")}),
        DialogOptions::fixed());
}

QCoro::Task<bool> SalesController::confirmUnconfirmedRetry()
{
    auto* card = new DialogCard(QStringLiteral("Venda não confirmada"));
    card->setObjectName(QStringLiteral("unconfirmedRetryDialog"));
    QLabel* text = selectableText(QStringLiteral("Não foi possível confirmar se esta venda foi registrada. Envie-a "
                                                 "novamente só depois de conferir que ela não está entre as vendas do "
                                                 "caixa (POSIÇÃO DO CAIXA): senão, ela será registrada duas vezes."),
        card);
    text->setObjectName(QStringLiteral("unconfirmedRetryText"));
    card->body()->addWidget(text);
    QPushButton* cancel = card->addButton(
        QStringLiteral("Cancelar"), QStringLiteral("unconfirmedRetryCancelButton"), DialogCard::ButtonRole::Cancel);
    QPushButton* again
        = card->addButton(QStringLiteral("Enviar novamente"), QStringLiteral("unconfirmedRetryConfirmButton"));
    // The value given on closing is what execDialog() hands back below: false for "Cancelar", true
    // for "Enviar novamente".
    QObject::connect(cancel, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card, false); });
    QObject::connect(again, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card, true); });
    const QVariant answer
        = co_await Navigator::instance().execDialog(card, DialogOptions::underErrors(DialogOptions::fixed()));
    // An empty answer converts to false, so a dialog that ends without a choice does not send the
    // sale again.
    co_return answer.toBool();
}

bool SalesController::outcomeUnknown(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is not allowed, so the case without an error is answered
    // first.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const ApiError& e) {
        // Beyond any write's unknown outcomes, an error page of a back-end that may have stored the sale first.
        return WriteOutcome::unknown(e) || e.status() == 500;
    } catch (...) {
        // Anything that is not an ApiError counts as a definite failure; create() then clears the
        // record and makes no lookup.
        return false;
    }
}

std::optional<qint64> SalesController::findPostedSale(
    const std::vector<CashierCheck>& check, const SalePosting& posting, std::optional<qint64> lastKnownId)
{
    // Drops the reasons along with the rest of the search, so an empty result here covers both
    // "not there" and "cannot be told apart".
    return searchPostedSale(check, posting, lastKnownId).saleId;
}

SalesController::PostedSaleSearch SalesController::searchPostedSale(const std::vector<CashierCheck>& check,
    const SalePosting& posting, std::optional<qint64> lastKnownId, bool complete)
{
    std::vector<PostingItemKey> items;
    for (const SaleRow& row : posting.items)
        items.emplace_back(row.itemType, row.itemId, row.quantity);
    items = postingSorted(std::move(items));
    std::vector<PostingPaymentKey> payments;
    // Amounts stay per payment and are not summed: two payments of 1000 cents by one method equal
    // neither a single one of 2000 nor a single one of 1000. Method ids are trimmed on both sides.
    for (const PaymentEntry& payment : posting.payments)
        payments.emplace_back(payment.methodId.trimmed(), payment.amount);
    payments = postingSorted(std::move(payments));

    // Each listed sale that passes the filters is ruled out, matched or uncertain. One match and
    // nothing uncertain gives its id; one match plus one uncertain, two matches or two uncertain
    // give several; one uncertain alone is unconfirmable; none at all leaves the defaults, which
    // callers report as not registered.
    PostedSaleSearch search;
    std::optional<qint64> matched;
    int matches = 0;
    int uncertain = 0;
    for (const CashierCheck& checkedCashier : check) {
        for (const Json& listed : checkedCashier.sales) {
            Sale sale;
            try {
                sale = Sale::fromJson(listed);
            } catch (const std::exception&) {
                // An entry that cannot be read is logged and enters neither count; the rest of the
                // list is still searched.
                Log::caught("Leitura de uma venda da conferência do caixa");
                continue;
            }
            // Ids grow: a sale up to the newest known when the post began was there before it.
            if (!sale.id || *sale.id < 1 || (lastKnownId && *sale.id <= *lastKnownId))
                continue;
            // The sale's own register comes first, then that of the check listing it, then -1 when
            // neither names one.
            if (sale.cashierId.value_or(checkedCashier.cashier.value_or(-1)) != posting.cashierId)
                continue;
            if (sale.status == QLatin1String("CANCELED"))
                continue;
            // What the listed sale does not carry cannot rule it out, nor confirm it.
            std::vector<PostingAgreement> agreements;
            // The raw JSON is asked because a missing key differs from a stated value. Missing
            // while the posting has a customer is Unknown; missing while it has none agrees.
            if (listed.contains("customer_id"))
                agreements.push_back(
                    sale.customerId == posting.customerId ? PostingAgreement::Agrees : PostingAgreement::Differs);
            else
                agreements.push_back(posting.customerId ? PostingAgreement::Unknown : PostingAgreement::Agrees);
            if (complete) {
                agreements.push_back(postingPerson(listed, "professional_id", posting.professionalId));
                agreements.push_back(postingPerson(listed, "charged_id", posting.operatorId));
                // A missing discount agrees with a posting without one and is Unknown otherwise.
                // Listed amounts are converted to Cents, so both sides are compared in the same
                // unit.
                if (listed.contains("discount"))
                    agreements.push_back(Cents::fromReais(sale.discount) == posting.discount
                            ? PostingAgreement::Agrees
                            : PostingAgreement::Differs);
                else
                    agreements.push_back(
                        posting.discount == Cents() ? PostingAgreement::Agrees : PostingAgreement::Unknown);
            } else {
                // This single Unknown keeps an incomplete record from being confirmed, while the
                // other fields can still rule a listed sale out.
                agreements.push_back(PostingAgreement::Unknown);
            }
            // Unlike the discount, a missing total is Unknown even when the posting's total is
            // zero.
            if (!listed.contains("total"))
                agreements.push_back(PostingAgreement::Unknown);
            else
                agreements.push_back(Cents::fromReais(sale.total) == posting.total ? PostingAgreement::Agrees
                                                                                   : PostingAgreement::Differs);
            std::vector<PostingItemKey> saleItems;
            // A listed line without type, id or quantity gets an empty text or 0 in that place,
            // and so differs from a posted line that has them.
            for (const SaleItem& item : sale.saleItems)
                saleItems.emplace_back(
                    item.itemType.value_or(QString()).trimmed(), item.itemId.value_or(0), item.quantity.value_or(0));
            // No lines listed for a sale that has some means the check left them out, which is no
            // proof of a different sale. When both sides are empty, the comparison below agrees.
            if (sale.saleItems.empty() && !items.empty())
                agreements.push_back(PostingAgreement::Unknown);
            else
                agreements.push_back(postingSorted(std::move(saleItems)) == items ? PostingAgreement::Agrees
                                                                                  : PostingAgreement::Differs);
            std::vector<PostingPaymentKey> salePayments;
            for (const SalePayment& payment : sale.salePayments)
                salePayments.emplace_back(
                    payment.paymentMethodId.value_or(QString()).trimmed(), Cents::fromReais(payment.amount));
            // The same rule as for the items: payments that are not listed leave the question
            // open.
            if (sale.salePayments.empty() && !payments.empty())
                agreements.push_back(PostingAgreement::Unknown);
            else
                agreements.push_back(postingSorted(std::move(salePayments)) == payments ? PostingAgreement::Agrees
                                                                                        : PostingAgreement::Differs);
            auto has = [&agreements](PostingAgreement wanted) {
                return std::find(agreements.begin(), agreements.end(), wanted) != agreements.end();
            };
            // Tested before Unknown: one contradicting field is enough to drop the sale. The other
            // way round, a clearly different sale with one missing field would count as uncertain
            // and block the confirmation of the right one.
            if (has(PostingAgreement::Differs))
                continue;
            if (has(PostingAgreement::Unknown)) {
                ++uncertain;
                continue;
            }
            ++matches;
            // Later matches overwrite this, which does no harm because it is read only when there
            // was exactly one.
            matched = sale.id;
        }
    }
    // Another desk may have sold the same: when more than one sale could be it, none is taken for it.
    if (matches == 1 && uncertain == 0) {
        search.saleId = matched;
    } else if (matches + uncertain > 1) {
        search.unconfirmable = true;
        search.several = true;
    } else if (uncertain == 1) {
        search.unconfirmable = true;
    }
    return search;
}

// Repeats until the register check can be read or the operator leaves the card, so a failed read
// is not taken for "sale not found". The parameters are values because they are used again on each
// round, after awaits.
QCoro::Task<SalesController::Lookup> SalesController::lookUpLostSale(
    SalePosting posting, std::optional<qint64> lastKnownId, bool complete, QString unreadText, bool mayPutOff)
{
    LifetimeGuard self {this};
    for (;;) {
        std::vector<CashierCheck> check;
        std::exception_ptr failure;
        try {
            check = co_await ApiService::checkCashier();
        } catch (...) {
            failure = std::current_exception();
        }
        // A default Lookup has answered = false, which makes both callers keep the record in the
        // store.
        if (self.gone())
            co_return Lookup {};
        if (!failure) {
            const PostedSaleSearch search = searchPostedSale(check, posting, lastKnownId, complete);
            // answered is true for any check that was read, including one without the sale; the
            // other three fields carry the search result.
            co_return Lookup {true, search.saleId, search.unconfirmable, search.several};
        }

        // Posting again before the register was read could charge the customer twice.
        auto* card = new DialogCard(QStringLiteral("Venda não confirmada"));
        card->setObjectName(QStringLiteral("unconfirmedSaleDialog"));
        QLabel* text = selectableText(unreadText.isEmpty()
                ? QStringLiteral("O servidor não respondeu ao registro da venda, que pode ter sido "
                                 "registrada. As vendas do caixa precisam ser conferidas antes de "
                                 "uma nova tentativa, e não foi possível consultá-las.")
                : unreadText,
            card);
        text->setObjectName(QStringLiteral("unconfirmedSaleText"));
        card->body()->addWidget(text);
        QLabel* details = selectableText(UncaughtErrors::messageOf(failure), card);
        details->setObjectName(QStringLiteral("unconfirmedSaleDetails"));
        details->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::grey600)));
        card->body()->addWidget(details);
        // Without this button the operator's choice on the card is to check again, which is how
        // create() uses it.
        if (mayPutOff) {
            QPushButton* later = card->addButton(
                QStringLiteral("Fechar"), QStringLiteral("unconfirmedSaleCloseButton"), DialogCard::ButtonRole::Cancel);
            QObject::connect(
                later, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card, false); });
        }
        QPushButton* retry
            = card->addButton(QStringLiteral("Verificar novamente"), QStringLiteral("unconfirmedSaleRetryButton"));
        QObject::connect(retry, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card, true); });
        const QVariant again
            = co_await Navigator::instance().execDialog(card, DialogOptions::underErrors(DialogOptions::fixed()));
        // Taken away by a change of route (nobody is left to ask), or put off.
        if (self.gone() || !again.toBool())
            co_return Lookup {};
    }
}

// The test for null matters: m_postingCounter is null while nothing is on its way, so a bare
// comparison would report a sale without a counter as being posted.
bool SalesController::isPosting(const QObject* counter) const { return counter && m_postingCounter == counter; }

// Null is ruled out for the same reason; a QPointer also turns null when its counter is destroyed.
bool SalesController::isPosted(const QObject* counter) const { return counter && m_postedCounter == counter; }

QCoro::Task<void> SalesController::finishPosted(
    std::optional<qint64> saleId, std::optional<qint64> sourceTabId, std::optional<QString> sourceTabNumber)
{
    LifetimeGuard self {this};
    // Closing the tab needs the sale's id. Without one the tab is left as it is at the back-end,
    // but the counter's link to it is still cleared below.
    if (sourceTabId && saleId) {
        co_await closeSourceTab(*saleId, *sourceTabId, std::move(sourceTabNumber));
        if (self.gone())
            co_return;
    }
    // This sale's chain is the only one that may close that tab.
    if (sourceTabId)
        SalesCounter::clearSourceTabId();
    // The list of tabs is refreshed only when its controller is already registered; find() is used
    // so that none has to exist.
    if (auto* orders = ControllerRegistry::instance().find<TabsController>()) {
        try {
            co_await orders->fetchTabs({}, true);
        } catch (...) {
            // A stale list does not hold up the fiscal documents of a registered sale, so this
            // failure is logged and the chain goes on.
            Log::caught("Atualização das comandas após uma venda");
        }
        if (self.gone())
            co_return;
    }
    Q_EMIT changed();

    if (!saleId) {
        // Without an id the sale can be neither read back nor given fiscal documents, so the
        // dialog is shown without settings and offers just "Nova Venda".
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
        if (self.gone())
            co_return;
        ErrorDialogService::show(
            QStringLiteral("A venda foi registrada, mas não foi possível conferir os documentos fiscais."),
            QStringLiteral("Venda registrada"), UncaughtErrors::messageOf(error));
        // What the sale contains is not known after a failed read-back, so products and service
        // are both assumed; the unit's settings then decide which documents are offered.
        showSaleCompletedDialog(saleId, m_unit.nfce, m_unit.nfse, true, true);
        co_return;
    }
    if (self.gone())
        co_return;
    // The decision uses the sale as the back-end returned it, not the posting that was sent.
    decideFiscal(*saleId, sale);
}

QCoro::Task<void> SalesController::closeSourceTab(qint64 saleId, qint64 tabId, std::optional<QString> tabNumber)
{
    LifetimeGuard self {this};
    // The operator knows the tab by its number, as the counter's badge shows it.
    const QString tabName
        = tabNumber && !tabNumber->trimmed().isEmpty() ? tabNumber->trimmed() : QString::number(tabId);
    // Each round sends the same request again until it succeeds or the operator gives up. The
    // tab's name is for the card alone: a number " 12 " shows as 12, a missing or blank one as the
    // id, while the request goes by tabId.
    for (;;) {
        TabChanges changes;
        changes.status = QStringLiteral("DONE");
        changes.saleId = saleId;
        try {
            co_await ApiService::updateTab(tabId, changes);
            co_return;
        } catch (...) {
            // The handler only logs; the card is awaited after it, since a catch block cannot
            // contain co_await.
            Log::caught("Fechamento da comanda da venda");
        }
        if (self.gone())
            co_return;
        auto* card = new DialogCard(QStringLiteral("Comanda não fechada"));
        card->setObjectName(QStringLiteral("tabNotClosedDialog"));
        auto* text = new QLabel(QStringLiteral("A venda #%1 foi registrada, mas a comanda #%2 não pôde ser fechada.")
                                    .arg(saleId)
                                    .arg(tabName),
            card);
        text->setObjectName(QStringLiteral("tabNotClosedText"));
        // The tab's number is data, so the label must show any markup in it as plain characters.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        card->body()->addWidget(text);
        QPushButton* close = card->addButton(
            QStringLiteral("Fechar"), QStringLiteral("tabNotClosedCloseButton"), DialogCard::ButtonRole::Cancel);
        QPushButton* retry
            = card->addButton(QStringLiteral("Tentar novamente"), QStringLiteral("tabNotClosedRetryButton"));
        QObject::connect(close, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card, false); });
        QObject::connect(retry, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card, true); });
        // With "Fechar" the tab stays open at the back-end and finishPosted() carries on with the
        // sale.
        const QVariant again = co_await Navigator::instance().execDialog(card, DialogOptions::fixed());
        if (self.gone() || !again.toBool())
            co_return;
    }
}
