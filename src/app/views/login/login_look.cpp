/*
 * Builds a label whose font size is set in pixels and whose text is taken as plain, so markup in
 * the value is shown literally instead of being rendered.
 */
#include "app/views/login/login_look.h"

#include <QLabel>

QLabel* loginText(
    const QString& value, const QString& objectName, int pixelSize, bool bold, const QString& color, QWidget* parent)
{
    auto* label = new QLabel(value, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color));
    return label;
}
