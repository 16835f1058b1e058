/*
 * Builds the shared shell of the cashier dialogs and the input and button widgets placed in it. A
 * setup object describing head, title and footer is filled first and handed to DialogCard; the
 * constructor then styles the close button and sets the body's insets. Dialogs add their own
 * content to the body and footer and connect the buttons themselves, usually to the two close
 * methods, which act on the overlay layer containing the dialog.
 */
#include "app/views/cashier/cashier_dialog_frame.h"

#include "app/widgets/money_input_formatter.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int cashierCardRadius = 16;

// A free function because its result is an argument to the base constructor, which runs before the
// frame itself exists.
DialogCardSetup cashierFrameSetup(
    AppIcons::Icon icon, const QString& title, int maxWidth, const CashierDialogLook::HeadLook& look)
{
    DialogCardSetup setup;
    setup.objectName = QStringLiteral("cashierDialog");
    setup.background = Theme::white;
    setup.radius = cashierCardRadius;
    // Keeps the minimum from exceeding the maximum: a maxWidth of 400 gives 360 to 400, while 320
    // gives a fixed 320.
    setup.minWidth = std::min(maxWidth, 360);
    setup.maxWidth = maxWidth;
    // No margins on the card itself; the head, body and footer each bring their own insets.
    setup.margins = QMargins();
    setup.spacing = 0;
    // The head runs from look.from to look.to. If either colour is invalid, as a
    // default-constructed QColor is, brandGradient is turned on instead. With closeDismisses off,
    // each dialog has to connect closeButton() to its own close handling.
    setup.head = DialogCardSetup::Head {.colour = look.from,
        .icon = AppIcons::pixmap(icon, look.text, 24),
        .closeIcon = AppIcons::icon(AppIcons::Icon::Close, look.text, 20),
        .closeName = QStringLiteral("cashierDialogCloseButton"),
        .gradientTo = look.to,
        .brandGradient = !look.from.isValid() || !look.to.isValid(),
        .margins = QMargins(20, 14, 12, 14),
        .spacing = 10,
        .closeDismisses = false};
    setup.iconName = QStringLiteral("cashierDialogIconLabel");
    setup.title
        = DialogCardSetup::Text(title)
              .named(QStringLiteral("cashierDialogTitleLabel"))
              .styled(QStringLiteral("color: %1; font-size: 18px; font-weight: bold;").arg(Theme::css(look.text)))
              .unwrapped()
              .aligned({});
    // Only the name and style are set here; the subtitle gets no text.
    setup.subtitle = DialogCardSetup::Text()
                         .named(QStringLiteral("cashierDialogSubtitleLabel"))
                         .styled(QStringLiteral("color: %1; font-size: 13px;").arg(Theme::css(Theme::whiteAlpha200)))
                         .unwrapped()
                         .aligned({});
    // The dialogs lay out their own footers.
    setup.buttonRow = DialogCardSetup::ButtonRow::Shared;
    setup.buttonSpacing = 12;
    // The 24 px at left and right match the body's margins set in the constructor, so footer
    // buttons line up with the fields above.
    setup.buttonMargins = QMargins(24, 12, 24, 20);
    return setup;
}

} // namespace

CashierDialogFrame::CashierDialogFrame(
    AppIcons::Icon icon, const QString& title, int maxWidth, QWidget* parent, const CashierDialogLook::HeadLook& look)
    : DialogCard(cashierFrameSetup(icon, title, maxWidth, look), parent)
{
    QToolButton* close = closeButton();
    close->setCursor(Qt::PointingHandCursor);
    close->setToolTip(QStringLiteral("Fechar"));
    close->setStyleSheet(Theme::rule(QStringLiteral("QToolButton"),
                             {.borderless = true, .radius = Theme::Radius::dialog, .padding = QStringLiteral("4px")})
        + Theme::rule(QStringLiteral("QToolButton:hover, QToolButton:focus"), {.background = Theme::whiteAlpha40}));
    body()->setContentsMargins(24, 20, 24, 8);
    body()->setSpacing(8);
}

// Closes without passing a result, unlike closeWithResult(), so the two outcomes can be told apart
// by whoever opened the dialog.
void CashierDialogFrame::closeDialog() { OverlayLayer::closeContaining(this); }

void CashierDialogFrame::closeWithResult(const QVariant& result) { OverlayLayer::closeContaining(this, result); }

// Wraps an existing line edit in a bordered box with the currency prefix. The edit is reparented
// to the box, so it may be created without a parent and is deleted along with the box.
QWidget* CashierDialogLook::moneyBox(QLineEdit* edit, QWidget* parent)
{
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("moneyBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector names the box because QLabel is also a QFrame: a plain QFrame rule would draw
    // the same border around the prefix.
    box->setStyleSheet(
        Theme::card(QStringLiteral("QFrame#moneyBox"), Theme::fieldFill, Theme::slate200, Theme::Radius::field));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 6, 14, 6);
    auto* prefix = new QLabel(QStringLiteral("R$"), box);
    prefix->setStyleSheet(
        QStringLiteral("color: %1; font-size: 20px; font-weight: bold;").arg(Theme::css(Theme::slate600)));
    row->addWidget(prefix);
    edit->setParent(box);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setPlaceholderText(QStringLiteral("0,00"));
    // A hint to input methods such as on-screen keyboards; it does not validate the text.
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    // The edit drops its own border and background so that the box's show through. Its 44 px
    // minimum plus the row's 6 px above and below makes the box at least 56 px high.
    edit->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; font-size: 28px;"
                                       " font-weight: bold; color: %1; min-height: 44px; }")
                            .arg(Theme::css(Theme::slate900)));
    MoneyInputFormatter::attach(edit);
    // The stretch gives the edit all the width left by the prefix, so the right-aligned amount
    // sits at the box's far edge.
    row->addWidget(edit, 1);
    return box;
}

QPushButton* CashierDialogLook::outlinedButton(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    // The thicker border is what marks keyboard focus on this button.
    button->setStyleSheet(Theme::outlinedButton(QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::field,
                              QStringLiteral("0 20px"), QStringLiteral("bold"))
        + QStringLiteral("QPushButton:focus { border-width: 2px; }"));
    return button;
}

// Without an icon argument the button shows text only. Callers may append rules to the finished
// style sheet, where a later rule with the same selector wins.
QPushButton* CashierDialogLook::filledButton(
    const QString& text, const QString& objectName, QColor fill, QWidget* parent, std::optional<AppIcons::Icon> icon)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    if (icon)
        button->setIcon(AppIcons::icon(*icon, Qt::white, 18));
    // lighter() takes a percentage of the colour's HSV value: a fill with value 100 becomes 130
    // when focused and 160 when disabled.
    button->setStyleSheet(
        Theme::filledButton(QStringLiteral("QPushButton"), fill, Theme::Radius::field, QStringLiteral("0 14px"))
        + Theme::rule(QStringLiteral("QPushButton:focus"), {.background = fill.lighter(130)})
        + Theme::rule(QStringLiteral("QPushButton:disabled"), {.background = fill.lighter(160)}));
    return button;
}
