/*
 * Reads and writes a business unit with its two optional fiscal document settings, and strips
 * credentials from unit JSON. Unit::fromJson accepts the settings under upper-case or lower-case
 * keys, while toJson writes only the upper-case ones. The credentials are read into a Unit but not
 * written by toJson; the two functions at the end remove the same keys from raw JSON that never
 * passes through a Unit.
 */
#include "app/models/unit.h"

namespace {

// Unit::toJson leaves these out simply by not listing them, so a new credential key has to be
// added here and kept out of there.
const char* const kCredentialKeys[] = {"csc_token", "sat_activation_code", "sat_sign_ac"};

// The upper-case key wins whenever it is present, even holding null.
std::optional<FiscalDocConfig> readSettings(const Json& unit, const char* upperKey, const char* lowerKey)
{
    // The lower-case key is tried only when the upper-case one is absent: with "NFCE" null and
    // "nfce" filled, the result is none.
    auto it = unit.find(upperKey);
    if (it == unit.end())
        it = unit.find(lowerKey);
    // An empty object counts as no settings, so it does not become a config made up of defaults.
    if (it == unit.end() || !it->is_object() || it->empty())
        return std::nullopt;
    return FiscalDocConfig::fromJson(*it);
}

QString postActionText(const Json& postActions, const char* k)
{
    // Anything but an object yields an empty string, the same result as a missing key, so callers
    // can't tell the two apart.
    if (!postActions.is_object())
        return {};
    return json::optString(postActions, k).value_or(QString());
}

Json settingsJson(const std::optional<FiscalDocConfig>& settings)
{
    // Missing settings are written as null, which readSettings reads back as none.
    return settings ? settings->toJson() : Json(nullptr);
}

} // namespace

FiscalDocConfig FiscalDocConfig::fromJson(const Json& object)
{
    json::requireObject(object, "configuração fiscal");
    FiscalDocConfig config;
    config.enabled = json::optBool(object, "enabled").value_or(false);
    // Absent values get defaults: not enabled, mode "AUTO" and an empty object of post actions. A
    // config read from an empty object therefore still writes three usable keys.
    config.emissionMode = json::optString(object, "emission_mode").value_or(QStringLiteral("AUTO"));
    config.postActions = json::optObject(object, "post_actions").value_or(Json::object());
    return config;
}

Json FiscalDocConfig::toJson() const
{
    Json out = Json::object();
    out["enabled"] = enabled;
    out["emission_mode"] = json::str(emissionMode);
    out["post_actions"] = postActions;
    return out;
}

QString FiscalDocConfig::printerId() const { return postActionText(postActions, "printer_id"); }

QString FiscalDocConfig::printBehavior() const { return postActionText(postActions, "print_behavior"); }

Unit Unit::fromJson(const Json& object)
{
    json::requireObject(object, "unidade");
    Unit unit;
    // Goes through readSettings so that both spellings of the key are accepted.
    unit.nfce = readSettings(object, "NFCE", "nfce");
    unit.nfse = readSettings(object, "NFSE", "nfse");
    unit.id = json::optInt(object, "id");
    unit.envId = json::optInt(object, "env_id");
    unit.name = json::optString(object, "name");
    unit.satSignAc = json::optString(object, "sat_sign_ac");
    unit.federalTaxId = json::optString(object, "federal_tax_id");
    unit.stateTaxId = json::optString(object, "state_tax_id");
    unit.printerModel = json::optString(object, "printer_model");
    unit.stateName = json::optString(object, "state_name");
    unit.cscId = json::optString(object, "csc_id");
    unit.cscToken = json::optString(object, "csc_token");
    unit.satActivationCode = json::optString(object, "sat_activation_code");
    unit.satModel = json::optString(object, "sat_model");
    unit.primaryColor = json::optString(object, "primary_color");
    unit.secondaryColor = json::optString(object, "secondary_color");
    unit.logoUrl = json::optString(object, "logo_url");
    unit.fiscal = json::optBool(object, "fiscal");
    unit.isUsingSat = json::optBool(object, "is_using_sat");
    unit.autoIssue = json::optBool(object, "auto_issue");
    return unit;
}

// A unit written here and read again comes back without csc_token, sat_activation_code and
// sat_sign_ac. The csc_id is kept.
Json Unit::toJson() const
{
    Json out = Json::object();
    out["id"] = json::opt(id);
    out["name"] = json::optStr(name);
    out["is_using_sat"] = json::opt(isUsingSat);
    out["env_id"] = json::opt(envId);
    out["federal_tax_id"] = json::optStr(federalTaxId);
    out["state_tax_id"] = json::optStr(stateTaxId);
    out["printer_model"] = json::optStr(printerModel);
    out["state_name"] = json::optStr(stateName);
    out["csc_id"] = json::optStr(cscId);
    out["fiscal"] = json::opt(fiscal);
    out["auto_issue"] = json::opt(autoIssue);
    out["sat_model"] = json::optStr(satModel);
    out["primary_color"] = json::optStr(primaryColor);
    out["secondary_color"] = json::optStr(secondaryColor);
    out["logo_url"] = json::optStr(logoUrl);
    out["NFCE"] = settingsJson(nfce);
    out["NFSE"] = settingsJson(nfse);
    return out;
}

std::vector<Unit> unitsFromJsonArray(const Json& list) { return json::readList(list, Unit::fromJson); }

Json unitJsonWithoutCredentials(const Json& unitObject)
{
    // Works on a copy, so the caller's JSON keeps its credentials. The object check is needed
    // because erasing by key throws on other kinds; a key that isn't there is simply skipped.
    Json out = unitObject;
    if (out.is_object()) {
        for (const char* k : kCredentialKeys)
            out.erase(k);
    }
    return out;
}

Json unitsJsonWithoutCredentials(const Json& unitList)
{
    // Anything but an array is returned as it came, so a single unit belongs in
    // unitJsonWithoutCredentials.
    if (!unitList.is_array())
        return unitList;
    Json out = Json::array();
    for (const auto& unit : unitList)
        out.push_back(unitJsonWithoutCredentials(unit));
    return out;
}
