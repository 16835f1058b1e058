#pragma once

#include "app/widgets/app_icons.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"

#include <QVariant>

#include <optional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace CashierDialogLook {
// The header's look: the brand gradient under white unless told otherwise.
struct HeadLook {
    QColor from {}; // with to: a diagonal gradient instead of the brand one
    QColor to {};
    QColor text = Theme::white; // the icon, the title and the close icon
};
} // namespace CashierDialogLook

// The card of the cash register dialogs, on the dialog kit: a header band on the brand gradient with a white icon,
// the title (a subtitle under it when set) and a close button the dialog wires, then a body and a footer row.
class CashierDialogFrame : public DialogCard {
    Q_OBJECT

public:
    CashierDialogFrame(AppIcons::Icon icon, const QString& title, int maxWidth, QWidget* parent = nullptr,
        const CashierDialogLook::HeadLook& look = {});

    QHBoxLayout* footer() const { return buttonRow(); }
    // Closes the layer the dialog sits in.
    void closeDialog();
    void closeWithResult(const QVariant& result);
};

namespace CashierDialogLook {
// The small bold grey caption above a field.
inline const TextStyle::Style captionStyle {.pixelSize = 12, .weight = QFont::Bold, .colour = Theme::textMuted};
// The light box with the "R$" prefix and a large, bold, right-aligned money field typed cents-last.
QWidget* moneyBox(QLineEdit* edit, QWidget* parent);
// Footer buttons: outlined, or filled in a colour with white text.
QPushButton* outlinedButton(const QString& text, const QString& objectName, QWidget* parent);
QPushButton* filledButton(const QString& text, const QString& objectName, QColor fill, QWidget* parent,
    std::optional<AppIcons::Icon> icon = std::nullopt);
} // namespace CashierDialogLook
