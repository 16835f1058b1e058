#pragma once

#include "app/models/cashiers.h"
#include "app/views/cashier/cashier_dialog_frame.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class OverlayLayer;

// Where the open register stands: opening amount, takings per method, adjustments, sales total and the
// closing value; from here the opening amount is edited, the entries and sales listed and the register closed.
// It asks for nothing when it opens and refreshes after the entries or the sales dialog closes.
class PositionModal : public CashierDialogFrame {
    Q_OBJECT

public:
    PositionModal(
        std::vector<PositionCashier> positionCheck, std::vector<CheckCashier> cashierSale, QWidget* parent = nullptr);

    static OverlayLayer* show(std::vector<PositionCashier> positionCheck, std::vector<CheckCashier> cashierSale);

    const std::vector<PositionCashier>& positionCheck() const { return m_positionCheck; }
    const std::vector<CheckCashier>& cashierSale() const { return m_cashierSale; }

    // Asks for the position of the shown register, then for the open-register check; both answered, the
    // figures are replaced. Any failure keeps the old ones without a message.
    QCoro::Task<void> _reload();

Q_SIGNALS:
    void reloaded();

private:
    void rebuild();
    QWidget* _openingRow(QWidget* parent);
    QWidget* _paymentsSection(QWidget* parent);
    QWidget* _adjustsSection(QWidget* parent);
    QWidget* _totalsSection(QWidget* parent);
    void _footer();
    void editOpeningAmount();
    QCoro::Task<void> reloadAfter(OverlayLayer* layer);

    std::vector<PositionCashier> m_positionCheck;
    std::vector<CheckCashier> m_cashierSale;
    QWidget* m_content = nullptr;
};
