#pragma once

#include "app/models/sale.h"
#include "app/views/cashier/cashier_dialog_frame.h"

#include <QSet>

#include <qcoro/qcorotask.h>

#include <vector>

class OverlayLayer;

// The sales of the open register, last first: how many went through and how many were canceled, the total
// taken, each sale's detail, and canceling one with a reason. Asks the back-end only for the cancellation.
class CashierSalesDialog : public CashierDialogFrame {
    Q_OBJECT

public:
    explicit CashierSalesDialog(std::vector<Sale> sales, QWidget* parent = nullptr);

    static OverlayLayer* show(std::vector<Sale> sales);

    // How long the card of a canceled sale stays.

    const std::vector<Sale>& sales() const { return m_sales; }
    int totalCount() const { return int(m_sales.size()); }
    int doneCount() const;
    int canceledCount() const;
    // In cents, the totals of the "DONE" sales.
    qint64 totalRevenue() const;

Q_SIGNALS:
    // A cancellation has run to its end, either way.
    void cancelFinished(bool ok);

private:
    void rebuild();
    QWidget* buildSummary();
    QWidget* buildList();
    QWidget* buildSaleRow(size_t index, QWidget* parent);
    void fillFooter();
    bool canCancelSales() const;
    QCoro::Task<void> showCancelDialog(size_t index);

    std::vector<Sale> m_sales;
    // Sales whose reason dialog is open or whose cancellation is on its way: one cancellation per sale at a time.
    QSet<qint64> m_canceling;
};
