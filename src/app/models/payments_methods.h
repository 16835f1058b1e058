#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// A payment method; other code tells methods apart by their exact name ("Dinheiro", "Cartão de Crédito").
struct Payment {
    std::optional<qint64> id;
    std::optional<QString> name;

    static Payment fromJson(const Json& object);
    Json toJson() const;
};

std::vector<Payment> paymentFromJsonArray(const Json& list);
