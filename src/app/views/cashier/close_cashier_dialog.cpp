/*
 * Closes the open register with a deposit and an optional note. The constructor builds the form
 * and starts load(), which asks the back-end for the open-register check; the confirm button stays
 * disabled until openCashierId() can name a register from it. confirm() hands the entries to the
 * controller and shuts the dialog at once, without awaiting the outcome. A change of m_loading or
 * m_check has to be followed by refreshConfirm(), which sets the button from them.
 */
#include "app/views/cashier/close_cashier_dialog.h"

#include "app/controllers/cashier_controller.h"
#include "platform/async.h"
#include "platform/format.h"
#include "platform/lifetime_guard.h"
#include "platform/log.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/navigator.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/api_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

CloseCashierDialog::CloseCashierDialog(QWidget* parent)
    : CashierDialogFrame(AppIcons::Icon::Lock, QStringLiteral("Fechar Caixa"), 420, parent)
    , m_deposit(new QLineEdit)
    , m_note(new QPlainTextEdit(this))
    , m_confirm(nullptr)
    , m_spinner(nullptr)
{
    setObjectName(QStringLiteral("fecharCaixaModal"));
    CashierController::instance();

    auto* warning = new QFrame(this);
    warning->setObjectName(QStringLiteral("closeWarningBox"));
    warning->setAttribute(Qt::WA_StyledBackground);
    warning->setStyleSheet(
        Theme::card(QStringLiteral("QFrame#closeWarningBox"), Theme::amber50, Theme::amber500, Theme::Radius::field));
    auto* warningRow = new QHBoxLayout(warning);
    warningRow->setContentsMargins(12, 10, 12, 10);
    auto* warningIcon = new QLabel(warning);
    warningIcon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Warning, Theme::warningIcon, 22));
    warningRow->addWidget(warningIcon, 0, Qt::AlignTop);
    auto* warningText = new QLabel(
        QStringLiteral("Esta ação irá encerrar o caixa atual. Confira os valores antes de confirmar."), warning);
    warningText->setWordWrap(true);
    warningText->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::warningText)));
    warningRow->addWidget(warningText, 1);
    body()->addWidget(warning);
    body()->addSpacing(8);

    body()->addWidget(TextStyle::label(QStringLiteral("Valor do depósito"), CashierDialogLook::captionStyle, this));
    m_deposit->setObjectName(QStringLiteral("depositLineEdit"));
    body()->addWidget(CashierDialogLook::moneyBox(m_deposit, this));
    body()->addSpacing(8);
    body()->addWidget(TextStyle::label(QStringLiteral("Observação (opcional)"), CashierDialogLook::captionStyle, this));
    m_note->setObjectName(QStringLiteral("closeNoteTextEdit"));
    m_note->setPlaceholderText(QStringLiteral("Ex: Fechamento do turno da manhã..."));
    // Tab moves on to the next field; by default a plain text edit would insert a tab character.
    m_note->setTabChangesFocus(true);
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * 3 + 20);
    m_note->setStyleSheet(Theme::rule(QStringLiteral("QPlainTextEdit"),
        {.background = Theme::fieldFill,
            .border = Theme::slate200,
            .radius = Theme::Radius::field,
            .padding = QStringLiteral("4px")}));
    body()->addWidget(m_note);
    setFocusProxy(m_deposit);

    QPushButton* cancel
        = CashierDialogLook::outlinedButton(QStringLiteral("Cancelar"), QStringLiteral("closeCashCancelButton"), this);
    m_confirm
        = CashierDialogLook::filledButton(QString(), QStringLiteral("closeCashConfirmButton"), Theme::primary, this);
    auto* confirmRow = new QHBoxLayout(m_confirm);
    // The spinner sits left of the centred text.
    confirmRow->setContentsMargins(16, 0, 16, 0);
    m_spinner = new BusySpinner(Qt::white, 16, m_confirm);
    confirmRow->addWidget(m_spinner);
    confirmRow->addStretch(1);
    footer()->addWidget(cancel);
    footer()->addStretch(1);
    footer()->addWidget(m_confirm);

    connect(cancel, &QPushButton::clicked, this, &CashierDialogFrame::closeDialog);
    connect(closeButton(), &QToolButton::clicked, this, &CashierDialogFrame::closeDialog);
    connect(m_confirm, &QPushButton::clicked, this, &CloseCashierDialog::confirm);
    // The button was made without a text, so this gives it one before load() starts. Both calls
    // come last because refreshConfirm() uses m_spinner and m_confirm, which are null until built
    // above.
    refreshConfirm();
    spawn(load());
}

OverlayLayer* CloseCashierDialog::show() { return Navigator::instance().showDialog(new CloseCashierDialog); }

// Only the first entry of the check is read. Loading, an empty check, a missing id and -1 all give
// no value, which keeps the button disabled and makes confirm() return; an id of 7 gives 7.
std::optional<qint64> CloseCashierDialog::openCashierId() const
{
    if (m_loading || m_check.empty())
        return std::nullopt;
    const std::optional<qint64> id = m_check.front().cashier;
    // -1 is the check's "no register open": closing it would post to /cashiers/-1/close.
    if (!id || *id == -1)
        return std::nullopt;
    return id;
}

QCoro::Task<void> CloseCashierDialog::load()
{
    LifetimeGuard self {this};
    // The answer goes into a local first, since the dialog may be destroyed during the wait;
    // m_check is written only after self.gone() has been ruled out.
    std::vector<CashierCheck> check;
    try {
        check = co_await ApiService::checkCashier();
    } catch (...) {
        Log::caught("Conferência do caixa antes do fechamento");
        check.clear(); // the button stays disabled until the dialog is opened again
    }
    if (self.gone())
        co_return;
    m_check = std::move(check);
    // Has to be cleared before refreshConfirm(), as openCashierId() gives no value while it is
    // set.
    m_loading = false;
    refreshConfirm();
}

// Three looks: loading shows the spinner and "Carregando..." without an icon; an open register
// gives an enabled "Fechar Caixa"; no open register or a failed check gives the same text,
// disabled.
void CloseCashierDialog::refreshConfirm()
{
    m_spinner->setVisible(m_loading);
    m_confirm->setText(m_loading ? QStringLiteral("Carregando...") : QStringLiteral("Fechar Caixa"));
    m_confirm->setIcon(m_loading ? QIcon() : AppIcons::icon(AppIcons::Icon::Lock, Qt::white, 18));
    m_confirm->setMinimumWidth(170);
    m_confirm->setEnabled(openCashierId().has_value() && !m_submitted);
}

void CloseCashierDialog::confirm()
{
    const std::optional<qint64> id = openCashierId();
    if (!id || m_submitted)
        return;
    // Set before the call so that a second click returns above and a later refreshConfirm() keeps
    // the button disabled.
    m_submitted = true;
    m_confirm->setEnabled(false);
    // A note of blanks alone is trimmed and goes out as an empty string.
    CashierController::instance().closeCashier(
        *id, m_note->toPlainText().trimmed(), Format::readTypedMoney(m_deposit->text()));
    closeDialog();
}
