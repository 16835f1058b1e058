#include "app/services/global_error_dialog.h"

#include "platform/async.h"
#include "platform/log.h"
#include "platform/ui/dialog_card.h"
#include "platform/ui/navigator.h"
#include "platform/ui/theme.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int maxWidth = 600;
constexpr int maxHeight = 400;
constexpr int dialogDetailsMaxHeight = 250;

QWidget* buildDetails(const QString& stack, int widthLimit, QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("errorDetailsSection"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* toggle = new QToolButton(section);
    toggle->setObjectName(QStringLiteral("errorDetailsToggle"));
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
    body->setObjectName(QStringLiteral("errorDetailsBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("QFrame#errorDetailsBody { background: #F5F5F5; border: 1px solid #9E9E9E;"
                                       " border-radius: 6px; }"));
    body->setMaximumHeight(dialogDetailsMaxHeight);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(8, 8, 8, 8);
    QLabel* text = selectableText(stack);
    text->setObjectName(QStringLiteral("errorDetailsText"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    text->setFont(mono);
    text->setStyleSheet(QStringLiteral("color: #424242; background: transparent;"));
    auto* scroll = new FittedScrollArea(text, widthLimit - 2 * 8 - 2);
    scroll->setObjectName(QStringLiteral("errorDetailsScrollArea"));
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

QWidget* buildDialog(const QString& message, const QString& stack)
{
    auto* card = new DialogCard(QStringLiteral("Erro"));
    card->setObjectName(QStringLiteral("globalErrorDialog"));
    card->titleLabel()->setObjectName(QStringLiteral("errorTitleLabel"));
    card->setMaximumSize(maxWidth, maxHeight);

    QLabel* text = selectableText(message);
    text->setObjectName(QStringLiteral("errorMessageLabel"));
    text->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, %1); background: transparent;").arg(Theme::text87.alpha()));
    auto* scroll = new FittedScrollArea(text, card->bodyWidthLimit());
    scroll->setObjectName(QStringLiteral("errorMessageScrollArea"));
    card->body()->addWidget(scroll, 1);

    if (!stack.trimmed().isEmpty()) {
        card->body()->addSpacing(12);
        card->body()->addWidget(buildDetails(stack, card->bodyWidthLimit(), card));
    }

    QPushButton* ok = card->addButton(QStringLiteral("OK"), QStringLiteral("errorOkButton"));
    QObject::connect(ok, &QPushButton::clicked, card, [card] {
        if (OverlayLayer* layer = OverlayLayer::containing(card))
            layer->close();
    });
    return card;
}

void present(const QString& message, const QString& stack)
{
    Navigator& navigator = Navigator::instance();
    if (!navigator.hasRoot())
        return;
    navigator.closeSnackbarAndDialog();
    navigator.showDialog(buildDialog(message, stack), DialogOptions{});
}
} // namespace

void GlobalErrorDialog::show(const QString& message, const QString& stack)
{
    try {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [message, stack] {
                try {
                    present(message, stack);
                } catch (...) {
                    // Reporting this again would loop; the log is all that is left.
                    qCWarning(lcApp).noquote() << "Não foi possível mostrar o erro:" << message;
                    Log::caught("Diálogo de erro");
                }
            },
            Qt::QueuedConnection);
    } catch (...) {
        Log::caught("Diálogo de erro não agendado");
    }
}

void GlobalErrorDialog::install()
{
    UncaughtErrors::setHandler([](const QString& message, const QString& details) { show(message, details); });
}
