#pragma once

#include "services/api_catalogue.h"
#include "services/api_core.h"
#include "services/api_session.h"

// The back-end client: one operation per endpoint, grouped by family in the headers above.
// Every operation is class-level (ApiService::getItens()), except changePassword.
class ApiService : public ApiCore, public SessionOperations, public CatalogueOperations {
};
