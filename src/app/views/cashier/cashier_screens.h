#pragma once

// The register's dialogs that other features open, reached through the links installed here.
namespace CashierScreens {
// Makes the sales counter open the register dialog and "POSIÇÃO DO CAIXA" from here.
void installPresenter();
} // namespace CashierScreens
