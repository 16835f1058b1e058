#pragma once

#include "services/api_agenda.h"
#include "services/api_cashier.h"
#include "services/api_catalogue.h"
#include "services/api_core.h"
#include "services/api_sales.h"
#include "services/api_session.h"
#include "services/api_tabs.h"

// The back-end client: one operation per endpoint, grouped by family in the headers above.
// Every operation is class-level (ApiService::getItems()), except changePassword.
class ApiService : public ApiCore,
                   public SessionOperations,
                   public CatalogueOperations,
                   public SaleOperations,
                   public CashierOperations,
                   public TabOperations,
                   public AgendaOperations {};
