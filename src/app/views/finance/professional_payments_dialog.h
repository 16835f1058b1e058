#pragma once

#include "app/models/payment_method.h"
#include "platform/json.h"

#include <QFrame>
#include <QString>

#include <vector>

class OverlayLayer;
class QTableWidget;

// One professional's sales by payment method. The first amount of the list is not a method's: amount i + 1
// goes with method i, by position.
class ProfessionalPaymentsDialog : public QFrame {
    Q_OBJECT

public:
    ProfessionalPaymentsDialog(Json payments, const QString& professionalName, QWidget* parent = nullptr);

    static OverlayLayer* show(Json payments, const QString& professionalName);
    QTableWidget* table() const { return m_table; }
    void fetchPaymentMethods();

private:
    void showRows();

    Json m_payments;
    std::vector<PaymentMethod> m_paymentMethods;
    QTableWidget* m_table;
};
