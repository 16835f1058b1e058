#include "app/views/tabs/tab_cancel.h"

#include "app/controllers/tabs_controller.h"
#include "app/views/tabs/tab_details_dialog.h"
#include "app/views/tabs/tab_details_look.h"
#include "platform/async.h"
#include "platform/lifetime_guard.h"
#include "platform/ui/navigator.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/text_style.h"
#include "platform/ui/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TabCancel::TabCancel(TabDetailsDialog* dialog)
    : QObject(dialog)
    , m_dialog(dialog)
{
}

OverlayLayer* TabCancel::cancelTab()
{
    if (!m_dialog->isOpenTab() || m_dialog->isBusy())
        return nullptr;
    // The reason dialog opens before the task first waits.
    spawn(cancelTask());
    return m_reasonLayer;
}

QCoro::Task<void> TabCancel::cancelTask()
{
    LifetimeGuard self {m_dialog};
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("cancelTabDialog"));
    card->setFixedWidth(420);
    card->setStyleSheet(QStringLiteral("#cancelTabDialog { background: white; border-radius: 16px; }"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(12);
    auto* head = new QWidget(card);
    head->setObjectName(QStringLiteral("cancelTabHeader"));
    head->setStyleSheet(QStringLiteral(
        "#cancelTabHeader { background: %1; border-top-left-radius: 16px; border-top-right-radius: 16px; }")
                            .arg(Theme::css(Theme::dangerTintStrong)));
    auto* headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(16, 12, 10, 12);
    headLayout->addWidget(tabDetailsIcon(AppIcons::Icon::Cancel, Theme::formError, 22, head));
    QLabel* title = TextStyle::label(QStringLiteral("Cancelar Comanda"), {}, head);
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 16px;").arg(Theme::formError.name()));
    headLayout->addWidget(title, 1);
    auto* close = new QToolButton(head);
    close->setObjectName(QStringLiteral("cancelTabCloseButton"));
    close->setToolTip(QStringLiteral("Fechar"));
    close->setIcon(AppIcons::icon(AppIcons::Icon::Close, Theme::formError, 20));
    close->setAutoRaise(true);
    headLayout->addWidget(close);
    layout->addWidget(head);
    auto* reason = new QPlainTextEdit(card);
    reason->setObjectName(QStringLiteral("cancelReasonEdit"));
    reason->setPlaceholderText(QStringLiteral("Motivo (opcional)"));
    reason->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 10px;"
                                         " padding: 4px; background: white; }")
                              .arg(Theme::css(Theme::coolGrey300)));
    reason->setFixedHeight(3 * reason->fontMetrics().lineSpacing() + 2 * (reason->frameWidth() + 8));
    auto* reasonBox = new QVBoxLayout;
    reasonBox->setContentsMargins(16, 0, 16, 0);
    reasonBox->addWidget(reason);
    layout->addLayout(reasonBox);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->addStretch(1);
    QPushButton* back = tabDetailsButton(
        QStringLiteral("Voltar"), QStringLiteral("cancelTabBackButton"), Theme::coolGrey600, false, {}, card);
    QPushButton* confirm = tabDetailsButton(QStringLiteral("Confirmar"), QStringLiteral("cancelTabConfirmButton"),
        Theme::formError, true, AppIcons::icon(AppIcons::Icon::Check, Qt::white, 16), card);
    buttons->addWidget(back);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    card->setFocusProxy(reason);
    connect(close, &QToolButton::clicked, card, [card] { OverlayLayer::closeContaining(card, false); });
    connect(back, &QPushButton::clicked, card, [card] { OverlayLayer::closeContaining(card, false); });
    connect(confirm, &QPushButton::clicked, card, [card, reason] {
        // Read before the card goes: the answer carries the reason.
        OverlayLayer::closeContaining(card, reason->toPlainText());
    });
    OverlayLayer* layer = Navigator::instance().showDialog(card);
    m_reasonLayer = layer;
    const QVariant answer = co_await Navigator::closedResult(layer);
    // Only "Confirmar" answers with text (maybe empty); the rest answer no or nothing.
    if (self.gone() || answer.typeId() != QMetaType::QString)
        co_return;
    const QString typed = answer.toString().trimmed();
    const std::optional<QString> why = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
    QPointer<TabsController> ctrl = m_dialog->controller();
    if (!ctrl)
        co_return;
    const bool canceled = co_await ctrl->cancelTab(m_dialog->order(), why);
    if (!self.gone() && canceled)
        self->closeCard();
}
