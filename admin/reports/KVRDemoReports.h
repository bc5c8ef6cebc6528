// The demo company's report definitions, their templates laid out here with
// the spreadsheet layer (the readable source of each template is its
// function in KVRDemoReports.cpp), and the demo workbook of the import list:
// written when the demo data is seeded, each definition once.
//
//   rep0000001  frmSecurityUserGroups      "Flex6xlsx"  the groups with their members
//                                                       (a nested band) and a total;
//                                                       in the list's quick reports
//   rep0000002  frmSecurityUserGroupsEdit  "Flexpdf"    one group: its companies and
//                                                       its members on two sheets
//   rep0000003  frmSecurityUserGroups      "Flex6xlsx"  the variables demo: a quoted
//                                                       text, a number in words in
//                                                       pesos and dollars, dataset0,
//                                                       dataset21
//   ContratoEM  frmContratosEmpenoEdit     "Flex6xlsx"  a pawn contract with its pledges
//   EtiquetaEM  frmContratosEmpenoEdit     "Flex6xlsx"  the label of its bag
//   TicketEMPE  frmMovtosEmpenoEdit        "Flex6xlsx"  a money movement's ticket
//   Recibos     frmMovtosdeDineroEdit      "Flex6xlsx"  a real-estate payment's receipt
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kvr {

class TKVRDatabase0;

// The template workbooks as xlsx bytes, by report id (the demo's and the
// tests' source).
std::string DemoReportTemplate(const std::string& reportId);
// The groups workbook the import demo uploaded (sheets "Hoja1", "Hoja2").
std::string DemoImportWorkbook();

// A report definition as the seeding writes it: its datasets by item
// ("ds01" to "ds10"), its variables.
struct TDemoReportDataset {
  const char* Item;
  const char* SQL;
  const char* MasterFields = "";
  const char* DetailFields = "";
  int MasterDataset = 0;
};
struct TDemoReportVar {
  const char* Name;
  const char* Description;
  const char* Default;
};
struct TDemoReport {
  const char* Id;
  const char* Title;
  const char* TitleShort;
  const char* Form;
  const char* Type;
  int Fast;
  const char* FileName;
  std::vector<TDemoReportDataset> Datasets;
  std::vector<TDemoReportVar> Vars;
};

// Writes the definitions the entity database lacks, for company
// `companyId`: each with its template (`templateOf` its id, zipped under
// its file name), the twenty configuration rows a new definition gets (ten
// datasets, ten filters) and its variables. The rows' ids are
// `configPrefix` and `varPrefix` numbered by the definition's place in the
// list, so that they are the same at every seeding. Answers the ids
// written; raises with the status text of a statement that fails.
std::vector<std::string> SeedReportDefinitions(TKVRDatabase0& db, const std::string& globalDatabase,
                                               const std::string& entityDatabase, const std::string& companyId,
                                               const std::vector<TDemoReport>& reports,
                                               const std::function<std::string(const std::string&)>& templateOf,
                                               const char* configPrefix, const char* varPrefix);

// Writes the demo definitions that the entity database lacks, for company
// `companyId`; answers the ids written. Raises with the status text of a
// statement that fails.
std::vector<std::string> SeedDemoReports(TKVRDatabase0& db, const std::string& globalDatabase,
                                         const std::string& entityDatabase,
                                         const std::string& companyId);

}  // namespace kvr
