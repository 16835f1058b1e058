#pragma once

#include "app/views/sales/courtesy_option.h"
#include "app/widgets/brand_card.h"

#include <QPointer>
#include <QWidget>

class OverlayLayer;
class QPlainTextEdit;
class QPushButton;
class SalesCounterState;

// "Aplicar Cortesia" for one sale row: a reason, then the business or the customer's designs pays. A blank
// reason, or designs that do not pay, get an alert over the dialog and change nothing.
class CourtesyDialog : public BrandCard {
    Q_OBJECT

public:
    CourtesyDialog(SalesCounterState& state, int row, QWidget* parent = nullptr);

    // Opens the dialog over the window; nullptr without a window.
    static OverlayLayer* show(SalesCounterState& state, int row);

    QPlainTextEdit* reasonEdit() const { return m_reasonEdit; }
    CourtesyOption* businessOption() const { return m_business; }
    CourtesyOption* clientOption() const { return m_client; }
    QPushButton* footerCloseButton() const { return m_footerClose; }

    // Blank: nothing but spaces.
    static bool blankReason(const QString& reason);

    static constexpr int maxWidth = 440;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void chooseBusiness();
    void chooseClient();
    void apply(bool useClientBalance);
    void showAlert(const QString& message);

    QPointer<SalesCounterState> m_state;
    int m_row;
    QString m_reason;
    bool m_shown = false;
    QPlainTextEdit* m_reasonEdit;
    CourtesyOption* m_business;
    CourtesyOption* m_client;
    QPushButton* m_footerClose;
};
