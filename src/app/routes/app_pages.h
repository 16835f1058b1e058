#pragma once

#include "platform/ui/navigator.h"

#include <vector>

// The app's route table, handed to the navigator by main; the names are in route_names.h.
namespace AppPages {
std::vector<Navigator::Route> routes();
}
