#pragma once

#include "app/models/itens.h"
#include "app/models/order.h"

#include <functional>
#include <vector>

class OverlayLayer;

// "Editar Comanda #N": the tab's customer, professional, note and items, opened from the tab details.
class CreateOrderDialog {
public:
    // The catalog is what the details dialog loaded just before (empty when that failed); onSaved runs after
    // a save that succeeded. The controller is the registered OrdersController.
    static OverlayLayer* show(std::vector<ItemP> catalog, Order order, std::function<void()> onSaved);
};
