#include "platform/ui/overlay.h"
#include "platform/ui/theme.h"
