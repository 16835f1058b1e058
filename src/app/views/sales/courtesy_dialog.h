#pragma once

#include "app/widgets/brand_card.h"
#include "app/widgets/dialog_icons.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class OverlayLayer;
class QPlainTextEdit;
class QPushButton;
class QVariantAnimation;
class SalesCounterState;

// One way of paying for a courtesy: its icon in a circle, a bold title over a subtitle and a forward arrow.
// It can be tapped in either look; the brand-coloured look only tells that the tap will apply.
class CourtesyOption : public QWidget {
    Q_OBJECT

public:
    CourtesyOption(
        DialogIcons::Icon icon, const QString& title, std::function<void()> onTap, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString& subtitle);
    bool looksEnabled() const { return m_looksEnabled; }
    // Eases into the new look over 150 ms.
    void setLooksEnabled(bool looksEnabled);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    DialogIcons::Icon m_icon;
    QString m_title;
    QString m_subtitle;
    std::function<void()> m_onTap;
    bool m_looksEnabled = false;
    double m_tint = 0.0; // 0 grey, 1 brand colour
    QVariantAnimation* m_animation;
};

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
