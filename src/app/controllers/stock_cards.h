#pragma once

#include <QString>

#include <chrono>

// The cards the stock adjustments and the new supplies share.
namespace StockCards {
void showError();
// An operation whose outcome is unknown: the operator is asked to check before doing it again.
void showUnconfirmed(const QString& text);
// The timer lives with the navigator: the card closes even when the screen that asked is gone.
void showSuccess(const QString& text, std::chrono::milliseconds closeAfter);
} // namespace StockCards
