/*
 * Takes the configured URL as it is now; changed settings need another call.
 */
#include "app/services/api_address.h"

#include "platform/app_settings.h"
#include "services/api_service.h"

void applyApiAddress() { ApiService::api = AppSettings::current().apiUrl; }
