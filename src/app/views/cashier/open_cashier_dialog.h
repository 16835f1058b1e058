#pragma once

#include "app/views/cashier/cashier_dialog_frame.h"

class OverlayLayer;

// Asks for the opening amount and opens the register. Esc or a tap outside only close it; "Cancelar" and
// the close icon leave the counter for the sales list.
class OpenCashierDialog : public CashierDialogFrame {
    Q_OBJECT

public:
    explicit OpenCashierDialog(QWidget* parent = nullptr);

    static OverlayLayer* show();

private:
    void submit();

    QLineEdit* m_amount;
    QLabel* m_error;
    // Set by the press that posts: the dialog is on its way out, and a second press in the same pass posts nothing.
    bool m_submitted = false;
};
