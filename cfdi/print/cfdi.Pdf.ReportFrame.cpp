/*
 * Carries a printout from source text to workbook and PDF, for the renderers that derive from this
 * frame. SetIN1Text stores the cleaned text, ReloadIni parses it, ReadSection selects a section
 * and IniValue answers from that section, so the calls build on each other in that order. Once the
 * tables are filled and OpenReportDatasets has run the report's queries, RunTemplate fills the
 * template and keeps the workbook in FReport. CreatePDF_File then draws that workbook, or reads
 * one back when none in memory fits. RunTemplate reports most failures as a text, whereas the PDF
 * step lets exceptions through.
 */
#include "cfdi/print/cfdi.Pdf.ReportFrame.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "core/report/PdfExport.h"
#include "core/report/Workbook.h"
#include "core/report/XlsxFile.h"

namespace kvr::cfdi {

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has. The casts keep tolower defined for bytes above 127.
bool SameNameCI(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
         });
}

// The error_code form keeps a missing or locked file from raising.
void DeleteIfExists(const std::string& file) {
  std::error_code ec;
  if (!file.empty()) std::filesystem::remove(file, ec);
}

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\r\n";
  return s;
}

// A private temporary file for the stream mode's PDF, removed when done.
struct TempPdf {
  std::string path;
  // mkstemp replaces the XXXXXX in place and creates the file, which reserves the name. The
  // descriptor is closed at once because the exporter is given the path.
  TempPdf() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kvr-cfdi-XXXXXX").string();
    int fd = mkstemp(tmpl.data());
    if (fd < 0) throw std::runtime_error("cannot create a temporary file for the PDF");
    close(fd);
    path = tmpl;
  }
  // Runs on an exception too, so a failed export leaves no temporary file behind.
  ~TempPdf() { DeleteIfExists(path); }
};

}  // namespace

// Converts in one pass: "a**CR**b" becomes a, a line break, b. The mark is case-sensitive, and
// near the end compare sees fewer than six characters and so does not match.
std::string CRConversion(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size();) {
    if (value.compare(i, 6, "**CR**") == 0) {
      out += "\r\n";
      i += 6;
    } else {
      out += value[i++];
    }
  }
  return out;
}

TCfdiReportFrame::TCfdiReportFrame() = default;
TCfdiReportFrame::~TCfdiReportFrame() = default;

void TCfdiReportFrame::SetDatasets(const kvr::report::TDatasetCollectionItems& Value) {
  FDatasetItems.AssignSQLAndFilters(Value);
}

// Pipes become slashes and control characters other than line breaks are dropped: "A|B", a tab and
// "C" give "A/BC". Line breaks must survive, as the text is split into lines right after. The
// answer is an empty text in every case.
std::string TCfdiReportFrame::SetIN1Text(const std::string& AIN1Text) {
  std::string clean;
  clean.reserve(AIN1Text.size());
  for (char c : AIN1Text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '|')
      clean += '/';
    else if (u < 32 && c != '\n' && c != '\r')
      continue;
    else
      clean += c;
  }
  FIN1Text = kvr::report::SplitTextLines(clean);
  return "";
}

std::string TCfdiReportFrame::SetValidationText(const std::string& AValidation) {
  FValidationText = AValidation;
  return "";
}

// Parses the stored lines afresh; needed after SetIN1Text before a section of the new text can be
// read.
void TCfdiReportFrame::ReloadIni() { MemIni.LoadText(Join(FIN1Text)); }

void TCfdiReportFrame::ReadSection(const std::string& section) {
  IniValues = kvr::report::SplitTextLines(MemIni.ReadSectionValues(section));
}

// The first line with the key wins, ignoring case, and the value is all that follows the first
// equals sign: "Notas=a=b" gives "a=b". A missing key and an empty value both answer an empty
// text.
std::string TCfdiReportFrame::IniValue(const std::string& key) const {
  for (auto& line : IniValues) {
    size_t eq = line.find('=');
    if (eq != std::string::npos && SameNameCI(line.substr(0, eq), key)) return line.substr(eq + 1);
  }
  return "";
}

std::string TCfdiReportFrame::RunTemplate(bool ver6) {
  // Drops the previous run's workbook first, so that after a failure CreatePDF_File cannot draw it
  // from memory.
  FReport.reset();
  FReportFile.clear();
  // The classic engine loads its template before the guarded run.
  auto classic = std::make_unique<kvr::report::Workbook>();
  // Outside the try, so an unreadable classic template raises to the caller; the version 6
  // template below is read inside it and gives an "Error: " text.
  if (!ver6) *classic = kvr::report::ReadXlsx(Bytes(StreamTemplate));
  try {
    DeleteIfExists(FileName);
    // The tables' copy is let go once the workbook is filled (the workbook
    // holds its own texts and pictures): the writing reuses its memory.
    auto fill = [&](kvr::report::Workbook& wb) {
      const kvr::report::ReportData data = DataModule().ReportTables();
      kvr::report::FillTemplate(wb, data);
    };
    if (!ver6) {
      fill(*classic);
      if (Cfdi2PdfExportTo == TCfdi2PdfExportTo::toStream) {
        auto out = kvr::report::WriteXlsx(*classic);
        StreamReport.assign(out.begin(), out.end());
      } else {
        kvr::report::WriteXlsxFile(*classic, FileName);
        FReportFile = FileName;
      }
      FReport = std::move(classic);
      return "OK";
    }
    // FileTemplate counts only in file mode; a stream run takes StreamTemplate even when a
    // template file is named.
    auto wb = std::make_unique<kvr::report::Workbook>(
        !FileTemplate.empty() && Cfdi2PdfExportTo == TCfdi2PdfExportTo::toFile
            ? kvr::report::ReadXlsxFile(FileTemplate)
            : kvr::report::ReadXlsx(Bytes(StreamTemplate)));
    fill(*wb);
    auto out = kvr::report::WriteXlsx(*wb);
    // A file run without FileTemplate keeps the bytes in StreamReport as well as writing FileName.
    if (Cfdi2PdfExportTo == TCfdi2PdfExportTo::toStream || FileTemplate.empty())
      StreamReport.assign(out.begin(), out.end());
    if (Cfdi2PdfExportTo == TCfdi2PdfExportTo::toFile && !FileName.empty()) {
      kvr::report::WriteFileBytes(FileName, out);
      FReportFile = FileName;
    }
    FReport = std::move(wb);
    return "OK";
  } catch (const std::exception& e) {
    return std::string("Error: ") + e.what();
  }
}

std::string TCfdiReportFrame::CreateXLS_Ver3_File() { return RunTemplate(false); }
std::string TCfdiReportFrame::CreateXLS_Ver6_File() { return RunTemplate(true); }

std::string TCfdiReportFrame::CreatePDF_File() {
  if (Cfdi2PdfExportTo == TCfdi2PdfExportTo::toFile) {
    // The workbook this renderer has just written to that file, drawn as
    // it is in memory; any other file is read.
    std::error_code ec;
    // The names are compared because the caller may have changed FileName since the run; the
    // workbook in memory would then be the wrong one.
    if (FReport && !FReportFile.empty() && FReportFile == FileName &&
        std::filesystem::exists(FileName, ec))
      kvr::report::ExportActiveSheetToPdf(*FReport, FileNamePDF);
    else
      kvr::report::ExportWorkbookFileToPdf(FileName, FileNamePDF, false);
    return "";
  }
  // stream mode: the report of this run, else the file the classic run wrote
  kvr::report::Workbook read;
  const kvr::report::Workbook* wb = FReport.get();
  if (!wb) {
    read = !StreamReport.empty() ? kvr::report::ReadXlsx(Bytes(StreamReport))
                                 : kvr::report::ReadWorkbookFile(FileName);
    wb = &read;
  }
  TempPdf tmp;
  kvr::report::ExportActiveSheetToPdf(*wb, tmp.path);
  // The cast comes before the shift because 1 << 31 does not fit a 32-bit int.
  auto pdf = kvr::report::ReadFileBytes(tmp.path, size_t(1) << 31);
  PDFStream.assign(pdf.begin(), pdf.end());
  return "";
}

void TCfdiReportFrame::OpenReportDatasets(const std::string& ACurrentRecordId) {
  TReportDataModule& dm = DataModule();
  // All items are given their sources before any is linked, since a detail may name a master that
  // stands later in the list.
  for (int i = 0; i < FDatasetItems.Count(); ++i) {
    auto& item = FDatasetItems.Items(i);
    std::string name = "ds" + std::to_string(i);
    // Item 1 looks for "ds1", and items past 10 get no source. An item left without one is skipped
    // below and its SQL is not run.
    item.DataSource = i <= 10 && dm.DataSourceDataSet(name) ? name : "";
  }
  for (int i = 0; i < FDatasetItems.Count(); ++i) {
    auto& item = FDatasetItems.Items(i);
    TVirtualTable* ds = item.DataSource.empty() ? nullptr : dm.DataSourceDataSet(item.DataSource);
    // A link needs fields on both sides and a master index that is in range and not the item's
    // own; otherwise the dataset opens unlinked. It is set before the dataset is opened.
    if (!item.MasterFields.empty() && !item.DetailFields.empty() && item.MasterSource != i &&
        item.MasterSource >= 0 && item.MasterSource < FDatasetItems.Count() && ds) {
      auto& master = FDatasetItems.Items(item.MasterSource);
      TVirtualTable* mds =
          master.DataSource.empty() ? nullptr : dm.DataSourceDataSet(master.DataSource);
      if (mds && mds != ds) {
        ds->MasterSource = mds;
        ds->MasterFields = item.MasterFields;
        ds->DetailFields = item.DetailFields;
      }
    }
    if (!ds) continue;
    std::string sql = item.SQLText();
    auto replace = [&](const std::string& from, const std::string& to) {
      // The search resumes after the inserted text, so a replacement that contains its own mark
      // cannot loop forever.
      for (size_t p = sql.find(from); p != std::string::npos; p = sql.find(from, p + to.size()))
        sql.replace(p, from.size(), to);
    };
    replace("*filterquery*", "1=1");
    if (!CompanyId.empty()) {
      replace("*company*", CompanyId);
      replace("*companyid*", CompanyId);
    }
    // Checked only once an item has a table, so a report without usable datasets needs no
    // database.
    if (!KVRDatabase)
      throw std::runtime_error("The report's datasets need a database (KVRDatabase)");
    // a failed statement leaves the table closed; the template runs without its rows
    KVRDatabase->OpenDataset(*ds, sql, item.FilterText(), ACurrentRecordId,
                             "ReportManager" + std::to_string(i));
    // A query that already returns AmountToStringText keeps its own column.
    if (ds->Active() && ds->FindField("AmountToString") >= 0 &&
        ds->FindField("AmountToStringText") < 0) {
      // the column exists for the templates; nothing here computes it
      std::vector<TReportFieldDef> fields = ds->Fields();
      fields.push_back({"AmountToStringText", TReportFieldKind::Text, 250});
      std::vector<std::vector<TReportValue>> rows = ds->Rows();
      ds->LoadResult(std::move(fields), std::move(rows));
    }
  }
}

}  // namespace kvr::cfdi
