/*
 * Builds a line edit whose trailing eye action flips between hidden and readable text, with
 * setShown as the one place that keeps the flag, echo mode, icon and tooltip in step.
 */
#include "app/widgets/password_field.h"

#include "app/widgets/app_icons.h"

#include <QAction>

PasswordField::PasswordField(const QString& toggleName, const QColor& iconColor, int iconSize, QWidget* parent)
    : QLineEdit(parent)
    , m_iconColor(iconColor)
    , m_iconSize(iconSize)
{
    // The lock is an ornament: it takes no clicks.
    QAction* lock = addAction(AppIcons::icon(AppIcons::Icon::Lock, iconColor, iconSize), QLineEdit::LeadingPosition);
    lock->setEnabled(false);
    m_toggle = addAction(QIcon(), QLineEdit::TrailingPosition);
    m_toggle->setObjectName(toggleName);
    connect(m_toggle, &QAction::triggered, this, [this] { setShown(!m_shown); });
    // Runs after m_toggle is assigned because setShown dereferences it; this also gives the toggle
    // its first icon and tooltip.
    setShown(false);
}

void PasswordField::setShown(bool shown)
{
    m_shown = shown;
    setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    m_toggle->setIcon(AppIcons::icon(shown ? AppIcons::Icon::EyeOff : AppIcons::Icon::Eye, m_iconColor, m_iconSize));
    m_toggle->setToolTip(shown ? QStringLiteral("Ocultar senha") : QStringLiteral("Mostrar senha"));
}
