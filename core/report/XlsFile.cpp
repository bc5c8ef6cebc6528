// Legacy BIFF workbooks through libfreexl: values, types and sheet names only.
#include <freexl.h>

#include <cstdio>
#include <memory>

#include "core/report/XlsxFile.h"

namespace kvr::report {

namespace {

// Lets unique_ptr own the library's opaque handle.
struct XlsCloser { void operator()(const void* h) const { if (h) freexl_close(h); } };

// Turns the library's date text into a spreadsheet serial. 2026-12-19 has era 5, year of era 26
// and day 293 counted from March, giving 20806 days since 1970 and serial 46375.
double SerialOf(const char* text, int type) {
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
  if (type == FREEXL_CELL_TIME) std::sscanf(text, "%d:%d:%d", &h, &mi, &s);
  else std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
  // Counts January and February to the year before, so that a leap day falls at the end of the
  // counted year.
  y -= mo <= 2;
  long era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = unsigned(y - era * 400);
  unsigned doy = unsigned((153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1);
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  long days = era * 146097 + long(doe) - 719468 + 25569;
  // A pure time has no date part, so 18:00:00 gives 0.75.
  if (type == FREEXL_CELL_TIME) days = 0;
  else if (days < 61) days -= 1;
  // The time of day is added as a fraction of 86400 seconds.
  return double(days) + (h * 3600 + mi * 60 + s) / 86400.0;
}

}  // namespace

// Reads sheet by sheet, as cell calls refer to the sheet selected last. A failure to open, list or
// select throws, while one unreadable cell is skipped.
Workbook ReadXlsFile(const std::string& path) {
  const void* raw = nullptr;
  if (freexl_open(path.c_str(), &raw) != FREEXL_OK) {
    // A failed open may still leave a handle, which nothing owns yet.
    if (raw) freexl_close(raw);
    throw WorkbookError("The file is not a readable xls workbook: " + path);
  }
  // From here on the handle is released on each throw and on return.
  std::unique_ptr<const void, XlsCloser> h(raw);
  unsigned int info = 0;
  if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    throw WorkbookError("The xls workbook is password protected: " + path);
  unsigned int count = 0;
  if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0)
    throw WorkbookError("The xls workbook has no sheets: " + path);
  Workbook wb;
  // Counted across all sheets, not per sheet.
  size_t cells = 0;
  for (unsigned short i = 0; i < count; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(raw, i, &name) != FREEXL_OK || !name) throw WorkbookError("Cannot read the sheet names of " + path);
    Sheet& sh = wb.AddSheet(name);
    if (freexl_select_active_worksheet(raw, i) != FREEXL_OK) throw WorkbookError("Cannot read the sheet \"" + sh.name + "\" of " + path);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(raw, &rows, &cols) != FREEXL_OK) throw WorkbookError("Cannot read the sheet \"" + sh.name + "\" of " + path);
    // Rows past the grid are left out rather than refused.
    if (rows > unsigned(kMaxRows)) rows = unsigned(kMaxRows);
    // Style indexes are made at the first date or time met in a sheet, so sheets without such
    // cells add none.
    int dateStyle = -1, timeStyle = -1, dateTimeStyle = -1;
    for (unsigned int r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < cols; ++c) {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(raw, r, c, &v) != FREEXL_OK) continue;
        if (v.type == FREEXL_CELL_NULL) continue;
        // Empty cells were passed over above and do not count.
        if (++cells > ReadLimits{}.maxCells) throw WorkbookError("The xls workbook has too many cells: " + path);
        switch (v.type) {
          case FREEXL_CELL_INT: sh.SetNumber(int(r), c, v.value.int_value); break;
          case FREEXL_CELL_DOUBLE: sh.SetNumber(int(r), c, v.value.double_value); break;
          case FREEXL_CELL_TEXT:
          // A text cell without text becomes an empty string cell.
          case FREEXL_CELL_SST_TEXT: sh.SetString(int(r), c, v.value.text_value ? v.value.text_value : ""); break;
          case FREEXL_CELL_DATE:
            if (dateStyle < 0) { CellStyle s; s.numFmtId = 14; dateStyle = wb.styles.AddXf(s); }
            sh.SetNumber(int(r), c, SerialOf(v.value.text_value, v.type), dateStyle);
            break;
          case FREEXL_CELL_DATETIME:
            if (dateTimeStyle < 0) { CellStyle s; s.numFmtId = 22; dateTimeStyle = wb.styles.AddXf(s); }
            sh.SetNumber(int(r), c, SerialOf(v.value.text_value, v.type), dateTimeStyle);
            break;
          case FREEXL_CELL_TIME:
            if (timeStyle < 0) { CellStyle s; s.numFmtId = 21; timeStyle = wb.styles.AddXf(s); }
            sh.SetNumber(int(r), c, SerialOf(v.value.text_value, v.type), timeStyle);
            break;
          default: break;
        }
      }
    }
  }
  return wb;
}

}  // namespace kvr::report
