#include "app/services/success_card.h"

#include "app/widgets/app_icons.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

OverlayLayer* SuccessCard::show(const QString& text)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("successCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("QFrame#successCard { background: %1; border-radius: 12px; }").arg(Theme::surface.name()));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(16);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* icon = new QLabel(card);
    icon->setObjectName(QStringLiteral("successCardIcon"));
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::CheckCircle, Theme::green500, 64));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* label = new QLabel(text, card);
    label->setObjectName(QStringLiteral("successCardLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(20);
    label->setFont(font);
    layout->addWidget(label);

    DialogOptions options;
    options.barrierDismissible = false;
    options.escDismissible = false;
    return Navigator::instance().showDialog(card, options);
}
