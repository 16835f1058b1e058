#pragma once

#include "platform/ui/theme.h"

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QWidget;

// Shared by the withdrawal, top-up and expense dialogs.
namespace CashierEntryFields {
inline const QColor credit = Theme::success;
inline const QColor creditDark = Theme::successDeep;
inline const QColor debit = Theme::formError;
inline const QColor debitDark = Theme::dangerDeep;
// A note field about two lines high, its focused border in the accent colour.
QPlainTextEdit* noteField(const QString& placeholder, const QString& objectName, QColor focus, QWidget* parent);
// Only a register run the back-end gave (an id above 0) takes entries.
inline bool isCashierId(qint64 id) { return id > 0; }
inline QString noCashierText() { return QStringLiteral("Nenhum caixa aberto para este lançamento."); }
// The small red line under a form, hidden until it has something to say.
QLabel* errorLabel(const QString& objectName, QWidget* parent);
void showError(QLabel* label, const QString& text);
// A label that shows its text as typed, never as markup.
QLabel* plainText(const QString& text, const QString& style, QWidget* parent);
// The thin grey line between the blocks of a register screen.
QFrame* divider(QWidget* parent);
} // namespace CashierEntryFields
