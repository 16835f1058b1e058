/*
 * Adds up sale rows in cents. A row's subtotal is already net of its discount: 90 with discount 10
 * adds 100, 10 and 90 to subtotal, discount and total.
 */
#include "app/helpers/sale_totals.h"

SaleTotals SaleTotals::of(const std::vector<SaleRow>& rows)
{
    SaleTotals totals;
    for (const SaleRow& row : rows) {
        const Cents discount = Cents::fromReais(row.discount);
        totals.subtotal += Cents::fromReais(row.subtotal) + discount;
        totals.discount += discount;
        totals.total += Cents::fromReais(row.subtotal);
    }
    return totals;
}
