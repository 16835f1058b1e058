#include "app/views/appointments/red_confirm_card.h"

#include "platform/ui/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

RedConfirmCard RedConfirmCard::build(const Look& look, QPushButton* dismiss, QPushButton* confirm)
{
    RedConfirmCard built;
    built.card = new QFrame;
    built.card->setObjectName(look.cardName);
    built.card->setFixedWidth(380);
    built.card->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: 16px; }").arg(look.cardName));
    auto* layout = new QVBoxLayout(built.card);
    layout->setContentsMargins(0, 0, 0, 16);

    auto* head = new QWidget(built.card);
    head->setStyleSheet(QStringLiteral("background: %1; border-top-left-radius: 16px; border-top-right-radius: 16px;")
                            .arg(Theme::css(Theme::confirmRedTint)));
    auto* headLayout = new QHBoxLayout(head);
    auto* icon = new QLabel(head);
    icon->setPixmap(AppIcons::icon(look.icon, look.red, 22).pixmap(22, 22));
    headLayout->addWidget(icon);
    auto* title = new QLabel(look.title, head);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 16px;").arg(look.red.name()));
    headLayout->addWidget(title, 1);
    built.close = new QToolButton(head);
    built.close->setObjectName(look.closeName);
    built.close->setIcon(AppIcons::icon(AppIcons::Icon::Close, look.red, 20));
    built.close->setAutoRaise(true);
    headLayout->addWidget(built.close);
    layout->addWidget(head);

    auto* text = new QLabel(look.text, built.card);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setContentsMargins(18, 12, 18, 12);
    layout->addWidget(text);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(18, 0, 18, 0);
    buttons->addStretch(1);
    buttons->addWidget(dismiss);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    return built;
}
