/*
 * Assigns the configured API URL to the address ApiService holds statically.
 */
#include "app/services/api_pointer.h"

#include "platform/app_settings.h"
#include "services/api_service.h"

void loadApiPointer() { ApiService::api = AppSettings::current().apiUrl; }
