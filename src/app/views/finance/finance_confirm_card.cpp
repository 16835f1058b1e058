#include "app/views/finance/finance_confirm_card.h"

#include "platform/ui/navigator.h"
#include "platform/ui/root_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double financeConfirmWidthShare = 0.3;
constexpr int financeConfirmMinWidth = 360;
} // namespace

FinanceConfirmCard::FinanceConfirmCard(const QString& objectName, int radius, QWidget* parent)
    : QFrame(parent)
    , m_column(new QVBoxLayout(this))
    , m_buttons(new QHBoxLayout)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border-radius: %2px; }").arg(objectName).arg(radius));
    int width = financeConfirmMinWidth;
    if (RootWindow* window = Navigator::instance().root())
        width = qMax(width, int(window->width() * financeConfirmWidthShare));
    setFixedWidth(width);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(16);
    m_buttons->setSpacing(16);
    m_buttons->addStretch(1);
    m_buttons->addStretch(1);
    m_column->addLayout(m_buttons);
}

void FinanceConfirmCard::addIcon(AppIcons::Icon icon, const QColor& colour, int size)
{
    auto* label = new QLabel(this);
    label->setPixmap(AppIcons::pixmap(icon, colour, size));
    label->setAlignment(Qt::AlignCenter);
    m_column->insertWidget(m_column->count() - 1, label);
}

QLabel* FinanceConfirmCard::addText(const QString& text, const QString& objectName, int pixelSize, bool bold)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    m_column->insertWidget(m_column->count() - 1, label);
    return label;
}

QPushButton* FinanceConfirmCard::addButton(const QString& text, const QString& objectName, const QColor& fill)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    button->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; color: white; border: none;"
                                         " border-radius: 6px; padding: 8px 20px; font-weight: bold; }"
                                         " QPushButton#%1:disabled { background: %3; }")
                              .arg(objectName, fill.name(), fill.lighter(140).name()));
    m_buttons->insertWidget(m_buttons->count() - 1, button);
    return button;
}
