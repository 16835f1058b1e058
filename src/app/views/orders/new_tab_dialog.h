#pragma once

class OverlayLayer;

// "Nova Comanda": creates a tab through OrdersController::createTab.
class NewTabDialog {
public:
    // Opens the dialog over the current screen (the home page or the orders side panel).
    static OverlayLayer* show();
};
