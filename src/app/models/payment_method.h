#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// A payment method; other code tells methods apart by their exact name ("Dinheiro", "Cartão de Crédito").
struct PaymentMethod {
    std::optional<qint64> id;
    std::optional<QString> name;

    static PaymentMethod fromJson(const Json& object);
    Json toJson() const;
};

std::vector<PaymentMethod> paymentMethodsFromJsonArray(const Json& list);
