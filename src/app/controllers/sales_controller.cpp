/*
 * Leads a registered sale through its fiscal documents: emission, print, e-mail, cancellation and
 * the dialogs between them. decideFiscal picks an automatic emission or the completed-sale dialog;
 * each emission ends in a message or a dialog whose buttons start the next step. The coroutines
 * wait on the network or the printer, so they carry a LifetimeGuard, asked after a wait, and a
 * Hold, which delays the deletion requested by deleteWhenIdle. m_emitting, m_printing and
 * m_sending turn away a second start, and changed() tells the views when they move.
 */
#include "app/controllers/sales_controller.h"

#include "app/controllers/sales_counter.h"
#include "app/services/cfe_print_service.h"
#include "app/services/error_dialog_service.h"
#include "app/services/fiscal_dialogs.h"
#include "platform/app_data_files.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/controller_registry.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/timings.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "services/api_error.h"
#include "services/api_service.h"
#include "services/stored_session.h"
#include "services/write_outcome.h"

#include <QTimer>

#include <utility>

namespace {

// Shows for two seconds; used where a step is turned down before its own request leaves.
void salesSnackbar(const QString& title, const QString& message)
{
    SnackbarStyle style;
    style.durationMs = 2000;
    Navigator::instance().showSnackbar(title, message, style);
}

// Runs after the current event, once the dialog that asked for it is gone.
void salesLater(SalesController::Continuation next)
{
    // An empty continuation means that nothing follows. The timer is tied to the application
    // object, so the step runs even if the controller is deleted in between.
    if (next)
        QTimer::singleShot(0, qApp, std::move(next));
}

// The pointer turns null once the layer is destroyed, so closing late does nothing.
void salesClose(const QPointer<OverlayLayer>& layer)
{
    if (layer)
        layer->close();
}

// A follow-up dialog's action counts once: the press that closes the dialog. A second press that reaches the
// button in the same pass finds it closed.
bool salesCloseOnce(const QPointer<OverlayLayer>& layer)
{
    // A destroyed layer counts as closed. The result tells the button whether its press is the one
    // that may act.
    if (!layer || layer->isClosed())
        return false;
    layer->close();
    return true;
}

// Layers closed by hand before the delay ends are passed over. Failure cards leave the second
// layer out, so the e-mail dialog stays open for another try.
void salesCloseAfter(std::chrono::milliseconds delay, QPointer<OverlayLayer> first, QPointer<OverlayLayer> second = {})
{
    QTimer::singleShot(delay, qApp, [first, second] {
        salesClose(first);
        salesClose(second);
    });
}

} // namespace

// Counts one running coroutine as a reason not to delete the controller. It sits in the
// coroutine's frame, so every co_return and every exception gives the count back.
class SalesController::Hold {
public:
    explicit Hold(SalesController* controller)
        : m_controller(controller)
    {
        if (controller)
            controller->hold();
    }
    ~Hold()
    {
        if (m_controller)
            m_controller->release();
    }
    // A copy would release twice for a single hold and let the deletion come too early.
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    // Guarded, because the count only delays deleteWhenIdle: a direct delete can still come first,
    // and release() must not then be called.
    QPointer<SalesController> m_controller;
};

// The unit is read once, here; with none stored, a default Unit stands in. reloadUnit() reads it
// again.
SalesController::SalesController(QObject* parent)
    : QObject(parent)
    , m_unit(StoredSession::unit().value_or(Unit()))
{
}

void SalesController::hold() { ++m_holds; }

// Also the slot for a closed dialog. With two holds and a deletion requested, the first release
// goes from 2 to 1 and does nothing, the second reaches 0 and deletes. deleteLater, because the
// caller may be a coroutine or a signal still using this object.
void SalesController::release()
{
    if (--m_holds == 0 && m_deleteWhenIdle)
        deleteLater();
}

// Deletes through the event loop at once when nothing is held; otherwise the flag leaves it to the
// last release().
void SalesController::deleteWhenIdle()
{
    m_deleteWhenIdle = true;
    if (m_holds == 0)
        deleteLater();
}

// Counts an open dialog as a hold, so its buttons still find the controller. The hold ends when
// the layer is destroyed, not when it is closed. A null layer takes no hold, since no signal would
// ever give it back.
OverlayLayer* SalesController::keepWhileOpen(OverlayLayer* layer)
{
    if (!layer)
        return layer;
    hold();
    connect(layer, &QObject::destroyed, this, &SalesController::release);
    return layer;
}

// Sale 42 gives "nfce:42" and "nfse:42": two keys, so one document under way does not block the
// other.
QString SalesController::emissionKey(qint64 saleId, bool nfce)
{
    return (nfce ? QStringLiteral("nfce:") : QStringLiteral("nfse:")) + QString::number(saleId);
}

bool SalesController::isEmitting(qint64 saleId, bool nfce) const
{
    return m_emitting.contains(emissionKey(saleId, nfce));
}

// Claims the emission; false means that it is already running and the caller must start nothing. A
// claim that succeeds is given back by endEmission when the coroutine ends.
bool SalesController::beginEmission(qint64 saleId, bool nfce)
{
    const QString key = emissionKey(saleId, nfce);
    if (m_emitting.contains(key))
        return false;
    m_emitting.insert(key);
    Q_EMIT changed();
    return true;
}

void SalesController::endEmission(qint64 saleId, bool nfce)
{
    // remove() tells whether the key was there, so changed() is sent only for a real change.
    if (m_emitting.remove(emissionKey(saleId, nfce)))
        Q_EMIT changed();
}

// Finds the registered controller or creates one; the registry then owns it, so callers must not
// delete the result.
SalesController& SalesController::shared()
{
    auto& registry = ControllerRegistry::instance();
    if (auto* found = registry.find<SalesController>())
        return *found;
    return registry.put(std::make_unique<SalesController>());
}

// One slot for the whole program, created at its first use. It is returned by reference so that
// setDetailsPresenter can fill it.
SalesController::DetailsPresenter& SalesController::detailsPresenter()
{
    static DetailsPresenter installed;
    return installed;
}

void SalesController::setDetailsPresenter(DetailsPresenter presenter) { detailsPresenter() = std::move(presenter); }

// Null when no presenter is installed, so the caller must be ready for no layer.
OverlayLayer* SalesController::showSaleDetails(Sale sale)
{
    const DetailsPresenter& present = detailsPresenter();
    return present ? present(std::move(sale)) : nullptr;
}

// m_unit is a copy: a unit or fiscal setting changed in the stored session does not reach
// decideFiscal or the dialogs until it is read again.
void SalesController::reloadUnit() { m_unit = StoredSession::unit().value_or(Unit()); }

// A missing configuration counts as a disabled one; true therefore also means that the settings
// can be dereferenced.
bool SalesController::isEnabled(const std::optional<FiscalDocConfig>& settings)
{
    return settings && settings->enabled;
}

void SalesController::setEmailText(const QString& text)
{
    // The same text sends no signal, so a field that writes back what changed() gave it ends the
    // round here.
    if (text == m_emailText)
        return;
    m_emailText = text;
    Q_EMIT changed();
}

void SalesController::addEmailDomain(const QString& suffix) { setEmailText(m_emailText + suffix); }

void SalesController::setSending(bool sending)
{
    if (sending == m_sending)
        return;
    m_sending = sending;
    Q_EMIT changed();
}

// Either sign is enough: success as a true boolean, or a text in nfse_rps that is not empty. So
// {"success": false, "nfse_rps": "12"} passes, while "success" sent as the text "true" does not
// count by itself.
bool SalesController::isNfseSuccess(const Json& reply)
{
    if (!reply.is_object())
        return false;
    const auto success = reply.find("success");
    if (success != reply.end() && success->is_boolean() && success->get<bool>())
        return true;
    const auto rps = reply.find("nfse_rps");
    return rps != reply.end() && rps->is_string() && !rps->get<std::string>().empty();
}

// Every unusable shape of the reply comes back as an empty text, which runNfce takes as a failed
// emission.
QString SalesController::authorizedXml(const Json& reply)
{
    if (!reply.is_object())
        return QString();
    const auto xml = reply.find("authorization_xml");
    if (xml == reply.end() || !xml->is_string())
        return QString();
    return QString::fromStdString(xml->get<std::string>());
}

// The same run as the manual one, with a new sale as what follows.
void SalesController::emitNfceAuto(qint64 saleId, FiscalDocConfig nfce)
{
    emitNfceManual(saleId, std::move(nfce), &SalesCounter::startNewSale);
}

void SalesController::emitNfseAuto(qint64 saleId, FiscalDocConfig nfse)
{
    // The two flags are reopen and automatic: the completed-sale dialog comes back after an error,
    // and a refusal gets the text for an emission nobody pressed for.
    if (beginEmission(saleId, false))
        spawn(runNfse(saleId, std::move(nfse), true, true, &SalesCounter::startNewSale));
}

void SalesController::emitNfceManual(qint64 saleId, FiscalDocConfig nfce, Continuation next)
{
    // The key is claimed before the coroutine starts, so a second press during the requests finds
    // it taken.
    if (beginEmission(saleId, true))
        spawn(runNfce(saleId, std::move(nfce), std::move(next)));
}

void SalesController::emitNfseManual(qint64 saleId, FiscalDocConfig nfse, bool reopen, Continuation next)
{
    if (beginEmission(saleId, false))
        spawn(runNfse(saleId, std::move(nfse), reopen, false, std::move(next)));
}

// Reads the sale, asks for the NFC-e and ends in a dialog. With the XML in hand it goes on to
// print or to offer print and e-mail; without it, the completed-sale dialog returns so that the
// operator can emit again. next serves only the print-and-e-mail dialog; the others start a new
// sale by themselves.
QCoro::Task<void> SalesController::runNfce(qint64 saleId, FiscalDocConfig nfce, Continuation next)
{
    LifetimeGuard self {this};
    // Locals are destroyed in reverse order: the emission key is freed first, and only then may
    // this hold let a waiting deletion go ahead.
    const Hold hold {this};
    // Ends once the follow-up shows (or nothing can follow).
    const OnScopeExit emitted([self, saleId] {
        if (!self.gone())
            self->endEmission(saleId, true);
    });
    Sale sale;
    try {
        sale = co_await ApiService::getSale(saleId);
    } catch (...) {
        if (!self.gone())
            UncaughtErrors::report(std::current_exception());
        co_return;
    }
    if (self.gone())
        co_return;
    // Checked on the sale just read, before anything is sent to the fiscal service.
    if (!sale.hasProducts()) {
        salesSnackbar(QStringLiteral("Não foi possível emitir a NFC-e"), QStringLiteral("A venda não possui produtos"));
        setSending(false);
        co_return;
    }
    Json reply;
    // Kept for later and not handled in the catch: the second reading below needs a co_await,
    // which C++ does not allow inside a handler.
    std::exception_ptr failure;
    try {
        reply = co_await ApiService::sendDanfe(saleId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self.gone())
        co_return;
    if (WriteOutcome::unknown(failure)) {
        // Cut off is not refused: the fiscal service may have issued it meanwhile, which the sale read again tells.
        std::optional<Sale> reread;
        try {
            reread = co_await ApiService::getSale(saleId);
        } catch (...) {
            Log::caught("Leitura da venda após uma emissão de NFC-e sem resposta");
        }
        if (self.gone())
            co_return;
        // Empty both when the second reading failed and when the sale has no XML yet; reread tells
        // the two apart for the message.
        const QString issued = reread ? reread->authorizationXml.value_or(QString()) : QString();
        if (issued.isEmpty()) {
            const QString state = reread
                ? QStringLiteral("a venda #%1 ainda não traz a NFC-e autorizada, que pode estar sendo processada")
                      .arg(saleId)
                : QStringLiteral("não foi possível consultar a venda #%1 para saber se a NFC-e foi autorizada")
                      .arg(saleId);
            ErrorDialogService::show(QStringLiteral("O servidor não confirmou a emissão da NFC-e, e %1. Abra a venda "
                                                    "novamente em instantes para conferir antes de emitir de novo.")
                                         .arg(state),
                QStringLiteral("Emissão não confirmada"), UncaughtErrors::messageOf(failure));
            showSaleCompletedDialog(saleId, nfce, std::nullopt, true, false);
            setSending(false);
            co_return;
        }
        // The note was issued after all: the error is dropped and a reply built with the key that
        // authorizedXml reads, so the code below goes on as after a normal answer.
        failure = nullptr;
        reply = Json {{"authorization_xml", issued.toStdString()}};
    }
    try {
        // Thrown again inside this try so that a refused request and an error while printing end
        // in the same handler.
        if (failure)
            std::rethrow_exception(failure);
        const QString xml = authorizedXml(reply);
        if (xml.isEmpty()) {
            ErrorDialogService::show(
                QStringLiteral("A venda foi registrada, mas a emissão falhou. Você pode tentar novamente."),
                QStringLiteral("Falha na emissão NFC-e"));
            showSaleCompletedDialog(saleId, nfce, std::nullopt, true, false);
            co_return;
        }
        // The sale was read before the emission and lacks the XML. The print and the dialogs get
        // this copy, and sendEmail turns away a sale without it.
        sale.authorizationXml = xml;
        // Written alongside, for sale 42 as "sale_42_nfce.xml"; neither the print nor the dialog
        // waits for it.
        spawn(AppDataFiles::write(QStringLiteral("sale_%1_nfce.xml").arg(saleId), xml));
        // Any other print behaviour leaves the choice to the operator in the dialog.
        if (nfce.printBehavior() == QLatin1String("AUTO")) {
            // "impresso" only once the receipt really came out; otherwise the operator can still print.
            const bool printed = co_await printCfe(sale, nfce.printerId());
            if (self.gone())
                co_return;
            if (printed)
                showEmailOptionDialog(saleId, sale);
            else
                showPrintAndEmailDialog(saleId, sale, nfce, QStringLiteral("NFC-e"), next);
        } else {
            showPrintAndEmailDialog(saleId, sale, nfce, QStringLiteral("NFC-e"), next);
        }
    } catch (...) {
        if (self.gone())
            co_return;
        const auto error = std::current_exception();
        ErrorDialogService::show(QStringLiteral("A venda foi registrada, mas não foi possível emitir a NFC-e."),
            QStringLiteral("Erro na emissão NFC-e"), UncaughtErrors::messageOf(error));
        showSaleCompletedDialog(saleId, nfce, std::nullopt, true, false);
        setSending(false);
    }
}

// Reads the sale, asks for the NFS-e under a processing card and shows the outcome. A reply
// without success always brings the completed-sale dialog back. After an exception it returns only
// if reopen or automatic is set; otherwise the message is all that shows.
QCoro::Task<void> SalesController::runNfse(
    qint64 saleId, FiscalDocConfig nfse, bool reopen, bool automatic, Continuation next)
{
    LifetimeGuard self {this};
    const Hold hold {this};
    const OnScopeExit emitted([self, saleId] {
        if (!self.gone())
            self->endEmission(saleId, false);
    });
    Sale sale;
    try {
        sale = co_await ApiService::getSale(saleId);
    } catch (...) {
        if (!self.gone())
            UncaughtErrors::report(std::current_exception());
        co_return;
    }
    if (self.gone())
        co_return;
    if (!sale.hasServiceWithValidCustomerTaxId()) {
        salesSnackbar(QStringLiteral("Não foi possível emitir a NFS-e"), QStringLiteral("A venda não possui serviços"));
        setSending(false);
        co_return;
    }
    // Held weakly: the layer may be gone by the time the reply arrives.
    const QPointer<OverlayLayer> overlay = showProcessingNfse();
    std::exception_ptr failure;
    Json reply;
    try {
        reply = co_await ApiService::sendNfse(saleId);
    } catch (...) {
        failure = std::current_exception();
    }
    // Comes before the gone() check, whose early return would leave the processing card on the
    // screen.
    hideProcessing(overlay);
    if (self.gone())
        co_return;
    if (!failure) {
        if (isNfseSuccess(reply)) {
            showPrintAndEmailDialog(saleId, sale, nfse, QStringLiteral("NFS-e"), next);
            co_return;
        }
        // Only the text differs: the manual one invites the operator to try again.
        if (automatic)
            ErrorDialogService::show(QStringLiteral("A venda foi registrada, mas a emissão da NFS-e falhou."),
                QStringLiteral("Erro na emissão NFS-e"));
        else
            ErrorDialogService::show(
                QStringLiteral("A venda foi registrada, mas a emissão falhou. Você pode tentar novamente."),
                QStringLiteral("Falha na emissão NFS-e"));
        showSaleCompletedDialog(saleId, std::nullopt, nfse, false, true);
        co_return;
    }
    // Thrown again to sort it by type: a timeout leaves the outcome open and must not be told as a
    // failure, since the note may exist.
    try {
        std::rethrow_exception(failure);
    } catch (const NfseTimeoutException&) {
        ErrorDialogService::show(QStringLiteral("O servidor está demorando para responder. A nota pode ter sido "
                                                "emitida — abra a venda novamente em instantes para verificar."),
            QStringLiteral("Aguardando resposta"));
    } catch (...) {
        ErrorDialogService::show(QStringLiteral("A venda foi registrada, mas não foi possível emitir a NFS-e."),
            QStringLiteral("Erro na emissão NFS-e"), UncaughtErrors::messageOf(failure));
    }
    if (reopen || automatic)
        showSaleCompletedDialog(saleId, std::nullopt, nfse, false, true);
}

// The card is fixed and counts as a hold until its layer is destroyed.
OverlayLayer* SalesController::showProcessingNfse()
{
    return keepWhileOpen(Navigator::instance().showDialog(FiscalDialogs::processingNfse(), DialogOptions::fixed()));
}

void SalesController::hideProcessing(OverlayLayer* overlay) { salesClose(overlay); }

// Confirms an issued document and offers what can follow. For an NFC-e these are e-mail, print
// and, where the sale and the unit allow it, the NFS-e; for an NFS-e only the NFC-e is offered.
// next runs after "Nova Venda" and is handed on to the emission or print started here.
void SalesController::showPrintAndEmailDialog(
    qint64 saleId, Sale sale, FiscalDocConfig settings, const QString& document, Continuation next)
{
    // The buttons are built before the dialog exists, so they share this slot, which is filled
    // once it is shown. It does not own the layer.
    auto layer = std::make_shared<QPointer<OverlayLayer>>();
    LifetimeGuard self {this};
    std::vector<FiscalDialogs::Action> actions;
    actions.push_back({QStringLiteral("Nova Venda"), QStringLiteral("printEmailNewSaleButton"),
        [layer, next] {
            if (salesCloseOnce(*layer))
                salesLater(next);
        },
        Theme::grey500});
    const bool nfce = document == QLatin1String("NFC-e");
    if (nfce) {
        actions.push_back({QStringLiteral("Enviar por e-mail"), QStringLiteral("printEmailSendButton"),
            [self, saleId, sale] {
                // This dialog is not closed: the e-mail card opens while it stays, and the
                // operator comes back to the other choices.
                if (!self.gone())
                    self->sendNfeEmail(saleId, sale);
            },
            Theme::primary});
        actions.push_back({QStringLiteral("Imprimir"), QStringLiteral("printEmailPrintButton"),
            [self, layer, saleId, sale, settings, next] {
                // The close is tested first, so the press shuts the dialog even if the controller
                // is gone, and a second press starts no second print.
                if (salesCloseOnce(*layer) && !self.gone())
                    spawn(self->printFromDialog(saleId, sale, settings, next));
            },
            Theme::primary});
        if (sale.hasServiceWithValidCustomerTaxId() && isEnabled(m_unit.nfse)) {
            actions.push_back({QStringLiteral("Emitir NFS-e"), QStringLiteral("printEmailEmitNfseButton"),
                [self, layer, saleId, next] {
                    // The setting is tested again at the press, as reloadUnit() may have replaced
                    // the unit since the button was made.
                    if (salesCloseOnce(*layer) && !self.gone() && self->m_unit.nfse)
                        self->emitNfseManual(saleId, *self->m_unit.nfse, true, next);
                },
                Theme::success});
        }
    } else if (sale.hasProducts() && isEnabled(m_unit.nfce)) {
        // The counterpart of the NFS-e button above: after one document, the other can be issued
        // from the same dialog.
        actions.push_back({QStringLiteral("Emitir NFC-e"), QStringLiteral("printEmailEmitNfceButton"),
            [self, layer, saleId, next] {
                if (salesCloseOnce(*layer) && !self.gone() && self->m_unit.nfce)
                    self->emitNfceManual(saleId, *self->m_unit.nfce, next);
            },
            Theme::primary});
    }
    *layer = keepWhileOpen(
        Navigator::instance().showDialog(FiscalDialogs::doneCard(QStringLiteral("printEmailDialog"),
                                             document + QStringLiteral(" emitido com sucesso!"), actions),
            DialogOptions::fixed()));
}

// The press has closed the dialog, so each outcome has to show one again. next goes on only after
// a failed print; the success dialog starts a new sale by itself.
QCoro::Task<void> SalesController::printFromDialog(qint64 saleId, Sale sale, FiscalDocConfig nfce, Continuation next)
{
    LifetimeGuard self {this};
    const Hold hold {this};
    const bool printed = co_await printCfe(sale, nfce.printerId());
    if (self.gone())
        co_return;
    if (printed)
        showPrintSuccessDialog(saleId, sale);
    else // the print showed why; the operator still needs "Nova Venda" and the e-mail
        showPrintAndEmailDialog(saleId, sale, nfce, QStringLiteral("NFC-e"), next);
}

// Follows an NFC-e that was issued and printed automatically, so it has no print button. "Nova
// Venda" always starts a new sale here, as no continuation is passed in.
void SalesController::showEmailOptionDialog(qint64 saleId, Sale sale)
{
    auto layer = std::make_shared<QPointer<OverlayLayer>>();
    LifetimeGuard self {this};
    std::vector<FiscalDialogs::Action> actions;
    actions.push_back({QStringLiteral("Nova Venda"), QStringLiteral("emailOptionNewSaleButton"),
        [layer] {
            if (salesCloseOnce(*layer))
                salesLater(&SalesCounter::startNewSale);
        },
        Theme::grey500});
    actions.push_back({QStringLiteral("Enviar por e-mail"), QStringLiteral("emailOptionSendButton"),
        [self, saleId, sale] {
            if (!self.gone())
                self->sendNfeEmail(saleId, sale);
        },
        Theme::primary});
    // Needs both a sale that qualifies for the NFS-e and a unit that has it enabled.
    if (sale.hasServiceWithValidCustomerTaxId() && isEnabled(m_unit.nfse)) {
        actions.push_back({QStringLiteral("Emitir NFS-e"), QStringLiteral("emailOptionEmitNfseButton"),
            [self, layer, saleId] {
                if (salesCloseOnce(*layer) && !self.gone() && self->m_unit.nfse)
                    self->emitNfseManual(saleId, *self->m_unit.nfse, true, &SalesCounter::startNewSale);
            },
            Theme::success});
    }
    *layer = keepWhileOpen(
        Navigator::instance().showDialog(FiscalDialogs::doneCard(QStringLiteral("emailOptionDialog"),
                                             QStringLiteral("NFC-e emitido e impresso com sucesso!"), actions),
            DialogOptions::fixed()));
}

// Reached from the dialog's print button and from a reprint. It offers no further emission, only
// the e-mail and a new sale.
void SalesController::showPrintSuccessDialog(qint64 saleId, Sale sale)
{
    auto layer = std::make_shared<QPointer<OverlayLayer>>();
    LifetimeGuard self {this};
    std::vector<FiscalDialogs::Action> actions;
    actions.push_back({QStringLiteral("Nova Venda"), QStringLiteral("printSuccessNewSaleButton"),
        [layer] {
            if (salesCloseOnce(*layer))
                salesLater(&SalesCounter::startNewSale);
        },
        Theme::grey500});
    actions.push_back({QStringLiteral("Enviar por e-mail"), QStringLiteral("printSuccessSendButton"),
        [self, saleId, sale] {
            if (!self.gone())
                self->sendNfeEmail(saleId, sale);
        },
        Theme::primary});
    *layer = keepWhileOpen(Navigator::instance().showDialog(
        FiscalDialogs::doneCard(QStringLiteral("printSuccessDialog"), QStringLiteral("Impresso com sucesso!"), actions),
        DialogOptions::fixed()));
}

// Offers the emissions still possible for a sale, or just a new sale when there are none. It is
// the way back after a failed emission and the first stop when nothing is automatic.
void SalesController::showSaleCompletedDialog(std::optional<qint64> saleId, std::optional<FiscalDocConfig> nfce,
    std::optional<FiscalDocConfig> nfse, bool hasProducts, bool hasService)
{
    // Stored as received, before the flags below are cleared, so reopenCompleted can repeat the
    // same call.
    m_completion = Completion {saleId, nfce, nfse, hasProducts, hasService};
    // Without an id there is nothing to emit. Clearing the flags also protects the *saleId below,
    // which is read only where one of them is true.
    if (!saleId) {
        hasProducts = false;
        hasService = false;
    }
    auto layer = std::make_shared<QPointer<OverlayLayer>>();
    LifetimeGuard self {this};
    std::optional<FiscalDialogs::Action> nfceAction;
    std::optional<FiscalDialogs::Action> nfseAction;
    if (hasProducts && isEnabled(nfce)) {
        // The id and the settings are copied into the button, so a unit reloaded while the dialog
        // is open does not change this emission.
        nfceAction = FiscalDialogs::Action {QStringLiteral("Emitir NFC-e"), QStringLiteral("saleCompletedNfceButton"),
            [self, layer, saleId = *saleId, settings = *nfce] {
                if (salesCloseOnce(*layer) && !self.gone())
                    self->emitNfceManual(saleId, settings, &SalesCounter::startNewSale);
            },
            Theme::primary};
    }
    if (hasService && isEnabled(nfse)) {
        nfseAction = FiscalDialogs::Action {QStringLiteral("Emitir NFS-e"), QStringLiteral("saleCompletedNfseButton"),
            [self, layer, saleId = *saleId, settings = *nfse] {
                if (salesCloseOnce(*layer) && !self.gone())
                    self->emitNfseManual(saleId, settings, true, &SalesCounter::startNewSale);
            },
            Theme::primary};
    }
    const FiscalDialogs::Action newSale {QStringLiteral("Nova Venda"), QStringLiteral("saleCompletedNewSaleButton"),
        [layer] {
            if (salesCloseOnce(*layer))
                salesLater(&SalesCounter::startNewSale);
        },
        std::nullopt};
    *layer = keepWhileOpen(Navigator::instance().showDialog(
        FiscalDialogs::saleCompletedCard(saleId, nfceAction, nfseAction, newSale), DialogOptions::fixed()));
}

// The one step shared by the automatic print, the dialog's button and the reprint; true means that
// the receipt came out.
QCoro::Task<bool> SalesController::printCfe(Sale sale, QString printerId)
{
    co_return co_await CfePrintService::printCfe(std::move(sale), std::move(printerId));
}

void SalesController::reprint(qint64 saleId, Sale sale, QString printerId)
{
    // A press during a running print is dropped, not queued.
    if (m_printing)
        return;
    m_printing = true;
    Q_EMIT changed();
    spawn(runReprint(saleId, std::move(sale), std::move(printerId)));
}

QCoro::Task<void> SalesController::runReprint(qint64 saleId, Sale sale, QString printerId)
{
    LifetimeGuard self {this};
    const Hold hold {this};
    const bool printed = co_await printCfe(sale, std::move(printerId));
    if (self.gone())
        co_return;
    // Cleared before the dialog shows, so views redrawn by changed() already allow the next print.
    // After a failed print no dialog follows from here.
    m_printing = false;
    Q_EMIT changed();
    if (printed)
        showPrintSuccessDialog(saleId, std::move(sale));
}

// Opens the e-mail card and ties it to this controller through callbacks. The typed text and the
// sending flag stay here, and the card reads them through the link.
void SalesController::sendNfeEmail(qint64 saleId, Sale sale)
{
    // The card may outlive this controller: each call checks that it is still there.
    LifetimeGuard owner {this};
    FiscalDialogs::EmailCardLink link;
    // With the controller gone, the card reads an empty text and, below, a sending state of false.
    link.text = [owner] { return !owner.gone() ? owner->emailText() : QString(); };
    link.setText = [owner](const QString& text) {
        if (!owner.gone())
            owner->setEmailText(text);
    };
    link.addDomain = [owner](const QString& domain) {
        if (!owner.gone())
            owner->addEmailDomain(domain);
    };
    link.isSending = [owner] { return !owner.gone() && owner->isSending(); };
    link.confirm = [owner](qint64 id, const Sale& shown, OverlayLayer* layer) {
        if (!owner.gone())
            owner->confirmEmail(id, shown, layer);
    };
    const FiscalDialogs::EmailCard email = FiscalDialogs::emailDialog(std::move(link), saleId, sale);
    // The card is the connection's context, so the link ends when either side is destroyed. A
    // change of the text or of the sending flag reaches the card through sync.
    connect(this, &SalesController::changed, email.card, email.sync);
    keepWhileOpen(Navigator::instance().showDialog(email.card));
}

// Only an empty address is refused here; its form is left to the back-end.
void SalesController::confirmEmail(qint64 saleId, Sale sale, QPointer<OverlayLayer> emailDialog)
{
    // One send per press: the next press counts once this one has its result.
    if (m_sending)
        return;
    setSending(true);
    if (m_emailText.isEmpty()) {
        salesSnackbar(QStringLiteral("Falha ao enviar"), QStringLiteral("Preencha o email corretamente"));
        setSending(false);
        return;
    }
    // The address is copied at the press, so typing during the request does not change where this
    // one goes.
    spawn(sendEmail(saleId, m_emailText, std::move(sale), std::move(emailDialog)));
}

// Sends the document and tells three outcomes apart: sent closes the result card and the e-mail
// dialog, failed closes only the card, and unconfirmed shows a message without a result card.
QCoro::Task<void> SalesController::sendEmail(
    qint64 saleId, QString address, Sale sale, QPointer<OverlayLayer> emailDialog)
{
    LifetimeGuard self {this};
    const Hold hold {this};
    auto& navigator = Navigator::instance();
    // No issued XML means no document to send, so the request is not made.
    if (!sale.authorizationXml || sale.authorizationXml->isEmpty()) {
        salesCloseAfter(timings().successCard,
            navigator.showDialog(
                FiscalDialogs::emailResultCard(false, QStringLiteral("A venda não possui cupom emitido"))));
        setSending(false);
        co_return;
    }
    try {
        co_await ApiService::sendEmailNFE(saleId, address);
        if (self.gone())
            co_return;
        // Both by their layers: a card tapped away early leaves the timer nothing else to close.
        salesCloseAfter(timings().successCard,
            navigator.showDialog(FiscalDialogs::emailResultCard(true, QStringLiteral("Email enviado!"))), emailDialog);
        setSending(false);
    } catch (...) {
        if (self.gone())
            co_return;
        const std::exception_ptr error = std::current_exception();
        if (WriteOutcome::unknown(error)) {
            // It may have gone out: never told as failed, so it is not simply sent again.
            ErrorDialogService::show(QStringLiteral("Não foi possível confirmar o envio do e-mail: o servidor não "
                                                    "confirmou o resultado. Confira com o cliente se ele chegou "
                                                    "antes de enviá-lo novamente."),
                QStringLiteral("Envio não confirmado"), UncaughtErrors::messageOf(error));
            setSending(false);
            co_return;
        }
        ErrorDialogService::show(QStringLiteral("Falha ao enviar o e-mail do documento fiscal."),
            QStringLiteral("Erro ao enviar e-mail"), UncaughtErrors::messageOf(std::current_exception()));
        // The e-mail dialog is left out of the timer and keeps its text, ready for another press.
        salesCloseAfter(timings().successCard,
            navigator.showDialog(FiscalDialogs::emailResultCard(false, QStringLiteral("Falha ao enviar o email"))));
        setSending(false);
    }
}

// Asks the back-end to cancel and returns its answer; an exception is logged and comes back as the
// same false as a refusal. changed() is sent before the request and, if the controller is still
// there, after it.
QCoro::Task<bool> SalesController::cancelSale(Sale sale, QString reason)
{
    LifetimeGuard self {this};
    const Hold hold {this};
    Q_EMIT changed();
    bool accepted = false;
    try {
        const QDateTime now = Clock::now();
        // Marks only this coroutine's copy, and only strictly before the emission time plus
        // cancelWindowSeconds; at that very second it is too late. The request below leaves in
        // either case, with the copy marked or not.
        if (sale.hasProducts() && !sale.canceledAt && sale.emissionAt
            && now < sale.emissionAt->addSecs(cancelWindowSeconds))
            sale.cancel(reason);
        accepted = co_await ApiService::cancelSale(sale, reason);
    } catch (...) {
        Log::caught("Cancelamento de uma venda");
        accepted = false;
    }
    if (!self.gone())
        Q_EMIT self->changed();
    // The answer lives in the coroutine's frame, so it reaches the caller even when the controller
    // is gone.
    co_return accepted;
}

// Shows the last completed-sale dialog again; false when no sale has been recorded yet.
bool SalesController::reopenCompleted()
{
    if (!m_completion)
        return false;
    // Copied first, because the call below assigns m_completion anew.
    const Completion completion = *m_completion;
    showSaleCompletedDialog(
        completion.saleId, completion.nfce, completion.nfse, completion.hasProducts, completion.hasService);
    return true;
}

// Chooses what follows a posted sale. Products with an automatic NFC-e go first, even when the
// sale also has a service, whose NFS-e can then be offered by the next dialog. An automatic NFS-e
// runs only for a sale without products. So a mixed sale where only the NFS-e is automatic gets
// the completed-sale dialog, with a button for each enabled document.
void SalesController::decideFiscal(qint64 saleId, const Sale& sale)
{
    const bool hasProducts = sale.hasProducts();
    const bool hasService = sale.hasServiceWithValidCustomerTaxId();
    // A disabled configuration becomes none, so below a value means that the document can be
    // issued.
    const std::optional<FiscalDocConfig> nfce = isEnabled(m_unit.nfce) ? m_unit.nfce : std::nullopt;
    const std::optional<FiscalDocConfig> nfse = isEnabled(m_unit.nfse) ? m_unit.nfse : std::nullopt;
    if (hasProducts && nfce && nfce->emissionMode == QLatin1String("AUTO")) {
        // Recorded by hand, because this path skips showSaleCompletedDialog and reopenCompleted
        // would otherwise find an older sale or nothing.
        m_completion = Completion {saleId, nfce, std::nullopt, true, false};
        emitNfceAuto(saleId, *nfce);
        return;
    }
    if (hasService && !hasProducts && nfse && nfse->emissionMode == QLatin1String("AUTO")) {
        m_completion = Completion {saleId, std::nullopt, nfse, false, true};
        emitNfseAuto(saleId, *nfse);
        return;
    }
    showSaleCompletedDialog(saleId, nfce, nfse, hasProducts, hasService);
}
