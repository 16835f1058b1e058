/*
 * Builds a card with a scrolling form of three checked fields and two buttons. Cancelling goes to
 * SupplyController; confirming validates the fields, hands their values to the same controller,
 * runs the creation callback and closes the overlay that holds the dialog. A failed check stops
 * this before anything is submitted, leaving the dialog open for correction.
 */
#include "app/views/stock/new_supply_dialog.h"

#include "app/controllers/supply_controller.h"
#include "app/widgets/labelled_field.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Whole numbers only: "2,5", "1.5" and letters are not quantities of a supply.
LabelledField::Validator wholeQuantityCheck(QString emptyMessage, QString notWholeMessage)
{
    // The validator answers with the message to show, and an empty string means the text is
    // accepted. So "" gives emptyMessage, "12" gives an empty string and "2,5" gives
    // notWholeMessage, as does a number too large for 64 bits. The messages are captured by value
    // because the validator outlives this call.
    return [emptyMessage, notWholeMessage](const QString& text) {
        if (text.isEmpty())
            return emptyMessage;
        bool ok = false;
        text.toLongLong(&ok);
        return ok ? QString() : notWholeMessage;
    };
}

} // namespace

NewSupplyDialog::NewSupplyDialog(std::function<void()> onSupplyCreated, QWidget* parent)
    : QFrame(parent)
    , m_onSupplyCreated(std::move(onSupplyCreated))
{
    setObjectName(QStringLiteral("newMaterialsDialog"));
    SupplyController::instance();
    auto* card = new DialogCard(QStringLiteral("NOVO INSUMO"), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);

    auto* form = new QWidget;
    auto* fields = new QVBoxLayout(form);
    fields->setContentsMargins(0, 8, 0, 8);
    fields->setSpacing(16);
    auto field = [](const QString& label, LabelledField::Validator check) {
        return new LabelledField(
            label, nullptr, Theme::inputBorder, Theme::inputFocusedBorder, Theme::surface, {}, std::move(check));
    };
    m_name = field(QStringLiteral("Nome"),
        [](const QString& text) { return text.isEmpty() ? QStringLiteral("O nome é obrigatório.") : QString(); });
    m_available = field(QStringLiteral("Quantidade disponível no Estoque"),
        wholeQuantityCheck(QStringLiteral("A quantidade disponível é obrigatória."),
            QStringLiteral("A quantidade disponível deve ser um número inteiro.")));
    m_minimum = field(QStringLiteral("Quantidade mínima (Para Alerta)"),
        wholeQuantityCheck(QStringLiteral("A quantidade mínima é obrigatória."),
            QStringLiteral("A quantidade mínima deve ser um número inteiro.")));
    m_name->lineEdit()->setObjectName(QStringLiteral("materialNameLineEdit"));
    m_available->lineEdit()->setObjectName(QStringLiteral("materialAvailableLineEdit"));
    m_minimum->lineEdit()->setObjectName(QStringLiteral("materialMinimumLineEdit"));
    // This is only a hint to on-screen keyboards; letters can still be typed or pasted, so the
    // checks on confirming remain necessary.
    for (LabelledField* field : {m_available, m_minimum})
        field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    for (LabelledField* field : {m_name, m_available, m_minimum})
        fields->addWidget(field);
    auto* scroll = new QScrollArea(card);
    scroll->setObjectName(QStringLiteral("newMaterialsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the form, which was created without a parent.
    scroll->setWidget(form);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumSize(card->bodyWidthLimit(), 300);
    card->body()->addWidget(scroll);

    QPushButton* cancel = card->addButton(
        QStringLiteral("CANCELAR"), QStringLiteral("newMaterialsCancelButton"), DialogCard::ButtonRole::Cancel);
    QPushButton* confirm = card->addButton(
        QStringLiteral("CONFIRMAR"), QStringLiteral("newMaterialsConfirmButton"), DialogCard::ButtonRole::Cancel);
    for (QPushButton* button : {cancel, confirm})
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; padding: 0 16px; }").arg(Theme::css(Theme::grey800)));
    connect(cancel, &QPushButton::clicked, this, [] { SupplyController::instance().close(); });
    connect(confirm, &QPushButton::clicked, this, &NewSupplyDialog::confirm);
    // Giving focus to the dialog puts the cursor in the name field.
    setFocusProxy(m_name->lineEdit());
}

void NewSupplyDialog::confirm()
{
    if (m_submitted)
        return;
    bool valid = true;
    // validate() stands on the left of && so that it runs for every field, even after one has
    // failed. With the operands swapped, the first failure would short-circuit the rest and their
    // messages would not appear.
    for (LabelledField* field : {m_name, m_available, m_minimum})
        valid = field->validate() && valid;
    if (!valid)
        return;
    // Set before submitting, so a second press that arrives during the calls below stops at the
    // first test.
    m_submitted = true;
    // toLongLong returns 0 for text it cannot read, so this relies on the quantity checks having
    // passed.
    SupplyController::instance().submit(
        m_name->text(), m_available->text().toLongLong(), m_minimum->text().toLongLong());
    // Runs as soon as submit returns, with no result looked at here.
    if (m_onSupplyCreated)
        m_onSupplyCreated();
    // Closing comes last because it can end this dialog's life, and the callback above is one of
    // its members.
    OverlayLayer::closeContaining(this);
}
