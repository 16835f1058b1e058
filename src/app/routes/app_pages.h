#pragma once

#include "platform/ui/navigator.h"

#include <vector>

// The app's route table, handed to the navigator by main; the names are in app/helpers/route_names.h.
namespace AppPages {
std::vector<Navigator::Route> routes();
// Installs the links by which one feature opens another's screens (a sale's details, the register dialogs, the
// tabs panel, the customer form, a tab's details); main calls it once at start-up.
void installScreenLinks();
} // namespace AppPages
