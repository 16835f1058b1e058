#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>

// The tax codes a catalogue entry carries for the fiscal documents: every item, service and product has
// them under the same keys, and the receipts read them from there.
struct FiscalFields {
    std::optional<QString> cfop;
    std::optional<QString> ncm;
    std::optional<QString> csosnId;
    std::optional<QString> pisId;
    std::optional<QString> cofinsId;
    std::optional<QString> measurementId;

    // Reads the six keys, each text or absent; another kind fails the whole read.
    void readFiscal(const Json& object);
    // Writes them in the order the back-end's records use: ncm, cfop, measurement_id, csosn_id, pis_id, cofins_id.
    void writeFiscal(Json& out) const;
};
