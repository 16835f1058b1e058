/*
 * Builds error cards from a Card description and shows them as overlays of the navigator. build()
 * lays out the title, the message, optional details and one or two buttons, which close the card
 * through OverlayLayer. Both show() forms end in build() and do nothing while the navigator has no
 * root. For a stored login that cannot be read, a handler installed in StoredSession composes a
 * card that offers signing in again and queues it to the event loop, where it is shown unless such
 * a card is still there.
 */
#include "app/services/error_dialog_service.h"

#include "app/helpers/route_names.h"
#include "app/widgets/app_icons.h"
#include "platform/log.h"
#include "platform/secure_store.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"
#include "platform/ui/theme_shapes.h"
#include "services/stored_session.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Also taken off the card's maximum width on both sides to get the width of its texts.
constexpr int cardPadding = 16;
// Keeps the button on screen however long the details are.
constexpr int detailsBoxMaxHeight = 220;
// Limits the opened body; longer details scroll inside it.
constexpr int expandableDetailsMaxHeight = 250;

// The details in an open light grey box.
QWidget* detailsBox(const ErrorDialogService::Card& wanted, int bodyWidth, QWidget* parent)
{
    const QString prefix = wanted.partPrefix;
    auto* box = new QFrame(parent);
    box->setObjectName(prefix + QStringLiteral("DetailsBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector carries the object name, so the style stops at this frame. A plain QFrame rule
    // would also reach the label and the scroll area inside, since both classes derive from
    // QFrame.
    box->setStyleSheet(Theme::rule(
        QStringLiteral("QFrame#") + box->objectName(), {.background = Theme::greyF1, .radius = Theme::Radius::small}));
    box->setMaximumHeight(detailsBoxMaxHeight);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(8, 8, 8, 8);
    QLabel* detailsLabel = selectableText(wanted.details);
    detailsLabel->setObjectName(prefix + QStringLiteral("DetailsLabel"));
    QFont small = detailsLabel->font();
    small.setPixelSize(12);
    detailsLabel->setFont(small);
    detailsLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(Theme::grey800)));
    // The 16 are the layout's left and right margins of 8 px: a body of 368 px leaves 352 for the
    // text.
    auto* scroll = new FittedScrollArea(detailsLabel, bodyWidth - 16);
    scroll->setObjectName(prefix + QStringLiteral("DetailsScrollArea"));
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    boxLayout->addWidget(scroll);
    return box;
}

// The details behind "Detalhes técnicos", in monospace, closed at first.
QWidget* expandableDetails(const ErrorDialogService::Card& wanted, int bodyWidth, QWidget* parent)
{
    const QString prefix = wanted.partPrefix;
    auto* section = new QWidget(parent);
    section->setObjectName(prefix + QStringLiteral("DetailsSection"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* toggle = new QToolButton(section);
    toggle->setObjectName(prefix + QStringLiteral("DetailsToggle"));
    toggle->setText(QStringLiteral("Detalhes técnicos"));
    toggle->setCheckable(true);
    toggle->setChecked(false);
    toggle->setAutoRaise(true);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 4px 0; }"));
    layout->addWidget(toggle);

    auto* body = new QFrame(section);
    body->setObjectName(prefix + QStringLiteral("DetailsBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(Theme::card(
        QStringLiteral("QFrame#") + body->objectName(), Theme::grey100, Theme::grey500, Theme::Radius::small));
    body->setMaximumHeight(expandableDetailsMaxHeight);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(8, 8, 8, 8);
    QLabel* text = selectableText(wanted.details);
    text->setObjectName(prefix + QStringLiteral("DetailsText"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    text->setFont(mono);
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(Theme::grey800)));
    // Here 18 px come off, the two margins of 8 and 2 more: a body of 368 px leaves 350 for the
    // text.
    auto* scroll = new FittedScrollArea(text, bodyWidth - 2 * 8 - 2);
    scroll->setObjectName(prefix + QStringLiteral("DetailsScrollArea"));
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    bodyLayout->addWidget(scroll);
    // The closed state is set by hand: toggled fires only on a change, so the handler below does
    // not run for a button that starts unchecked.
    body->setVisible(false);
    layout->addWidget(body, 1);

    // Arrow and body change together here, in the one place that follows the button's checked
    // state.
    QObject::connect(toggle, &QToolButton::toggled, body, [toggle, body](bool open) {
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        body->setVisible(open);
    });
    return section;
}
} // namespace

QWidget* ErrorDialogService::build(const Card& wanted)
{
    using Look = Card::Look;
    const QString prefix = wanted.partPrefix;
    // Created without a parent, so the caller holds the card until it passes it to an overlay.
    auto* card = new QFrame;
    card->setObjectName(wanted.name);
    card->setAttribute(Qt::WA_StyledBackground);
    // Keeps the minimum from exceeding the maximum: with a maxWidth of 300 both are 300, with 500
    // the card may be 360 to 500 px wide.
    card->setMinimumWidth(std::min(360, wanted.maxWidth));
    card->setMaximumSize(wanted.maxWidth, wanted.maxHeight);
    // The name becomes part of the selector, so it must be a plain identifier; a space or a dot in
    // it would change what the rule matches.
    card->setStyleSheet(
        Theme::rule(QStringLiteral("QFrame#") + wanted.name, {.background = Theme::surface, .radius = wanted.radius}));
    // A maxWidth of 400 gives 400 - 2 * 16 = 368 px for the message and the details.
    const int bodyWidth = wanted.maxWidth - 2 * cardPadding;

    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    layout->setSpacing(0);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    // Only the Card look has an icon. The Dialog look centres its title, and the heading then
    // holds the title alone.
    if (wanted.look == Look::Card) {
        auto* icon = new QLabel(card);
        icon->setObjectName(prefix + QStringLiteral("Icon"));
        icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Error, wanted.iconColor, 28));
        icon->setFixedSize(28, 28);
        heading->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* titleLabel = new QLabel(wanted.title, card);
    titleLabel->setObjectName(prefix + QStringLiteral("TitleLabel"));
    // Shows a title that contains markup characters as written; a QLabel would otherwise guess
    // whether the text is rich text.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    titleLabel->setAlignment(wanted.look == Look::Dialog ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(20);
    titleLabel->setFont(titleFont);
    titleLabel->setStyleSheet(Theme::rule({}, {.text = Qt::black}));
    titleLabel->setMinimumHeight(28);
    heading->addWidget(titleLabel, 1);
    layout->addLayout(heading);

    layout->addSpacing(12);
    QLabel* messageLabel = selectableText(wanted.message);
    messageLabel->setObjectName(prefix + QStringLiteral("MessageLabel"));
    QFont messageFont = messageLabel->font();
    messageFont.setPixelSize(14);
    messageLabel->setFont(messageFont);
    messageLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(Theme::text87)));
    auto* messageScroll = new FittedScrollArea(messageLabel, bodyWidth);
    messageScroll->setObjectName(prefix + QStringLiteral("MessageScrollArea"));
    // The message is the only row with a stretch, so spare height goes to it and not to the
    // heading, the details or the buttons.
    layout->addWidget(messageScroll, 1);

    // Details made only of white space count as none: neither the box nor the gap above it is
    // added.
    if (!wanted.details.trimmed().isEmpty()) {
        layout->addSpacing(12);
        layout->addWidget(wanted.expandableDetails ? expandableDetails(wanted, bodyWidth, card)
                                                   : detailsBox(wanted, bodyWidth, card));
    }

    layout->addSpacing(16);
    auto* close = new QPushButton(wanted.button, card);
    close->setObjectName(wanted.buttonName);
    close->setCursor(Qt::PointingHandCursor);
    // Makes Enter press the focused button, which push buttons do by default only inside a
    // QDialog, and the card is a QFrame.
    close->setAutoDefault(true);
    close->setMinimumHeight(36);
    close->setStyleSheet(Theme::filledButton(QStringLiteral("QPushButton"), Theme::primary, Theme::Radius::pill,
                             QStringLiteral("8px 24px"))
        + Theme::rule(
            QStringLiteral("QPushButton:hover, QPushButton:focus"), {.background = Theme::primary.lighter(140)}));
    // Focus given to the card lands on the close button, so Enter closes it, also when there is an
    // action button.
    card->setFocusProxy(close);
    if (wanted.actionButton.isEmpty()) {
        layout->addWidget(close, 0, wanted.look == Look::Dialog ? Qt::AlignHCenter : Qt::AlignRight);
    } else {
        auto* action = new QPushButton(wanted.actionButton, card);
        action->setObjectName(wanted.actionButtonName);
        action->setCursor(Qt::PointingHandCursor);
        action->setMinimumHeight(36);
        action->setStyleSheet(Theme::rule(QStringLiteral("QPushButton"),
                                  {.text = Theme::primary,
                                      .border = Theme::primary,
                                      .radius = Theme::Radius::pill,
                                      .padding = QStringLiteral("8px 24px"),
                                      .weight = QStringLiteral("bold"),
                                      .more = QStringLiteral("background: transparent;")})
            + Theme::rule(QStringLiteral("QPushButton:hover, QPushButton:focus"), {.background = Theme::hoverTint}));
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        // The Card look gets one stretch in front, which pushes both buttons to the right. The
        // Dialog look gets one on each side, which centres them; insertStretch() is needed there
        // because the buttons are already in the row.
        if (wanted.look == Look::Card)
            buttons->addStretch(1);
        buttons->addWidget(action);
        buttons->addWidget(close);
        if (wanted.look == Look::Dialog) {
            buttons->insertStretch(0, 1);
            buttons->addStretch(1);
        }
        layout->addLayout(buttons);
        // Copied because the description is only a reference here: in show() with texts it is a
        // local that is gone long before a click.
        const std::function<void()> run = wanted.action;
        QObject::connect(action, &QPushButton::clicked, card, [card, run] {
            // The card is closed before the action runs, so an action that changes the page or
            // opens another overlay starts without it. With an empty action the button just closes
            // the card.
            OverlayLayer::closeContaining(card);
            if (run)
                run();
        });
    }

    QObject::connect(close, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card); });
    return card;
}

// Fields other than the three texts keep Card's default values. Empty details leave the details
// part out.
void ErrorDialogService::show(const QString& message, const QString& title, const QString& details)
{
    Card card;
    card.title = title;
    card.message = message;
    card.details = details;
    show(card);
}

void ErrorDialogService::show(const Card& card)
{
    Navigator& navigator = Navigator::instance();
    // Returning before build() matters: a card built without an overlay to take it would be left
    // with no owner.
    if (!navigator.hasRoot())
        return;
    DialogOptions options;
    options.barrierDismissible = true;
    options.barrierColor = Theme::barrier;
    navigator.showOverlay(build(card), options);
}

namespace {

// One card however many requests fail together.
QPointer<QWidget>& shownLoginCard()
{
    // The QPointer becomes null when the card is destroyed, so a later failure can show a new one
    // without anyone resetting this.
    static QPointer<QWidget> card;
    return card;
}

ErrorDialogService::Card unreadableLoginCard(const SecureStoreError& error)
{
    ErrorDialogService::Card card;
    card.name = QStringLiteral("storedLoginCard");
    // build() puts this in front of the part names, which gives "storedLoginCardTitleLabel" for
    // the title and "storedLoginCardDetailsToggle" for the button that opens the details.
    card.partPrefix = QStringLiteral("storedLoginCard");
    card.buttonName = QStringLiteral("storedLoginCardCloseButton");
    card.title = QStringLiteral("Não foi possível ler o login guardado");
    card.message = QStringLiteral("O armazenamento protegido deste computador não entregou o login guardado, e nada "
                                  "foi enviado ao servidor. Desbloqueie o chaveiro do sistema e tente novamente, ou "
                                  "entre novamente com usuário e senha.");
    // The reason always comes first; the system's own text follows only under the conditions
    // below.
    card.details = error.reason();
    // A withheld token reads as "Entry not found": the system's text would contradict the cause.
    if (error.kind() != SecureStoreError::Kind::Withheld && !error.systemText().trimmed().isEmpty())
        card.details += QStringLiteral("\n\nMensagem do sistema: ") + error.systemText();
    card.expandableDetails = true;
    // A text here is what makes build() add the second button; the action below would have no
    // button without it.
    card.actionButton = QStringLiteral("Entrar novamente");
    card.actionButtonName = QStringLiteral("storedLoginCardSignInButton");
    // Looks up the navigator at the click, after build()'s handler has closed the card, and
    // captures nothing that could be gone by then.
    card.action = [] { Navigator::instance().replaceAllNamed(Routes::login); };
    return card;
}

void presentUnreadableLoginCard(const ErrorDialogService::Card& wanted)
{
    Navigator& navigator = Navigator::instance();
    // Checked in the queued call and not when the failure is reported: three requests that fail
    // together queue three calls, the first shows its card and the other two return here while it
    // exists.
    if (!navigator.hasRoot() || shownLoginCard())
        return;
    QWidget* card = ErrorDialogService::build(wanted);
    // Recorded before the overlay is shown, so the check above already holds if another call
    // arrives while it opens.
    shownLoginCard() = card;
    DialogOptions options;
    options.barrierDismissible = true;
    options.barrierColor = Theme::barrier;
    navigator.showOverlay(card, options);
}

} // namespace

void ErrorDialogService::installUnreadableLoginCard()
{
    // The handler receives the error by reference, so the card's texts are composed during the
    // call and the queued lambda carries its own copy of the card.
    StoredSession::setUnreadableTokenHandler([](const SecureStoreError& error) {
        qCWarning(lcApp).noquote() << "O token da sessão não pôde ser lido do armazenamento protegido:"
                                   << error.systemText();
        // After the failing screen's own card, so this one, which says what to do, is on top.
        const ErrorDialogService::Card card = unreadableLoginCard(error);
        // Posting to the application object builds the widgets in its thread, whichever thread the
        // failure was reported from. Without an application there is no event loop to post to, and
        // only the log entry remains.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [card] { presentUnreadableLoginCard(card); }, Qt::QueuedConnection);
    });
}
