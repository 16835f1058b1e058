#pragma once

#include <QColor>
#include <QString>

class QPushButton;
class QWidget;

// What the appointment details and its history share: the grey card of a section (a vertical layout inside) and
// the footer's buttons, filled or outlined in the colour.
QWidget* detailsCard(QWidget* parent);
QPushButton* detailsButton(
    const QString& text, const QString& name, const QColor& colour, bool filled, QWidget* parent);
