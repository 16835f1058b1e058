#pragma once

#include "app/widgets/brand_card.h"

#include <functional>

class DiscountShareBar;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Aplicar Desconto": the discount of one sale row in reais, typed cents last, with quick percentages and
// a reason. "Aplicar" takes a value above 0 and up to the limit, then calls back the discount, the subtotal
// request (with 0) and the trimmed reason, in that order, and closes; closing any other way calls nothing.
class DiscountDialog : public BrandCard {
    Q_OBJECT

public:
    DiscountDialog(std::function<void(double)> onDiscount, std::function<void(double)> onSubtotal,
        std::function<void(const QString&)> onReason, double discount, double maxDiscount,
        const QString& discountReason, QWidget* parent = nullptr);
    ~DiscountDialog() override;

    // "12.5% do subtotal": one decimal, a decimal point; 0 of a limit of 0.
    static QString shareText(double typed, double maxDiscount);
    // Compared in cents: above 0 and not above the limit.
    static bool acceptable(double typed, double maxDiscount);
    static bool over(double typed, double maxDiscount);

    QLineEdit* valueEdit() const { return m_value; }
    QPlainTextEdit* reasonEdit() const { return m_reason; }
    QPushButton* applyButton() const { return m_apply; }
    bool isValid() const { return m_valid; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void validate();
    void apply();
    void setQuick(int percent);

    std::function<void(double)> m_onDiscount;
    std::function<void(double)> m_onSubtotal;
    std::function<void(const QString&)> m_onReason;
    double m_maxDiscount;
    bool m_valid = false;
    bool m_shown = false;
    QLineEdit* m_value;
    DiscountShareBar* m_bar;
    QLabel* m_share;
    QLabel* m_limit;
    QPlainTextEdit* m_reason;
    QPushButton* m_apply;
};
