#pragma once

#include "app/widgets/app_icons.h"

#include <QFrame>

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

private:
    QVBoxLayout* m_body;
    QHBoxLayout* m_footer;
    QToolButton* m_close;
};

namespace CashierUi {
// The small bold grey caption above a field.
QLabel* caption(const QString& text, QWidget* parent);
// The light box with the "R$" prefix and a large, bold, right-aligned money field typed cents-last.
QWidget* moneyBox(QLineEdit* edit, QWidget* parent);
// Footer buttons: outlined, or filled in a colour with white text.
QPushButton* outlinedButton(const QString& text, const QString& objectName, QWidget* parent);
QPushButton* filledButton(const QString& text, const QString& objectName, QColor fill, QWidget* parent,
    std::optional<AppIcons::Icon> icon = std::nullopt);
} // namespace CashierUi
