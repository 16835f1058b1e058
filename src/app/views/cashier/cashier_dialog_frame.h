#pragma once

#include "app/widgets/app_icons.h"
#include "platform/ui/text_style.h"

#include <QFrame>
#include <QPointer>
#include <QVariant>

#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The card of the cash register dialogs: a header band on the brand gradient with a white icon, the title
// and a close button, then a body and a footer row.
class CashierDialogFrame : public QFrame {
    Q_OBJECT

public:
    CashierDialogFrame(AppIcons::Icon icon, const QString& title, int maxWidth, QWidget* parent = nullptr);

    QVBoxLayout* body() const { return m_body; }
    QHBoxLayout* footer() const { return m_footer; }
    QToolButton* closeButton() const { return m_close; }
    // Closes the layer the dialog sits in.
    void closeDialog();
    void closeWithResult(const QVariant& result);
    // A second line under the title; empty hides it.
    void setSubtitle(const QString& text);
    QString subtitle() const;
    // The header's diagonal gradient instead of the brand one.
    void setHeaderColors(const QColor& from, const QColor& to);
    // The header's icon, title and close icon in this colour instead of white (for a light header).
    void setHeaderTextColor(const QColor& colour);
    // As tall as this share of the window, following its resizes.
    void setHeightFraction(double fraction);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyHeightFraction();

    double m_heightFraction = 0.0;
    QPointer<QWidget> m_watched;
    QWidget* m_header = nullptr;
    QLabel* m_subtitle = nullptr;
    QVBoxLayout* m_body;
    QHBoxLayout* m_footer;
    QToolButton* m_close;
    AppIcons::Icon m_icon;
};

namespace CashierUi {
// The small bold grey caption above a field.
inline const TextStyle::Style captionStyle {.pixelSize = 12, .weight = QFont::Bold, .colour = Theme::textMuted};
// The light box with the "R$" prefix and a large, bold, right-aligned money field typed cents-last.
QWidget* moneyBox(QLineEdit* edit, QWidget* parent);
// Footer buttons: outlined, or filled in a colour with white text.
QPushButton* outlinedButton(const QString& text, const QString& objectName, QWidget* parent);
QPushButton* filledButton(const QString& text, const QString& objectName, QColor fill, QWidget* parent,
    std::optional<AppIcons::Icon> icon = std::nullopt);
} // namespace CashierUi
