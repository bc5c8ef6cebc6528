// The server.ini settings of the customer add-ons' forms, set once at
// server start ([SarvikFrontEnd]).
#pragma once

#include <string>
#include <vector>

namespace kvr {

// The entity code the tavoline batch processes expect in their first
// parameter ("TavolineEntityCode"; empty by default).
std::string& TavolineEntityCode();

// The real-estate contact synchronisation: the company name whose sessions
// synchronise ("ContactSyncCompanyName") and the databases they write
// ("ContactSyncDatabases", comma-separated; empty: none).
std::string& ContactSyncCompanyName();
std::vector<std::string>& ContactSyncDatabases();

// The functions form's hidden pawn contract copy: the source and target
// contract ids ("PawnContractCopySourceId", "PawnContractCopyTargetId") and
// the company whose counter numbers the copies
// ("PawnContractNumberingCompany"); empty by default.
std::string& PawnContractCopySourceId();
std::string& PawnContractCopyTargetId();
std::string& PawnContractNumberingCompany();

// The arguments of the functions form's other hidden test buttons:
// "Reporte Final" (FunctionsReportId, FunctionsReportRecordId), "Pólizas
// Sarvik" (FunctionsJournalTemplate, a sample template text with "\n" for
// its line breaks, and FunctionsJournalRecordId) and "Imagen 64"
// (FunctionsQRDevelopmentId and FunctionsQRValues: issuer tax id, receiver
// tax id, total and UUID, comma-separated). Empty by default.
struct TKVRFunctionsTestSettings {
  std::string ReportId, ReportRecordId, JournalTemplate, JournalRecordId, QRDevelopmentId, QRValues;
};
TKVRFunctionsTestSettings& FunctionsTestSettings();

}  // namespace kvr
