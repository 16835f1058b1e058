/*
 * Builds the widgets that a sale's fiscal steps put on screen and hands them back unshown; nothing
 * here opens an overlay layer. The white cards start from one shared shell, are filled from top to
 * bottom, and get buttons that run callbacks supplied by the caller. The e-mail card keeps no
 * address or sending state of its own: it reads both through the link's functions, passes edits
 * back through them, and returns a sync function its owner has to call after a change. Its buttons
 * look up the layer around the card when clicked, so the card must sit in one by then.
 */
#include "app/services/fiscal_dialogs.h"

#include "app/widgets/app_icons.h"
#include "app/widgets/flat_button.h"
#include "platform/ui/busy_spinner.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// A white card laid out in its body, spaced by the style unless the caller says otherwise.
DialogCard* fiscalWhiteCard(const QString& name, const QMargins& margins, int radius = Theme::Radius::card)
{
    auto* card = new DialogCard(DialogCardSetup::bare(name, radius, margins));
    // Qt takes -1 as no explicit spacing and asks the style for the gap, whereas zero would press
    // the rows together.
    card->body()->setSpacing(-1);
    return card;
}

FlatButton* fiscalButton(const FiscalDialogs::Action& action, QWidget* parent)
{
    auto* button = new FlatButton(action.text, action.run, action.background, parent);
    button->setObjectName(action.objectName);
    button->setMinimumHeight(40);
    // The width follows the label: its text plus 32 px, but at least 120. A text 70 px wide gives
    // 102 and so a 120 px button; one 150 px wide gives 182.
    button->setMinimumWidth(qMax(120, button->fontMetrics().horizontalAdvance(action.text) + 32));
    return button;
}

// A button with a 16 px icon before its label, styled by the caller.
QPushButton* fiscalIconButton(
    const FiscalDialogs::Action& action, AppIcons::Icon icon, QWidget* parent, const QColor& iconColor = Qt::white)
{
    auto* button = new QPushButton(action.text, parent);
    button->setObjectName(action.objectName);
    button->setIcon(AppIcons::icon(icon, iconColor, 16));
    button->setIconSize(QSize(16, 16));
    button->setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a click does not move the keyboard focus to it.
    button->setFocusPolicy(Qt::TabFocus);
    button->setMinimumHeight(40);
    // The lambda keeps its own copy of run, so the button does not depend on the caller's Action
    // after the card is built. Calling an empty std::function throws, hence the test: an action
    // without a callback gives a button that does nothing.
    QObject::connect(button, &QPushButton::clicked, button, [run = action.run] {
        if (run)
            run();
    });
    return button;
}

} // namespace

namespace FiscalDialogs {

const QStringList& emailDomains()
{
    // Built on the first call and kept from then on, so the returned reference stays good between
    // calls. The order also numbers the chips in emailDialog: the first domain becomes emailChip0,
    // the last emailChip4.
    static const QStringList domains {QStringLiteral("@gmail.com"), QStringLiteral("@hotmail.com"),
        QStringLiteral("@outlook.com"), QStringLiteral("@yahoo.com.br"), QStringLiteral("@icloud.com")};
    return domains;
}

// The card's width may vary between 280 and 650 px. The label's objectName comes from the card's,
// so a card named "x" holds an "xLabel"; callers need distinct names if both are to be found by
// name.
QWidget* doneCard(const QString& name, const QString& text, const std::vector<Action>& actions)
{
    auto* card = fiscalWhiteCard(name, QMargins(28, 28, 28, 28));
    card->setMinimumWidth(280);
    card->setMaximumWidth(650);
    QVBoxLayout* layout = card->body();
    layout->setSpacing(16);
    layout->addWidget(AppIcons::label(AppIcons::Icon::CheckCircle, Theme::green500, 64, card), 0, Qt::AlignHCenter);
    auto* label = TextStyle::label(text, {.pixelSize = 20, .weight = QFont::Normal, .wrap = true}, card);
    label->setObjectName(name + QStringLiteral("Label"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // This stretch and the one after the loop share the spare width equally, which centres the
    // buttons however many there are.
    row->addStretch();
    for (const Action& action : actions)
        row->addWidget(fiscalButton(action, card));
    row->addStretch();
    layout->addLayout(row);
    return card;
}

QWidget* processingNfse()
{
    // Created without a parent, so it belongs to the caller until a layer or layout adopts it. It
    // has no white shell, and its text and spinner are white, so it needs a dark ground behind it.
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("processingNfse"));
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(16);
    layout->addWidget(new BusySpinner(Qt::white, 40, box), 0, Qt::AlignHCenter);
    auto* label = TextStyle::label(QStringLiteral("Emitindo NFS-e...\nIsso pode levar alguns segundos"),
        {.pixelSize = 16, .weight = QFont::Normal, .wrap = true}, box);
    label->setObjectName(QStringLiteral("processingNfseLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(Theme::rule({}, {.text = Qt::white}));
    layout->addWidget(label);
    return box;
}

QWidget* emailResultCard(bool ok, const QString& text)
{
    auto* card = fiscalWhiteCard(QStringLiteral("emailResultCard"), QMargins(20, 16, 20, 16));
    // The size is fixed, so a long text wraps but cannot make the card taller. A failure gets 180
    // px of height, a success 150.
    card->setFixedSize(420, ok ? 150 : 180);
    QVBoxLayout* layout = card->body();
    layout->addWidget(AppIcons::label(ok ? AppIcons::Icon::CheckCircle : AppIcons::Icon::Error,
                          ok ? Theme::green500 : Theme::error, 64, card),
        0, Qt::AlignHCenter);
    auto* label = TextStyle::label(text, {.pixelSize = 20, .weight = QFont::Normal, .wrap = true}, card);
    label->setObjectName(QStringLiteral("emailResultLabel"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return card;
}

// The link's functions are copied into the connections and into sync, so the caller's own link may
// go away once this returns. Whatever those functions capture must live as long as the card can
// still be clicked or synced.
EmailCard emailDialog(EmailCardLink link, qint64 saleId, const Sale& sale)
{
    auto* card = fiscalWhiteCard(QStringLiteral("emailDialog"), QMargins(20, 20, 20, 20));
    card->setFixedSize(600, 330);
    QVBoxLayout* layout = card->body();
    layout->setSpacing(12);
    layout->addWidget(TextStyle::label(
        QStringLiteral("Enviar cupom Fiscal"), {.pixelSize = 23, .weight = QFont::Bold, .wrap = true}, card));
    layout->addWidget(TextStyle::label(QStringLiteral("Insira o email do destinatário:"),
        {.pixelSize = 14, .weight = QFont::Normal, .wrap = true}, card));

    auto* field = new QLineEdit(link.text(), card);
    field->setObjectName(QStringLiteral("emailLineEdit"));
    // 560 is the card's 600 px less the 20 px margin on each side.
    field->setFixedSize(560, 40);
    layout->addWidget(field);
    // textEdited is emitted for the operator's edits and not for setText, so the text that sync
    // writes into the field does not come back through the link.
    QObject::connect(field, &QLineEdit::textEdited, card, link.setText);

    // Five chips share the field's width: a smaller type and tighter padding keep every domain whole.
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    int index = 0;
    for (const QString& domain : emailDomains()) {
        auto* chip = new QPushButton(domain, card);
        chip->setObjectName(QStringLiteral("emailChip%1").arg(index++));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFlat(true);
        chip->setStyleSheet(Theme::rule(QStringLiteral("QPushButton"),
            {.background = Qt::white,
                .border = Theme::grey400,
                .radius = Theme::Radius::small,
                .padding = QStringLiteral("4px 6px"),
                .more = QStringLiteral("font-size: 13px;")}));
        // A chip does not touch the field. It hands its domain to the owner, and the completed
        // address appears when the owner next calls sync.
        QObject::connect(
            chip, &QPushButton::clicked, card, [addDomain = link.addDomain, domain] { addDomain(domain); });
        chips->addWidget(chip);
    }
    layout->addLayout(chips);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* confirm = new QPushButton(card);
    confirm->setObjectName(QStringLiteral("emailConfirmButton"));
    confirm->setFixedSize(120, 40);
    confirm->setCursor(Qt::PointingHandCursor);
    confirm->setStyleSheet(Theme::filledButton(
        QStringLiteral("QPushButton"), Theme::fiscalConfirm, Theme::Radius::small, {}, QStringLiteral("600")));
    // Text and spinner are two pages of one stack, shown one at a time, so the button keeps its
    // 120 px while sending. The order of the addWidget calls below fixes the indexes that sync
    // uses: 0 is the text, 1 the spinner.
    auto* stack = new QStackedLayout(confirm);
    stack->setStackingMode(QStackedLayout::StackOne);
    auto* confirmText = new QLabel(QStringLiteral("Confirmar"), confirm);
    confirmText->setAlignment(Qt::AlignCenter);
    confirmText->setStyleSheet(Theme::rule({}, {.text = Qt::white, .weight = QStringLiteral("600")}));
    // The pages lie over the button; being transparent to the mouse, they leave clicks and hover
    // to it.
    confirmText->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* spinnerBox = new QWidget(confirm);
    spinnerBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* spinnerLayout = new QHBoxLayout(spinnerBox);
    auto* spinner = new BusySpinner(Qt::white, 15, spinnerBox);
    spinner->setObjectName(QStringLiteral("emailConfirmSpinner"));
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    stack->addWidget(confirmText);
    stack->addWidget(spinnerBox);
    auto* close = new QPushButton(QStringLiteral("Fechar"), card);
    close->setObjectName(QStringLiteral("emailCloseButton"));
    close->setFlat(true);
    close->setFixedSize(90, 40);
    close->setStyleSheet(Theme::rule(QStringLiteral("QPushButton"), {.text = Qt::black, .borderless = true}));
    buttons->addWidget(confirm);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Holds plain pointers to the field and the stack, so it must not be called after the card is
    // destroyed.
    auto sync = [field, stack, typed = link.text, sending = link.isSending] {
        // setText moves the cursor to the end. Skipping it when the texts agree lets the operator
        // type in the middle of an address without losing the place after each key.
        if (field->text() != typed())
            field->setText(typed());
        stack->setCurrentIndex(sending() ? 1 : 0);
    };
    // Run once before the card is handed over, so that one built while a send is under way already
    // shows the spinner.
    sync();
    // The layer is looked up on the click because the card is in none while it is being built. The
    // id and the sale are copies taken now, so later changes to the caller's sale do not reach
    // this send.
    QObject::connect(confirm, &QPushButton::clicked, card,
        [send = link.confirm, card, saleId, sale] { send(saleId, sale, OverlayLayer::containing(card)); });
    QObject::connect(close, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card); });
    return {card, sync};
}

// No button here closes the card by itself; each one only runs the callback it was given, so
// leaving the card is up to those callbacks.
QWidget* saleCompletedCard(std::optional<qint64> saleId, const std::optional<Action>& nfce,
    const std::optional<Action>& nfse, const Action& newSale)
{
    auto* card = fiscalWhiteCard(QStringLiteral("saleCompletedCard"), QMargins(24, 24, 24, 24), Theme::Radius::sheet);
    card->setMaximumWidth(480);
    card->setMinimumWidth(360);
    QVBoxLayout* layout = card->body();
    layout->setSpacing(14);
    layout->addWidget(AppIcons::label(AppIcons::Icon::CheckCircle, Theme::success, 56, card), 0, Qt::AlignHCenter);
    auto* title = TextStyle::label(
        QStringLiteral("Venda concluída!"), {.pixelSize = 20, .weight = QFont::Bold, .wrap = true}, card);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    if (saleId) {
        auto* badge = TextStyle::label(
            QStringLiteral("Venda #%1").arg(*saleId), {.pixelSize = 13, .weight = QFont::Bold, .wrap = true}, card);
        badge->setObjectName(QStringLiteral("saleCompletedBadge"));
        // Undoes the wrap asked for just above, so the badge stays on one line and keeps its pill
        // shape.
        badge->setWordWrap(false);
        badge->setAlignment(Qt::AlignCenter);
        // Round ends: half the badge's height.
        badge->setStyleSheet(Theme::chip(Theme::chipTint, Theme::primary, 11, QStringLiteral("3px 12px")));
        layout->addWidget(badge, 0, Qt::AlignHCenter);
    }
    if (nfce || nfse) {
        layout->addWidget(TextStyle::label(
            QStringLiteral("Documentos Fiscais"), {.pixelSize = 12, .weight = QFont::Bold, .wrap = true}, card));
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        // Pointers, because an array cannot hold references and copying the optionals would copy
        // their callbacks too. The order of the pairs is the order of the buttons.
        const std::pair<const std::optional<Action>*, AppIcons::Icon> documents[]
            = {{&nfce, AppIcons::Icon::Receipt}, {&nfse, AppIcons::Icon::Description}};
        for (const auto& [action, icon] : documents) {
            // One star gives the optional, two the Action inside it. A missing document leaves no
            // gap: the buttons share the row by equal stretch, so a single one fills it.
            if (!*action)
                continue;
            QPushButton* button = fiscalIconButton(**action, icon, card);
            // The action's own background applies at rest only; on hover the button turns
            // primaryBright whatever colour it was given.
            button->setStyleSheet(
                Theme::filledButton(QStringLiteral("QPushButton"), (*action)->background.value_or(Theme::primary),
                    Theme::Radius::medium, {}, QStringLiteral("600"), QStringLiteral("font-size: 13px;"))
                + Theme::rule(QStringLiteral("QPushButton:hover"), {.background = Theme::primaryBright}));
            row->addWidget(button, 1);
        }
        layout->addLayout(row);
    }
    // Present in every case, unlike the badge and the document buttons. The icon is given the
    // primary colour because the helper's default white is meant for filled buttons.
    QPushButton* again = fiscalIconButton(newSale, AppIcons::Icon::Add, card, Theme::primary);
    again->setStyleSheet(Theme::outlinedButton(QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::medium, {},
                             QStringLiteral("600"), QStringLiteral("font-size: 13px;"))
        + Theme::rule(QStringLiteral("QPushButton:hover"), {.background = Theme::hoverTint}));
    layout->addWidget(again);
    return card;
}

} // namespace FiscalDialogs
