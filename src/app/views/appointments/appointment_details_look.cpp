#include "app/views/appointments/appointment_details_look.h"

#include "platform/ui/theme.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

QWidget* detailsCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("detailsSection"));
    card->setStyleSheet(QStringLiteral("#detailsSection { background: %1; border: 1px solid %2; border-radius: 12px; }")
                            .arg(Theme::css(Theme::sectionSurface), Theme::css(Theme::divider)));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(0);
    return card;
}

QPushButton* detailsButton(const QString& text, const QString& name, const QColor& colour, bool filled, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(filled ? QStringLiteral("QPushButton { background: %2; color: white; border: none;"
                                                  " border-radius: 8px; padding: 8px 14px; font-weight: bold; }"
                                                  "QPushButton:disabled { background: %1; }")
                                       .arg(Theme::css(Theme::grey400))
                                       .arg(colour.name())
                                 : QStringLiteral("QPushButton { background: white; color: %2; border: 1px solid %2;"
                                                  " border-radius: 8px; padding: 7px 14px; }"
                                                  "QPushButton:disabled { color: %1; border-color: %1; }")
                                       .arg(Theme::css(Theme::grey400))
                                       .arg(colour.name()));
    return button;
}
