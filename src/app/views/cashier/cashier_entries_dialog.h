#pragma once

#include "app/models/cashier_entry.h"
#include "app/views/cashier/cashier_dialog_frame.h"

#include <qcoro/qcorotask.h>

#include <vector>

class OverlayLayer;

// Every cash movement of one register run: totals in and out, deleting what the back-end allows, and the
// place expenses, withdrawals and top-ups are posted from. Reloads a while after each change it asked for.
class CashierEntriesDialog : public CashierDialogFrame {
    Q_OBJECT

public:
    explicit CashierEntriesDialog(qint64 cashierId, QWidget* parent = nullptr);

    static OverlayLayer* show(qint64 cashierId);

    // How long after a delete or a post the list is asked for again: the controller's request has had time.

    qint64 cashierId() const { return m_cashierId; }
    bool isLoading() const { return m_loading; }
    const std::vector<CashierEntry>& entries() const { return m_entries; }
    // In cents: "C" entries, sales included; "D" entries that are not sales.
    qint64 totalIn() const;
    qint64 totalOut() const;

    QCoro::Task<void> load();

Q_SIGNALS:
    void loaded();

private:
    void rebuild();
    QWidget* buildSummary();
    QWidget* buildBody();
    QWidget* buildEntryRow(const CashierEntry& entry, QWidget* parent);
    void fillFooter();
    void confirmDelete(qint64 entryId);
    void deleteEntry(qint64 entryId);
    void openExpense();
    void openWithdrawal();
    void openTopUp();
    void openPosting(OverlayLayer* layer);
    QCoro::Task<void> reloadAfterPosting(OverlayLayer* layer);
    void reloadLater();

    qint64 m_cashierId;
    bool m_loading = true;
    std::vector<CashierEntry> m_entries;
    QWidget* m_content = nullptr;
};
