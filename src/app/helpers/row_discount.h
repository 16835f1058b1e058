#pragma once

#include "platform/json.h"

#include <QString>

// What the discount dialog's "Aplicar" does to a sale row, in the order the dialog calls back.
namespace RowDiscount {
// The typed value becomes the row's whole discount. Points spent on the row go back to the customer's
// balance first (when the details hold one) and the row's "point" becomes 0: otherwise the customer would
// lose points for a discount no longer given, and they would still be posted as used.
void setDiscount(Json& row, Json& customerDetails, double discount);
void setReason(Json& row, const QString& reason);
} // namespace RowDiscount
