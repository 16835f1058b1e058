#pragma once

#include "app/models/card_brand.h"
#include "app/widgets/brand_card.h"
#include "platform/cents.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The card details of a credit-card payment, all texts as the payment objects carry them.
struct CreditCardDetails {
    QString creditType; // the flag's image address; "null" without one
    QString flagId;
    QString installments; // "1" to "36"
    QString nsu; // trimmed, may be empty
};

// "Cartão de Crédito": installments, the card's flag and an optional NSU for the amount to charge. Only
// "Confirmar" with a flag chosen calls back; closing any other way records nothing.
class CreditCardDialog : public BrandCard {
    Q_OBJECT

public:
    // amount uses "." as decimal point.
    CreditCardDialog(
        const QString& amount, std::function<void(const CreditCardDetails&)> onConfirm, QWidget* parent = nullptr);

    static constexpr int maxInstallments = 36;

    int installments() const { return m_installments; }
    void setInstallments(int count);
    // "R$ 37,50 × 4 = R$ 150,00"
    QString installmentLine() const;
    // Only ASCII letters and digits are kept.
    static QString filterNsu(const QString& text);
    QLineEdit* nsuEdit() const { return m_nsu; }
    QPushButton* confirmButton() const { return m_confirm; }
    void chooseFlag(int index);
    void confirm();

private:
    QCoro::Task<void> fetchCredits();
    void rebuildFlags();
    void updateInstallments();

    std::function<void(const CreditCardDetails&)> m_onConfirm;
    Cents m_value;
    int m_installments = 1;
    std::optional<int> m_chosen;
    std::vector<CardBrand> m_flags;
    bool m_loading = true;

    QLabel* m_count;
    QLabel* m_perInstallment;
    QLabel* m_line;
    QPushButton* m_minus;
    QPushButton* m_plus;
    QWidget* m_flagsBox;
    QVBoxLayout* m_flagsLayout;
    QLineEdit* m_nsu;
    QPushButton* m_confirm;
};
