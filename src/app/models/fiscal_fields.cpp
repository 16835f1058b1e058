/*
 * Moves six text codes between a record's fields and its JSON object. Writing adds to the object
 * it is given, so a deriving record such as Product can put its own keys there too.
 */
#include "app/models/fiscal_fields.h"

void FiscalFields::readFiscal(const Json& object)
{
    cfop = json::optString(object, "cfop");
    ncm = json::optString(object, "ncm");
    csosnId = json::optString(object, "csosn_id");
    pisId = json::optString(object, "pis_id");
    cofinsId = json::optString(object, "cofins_id");
    measurementId = json::optString(object, "measurement_id");
}

void FiscalFields::writeFiscal(Json& out) const
{
    out["ncm"] = json::optStr(ncm);
    out["cfop"] = json::optStr(cfop);
    out["measurement_id"] = json::optStr(measurementId);
    out["csosn_id"] = json::optStr(csosnId);
    out["pis_id"] = json::optStr(pisId);
    out["cofins_id"] = json::optStr(cofinsId);
}
