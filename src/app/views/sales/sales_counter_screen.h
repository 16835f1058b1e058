#pragma once

#include "app/views/sales/catalogue_grid.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class SaleRowsTable;
class SalesCounterState;
class CounterSelector;

// The sales counter screen (home section 0): the catalogue grid and the rows table on the left, the sale
// card with "Realizar Pagamento" on the right, the bar of pickers, register position and tabs below.
class SalesCounterScreen : public QWidget {
    Q_OBJECT

public:
    // The dialogs the counter opens, replaceable; an empty one leaves its button inert.
    struct Openers {
        // The operator picker, handing back id, name and avatar.
        std::function<void(std::function<void(qint64, const QString&, const QString&)> onSelected)> operatorPicker;
        // The customer picker (CPF required), handing back the id and name, or none for a counter sale.
        std::function<void(std::function<void(std::optional<qint64>, std::optional<QString>)> onSelected)>
            customerPicker;
        // The payment dialog over the sale: the state, the charging operator's register.
        std::function<void(SalesCounterState& state, qint64 cashierId)> payment;
        // The courtesy dialog for a row.
        std::function<void(SalesCounterState& state, int row)> courtesy;
    };
    static void setOpeners(Openers openers);
    static Openers& openers();

    explicit SalesCounterScreen(QWidget* parent = nullptr);
    ~SalesCounterScreen() override;

    SalesCounterState* state() const { return m_state; }
    // A "Realizar Pagamento" press is awaiting the register check.
    bool isPaymentPending() const { return m_paymentPending; }
    SaleRowsTable* rowsTable() const { return m_table; }
    CatalogueGrid* grid() const { return m_grid; }

    // What the buttons do.
    void openItemPicker();
    void openOperatorPicker();
    void openProfessionalPicker();
    void openCustomerPicker();
    void openPayment();
    void cashierPosition();
    void openTabs();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildGrid();
    void refreshCard();
    void refreshTabsPill();
    void onRowPart(int part, int row);
    void openDiscount(int row);
    void confirmRemoval(int row);
    QCoro::Task<void> runPayment();
    QWidget* buildCard();
    QWidget* buildBottomBar();

    SalesCounterState* m_state;
    CatalogueGrid* m_grid = nullptr;
    SaleRowsTable* m_table = nullptr;
    CounterSelector* m_operator = nullptr;
    CounterSelector* m_professional = nullptr;
    QFrame* m_customerBlock = nullptr;
    QLabel* m_customerIcon = nullptr;
    QLabel* m_customerName = nullptr;
    QLabel* m_cake = nullptr;
    QLabel* m_birthdayBadge = nullptr;
    QWidget* m_chips = nullptr;
    QLabel* m_pointsChip = nullptr;
    QLabel* m_designChip = nullptr;
    QFrame* m_sourceBadge = nullptr;
    QLabel* m_sourceText = nullptr;
    QLabel* m_subtotal = nullptr;
    QLabel* m_discount = nullptr;
    QLabel* m_total = nullptr;
    QWidget* m_tabsGroup = nullptr;
    QLabel* m_tabsPill = nullptr;
    // What the card last showed, so a change of the rows leaves the rest of it alone.
    std::optional<bool> m_shownChosen;
    std::optional<bool> m_shownDiscounted;
    bool m_started = false;
    // "Realizar Pagamento" waits on the register check.
    bool m_paymentPending = false;
};
