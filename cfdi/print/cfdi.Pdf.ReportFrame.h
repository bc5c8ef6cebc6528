// What the CFDI and the retention-certificate renderers share: the template
// and the output names and streams, the source text as cleaned lines, the
// validation text, the logo and QR pictures, the report's own SQL datasets
// (opened through the data access the caller hands over), the two template
// runs and the PDF of the active sheet.
//
// The renderers differ only in their data module and their fillers: a
// derived class names its data module and fills it in its CreateXLS_File.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cfdi/print/cfdi.Pdf.ReportTables.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/report/ReportDatasets.h"

namespace kvr::report {
struct Workbook;
}

namespace kvr::cfdi {

// How a renderer runs the report's own statements: the printing entries
// hand over the session's data access. OpenDataset fills the query table
// (fields and rows replaced, the table opened) and answers "OK" or an
// "Error..." text, after which the table stays closed.
class TReportDatabase {
 public:
  virtual ~TReportDatabase() = default;
  virtual std::string OpenDataset(TVirtualTable& Dataset, const std::string& SQL,
                                  const std::string& Filter, const std::string& CurrentId,
                                  const std::string& Reference) = 0;
};

// Where the template runs and the PDF export write.
// A document that the printout cannot show as it stands (a concept with more
// taxes than the concepts table holds, a quantity or a period that is no
// number).
class ECfdiPrintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TCfdi2PdfExportTo { toFile, toStream };

class TCfdiReportFrame {
 public:
  TCfdiReportFrame();
  virtual ~TCfdiReportFrame();
  TCfdiReportFrame(const TCfdiReportFrame&) = delete;
  TCfdiReportFrame& operator=(const TCfdiReportFrame&) = delete;

  // The template workbook's bytes (the caller copies the unpacked template in).
  std::string StreamTemplate;
  // A template file; when set, the FlexCel 6 run reads it instead of StreamTemplate.
  std::string FileTemplate;
  std::string XML_Text;
  // The report workbook of a FlexCel 6 run from StreamTemplate, and of every
  // run in stream mode.
  std::string StreamReport;
  std::string FileName;
  std::string FileNamePDF;
  // The PDF of the stream mode.
  std::string PDFStream;
  TCfdi2PdfExportTo Cfdi2PdfExportTo = TCfdi2PdfExportTo::toFile;
  TReportDatabase* KVRDatabase = nullptr;  // not owned
  std::string CurrentRecordId;
  std::string CompanyId;

  kvr::report::TDatasetCollectionItems& Datasets() { return FDatasetItems; }
  // Replaces the items by copies of the given items' SQL and Filter lines.
  void SetDatasets(const kvr::report::TDatasetCollectionItems& Value);
  void SetStreamTemplate(const std::string& value) { StreamTemplate = value; }

  // "|" becomes "/", control characters other than CR and LF go; the result
  // is kept as lines. Answers "".
  std::string SetIN1Text(const std::string& AIN1Text);
  std::string SetValidationText(const std::string& AValidation);

  // Template runs: "OK" or "Error: " and the message. The classic run loads
  // its template before its guard, so a template that is no workbook leaves
  // it as an exception.
  std::string CreateXLS_Ver3_File();
  std::string CreateXLS_Ver6_File();
  // The active sheet of the report workbook as PDF; failures raise. Answers "".
  std::string CreatePDF_File();
  std::string CreateValidationPDF_File() { return ""; }

  // Binds items 0 to 10 to the data module's sources "ds0".."ds10" and opens
  // every bound item through KVRDatabase.
  void OpenReportDatasets(const std::string& ACurrentRecordId);

  // Members the fillers use.
  std::vector<std::string> FIN1Text;
  TKVRMemIni MemIni;
  std::vector<std::string> IniValues;  // "key=value" lines of the section read last
  std::string FValidationText;
  std::string Logo_Stream;
  std::string BMP_Stream;

  // Loads FIN1Text into MemIni and reads the section into IniValues.
  void ReloadIni();
  void ReadSection(const std::string& section);
  // The value of the key in IniValues (first occurrence, case-insensitive).
  std::string IniValue(const std::string& key) const;

  virtual TReportDataModule& DataModule() = 0;
  // Fills the tables, runs the template and clears what the renderer
  // clears: "OK" or "Error: " and the message.
  virtual std::string CreateXLS_File() = 0;
  // The engine by the template's report type: FlexCel 6 or the classic one.
  virtual void SetFlexCel6(bool ver6) = 0;

 private:
  std::string RunTemplate(bool ver6);
  // The filled workbook of the last run, as it went into FileName (file
  // mode) or StreamReport (stream mode): the PDF is drawn from it rather
  // than from the bytes read back.
  std::unique_ptr<kvr::report::Workbook> FReport;
  std::string FReportFile;
  kvr::report::TDatasetCollectionItems FDatasetItems;
};

// "**CR**" replaced by CR LF, every occurrence.
std::string CRConversion(const std::string& value);

}  // namespace kvr::cfdi
