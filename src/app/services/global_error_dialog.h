#pragma once

#include <QString>

// The dialog every error nobody caught ends in: "Erro", the message, and the technical details when there are any.
namespace GlobalErrorDialog {
// Queues the dialog and returns at once; never throws. Nothing shows while there is no root window.
// An open navigator snackbar and dialog are closed first: the failing dialog gives way.
void show(const QString& message, const QString& stack = QString());
// Makes the dialog the handler of uncaught errors.
void install();
} // namespace GlobalErrorDialog
