#include "app/controllers/appointment_controller.h"
