#pragma once

#include "app/models/order.h"

class OverlayLayer;

// One tab, worked on: customer, professional, items, note, edit, cancel and "Pagar".
class OrderDetailsDialog {
public:
    static OverlayLayer* show(Order order);
};
