/*
 * Lets the user type an amount and an optional note and posts them as one cash movement, with "C"
 * switching colours and arrows to the credit look and anything else to the debit look. Edits to
 * the amount run updateConfirm(), which enables the confirm button. The button and the Return key
 * both lead to confirm(), which checks again, asks the controller for the entry and closes the
 * dialog.
 */
#include "app/views/cashier/cash_movement_dialog.h"

#include "app/controllers/cash_entries_controller.h"
#include "app/views/cashier/cashier_entry_fields.h"
#include "platform/cents.h"
#include "platform/format.h"
#include "platform/ui/navigator.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The base class is initialised first, so both comparisons read operation before it is moved into
// m_operation. isCredit() and accentColor() read m_operation, so they give the right answer only
// from the constructor body onwards.
CashMovementDialog::CashMovementDialog(
    qint64 cashierId, QString operation, QString label, qint64 categoryId, QWidget* parent)
    : CashierDialogFrame(operation == QLatin1String("C") ? AppIcons::Icon::ArrowUp : AppIcons::Icon::ArrowDown,
        QStringLiteral("Realizar ") + label, 400, parent,
        operation == QLatin1String("C")
            ? CashierDialogLook::HeadLook {CashierEntryFields::creditDark, CashierEntryFields::credit}
            : CashierDialogLook::HeadLook {CashierEntryFields::debitDark, CashierEntryFields::debit})
    , m_cashierId(cashierId)
    , m_operation(std::move(operation))
    , m_categoryId(categoryId)
    , m_amount(new QLineEdit)
    , m_note(nullptr)
{
    setObjectName(QStringLiteral("sangriaModal"));
    CashEntriesController::instance();

    body()->addWidget(TextStyle::label(QStringLiteral("Valor"), CashierDialogLook::captionStyle, this));
    m_amount->setObjectName(QStringLiteral("sangriaAmountLineEdit"));
    body()->addWidget(CashierDialogLook::moneyBox(m_amount, this));
    body()->addSpacing(6);
    body()->addWidget(TextStyle::label(QStringLiteral("Observação (opcional)"), CashierDialogLook::captionStyle, this));
    m_note = CashierEntryFields::noteField(
        QStringLiteral("Ex: Retirada para troco..."), QStringLiteral("sangriaNoteTextEdit"), accentColor(), this);
    body()->addWidget(m_note);
    m_error = CashierEntryFields::errorLabel(QStringLiteral("sangriaErrorLabel"), this);
    body()->addWidget(m_error);
    setFocusProxy(m_amount);

    QPushButton* cancel
        = CashierDialogLook::outlinedButton(QStringLiteral("Cancelar"), QStringLiteral("sangriaCancelButton"), this);
    m_confirm
        = CashierDialogLook::filledButton(QStringLiteral("Realizar ") + label, QStringLiteral("sangriaConfirmButton"),
            accentColor(), this, isCredit() ? AppIcons::Icon::ArrowUp : AppIcons::Icon::ArrowDown);
    // Appended after the button's own rules, so this grey replaces the lightened accent colour
    // that filledButton() gives a disabled button.
    m_confirm->setStyleSheet(m_confirm->styleSheet()
        + QStringLiteral("QPushButton:disabled { background: %1; }").arg(Theme::css(Theme::border)));
    footer()->addWidget(cancel);
    footer()->addStretch(1);
    footer()->addWidget(m_confirm);

    connect(cancel, &QPushButton::clicked, this, &CashierDialogFrame::closeDialog);
    // The frame's head is set up with closeDismisses off, so the close button needs this
    // connection.
    connect(closeButton(), &QToolButton::clicked, this, &CashierDialogFrame::closeDialog);
    connect(m_confirm, &QPushButton::clicked, this, &CashMovementDialog::confirm);
    // Return reaches confirm() even while the button is disabled, which is why confirm() tests the
    // amount itself.
    connect(m_amount, &QLineEdit::returnPressed, this, &CashMovementDialog::confirm);
    connect(m_amount, &QLineEdit::textChanged, this, &CashMovementDialog::updateConfirm);
    // textChanged has not fired yet, so the button's first state is set here.
    updateConfirm();
}

OverlayLayer* CashMovementDialog::show(qint64 cashierId, QString operation, QString label, qint64 categoryId)
{
    return Navigator::instance().showDialog(
        new CashMovementDialog(cashierId, std::move(operation), std::move(label), categoryId));
}

QColor CashMovementDialog::accentColor() const
{
    return isCredit() ? CashierEntryFields::credit : CashierEntryFields::debit;
}

void CashMovementDialog::updateConfirm()
{
    m_confirm->setEnabled(!m_submitted && Cents::fromTyped(m_amount->text()) > Cents());
}

// Returns silently after a first post or when the amount is not above zero in cents. A bad cashier
// id shows an error and leaves m_submitted false, so the dialog stays open and can be confirmed
// again.
void CashMovementDialog::confirm()
{
    if (m_submitted)
        return;
    const double amount = Format::readTypedMoney(m_amount->text());
    if (Cents::fromReais(amount) <= Cents())
        return;
    if (!CashierEntryFields::isCashierId(m_cashierId)) {
        CashierEntryFields::showError(m_error, CashierEntryFields::noCashierText());
        return;
    }
    // Set before create() and the close, so a further click or Return stops at the first test.
    m_submitted = true;
    m_confirm->setEnabled(false);
    CashEntriesController::instance().create(
        m_categoryId, m_note->toPlainText().trimmed(), m_cashierId, m_operation, amount);
    closeWithResult(true);
}
