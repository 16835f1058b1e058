#pragma once

#include "app/models/cashier_check.h"
#include "app/views/cashier/cashier_dialog_frame.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class BusySpinner;
class OverlayLayer;
class QPlainTextEdit;

// Closes the open register with the deposit and a note. Which register is open it asks the back-end
// again when it opens; "Fechar Caixa" waits for that answer and needs a register that is open.
class CloseCashierDialog : public CashierDialogFrame {
    Q_OBJECT

public:
    explicit CloseCashierDialog(QWidget* parent = nullptr);

    static OverlayLayer* show();

    bool isLoading() const { return m_loading; }
    // The register the check found open; none while loading, after a failure or when none is open.
    std::optional<qint64> openCashierId() const;

private:
    QCoro::Task<void> load();
    void refreshConfirm();
    void confirm();

    bool m_loading = true;
    std::vector<CashierCheck> m_check;
    QLineEdit* m_deposit;
    QPlainTextEdit* m_note;
    QPushButton* m_confirm;
    BusySpinner* m_spinner;
    // Set by the press that posts: the dialog is on its way out, and a second press in the same pass posts nothing.
    bool m_submitted = false;
};
