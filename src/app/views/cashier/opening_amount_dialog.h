#pragma once

#include "platform/ui/dialog_card.h"

class OverlayLayer;
class QLabel;
class QLineEdit;

// Changes the open register's opening amount. The shown amount goes at the first edit, so the new one is
// typed from scratch.
class OpeningAmountDialog : public DialogCard {
    Q_OBJECT

public:
    OpeningAmountDialog(double startAmount, qint64 cashierId, QWidget* parent = nullptr);

    static OverlayLayer* show(double startAmount, qint64 cashierId);

private:
    void firstEdit();
    void confirm();

    qint64 m_cashierId;
    bool m_changed = false;
    QLineEdit* m_amount;
    QLabel* m_error;
    // Set by the press that posts: the dialog is on its way out, and a second press in the same pass posts nothing.
    bool m_submitted = false;
};
