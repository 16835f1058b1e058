/*
 * Lays out the head of a form card in one row from a Look: icon, title, close button. The object
 * names come from the caller, and the close button is left unconnected, so a click does nothing
 * until the caller wires closeButton().
 */
#include "app/widgets/form_head.h"

#include "app/widgets/app_icons.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

FormHead::FormHead(const Look& look, QWidget* parent)
    : DialogCardHead(look.radius, parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(look.margins);
    row->setSpacing(look.spacing);

    auto* icon = new QLabel(this);
    icon->setObjectName(look.iconName);
    icon->setPixmap(look.icon);
    row->addWidget(icon);

    m_title = new QLabel(look.title, this);
    m_title->setObjectName(look.titleName);
    // Plain text shows any markup in a title literally.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: %1px; font-weight: 600;").arg(look.titlePixels));
    // The title alone stretches, which keeps the icon at the left edge and pushes the close button
    // to the right.
    row->addWidget(m_title, 1);

    m_close = new QToolButton(this);
    m_close->setObjectName(look.closeName);
    m_close->setIcon(AppIcons::icon(AppIcons::Icon::Close, Qt::white, 20));
    m_close->setIconSize(QSize(20, 20));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setToolTip(QStringLiteral("Fechar"));
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 4px; }"
                                          "QToolButton:hover { background: %1; border-radius: 14px; }")
                               .arg(Theme::css(Theme::whiteAlpha40)));
    row->addWidget(m_close);
}
