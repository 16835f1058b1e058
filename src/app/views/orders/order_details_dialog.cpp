#include "app/views/orders/order_details_dialog.h"

OverlayLayer* OrderDetailsDialog::show(Order) { return nullptr; }
