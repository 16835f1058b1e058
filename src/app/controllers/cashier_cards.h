#pragma once

#include <QString>

// The card the register and its entries share when an operation fails.
namespace CashierCards {
// The register and entry operations show their own fixed texts, never the back-end's message.
void showError(const QString& text);
// An operation whose outcome is unknown: not told as failed, the operator is asked to check before doing it again.
void showUnconfirmed(const QString& text);
} // namespace CashierCards
