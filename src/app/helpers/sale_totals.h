#pragma once

#include "app/models/sale_row.h"
#include "platform/cents.h"

#include <vector>

// The totals of a sale, line by line in cents: the total posted is the sum of the lines posted, and what the
// payment shows is what the counter showed.
struct SaleTotals {
    Cents subtotal; // the rows' value before their discounts
    Cents discount;
    Cents total;

    static SaleTotals of(const std::vector<SaleRow>& rows);
};
