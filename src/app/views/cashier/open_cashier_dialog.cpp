/*
 * Asks for an opening amount and passes it to CashierController to open a register. The button and
 * the Enter key both run submit, which shows a message under the field for an empty or
 * non-positive amount and otherwise posts it and closes the dialog. Cancelling goes another way:
 * it replaces the route through Navigator instead of calling closeDialog.
 */
#include "app/views/cashier/open_cashier_dialog.h"

#include "app/controllers/cashier_controller.h"
#include "app/helpers/route_names.h"
#include "platform/cents.h"
#include "platform/format.h"
#include "platform/ui/navigator.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
void leaveForSalesList() { Navigator::instance().replaceAllNamed(Routes::home, 1); }
} // namespace

OpenCashierDialog::OpenCashierDialog(QWidget* parent)
    : CashierDialogFrame(AppIcons::Icon::LockOpen, QStringLiteral("Abrir Caixa"), 420, parent)
    , m_amount(new QLineEdit)
    , m_error(new QLabel(this))
{
    setObjectName(QStringLiteral("openCashModal"));
    CashierController::instance();

    body()->addWidget(TextStyle::label(QStringLiteral("Valor de abertura"), CashierDialogLook::captionStyle, this));
    m_amount->setObjectName(QStringLiteral("openingAmountLineEdit"));
    body()->addWidget(CashierDialogLook::moneyBox(m_amount, this));
    m_error->setObjectName(QStringLiteral("openingAmountErrorLabel"));
    m_error->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::formError.name()));
    m_error->hide();
    body()->addWidget(m_error);
    setFocusProxy(m_amount);

    QPushButton* cancel
        = CashierDialogLook::outlinedButton(QStringLiteral("Cancelar"), QStringLiteral("openCashCancelButton"), this);
    QPushButton* open = CashierDialogLook::filledButton(QStringLiteral("Abrir Caixa"),
        QStringLiteral("openCashSubmitButton"), Theme::primary, this, AppIcons::Icon::LockOpen);
    footer()->addWidget(cancel);
    footer()->addStretch(1);
    footer()->addWidget(open);

    // The free function needs no dialog, but with this as the context Qt drops the connection when
    // the dialog is destroyed.
    connect(cancel, &QPushButton::clicked, this, leaveForSalesList);
    connect(closeButton(), &QToolButton::clicked, this, leaveForSalesList);
    connect(open, &QPushButton::clicked, this, &OpenCashierDialog::submit);
    connect(m_amount, &QLineEdit::returnPressed, this, &OpenCashierDialog::submit);
}

OverlayLayer* OpenCashierDialog::show() { return Navigator::instance().showDialog(new OpenCashierDialog); }

void OpenCashierDialog::submit()
{
    if (m_submitted)
        return;
    const QString text = m_amount->text();
    // Compared as Cents below, where zero is refused too: a typed 0,00 gets the message, 0,01 goes
    // through.
    const double amount = Format::readTypedMoney(text);
    // Checked on submit only, never while typing.
    if (text.isEmpty() || Cents::fromReais(amount) <= Cents()) {
        m_error->setText(QStringLiteral("Informe o valor de abertura"));
        m_error->show();
        return;
    }
    m_error->hide();
    // Set before the request and left set, so Enter followed by a click asks for one register.
    m_submitted = true;
    // The answer is not awaited here; the dialog closes at once and shows nothing about the
    // outcome.
    CashierController::instance().create(amount);
    closeDialog();
}
