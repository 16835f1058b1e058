/*
 * Opens nothing: show hands its caller a null layer.
 */
#include "app/views/orders/create_order_dialog.h"

OverlayLayer* CreateOrderDialog::show(std::vector<ItemP>, Order, std::function<void()>) { return nullptr; }
