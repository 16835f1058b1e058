#pragma once

#include <QString>

// The error card laid over the whole window, above every screen and dialog; cards stack.
class ErrorDialogService {
public:
    // Does nothing when there is no root window yet. Blank details show no details box.
    static void show(const QString& message, const QString& title, const QString& details = QString());
};
