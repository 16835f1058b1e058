/*
 * Opens nothing: show hands its caller a null layer.
 */
#include "app/views/orders/new_tab_dialog.h"

OverlayLayer* NewTabDialog::show() { return nullptr; }
