#pragma once

#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The look the two date filters share: a grey-bordered box with a bold label, flat date buttons and a
// calendar ornament at the end.
namespace FilterBox {
// Styles the box and gives it its row; the label comes first.
QHBoxLayout* setUp(QFrame* box, const QString& label);
QPushButton* dateButton(QFrame* box, const QString& objectName);
QLabel* separator(QFrame* box);
// The calendar icon at the end of the row; it does nothing.
void addOrnament(QFrame* box, QHBoxLayout* row);
QString dateText(const class QDateTime& date);
} // namespace FilterBox
