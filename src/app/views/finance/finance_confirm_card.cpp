#include "app/views/finance/finance_confirm_card.h"

#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"

#include <QPushButton>

namespace {
constexpr double financeConfirmWidthShare = 0.3;
constexpr int financeConfirmMinWidth = 360;
} // namespace

DialogCardSetup FinanceConfirmCard::setup(const QString& objectName)
{
    DialogCardSetup setup;
    setup.objectName = objectName;
    setup.background = QColor(Qt::white);
    setup.radius = 12;
    int width = financeConfirmMinWidth;
    if (RootWindow* window = Navigator::instance().root())
        width = qMax(width, int(window->width() * financeConfirmWidthShare));
    setup.fixedWidth = width;
    setup.margins = QMargins(24, 24, 24, 24);
    setup.spacing = 16;
    setup.buttonSpacing = 16;
    return setup;
}

QPushButton* FinanceConfirmCard::button(const QString& text, const QString& objectName, const QColor& fill)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    button->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; color: white; border: none;"
                                         " border-radius: 6px; padding: 8px 20px; font-weight: bold; }"
                                         " QPushButton#%1:disabled { background: %3; }")
                              .arg(objectName, fill.name(), fill.lighter(140).name()));
    return button;
}
