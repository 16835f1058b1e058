#pragma once

#include "app/models/cashier_check.h"
#include "app/models/payment_entry.h"
#include "app/models/sale.h"
#include "app/models/sale_row.h"
#include "app/models/unit.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class OverlayLayer;

// What the payment dialog hands to posting. Amounts in cents; the items are the counter's rows.
struct SalePosting {
    std::optional<qint64> customerId;
    bool resetDesign = false; // a row is a client courtesy
    qint64 cashierId = -1;
    qint64 professionalId = 0;
    qint64 operatorId = 0;
    Cents total;
    Cents subtotal;
    Cents discount;
    std::vector<PaymentEntry> payments;
    std::vector<SaleRow> items;
    // The tab the sale closes once posted (the counter's sale holds that tab's rows).
    std::optional<qint64> sourceTabId;
    // That tab's number, as the counter's badge shows it; none: named by its id.
    std::optional<QString> sourceTabNumber;
    // The counter screen's state the sale came from: held as posted until its sale changes.
    QPointer<QObject> counter;
};

// The fiscal side of a posted sale: emission of its NFC-e and NFS-e with the dialogs that follow, printing,
// the fiscal e-mail and cancellation. The counter shares one instance through the controller registry; the
// sale detail makes throw-away ones. Every dialog it opens it also closes itself, through the layer it got.
class SalesController : public QObject {
    Q_OBJECT

public:
    // What "Nova Venda" of a follow-up dialog runs.
    using Continuation = std::function<void()>;

    // Reads the selected unit from the store.
    explicit SalesController(QObject* parent = nullptr);

    // The registered instance, registered first when there is none.
    static SalesController& shared();

    // How a posted sale's details are shown; installed at start-up by the sale details dialog, so that the
    // screens of other features open it without including it.
    using DetailsPresenter = std::function<OverlayLayer*(Sale sale)>;
    static void setDetailsPresenter(DetailsPresenter presenter);
    // The layer shown; nothing (nullptr) when no presenter is installed.
    static OverlayLayer* showSaleDetails(Sale sale);

    const Unit& unit() const { return m_unit; }
    // The stored unit again (it may have changed since this controller was made).
    void reloadUnit();
    // A document counts when its settings are present and enabled.
    static bool isEnabled(const std::optional<FiscalDocConfig>& settings);

    QString emailText() const { return m_emailText; }
    void setEmailText(const QString& text);
    // Appends a completion chip to the typed address.
    void addEmailDomain(const QString& suffix);
    bool isSending() const { return m_sending; }
    void setSending(bool sending);

    // Emissions start at once and return; the follow-up dialogs tell the rest. While one document of a sale is on
    // its way, another emission of it is ignored.
    void emitNfceAuto(qint64 saleId, FiscalDocConfig nfce);
    void emitNfseAuto(qint64 saleId, FiscalDocConfig nfse);
    void emitNfceManual(qint64 saleId, FiscalDocConfig nfce, Continuation next);
    // reopen: show "Venda concluída!" again after a failed request (a refused reply always shows it).
    void emitNfseManual(qint64 saleId, FiscalDocConfig nfse, bool reopen, Continuation next);

    bool isEmitting(qint64 saleId, bool nfce) const;

    // For a controller whose owner (the sale detail) is gone: deletes it once nothing it started still runs and no
    // dialog it opened is still shown, so that an emission, a print and their follow-up dialogs finish.
    void deleteWhenIdle();

    OverlayLayer* showProcessingNfse();
    static void hideProcessing(OverlayLayer* overlay);
    void showPrintSuccessDialog(qint64 saleId, Sale sale);
    // Posts the sale; true once the back-end accepted it. A refusal shows "Erro na venda" and nothing else
    // happens. A reply lost after the request went out is no refusal: the sale is looked for among the open
    // register's sales first (until the register can be read), and only a sale not found there is false.
    // After an acceptance the rest (closing the source tab, the read-back, the fiscal decision and what it
    // shows) runs on in the background. Nothing is posted (false) for a counter whose sale is on its way or
    // posted, while a sale left by an earlier run is not looked up yet (it is looked up then), or when the
    // record of the sale cannot be written to the local store first. A sale whose outcome could not be confirmed
    // is posted again only after the operator confirms it.
    QCoro::Task<bool> create(SalePosting posting);
    // The record of a sale left on its way by an earlier run (the program ended mid-post): looked up among the
    // open register's sales, and the operator told what was found. Nothing when there is none.
    QCoro::Task<void> checkPendingSale();
    // While that lookup is on its way, no new sale starts.
    bool isCheckingPendingSale() const { return m_checkingPending; }
    // Whether that counter's sale is on its way to the back-end, its outcome not known yet.
    bool isPosting(const QObject* counter) const;
    // Whether that counter's sale was posted and not yet replaced by a new one.
    bool isPosted(const QObject* counter) const;

    // A failed post whose request may have reached the back-end: the reply went silent, the connection
    // dropped, a gateway gave up waiting. A refusal, or a connection never made, is a plain failure.
    // A 500, 502 or 503 may come from a proxy or a back-end that stored the sale before it failed: unknown too.
    static bool outcomeUnknown(const std::exception_ptr& error);
    // The id of the posted sale among the register check's sales: same register, not canceled, and everything else
    // the check lists agrees (customer, professional, operator, discount, total, items by type, id and quantity,
    // payments by method and amount); newer than the newest sale known when the post began (ids grow). None when
    // two or more could be it.
    static std::optional<qint64> findPostedSale(
        const std::vector<CashierCheck>& check, const SalePosting& posting, std::optional<qint64> lastKnownId);
    // findPostedSale's answer, and when none: whether the check cannot tell, as a sale that could be this one lists
    // no items, payments, professional or operator to compare (the other fields it lists agree), or as more than one
    // sale could be it (several).
    struct PostedSaleSearch {
        std::optional<qint64> saleId;
        bool unconfirmable = false;
        bool several = false;
    };
    // complete: false when the professional, operator and discount of the posting are not known (a record of an
    // earlier version): then no sale is confirmed as it.
    static PostedSaleSearch searchPostedSale(const std::vector<CashierCheck>& check, const SalePosting& posting,
        std::optional<qint64> lastKnownId, bool complete = true);
    // "Venda concluída!" of the posted sale again; false while its outcome is still on its way.
    bool reopenCompleted();

    // "Venda concluída!" with the fiscal buttons the given settings allow and "Nova Venda"; without an id only
    // "Nova Venda".
    void showSaleCompletedDialog(std::optional<qint64> saleId, std::optional<FiscalDocConfig> nfce,
        std::optional<FiscalDocConfig> nfse, bool hasProducts, bool hasService);

    // Whether the receipt was printed; the print tells its own failures.
    QCoro::Task<bool> printCfe(Sale sale, QString printerId);
    // Prints the receipt again and, once printed, shows "Impresso com sucesso!". Ignored while one is printing.
    void reprint(qint64 saleId, Sale sale, QString printerId);
    bool isPrinting() const { return m_printing; }

    // Opens the e-mail dialog and returns.
    void sendNfeEmail(qint64 saleId, Sale sale);
    // "Confirmar" of the e-mail dialog: an empty field gets a snackbar, anything else is sent as typed.
    void confirmEmail(qint64 saleId, Sale sale, QPointer<OverlayLayer> emailDialog);
    // Sends to the address as typed and shows the result. emailDialog is the dialog to close after a success.
    QCoro::Task<void> sendEmail(qint64 saleId, QString address, Sale sale, QPointer<OverlayLayer> emailDialog = {});

    // True only when the back-end accepted it. A sale with products still inside its window after the
    // emission is first marked canceled here, with its empty cancellation copy. Sends exactly one request.
    QCoro::Task<bool> cancelSale(Sale sale, QString reason);

    // An NFS-e reply is a success with "success" true or a non-empty "nfse_rps".
    static bool isNfseSuccess(const Json& reply);
    // The authorised XML of an NFC-e reply; empty when it has none.
    static QString authorizedXml(const Json& reply);

    static constexpr qint64 cancelWindowSeconds = 900;

Q_SIGNALS:
    // Any state change (sending flag, e-mail text, a cancellation, an emission or a print starting or ending).
    void changed();

private:
    static DetailsPresenter& detailsPresenter();

    // Keeps the controller alive for as long as it lives (see deleteWhenIdle).
    class Hold;
    void hold();
    void release();
    // The layer keeps the controller alive until it is gone.
    OverlayLayer* keepWhileOpen(OverlayLayer* layer);
    static QString emissionKey(qint64 saleId, bool nfce);
    // False when that emission is already on its way; else marks it so until endEmission.
    bool beginEmission(qint64 saleId, bool nfce);
    void endEmission(qint64 saleId, bool nfce);
    QCoro::Task<void> runReprint(qint64 saleId, Sale sale, QString printerId);

    struct Completion {
        std::optional<qint64> saleId;
        std::optional<FiscalDocConfig> nfce;
        std::optional<FiscalDocConfig> nfse;
        bool hasProducts = false;
        bool hasService = false;
    };

    // After a lost reply: the id found, or none when the register check shows no such sale (unconfirmable: or
    // cannot tell). answered is false when the operator never got an answer (the card was taken away, or put off
    // where that is offered).
    struct Lookup {
        bool answered = false;
        std::optional<qint64> saleId;
        bool unconfirmable = false;
        bool several = false;
    };
    // unreadText: what the card says while the register cannot be read; mayPutOff offers "Fechar" beside
    // "Verificar novamente"; complete as searchPostedSale's.
    QCoro::Task<Lookup> lookUpLostSale(SalePosting posting, std::optional<qint64> lastKnownId, bool complete = true,
        QString unreadText = QString(), bool mayPutOff = false);
    // The operator's "Enviar novamente" for a sale whose outcome could not be confirmed.
    QCoro::Task<bool> confirmUnconfirmedRetry();
    QCoro::Task<void> finishPosted(
        std::optional<qint64> saleId, std::optional<qint64> sourceTabId, std::optional<QString> sourceTabNumber);
    // Closes the source tab, offering "Tentar novamente" while it fails; the card names it by its number.
    QCoro::Task<void> closeSourceTab(qint64 saleId, qint64 tabId, std::optional<QString> tabNumber);
    void decideFiscal(qint64 saleId, const Sale& sale);

    QCoro::Task<void> runNfce(qint64 saleId, FiscalDocConfig nfce, Continuation next);
    QCoro::Task<void> runNfse(qint64 saleId, FiscalDocConfig nfse, bool reopen, bool automatic, Continuation next);
    QCoro::Task<void> printFromDialog(qint64 saleId, Sale sale, FiscalDocConfig nfce, Continuation next);
    void showPrintAndEmailDialog(
        qint64 saleId, Sale sale, FiscalDocConfig settings, const QString& document, Continuation next);
    void showEmailOptionDialog(qint64 saleId, Sale sale);

    Unit m_unit;
    QPointer<QObject> m_postingCounter;
    QPointer<QObject> m_postedCounter;
    // Posts of this run on their way: a record in the store while none is was left by an earlier run.
    int m_postsOnTheirWay = 0;
    bool m_checkingPending = false;
    // The sale (PendingSale::saleJson) whose outcome could not be confirmed: posted again only when confirmed.
    std::optional<Json> m_unconfirmed;
    std::optional<Completion> m_completion;
    QString m_emailText;
    bool m_sending = false;
    bool m_printing = false;
    QSet<QString> m_emitting;
    int m_holds = 0;
    bool m_deleteWhenIdle = false;
};
