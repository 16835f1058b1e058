#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// A customer of the business.
struct Customer {
    std::optional<qint64> id;
    std::optional<qint64> number; // street number
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> zip;
    std::optional<QString> address;
    std::optional<QString> city;
    std::optional<QString> country;
    std::optional<QString> state;
    std::optional<QString> neighborhood; // key "neighborhood", as the back-end spells it
    std::optional<QString> gender;
    std::optional<QString> birthdate; // as sent
    std::optional<QString> complement;
    std::optional<QString> federalTaxId; // CPF or CNPJ
    // The channel id as text, although channel ids are integers.
    std::optional<QString> channelId;
    std::optional<QString> note;

    static Customer fromJson(const Json& object);
    Json toJson() const;
};

std::vector<Customer> customersFromJsonArray(const Json& list);
