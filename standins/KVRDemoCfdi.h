// The demo company's received CFDI (never the product): two invoices and a
// payment of its supplier "Distribuidora de Equipos del Norte", made, sealed
// with a test key of the supplier's own and stamped when the demo loads,
// then inserted into the register as the back end inserts a validated file.
#pragma once

#include <string>
#include <vector>

namespace kvr {

class TKVRDatabase0;

// The ids of the rows written; none when the company holds them already.
std::vector<std::string> SeedDemoSupplierCfdi(TKVRDatabase0& db, const std::string& entityDatabase,
                                              const std::string& company);

// The supplier of those CFDI: its tax id and name.
inline constexpr const char* kDemoSupplierRfc = "DEN020202CD2";
inline constexpr const char* kDemoSupplierName = "Distribuidora de Equipos del Norte SA de CV";

}  // namespace kvr
