// The report engine: an xlsx template and up to eleven SQL datasets made
// into one xlsx workbook or one PDF document, handed back as a ZIP archive
// in memory whose single deflated entry is "Report.xlsx" or "Report.pdf".
//
// The datasets are the data module's components: `dataset0` (four fixed
// rows), `dataset1`..`dataset10` (statements of the data-access layer) and
// `dataset21`..`dataset25` (empty). The template sees each one as a table
// under its component name; an item linked to a master runs as a nested
// band of the master's band. Both engines fill through the spreadsheet
// layer (core/report); the classic one takes its template from its store
// under the name "Report1".
//
// Contract:
// - KVRDatabase is the caller's (not owned); statements run with the
//   entity database, company and user its parameters hold.
// - SetStreamTemplate appends: one manager takes one template.
// - Execute answers "OK" or an error text and never throws. A dataset whose
//   statement is not empty and fails, a master link that names no item or
//   runs in a circle, and an empty template end the run with
//   "Error TKVRReportManager.Execute():" + class + ", " + message; what fails
//   while filling, converting or zipping gives "ERROR " + class +
//   " Al procesar el reporte: " + message. StreamZipReport is only added to
//   on "OK" (callers store it only then).
// - A PDF run goes through two files of the server's temporary folder, both
//   removed when the run ends, whatever happened.
// - One manager serves one run in one thread; only the server's record-id
//   generator is shared.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Streams.h"
#include "core/report/ReportDatasets.h"
#include "core/report/TemplateReport.h"

namespace kvr {

class TKVRDatabase0;

enum class KVRReportType {
  KVRFlexCel6_xlsx = 0,
  KVRFlexCel6_pdf = 1,
  KVRFlexCel_xlsx = 2,
  KVRFlexCel_pdf = 3
};

// An error of the engine with the class name its text shows.
class EKVRReportError : public std::runtime_error {
 public:
  EKVRReportError(std::string className, const std::string& message)
      : std::runtime_error(message), ClassName(std::move(className)) {}
  std::string ClassName;
};

// The class name an error text of the engine shows for `e`.
std::string ReportErrorClassName(const std::exception& e);

// The data module of a run: the datasets and their data sources by name.
class TDMReportManager {
 public:
  TDMReportManager();
  TDMReportManager(const TDMReportManager&) = delete;
  TDMReportManager& operator=(const TDMReportManager&) = delete;

  TKVRMemTable dataset0{"dataset0"};
  TDataSource ds0{"ds0"};
  // dataset1..dataset10 with ds1..ds10; index 0 unused.
  TKVRQuery& Query(int i) { return *FQueries.at(static_cast<size_t>(i)); }
  // The data source named `name` ("ds0".."ds10", "ds21".."ds25"), else null.
  TDataSource* DataSourceByName(const std::string& name);
  // Every dataset component in the order the template gets them.
  std::vector<TDataSet*> Components();

  // The calculated-fields handler of dataset1..dataset10.
  void dataset1CalcFields(TDataSet& DataSet);

 private:
  std::vector<std::unique_ptr<TKVRQuery>> FQueries;
  std::vector<std::unique_ptr<TKVRMemTable>> FEmpty;   // dataset21..dataset25
  std::vector<std::unique_ptr<TDataSource>> FSources;  // ds1..ds10, ds21..ds25
};

// The words of "AmountToString" as the calculated field "AmountToStringText"
// gives them: the text read with "." as the decimal point whatever the
// locale (a text that is no number reads as 0), in Spanish words of its
// absolute value with the currency code's wording (empty: pesos).
std::string AmountToStringWords(const std::string& amount, const std::string& currency);

class TKVRReportManager {
 public:
  TKVRReportManager();
  ~TKVRReportManager();
  TKVRReportManager(const TKVRReportManager&) = delete;
  TKVRReportManager& operator=(const TKVRReportManager&) = delete;

  std::string ReportName;
  TKVRDatabase0* KVRDatabase = nullptr;  // not owned
  std::string CurrentRecordId;
  std::string FilterQueryExtra;
  KVRReportType ReportType = KVRReportType::KVRFlexCel6_xlsx;

  report::TDatasetCollectionItems& Datasets() { return FDatasets; }
  // Replaces the items by copies of the given items' SQL and Filter lines.
  void SetDatasets(const report::TDatasetCollectionItems& Value) {
    FDatasets.AssignSQLAndFilters(Value);
  }
  TKVRMemoryStream& StreamZipReport() { return FStreamZipReport; }
  TDMReportManager& DataModule() { return *FDataModule; }

  // Appends all of `Stream` (from its start) to the template.
  void SetStreamTemplate(TKVRStream& Stream);
  bool HasTemplate() const { return FStreamTemplate.Size() > 0; }
  std::string Execute();

  // A PDF of every visible sheet of an xlsx file; raises on failure.
  static bool XlsxToPdf(const std::string& AXlsxFileName, const std::string& APdfFileName);

  // The tables the template sees after PrepareDatasets (for the engines and
  // their tests).
  report::ReportData ReportTables();

 private:
  void PrepareDatasets(const std::string& ACurrentRecordId);
  std::string ExecuteFlexCel6(const std::string& AExtension);
  std::string ExecuteClassic(const std::string& AExtension);
  // Fills `templateBytes` and, for "pdf", converts; adds the entry.
  void FillAndStore(const std::string& templateBytes, const std::string& AExtension);
  std::string TemporaryBaseName() const;

  report::TDatasetCollectionItems FDatasets;
  TKVRMemoryStream FStreamZipReport;
  TKVRMemoryStream FStreamTemplate;
  std::unique_ptr<TDMReportManager> FDataModule;
  // The master item of each bound item (-1: none), set by PrepareDatasets.
  std::vector<int> FMasters;
  // The classic engine's templates by name.
  std::map<std::string, std::string> FTemplateStore;
};

}  // namespace kvr
