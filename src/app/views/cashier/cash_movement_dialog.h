#pragma once

#include "app/views/cashier/cashier_dialog_frame.h"

class OverlayLayer;
class QPlainTextEdit;

// Posts a withdrawal ("D", "Sangria") or a top-up ("C", "Complemento") on a register. Closes with true once
// the post is asked for; the card or the error dialog follow from the controller.
class CashMovementDialog : public CashierDialogFrame {
    Q_OBJECT

public:
    CashMovementDialog(
        qint64 cashierId, QString operation, QString label, qint64 categoryId, QWidget* parent = nullptr);

    static OverlayLayer* show(qint64 cashierId, QString operation, QString label, qint64 categoryId);

    bool isCredit() const { return m_operation == QLatin1String("C"); }
    QColor accentColor() const;

private:
    void updateConfirm();
    void confirm();

    qint64 m_cashierId;
    QString m_operation;
    qint64 m_categoryId;
    QLineEdit* m_amount;
    QPlainTextEdit* m_note;
    QPushButton* m_confirm = nullptr;
    QLabel* m_error = nullptr;
    // Set by the press that posts: the dialog is on its way out, and a second press in the same pass posts nothing.
    bool m_submitted = false;
};
