#pragma once

#include "app/models/cashier_check.h"
#include "app/models/cashier_position.h"
#include "app/views/cashier/cashier_dialog_frame.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class OverlayLayer;

// Where the open register stands: opening amount, takings per method, adjustments, sales total and the
// closing value; from here the opening amount is edited, the entries and sales listed and the register closed.
// It asks for nothing when it opens and refreshes after the entries or the sales dialog closes.
class CashierPositionDialog : public CashierDialogFrame {
    Q_OBJECT

public:
    CashierPositionDialog(
        std::vector<CashierPosition> positionCheck, std::vector<CashierCheck> cashierSale, QWidget* parent = nullptr);

    static OverlayLayer* show(std::vector<CashierPosition> positionCheck, std::vector<CashierCheck> cashierSale);

    const std::vector<CashierPosition>& positionCheck() const { return m_positionCheck; }
    const std::vector<CashierCheck>& cashierSale() const { return m_cashierSale; }

    // Asks for the position of the shown register, then for the open-register check; both answered, the
    // figures are replaced. Any failure keeps the old ones without a message.
    QCoro::Task<void> reload();

Q_SIGNALS:
    void reloaded();

private:
    void rebuild();
    QWidget* buildOpeningRow(QWidget* parent);
    QWidget* buildPaymentsSection(QWidget* parent);
    QWidget* buildAdjustmentsSection(QWidget* parent);
    QWidget* buildTotalsSection(QWidget* parent);
    void fillFooter();
    void editOpeningAmount();
    QCoro::Task<void> reloadAfter(OverlayLayer* layer);

    std::vector<CashierPosition> m_positionCheck;
    std::vector<CashierCheck> m_cashierSale;
    QWidget* m_content = nullptr;
};
