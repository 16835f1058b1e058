#pragma once

#include <QString>

class QLabel;
class QWidget;

// Small pieces the tab dialogs share.
namespace TabForm {
// A label that shows its text as typed (names and notes come from outside).
QLabel* plain(const QString& text, QWidget* parent, const QString& objectName = QString());
// The small grey caption over a field or a section.
QLabel* caption(const QString& text, QWidget* parent);
// A circular picture of the address in the label, a person icon while there is none or it cannot be had.
void showAvatar(QLabel* label, const QString& address, int size);
} // namespace TabForm
