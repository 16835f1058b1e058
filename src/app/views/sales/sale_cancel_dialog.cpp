#include "app/views/sales/sale_cancel_dialog.h"

#include "app/controllers/sales_list_controller.h"
#include "app/widgets/app_icons.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

void SaleCancelDialog::show(const Sale& sale, SalesListController* list)
{
    const qint64 saleId = sale.id.value_or(0);
    if (!list->beginCancel(saleId))
        return;
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("cancelSaleDialog"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("QFrame#cancelSaleDialog { background: white; border-radius: 14px; }"
                                       " QFrame#cancelSaleHeader { background: %1; border-top-left-radius: 14px;"
                                       " border-top-right-radius: 14px; }")
                            .arg(Theme::css(Theme::dangerTint)));
    card->setFixedWidth(480);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(10);
    auto* header = new QFrame(card);
    header->setObjectName(QStringLiteral("cancelSaleHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 12, 10, 12);
    auto* icon = new QLabel(header);
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::Cancel, Theme::formError, 22));
    headerRow->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Cancelar Venda"), header);
    QFont titleFont = title->font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    title->setFont(titleFont);
    headerRow->addWidget(title, 1);
    auto* closeIcon = new QToolButton(header);
    closeIcon->setObjectName(QStringLiteral("cancelSaleCloseIcon"));
    closeIcon->setIcon(AppIcons::icon(AppIcons::Icon::Close, Theme::coolGrey700, 18));
    closeIcon->setAutoRaise(true);
    headerRow->addWidget(closeIcon);
    layout->addWidget(header);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 4, 16, 0);
    body->setSpacing(8);
    auto* text
        = new QLabel(QStringLiteral("Informe o motivo do cancelamento da venda #%1:").arg(sale.id.value_or(0)), card);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    body->addWidget(text);
    auto* reason = new QPlainTextEdit(card);
    reason->setObjectName(QStringLiteral("cancelReasonEdit"));
    reason->setPlaceholderText(QStringLiteral("Ex: Erro no lançamento..."));
    reason->setFixedHeight(reason->fontMetrics().lineSpacing() * 3 + 16);
    body->addWidget(reason);
    auto* error = new QLabel(QStringLiteral("Insira um motivo de cancelamento."), card);
    error->setObjectName(QStringLiteral("cancelReasonError"));
    error->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::css(Theme::formError)));
    error->hide();
    body->addWidget(error);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Fechar"), card);
    close->setObjectName(QStringLiteral("cancelSaleCloseButton"));
    close->setFlat(true);
    auto* confirm
        = new QPushButton(AppIcons::icon(AppIcons::Icon::Check, Qt::white, 16), QStringLiteral("Confirmar"), card);
    confirm->setObjectName(QStringLiteral("cancelSaleConfirmButton"));
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                          " border-radius: 8px; padding: 8px 16px; font-weight: 600; }")
                               .arg(Theme::css(Theme::formError)));
    buttons->addWidget(close);
    buttons->addWidget(confirm);
    body->addLayout(buttons);
    layout->addLayout(body);

    QObject::connect(closeIcon, &QToolButton::clicked, card, [card] { OverlayLayer::closeContaining(card); });
    QObject::connect(close, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card); });
    LifetimeGuard owner {list};
    QObject::connect(confirm, &QPushButton::clicked, card, [owner, sale, reason, card, error] {
        if (!owner.gone() && !owner->confirmCancel(sale, reason->toPlainText(), card))
            error->show();
    });
    OverlayLayer* layer = Navigator::instance().showDialog(card);
    // Closed without a confirmation: the sale may be asked for again.
    QObject::connect(layer, &OverlayLayer::closed, list, [owner, saleId](const QVariant& confirmed) {
        if (!owner.gone() && !confirmed.toBool())
            owner->dropCancel(saleId);
    });
    reason->setFocus();
}
