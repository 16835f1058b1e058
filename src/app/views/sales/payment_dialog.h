#pragma once

#include "app/helpers/sale_totals.h"
#include "app/models/payment_entry.h"
#include "app/models/payment_method.h"
#include "app/widgets/brand_card.h"
#include "platform/json.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SalesCounterState;

// "Efetuar Pagamento": pays the counter's sale in one or more payments, then posts it. Amounts are held in
// cents. "Finalizar Venda" waits on the posting: a refusal keeps the payments for another try; an accepted
// sale closes the dialog. Closing it any other way posts nothing.
class PaymentDialog : public BrandCard {
    Q_OBJECT

public:
    struct Charge {
        Json rows = Json::array(); // the counter's row maps
        std::optional<SaleTotals> totals; // the counter's; none: summed from rows by the counter's rule
        qint64 professionalId = 0;
        qint64 chargedId = 0;
        qint64 cashierId = -1;
        std::optional<qint64> customerId;
        std::optional<qint64> sourceTabId;
        std::optional<QString> sourceTabNumber; // as the counter's badge shows it
        QPointer<QObject> counter;
    };

    PaymentDialog(Charge sale, std::function<void()> onFinished, QWidget* parent = nullptr);
    ~PaymentDialog() override;

    // The counter's "Realizar Pagamento": "Venda concluída!" again for a sale already posted, else this dialog.
    static void open(SalesCounterState& state, qint64 cashierId);
    // The payment dialog shown over that counter's sale; none when there is none.
    static PaymentDialog* shownFor(const QObject* counter);

    // A method card is enabled for the typed amount (cents) against what is left.
    static bool cardEnabled(const QString& methodName, qint64 typedCents, qint64 remainingCents);

    qint64 remainingCents() const { return m_remaining.count(); }
    qint64 totalCents() const { return m_totalFix.count(); }
    qint64 changeCents() const { return m_change.count(); }
    const std::vector<PaymentEntry>& entries() const { return m_payments; }
    // The payments as posted.
    std::vector<Json> payments() const;
    QLineEdit* valueEdit() const { return m_value; }
    QPushButton* finalizeButton() const { return m_finalize; }
    bool isFinalizing() const { return m_finalizing; }

    // Records a payment of the chosen method. valueText uses "." as decimal point; details are " " for any
    // method other than the credit card.
    void onSubmitted(const QString& valueText, const QString& parcels, const QString& flagId, const QString& nsu,
        const QString& creditType, bool allowChange);
    void removePayment(int index);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> fetchPaymentMethods();
    QCoro::Task<void> finalize();
    // Marks the dialog void and closes it, unless its own post is on its way.
    void voidSale();
    void handlePayment(const PaymentMethod& method, bool cash);
    Cents typedCents() const;
    void selectAllLater();
    void rebuildCards();
    // The rows of cards [first, last) made for what the scroll area shows.
    std::pair<int, int> cardWindow() const;
    void followCardScroll();
    void rebuildPayments();
    void rebuildSummary();
    void updateFooter();

    Charge m_sale;
    std::vector<SaleRow> m_rows; // m_sale's rows, read once
    std::function<void()> m_onFinished;
    QString m_chosenName;
    QString m_chosenId;
    Cents m_discount;
    Cents m_subtotal;
    Cents m_totalFix;
    Cents m_remaining;
    Cents m_change;
    QStringList m_names;
    std::vector<PaymentEntry> m_payments;
    std::vector<PaymentMethod> m_methods;
    bool m_finalizing = false;
    // Its counter's sale was posted or reset, or the counter is gone: this dialog never posts.
    bool m_void = false;
    bool m_hadCounter = false;

    QLineEdit* m_value;
    QWidget* m_cardsBox;
    QGridLayout* m_cards;
    QScrollArea* m_cardsScroll = nullptr;
    std::pair<int, int> m_cardRows {0, 0};
    int m_cardPitch = 74; // a row of cards and the space under it
    QLabel* m_paymentsTitle;
    QVBoxLayout* m_paymentsList;
    QVBoxLayout* m_summary;
    QPushButton* m_cancel;
    QPushButton* m_finalize;
};
