#include "app/services/error_dialog_service.h"

#include "app/widgets/app_icons.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int cardPadding = 16;
constexpr int cardMaxWidth = 600;
// Keeps "Fechar" on screen however long the details are.
constexpr int detailsMaxHeight = 220;

QWidget* buildCard(const QString& message, const QString& title, const QString& details)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("errorCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setMinimumWidth(360);
    card->setMaximumWidth(cardMaxWidth);
    card->setStyleSheet(QStringLiteral("QFrame#errorCard { background: %1; border-radius: 12px; }").arg(Theme::surface.name()));
    const int bodyWidth = cardMaxWidth - 2 * cardPadding;

    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    layout->setSpacing(0);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* icon = new QLabel(card);
    icon->setObjectName(QStringLiteral("errorCardIcon"));
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Error, Theme::error, 28));
    icon->setFixedSize(28, 28);
    heading->addWidget(icon, 0, Qt::AlignTop);
    auto* titleLabel = new QLabel(title, card);
    titleLabel->setObjectName(QStringLiteral("errorCardTitleLabel"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    QFont titleFont = titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(20);
    titleLabel->setFont(titleFont);
    titleLabel->setStyleSheet(QStringLiteral("color: black;"));
    titleLabel->setMinimumHeight(28);
    heading->addWidget(titleLabel, 1);
    layout->addLayout(heading);

    layout->addSpacing(12);
    QLabel* messageLabel = selectableText(message);
    messageLabel->setObjectName(QStringLiteral("errorCardMessageLabel"));
    QFont messageFont = messageLabel->font();
    messageFont.setPixelSize(14);
    messageLabel->setFont(messageFont);
    messageLabel->setStyleSheet(QStringLiteral("color: rgba(0,0,0,222); background: transparent;"));
    auto* messageScroll = new FittedScrollArea(messageLabel, bodyWidth);
    messageScroll->setObjectName(QStringLiteral("errorCardMessageScrollArea"));
    layout->addWidget(messageScroll, 1);

    if (!details.trimmed().isEmpty()) {
        layout->addSpacing(12);
        auto* box = new QFrame(card);
        box->setObjectName(QStringLiteral("errorCardDetailsBox"));
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(QStringLiteral("QFrame#errorCardDetailsBox { background: #F1F1F1; border-radius: 6px; }"));
        box->setMaximumHeight(detailsMaxHeight);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(8, 8, 8, 8);
        QLabel* detailsLabel = selectableText(details);
        detailsLabel->setObjectName(QStringLiteral("errorCardDetailsLabel"));
        QFont small = detailsLabel->font();
        small.setPixelSize(12);
        detailsLabel->setFont(small);
        detailsLabel->setStyleSheet(QStringLiteral("color: #424242; background: transparent;"));
        auto* detailsScroll = new FittedScrollArea(detailsLabel, bodyWidth - 16);
        detailsScroll->setObjectName(QStringLiteral("errorCardDetailsScrollArea"));
        detailsScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
        boxLayout->addWidget(detailsScroll);
        layout->addWidget(box);
    }

    layout->addSpacing(16);
    auto* close = new QPushButton(QStringLiteral("Fechar"), card);
    close->setObjectName(QStringLiteral("errorCardCloseButton"));
    close->setCursor(Qt::PointingHandCursor);
    close->setAutoDefault(true);
    close->setMinimumHeight(36);
    close->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 18px;"
                                        " padding: 8px 24px; font-weight: bold; }"
                                        "QPushButton:hover, QPushButton:focus { background: %2; }")
                             .arg(Theme::primary.name(), Theme::primary.lighter(140).name()));
    card->setFocusProxy(close);
    layout->addWidget(close, 0, Qt::AlignRight);

    QObject::connect(close, &QPushButton::clicked, card, [card] {
        if (OverlayLayer* layer = OverlayLayer::containing(card))
            layer->close();
    });
    return card;
}
} // namespace

void ErrorDialogService::show(const QString& message, const QString& title, const QString& details)
{
    Navigator& navigator = Navigator::instance();
    if (!navigator.hasRoot())
        return;
    DialogOptions options;
    options.barrierDismissible = true;
    options.barrierColor = Theme::barrier;
    navigator.showOverlay(buildCard(message, title, details), options);
}
