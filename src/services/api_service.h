#pragma once

#include "services/api_core.h"

// The back-end client: one operation per endpoint, grouped by family in the headers below.
// Every operation is class-level (ApiService::getSale(...)), except changePassword.
class ApiService : public ApiCore {
};
