#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>
#include <vector>

// The settings of one fiscal document kind (NFC-e or NFS-e) of a unit.
struct FiscalDocConfig {
    bool enabled = false;
    // Only "AUTO" means automatic emission; any other value, the empty text included, is the manual path.
    QString emissionMode = QStringLiteral("AUTO");
    // Known keys: "printer_id" and "print_behavior". A copy, never shared with the decoded reply.
    Json postActions = Json::object();

    static FiscalDocConfig fromJson(const Json& object);
    Json toJson() const;

    // Empty when absent or null; a value that is not a text throws JsonTypeError.
    QString printerId() const;
    QString printBehavior() const;
};

// The business unit the operator works in. A default-built Unit has every field absent and no fiscal settings.
struct Unit {
    std::optional<qint64> id;
    std::optional<qint64> envId;
    std::optional<QString> name;
    std::optional<QString> satSignAc; // credential: kept in memory only
    std::optional<QString> federalTaxId;
    std::optional<QString> stateTaxId;
    std::optional<QString> printerModel;
    std::optional<QString> stateName;
    std::optional<QString> cscId;
    std::optional<QString> cscToken; // credential: kept in memory only
    std::optional<QString> satActivationCode; // credential: kept in memory only
    std::optional<QString> satModel;
    std::optional<QString> primaryColor; // "#RRGGBB"
    std::optional<QString> secondaryColor; // "#RRGGBB"
    std::optional<QString> logoUrl;
    std::optional<bool> fiscal;
    std::optional<bool> isUsingSat;
    std::optional<bool> autoIssue;
    std::optional<FiscalDocConfig> nfce;
    std::optional<FiscalDocConfig> nfse;

    static Unit fromJson(const Json& object);
    // The stored form: never carries the three credentials.
    Json toJson() const;
};

std::vector<Unit> unitsFromJsonArray(const Json& list);

// The unit object as the back-end sent it, less "csc_token", "sat_activation_code" and "sat_sign_ac",
// so that the stored "units" keep everything else exactly as sent. A value that is not an object is returned as is.
Json unitJsonWithoutCredentials(const Json& unitObject);
// The same for every element of a list of units.
Json unitsJsonWithoutCredentials(const Json& unitList);
