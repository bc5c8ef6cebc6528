/*
 * Turns uploaded bytes into a Workbook, choosing the reader by content, and offers the sheet
 * lookup and the preview made from the result. ReadWorkbookBytes checks the size before any
 * parsing.
 */
#include "core/report/ImportWorkbook.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace kvr::report {
namespace {

// Trims spaces, tabs and other control characters at both ends. The unsigned cast keeps UTF-8
// bytes, negative in a signed char, from being trimmed.
std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// A legacy .xls is read from a file: one of a folder of this call alone,
// removed when the reading ends.
Workbook ReadLegacyXls(const std::string& bytes, const std::string& tempDir) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the X's in place, so dir holds the real folder name afterwards.
  std::string dir = tempDir + "kvr-import-XXXXXX";
  if (!mkdtemp(dir.data())) throw std::runtime_error("no temporary folder");
  // Created only once the folder exists, and runs on return and on exceptions alike. The
  // error_code form keeps the destructor from throwing.
  struct Remove {
    std::string d;
    ~Remove() {
      std::error_code ec;
      fs::remove_all(d, ec);
    }
  } remove{dir};
  const std::string path = dir + "/workbook.xls";
  {
    // The inner block closes the stream before the reader opens the file.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("the workbook could not be written");
  }
  return ReadXlsFile(path);
}

}  // namespace

Workbook ReadWorkbookBytes(const std::string& bytes, const std::string& tempDir, const ReadLimits& limits) {
  if (bytes.size() > limits.maxFileBytes) throw std::runtime_error("el archivo excede el límite del lector");
  // An xlsx is a zip archive, whose content starts with "PK".
  if (bytes.rfind("PK", 0) == 0) return ReadXlsx(std::vector<uint8_t>(bytes.begin(), bytes.end()), limits);
  std::string dir = tempDir.empty() ? std::string("/tmp/") : tempDir;
  if (dir.back() != '/') dir += '/';
  return ReadLegacyXls(bytes, dir);
}

// The pointer refers into wb and lasts only while its sheets are not changed.
const Sheet* FindSheet(const Workbook& wb, const std::string& name) {
  const auto& sheets = wb.sheets;
  const int active = wb.activeSheet;
  if (active >= 0 && active < static_cast<int>(sheets.size()) && sheets[size_t(active)].name == name)
    return &sheets[size_t(active)];
  for (const auto& s : sheets)
    if (s.name == name) return &s;
  return nullptr;
}

SheetPreview PreviewSheet(const Workbook& wb, const Sheet& sheet, int rowLimit, const std::string& reserved) {
  SheetPreview p;
  const Range used = sheet.UsedRange();
  for (int c = 0; c <= used.c2; ++c) {
    std::string name = Trimmed(wb.DisplayText(sheet, 0, c));
    // Every used column shows: an empty or repeated header takes its letter.
    if (name.empty() || name == reserved || std::find(p.Columns.begin(), p.Columns.end(), name) != p.Columns.end())
      name = ColumnName(c);
    p.Columns.push_back(name);
    p.Widths.push_back(sheet.ColWidth(c));
  }
  // The limit counts sheet rows, blank ones included: with rowLimit 4 the indexes 1 to 3 are read,
  // which are rows 2 to 4.
  const int last = std::min(rowLimit - 1, used.r2);
  for (int r = 1; r <= last; ++r) {
    SheetPreview::Row row{r + 1, {}};
    bool blank = true;
    for (int c = 0; c <= used.c2; ++c) {
      row.Values.push_back(wb.DisplayText(sheet, r, c));
      // Only the blank test trims; the value keeps its spaces.
      if (!Trimmed(row.Values.back()).empty()) blank = false;
    }
    if (!blank) p.Rows.push_back(std::move(row));
  }
  return p;
}

}  // namespace kvr::report
