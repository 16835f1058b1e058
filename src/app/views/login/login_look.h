#pragma once

#include <QString>

class QLabel;
class QWidget;

// A plain-text label of the login screen, in its size, weight and colour on a transparent background.
QLabel* loginText(
    const QString& value, const QString& objectName, int pixelSize, bool bold, const QString& color, QWidget* parent);
