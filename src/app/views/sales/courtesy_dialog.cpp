/*
 * Collects a reason and applies a courtesy to one sale row, paid by the business or from the
 * customer's balance. Typing and changes of the sale state both lead to refresh, which only
 * updates how the options look and what the balance line says. The options can be tapped in either
 * look, so chooseBusiness and chooseClient test the conditions again and either raise an alert or
 * go on to apply. The state is held weakly and checked before use, as it may be destroyed while
 * the dialog is open.
 */
#include "app/views/sales/courtesy_dialog.h"

#include "app/controllers/sales_counter_state.h"
#include "app/views/sales/courtesy_option.h"
#include "app/widgets/app_icons.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CourtesyDialog::CourtesyDialog(SalesCounterState& state, int row, QWidget* parent)
    : BrandCard(AppIcons::icon(AppIcons::Icon::Coin, Qt::white, 26), QStringLiteral("Aplicar Cortesia"), parent)
    , m_state(&state)
    , m_row(row)
    , m_reasonEdit(new QPlainTextEdit(this))
    , m_business(new CourtesyOption(
          DialogIcons::Icon::Storefront, QStringLiteral("Por conta do estabelecimento"), [this] { chooseBusiness(); },
          this))
    , m_client(new CourtesyOption(
          DialogIcons::Icon::GiftCard, QStringLiteral("Cortesia do cliente"), [this] { chooseClient(); }, this))
    , m_footerClose(new QPushButton(QStringLiteral("Fechar"), this))
{
    setObjectName(QStringLiteral("courtesyDialog"));
    m_business->setObjectName(QStringLiteral("businessCourtesyOption"));
    m_business->setSubtitle(QStringLiteral("Item zerado sem descontar saldo do cliente"));
    m_client->setObjectName(QStringLiteral("clientCourtesyOption"));

    auto* content = new QVBoxLayout;
    content->setContentsMargins(24, 20, 24, 8);
    content->setSpacing(8);
    content->addWidget(TextStyle::label(QStringLiteral("Motivo da cortesia"), TextStyle::fieldCaption, this));
    m_reasonEdit->setObjectName(QStringLiteral("courtesyReasonEdit"));
    m_reasonEdit->setPlaceholderText(QStringLiteral("Ex: Aniversário, fidelidade..."));
    // Without this, Tab would type a tab character into the reason instead of moving on to the
    // options.
    m_reasonEdit->setTabChangesFocus(true);
    // Room for two lines of the current font plus 22 pixels: a line spacing of 17 gives 56.
    m_reasonEdit->setFixedHeight(2 * QFontMetrics(m_reasonEdit->font()).lineSpacing() + 22);
    content->addWidget(m_reasonEdit);
    content->addSpacing(8);
    content->addWidget(m_business);
    content->addSpacing(2);
    content->addWidget(m_client);
    body()->addLayout(content);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(24, 12, 24, 20);
    footer->addStretch(1);
    m_footerClose->setObjectName(QStringLiteral("courtesyCloseButton"));
    m_footerClose->setCursor(Qt::PointingHandCursor);
    m_footerClose->setStyleSheet(Theme::quietButton(
        QStringLiteral("QPushButton"), Theme::fieldBorder, Theme::Radius::medium, QStringLiteral("9px 20px")));
    connect(m_footerClose, &QPushButton::clicked, this, [this] { closeCard(); });
    footer->addWidget(m_footerClose);
    body()->addLayout(footer);

    // m_reason mirrors the editor and is what the checks and apply read. It must be updated before
    // refresh, which would otherwise judge the previous text.
    connect(m_reasonEdit, &QPlainTextEdit::textChanged, this, [this] {
        m_reason = m_reasonEdit->toPlainText();
        refresh();
    });
    // The customer's details may still be on their way when the dialog opens.
    connect(&state, &SalesCounterState::changed, this, &CourtesyDialog::refresh);
    setFocusProxy(m_reasonEdit);
    setSizeLimits(maxWidth);
    // Gives the customer option its first balance line. The reason is still empty, so both options
    // start grey.
    refresh();
}

OverlayLayer* CourtesyDialog::show(SalesCounterState& state, int row)
{
    return Navigator::instance().showDialog(new CourtesyDialog(state, row));
}

// Tabs and line breaks count as blank too. Only the test trims: applyCourtesy receives the reason
// as typed.
bool CourtesyDialog::blankReason(const QString& reason) { return reason.trimmed().isEmpty(); }

void CourtesyDialog::showEvent(QShowEvent* event)
{
    BrandCard::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Waits for the event loop, so the focus is set after the current show handling is done. With
    // the editor as context, the call is dropped if the editor is destroyed first. m_shown limits
    // this to the first showing, so a later one doesn't pull the focus back.
    QTimer::singleShot(0, m_reasonEdit, [edit = m_reasonEdit] { edit->setFocus(Qt::OtherFocusReason); });
}

void CourtesyDialog::refresh()
{
    // False when the state is gone, so designCount below is read only through a live pointer.
    const bool allowed = m_state && m_state->clientCourtesyAllowed();
    const bool reasoned = !blankReason(m_reason);
    m_business->setLooksEnabled(reasoned);
    m_client->setLooksEnabled(reasoned && allowed);
    m_client->setSubtitle(allowed ? QStringLiteral("Saldo: %1 pontos").arg(m_state->designCount())
                                  : QStringLiteral("Saldo insuficiente (mín. 10 pontos)"));
}

// The customer's balance plays no part here; a reason is enough.
void CourtesyDialog::chooseBusiness()
{
    if (blankReason(m_reason)) {
        showAlert(QStringLiteral("Insira um motivo antes de aplicar a cortesia."));
        return;
    }
    apply(false);
}

// The reason is tested before the balance, so with both lacking the user is told about the reason
// first. The balance is asked for again at the tap instead of being taken from the option's look.
void CourtesyDialog::chooseClient()
{
    if (blankReason(m_reason)) {
        showAlert(QStringLiteral("Insira um motivo antes de aplicar a cortesia."));
        return;
    }
    if (!m_state || !m_state->clientCourtesyAllowed()) {
        showAlert(QStringLiteral("O cliente não tem saldo suficiente."));
        return;
    }
    apply(true);
}

// The dialog closes even when the state is gone and nothing could be applied.
void CourtesyDialog::apply(bool useClientBalance)
{
    if (m_state)
        m_state->applyCourtesy(m_row, useClientBalance, m_reason);
    closeCard();
}

// Builds its own heading, because the icon has to sit beside the title; the card's title label is
// therefore left empty and hidden. The stretches on both sides centre the pair.
void CourtesyDialog::showAlert(const QString& message)
{
    auto* card = new DialogCard(QString());
    card->setObjectName(QStringLiteral("courtesyAlert"));
    card->titleLabel()->hide();
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addStretch(1);
    auto* icon = new QLabel(card);
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Warning, Theme::orange600, 26));
    heading->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Atenção"), card);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    title->setFont(titleFont);
    heading->addWidget(title);
    heading->addStretch(1);
    card->body()->addLayout(heading);
    card->body()->addSpacing(12);
    auto* text = new QLabel(message, card);
    text->setObjectName(QStringLiteral("courtesyAlertText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    card->body()->addWidget(text);
    QPushButton* ok = card->addButton(QStringLiteral("OK"), QStringLiteral("courtesyAlertButton"));
    // Closes the alert's own layer only, so the courtesy dialog below stays open with the reason
    // typed so far.
    connect(ok, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card); });
    Navigator::instance().showDialog(card);
}
