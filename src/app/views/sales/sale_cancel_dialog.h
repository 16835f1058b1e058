#pragma once

#include "app/models/sale.h"

class SalesListController;

// "Cancelar Venda": the reason to type, sent by the list's controller on "Confirmar". Opens once a sale while it
// is open or the sale's cancellation is on its way.
namespace SaleCancelDialog {
void show(const Sale& sale, SalesListController* list);
}
