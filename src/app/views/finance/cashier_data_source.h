#pragma once

#include "app/models/cashier.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class DialogCard;

// The rows of the cashiers table over the whole list, and the two row actions.
class CashierDataSource {
public:
    struct Row {
        QString openedAt;
        QString openedBy;
        QString startAmount;
        QString closedAt;
        QString closedBy;
        QString endAmount;
        bool canReopen = false; // the first run of the list, once closed
        std::optional<qint64> id;
    };

    // view: the screen the dialogs open from (nothing opens once it is gone).
    CashierDataSource(std::vector<Cashier> cashiers, QWidget* view);

    int rowCount() const { return int(m_cashiers.size()); }
    // The row at that place of the whole list, not of the page; none past the end.
    std::optional<Row> getRow(int index) const;

    // "R$" and the amount with an empty symbol; an absent or unreadable amount is 0.
    static QString moneyCell(const std::optional<QString>& amount);

    // The magnifier: the register's detail, then its dialog.
    void openDetails(int index) const;
    // The reply arrow: the confirmation, whose "Confirmar" reopens the run.
    void askReopen(int index) const;
    // Reopens, then starts over at the sales counter; a failure leaves the confirmation open.
    static QCoro::Task<void> reopenCashier(qint64 cashierId, QPointer<DialogCard> dialog);

private:
    std::vector<Cashier> m_cashiers;
    QPointer<QWidget> m_view;
};
