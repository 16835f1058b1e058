#pragma once

#include <QString>

// The card the register and its entries share when an operation fails.
namespace CashierCards {
// The register and entry operations show their own fixed texts, never the back-end's message.
void showError(const QString& text);
} // namespace CashierCards
