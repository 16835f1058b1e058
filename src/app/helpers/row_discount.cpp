/*
 * Edits a sale row's JSON in place for a manual discount, first returning the points spent on the
 * row to the customer's balance.
 */
#include "app/helpers/row_discount.h"

namespace {
double number(const Json& object, const char* key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}
} // namespace

void RowDiscount::setDiscount(Json& row, Json& customerDetails, double discount)
{
    const double spent = number(row, "point");
    // An absent or non-numeric "point" reads as 0 and skips the refund. Since the points are
    // zeroed afterwards, a second discount refunds nothing more.
    if (spent != 0.0) {
        // As the counter gives points back: only to a balance the customer details hold.
        if (customerDetails.is_object()) {
            auto balance = customerDetails.find("balance");
            // Two integers are added as integers, so the balance keeps its type: 100 with 30
            // points becomes 130, not 130.0.
            if (balance != customerDetails.end() && balance->is_number_integer() && row["point"].is_number_integer())
                *balance = balance->get<qint64>() + row["point"].get<qint64>();
            else if (balance != customerDetails.end() && balance->is_number())
                *balance = balance->get<double>() + spent;
        }
        row["point"] = 0;
    }
    row["discount"] = discount;
}

void RowDiscount::setReason(Json& row, const QString& reason) { row["discount_reason"] = json::str(reason); }
