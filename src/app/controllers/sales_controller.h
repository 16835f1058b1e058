#pragma once

#include "app/models/sale.h"
#include "app/models/unit.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class OverlayLayer;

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

    const Unit& unit() const { return m_unit; }
    // The stored unit again (it may have changed since this controller was made).
    void reloadUnit();
    // A document counts when its settings are present and enabled.
    static bool isEnabled(const std::optional<FiscalDocConfig>& settings);

    QString emailText() const { return m_emailText; }
    void setEmailText(const QString& text);
    // Appends a completion chip to the typed address.
    void addEmailAdress(const QString& suffix);
    bool isSending() const { return m_sending; }
    void setSending(bool sending);

    // Emissions start at once and return; the follow-up dialogs tell the rest.
    void emitNfceAuto(qint64 saleId, FiscalDocConfig nfce);
    void emitNfseAuto(qint64 saleId, FiscalDocConfig nfse);
    void emitNfceManual(qint64 saleId, FiscalDocConfig nfce, Continuation next);
    // reopen: show "Venda concluída!" again after a failed request (a refused reply always shows it).
    void emitNfseManual(qint64 saleId, FiscalDocConfig nfse, bool reopen, Continuation next);

    OverlayLayer* showProcessingNfse();
    static void hideProcessing(OverlayLayer* overlay);
    void showPrintSuccessDialog(qint64 saleId, Sale sale);
    // "Venda concluída!" with the fiscal buttons the given settings allow and "Nova Venda".
    void showSaleCompletedDialog(qint64 saleId, std::optional<FiscalDocConfig> nfce,
        std::optional<FiscalDocConfig> nfse, bool hasProducts, bool hasService);

    // Whether the receipt was printed; the print tells its own failures.
    QCoro::Task<bool> printCfe(Sale sale, QString printerId);

    // Opens the e-mail dialog and returns.
    void sendNfeEmail(qint64 saleId, Sale sale);
    // "Confirmar" of the e-mail dialog: an empty field gets a snackbar, anything else is sent as typed.
    void confirmEmail(qint64 saleId, Sale sale, QPointer<OverlayLayer> emailDialog);
    // Sends to the address as typed and shows the result. emailDialog is the dialog to close after a success.
    QCoro::Task<void> sendEmail(qint64 saleId, QString address, Sale sale, QPointer<OverlayLayer> emailDialog = {});

    // True only when the back-end accepted it. A sale with products still inside its window after the
    // emission is first marked cancelled here, with its empty cancellation copy. Sends exactly one request.
    QCoro::Task<bool> cancelSale(Sale sale, QString reason);

    // An NFS-e reply is a success with "success" true or a non-empty "nfse_rps".
    static bool isNfseSuccess(const Json& reply);
    // The authorised XML of an NFC-e reply; empty when it has none.
    static QString authorizedXml(const Json& reply);

    static constexpr qint64 cancelWindowSeconds = 900;
    static constexpr int resultCardMs = 2000;

Q_SIGNALS:
    // Any state change (sending flag, e-mail text, a cancellation starting or ending).
    void changed();

private:
    QCoro::Task<void> runNfce(qint64 saleId, FiscalDocConfig nfce, Continuation next);
    QCoro::Task<void> runNfse(qint64 saleId, FiscalDocConfig nfse, bool reopen, bool automatic, Continuation next);
    QCoro::Task<void> printFromDialog(qint64 saleId, Sale sale, FiscalDocConfig nfce, Continuation next);
    void showPrintAndEmailDialog(
        qint64 saleId, Sale sale, FiscalDocConfig settings, const QString& document, Continuation next);
    void showEmailOptionDialog(qint64 saleId, Sale sale);

    Unit m_unit;
    QString m_emailText;
    bool m_sending = false;
};
