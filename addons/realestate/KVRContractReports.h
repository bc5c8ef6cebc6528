// The prints of a sale contract as report definitions of the demo company,
// their templates laid out here with the spreadsheet layer and written once
// when the demo data is seeded, beside the system's own demo reports. The
// contract editor runs them by id with the contract as current record.
//
//   edocuenta  "Estado de cuenta"          the contract, its schedule with each
//                                          row's balance, the approved payments
//                                          and the balance due
//   cobros     "Programación de cobros"    the contract and its schedule
//   contrato   "Contrato de compraventa"   the contract's text: parties, property,
//                                          the price in figures and in words
#pragma once

#include <string>
#include <vector>

namespace kvr {

class TKVRDatabase0;

// The ids, in the order written.
const std::vector<std::string>& ContractReportIds();
// A template workbook as xlsx bytes; empty for another id.
std::string ContractReportTemplate(const std::string& reportId);
// Writes the definitions the entity database lacks, for company
// `companyId`; answers the ids written. Raises with the status text of a
// statement that fails.
std::vector<std::string> SeedContractReports(TKVRDatabase0& db, const std::string& globalDatabase,
                                             const std::string& entityDatabase, const std::string& companyId);

}  // namespace kvr
