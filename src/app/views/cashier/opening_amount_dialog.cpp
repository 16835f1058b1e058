/*
 * Lets the operator replace the opening amount of a given register. The field starts with the
 * current amount; the first edit empties it through firstEdit, and after that MoneyInputFormatter
 * shapes what is typed. confirm, run by the button or Enter, refuses an empty field, otherwise
 * passes the parsed amount with the register id to CashierController and closes the overlay.
 */
#include "app/views/cashier/opening_amount_dialog.h"

#include "app/controllers/cashier_controller.h"
#include "app/widgets/money_input_formatter.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

OpeningAmountDialog::OpeningAmountDialog(double startAmount, qint64 cashierId, QWidget* parent)
    : DialogCard(QStringLiteral("Alterar Valor de Abertura"), parent)
    , m_cashierId(cashierId)
    , m_amount(new QLineEdit(this))
    , m_error(new QLabel(this))
{
    setObjectName(QStringLiteral("editModal"));
    setFixedWidth(500);
    CashierController::instance();

    auto* row = new QHBoxLayout;
    auto* prefix = new QLabel(QStringLiteral("R$"), this);
    prefix->setStyleSheet(
        QStringLiteral("font-size: 22px; font-weight: bold; color: %1;").arg(Theme::css(Theme::slate600)));
    row->addWidget(prefix);
    m_amount->setObjectName(QStringLiteral("startAmountLineEdit"));
    m_amount->setAlignment(Qt::AlignCenter);
    // A hint for on-screen keyboards; it does not keep other characters out of the field.
    m_amount->setInputMethodHints(Qt::ImhDigitsOnly);
    m_amount->setStyleSheet(QStringLiteral("QLineEdit { font-size: 26px; min-height: 44px; border: none;"
                                           " border-bottom: 2px solid %1; }")
                                .arg(Theme::primary.name()));
    // A text of 150.5 becomes 150,5. setText does not emit textEdited, so filling the field does
    // not count as the first edit.
    m_amount->setText(json::realText(startAmount).replace(QLatin1Char('.'), QLatin1Char(',')));
    row->addWidget(m_amount, 1);
    body()->addLayout(row);
    m_error->setObjectName(QStringLiteral("startAmountErrorLabel"));
    m_error->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::formError.name()));
    m_error->hide();
    body()->addWidget(m_error);

    // Before the formatter: the first edit empties the field, and the formatter then sees the empty text.
    connect(m_amount, &QLineEdit::textEdited, this, &OpeningAmountDialog::firstEdit);
    // Qt runs the slots of a signal in the order of their connection, so this has to stay below
    // the connection of firstEdit.
    MoneyInputFormatter::attach(m_amount);

    QPushButton* close
        = addButton(QStringLiteral("FECHAR"), QStringLiteral("editModalCloseButton"), ButtonRole::Cancel);
    close->setStyleSheet(Theme::filledButton(
        QStringLiteral("QPushButton"), Theme::grey500, Theme::Radius::pill, QStringLiteral("8px 24px")));
    QPushButton* confirmButton = addButton(QStringLiteral("CONFIRMAR"), QStringLiteral("editModalConfirmButton"));
    setFocusProxy(m_amount);

    connect(close, &QPushButton::clicked, this, [this] { OverlayLayer::closeContaining(this); });
    connect(confirmButton, &QPushButton::clicked, this, &OpeningAmountDialog::confirm);
    connect(m_amount, &QLineEdit::returnPressed, this, &OpeningAmountDialog::confirm);
}

OverlayLayer* OpeningAmountDialog::show(double startAmount, qint64 cashierId)
{
    return Navigator::instance().showDialog(new OpeningAmountDialog(startAmount, cashierId));
}

// clear() emits textChanged but not textEdited, so this does not call itself. It empties the whole
// field, the key just typed included: 150,5 followed by a 7 leaves nothing.
void OpeningAmountDialog::firstEdit()
{
    if (m_changed)
        return;
    m_changed = true;
    m_amount->clear();
}

// An untouched field is not empty, so confirming at once posts the starting amount again.
void OpeningAmountDialog::confirm()
{
    if (m_submitted)
        return;
    if (m_amount->text().isEmpty()) {
        m_error->setText(QStringLiteral("Por favor, insira um valor"));
        m_error->show();
        return;
    }
    m_error->hide();
    m_submitted = true;
    CashierController::instance().newStartAmount(m_cashierId, Format::readTypedMoney(m_amount->text()));
    OverlayLayer::closeContaining(this);
}
