#include "app/services/error_dialog_service.h"

#include "app/widgets/app_icons.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int cardPadding = 16;
// Keeps the button on screen however long the details are.
constexpr int detailsBoxMaxHeight = 220;
constexpr int expandableDetailsMaxHeight = 250;

// The details in an open light grey box.
QWidget* detailsBox(const ErrorDialogService::Card& wanted, int bodyWidth, QWidget* parent)
{
    const QString prefix = wanted.partPrefix;
    auto* box = new QFrame(parent);
    box->setObjectName(prefix + QStringLiteral("DetailsBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("QFrame#%2 { background: %1; border-radius: 6px; }")
                           .arg(Theme::css(Theme::greyF1))
                           .arg(box->objectName()));
    box->setMaximumHeight(detailsBoxMaxHeight);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(8, 8, 8, 8);
    QLabel* detailsLabel = selectableText(wanted.details);
    detailsLabel->setObjectName(prefix + QStringLiteral("DetailsLabel"));
    QFont small = detailsLabel->font();
    small.setPixelSize(12);
    detailsLabel->setFont(small);
    detailsLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(Theme::grey800)));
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
    body->setStyleSheet(QStringLiteral("QFrame#%3 { background: %1; border: 1px solid %2; border-radius: 6px; }")
                            .arg(Theme::css(Theme::grey100), Theme::css(Theme::grey500))
                            .arg(body->objectName()));
    body->setMaximumHeight(expandableDetailsMaxHeight);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(8, 8, 8, 8);
    QLabel* text = selectableText(wanted.details);
    text->setObjectName(prefix + QStringLiteral("DetailsText"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    text->setFont(mono);
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(Theme::grey800)));
    auto* scroll = new FittedScrollArea(text, bodyWidth - 2 * 8 - 2);
    scroll->setObjectName(prefix + QStringLiteral("DetailsScrollArea"));
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    bodyLayout->addWidget(scroll);
    body->setVisible(false);
    layout->addWidget(body, 1);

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
    auto* card = new QFrame;
    card->setObjectName(wanted.name);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setMinimumWidth(std::min(360, wanted.maxWidth));
    card->setMaximumSize(wanted.maxWidth, wanted.maxHeight);
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: %3px; }")
                            .arg(wanted.name, Theme::surface.name())
                            .arg(wanted.radius));
    const int bodyWidth = wanted.maxWidth - 2 * cardPadding;

    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    layout->setSpacing(0);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    if (wanted.look == Look::Card) {
        auto* icon = new QLabel(card);
        icon->setObjectName(prefix + QStringLiteral("Icon"));
        icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Error, wanted.iconColor, 28));
        icon->setFixedSize(28, 28);
        heading->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* titleLabel = new QLabel(wanted.title, card);
    titleLabel->setObjectName(prefix + QStringLiteral("TitleLabel"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    titleLabel->setAlignment(wanted.look == Look::Dialog ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(20);
    titleLabel->setFont(titleFont);
    titleLabel->setStyleSheet(QStringLiteral("color: black;"));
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
    layout->addWidget(messageScroll, 1);

    if (!wanted.details.trimmed().isEmpty()) {
        layout->addSpacing(12);
        layout->addWidget(wanted.expandableDetails ? expandableDetails(wanted, bodyWidth, card)
                                                   : detailsBox(wanted, bodyWidth, card));
    }

    layout->addSpacing(16);
    auto* close = new QPushButton(wanted.button, card);
    close->setObjectName(wanted.buttonName);
    close->setCursor(Qt::PointingHandCursor);
    close->setAutoDefault(true);
    close->setMinimumHeight(36);
    close->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 18px;"
                                        " padding: 8px 24px; font-weight: bold; }"
                                        "QPushButton:hover, QPushButton:focus { background: %2; }")
                             .arg(Theme::primary.name(), Theme::primary.lighter(140).name()));
    card->setFocusProxy(close);
    layout->addWidget(close, 0, wanted.look == Look::Dialog ? Qt::AlignHCenter : Qt::AlignRight);

    QObject::connect(close, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card); });
    return card;
}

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
    if (!navigator.hasRoot())
        return;
    DialogOptions options;
    options.barrierDismissible = true;
    options.barrierColor = Theme::barrier;
    navigator.showOverlay(build(card), options);
}
