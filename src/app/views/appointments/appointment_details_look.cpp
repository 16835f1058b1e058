#include "app/views/appointments/appointment_details_look.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

QWidget* detailsCard(QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("detailsSection"));
    card->setStyleSheet(
        QStringLiteral("#detailsSection { background: #F8F9FA; border: 1px solid #E6E8EB; border-radius: 12px; }"));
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
    button->setStyleSheet(filled ? QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                                  " border-radius: 8px; padding: 8px 14px; font-weight: bold; }"
                                                  "QPushButton:disabled { background: #BDBDBD; }")
                                       .arg(colour.name())
                                 : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1;"
                                                  " border-radius: 8px; padding: 7px 14px; }"
                                                  "QPushButton:disabled { color: #BDBDBD; border-color: #BDBDBD; }")
                                       .arg(colour.name()));
    return button;
}
