// PDF export of workbooks, drawn with cairo and pango: page setup, print
// area, repeated title rows, page breaks, header and footer, widths and
// heights (wrapped text grows rows without a set height), borders, fills,
// fonts, alignment, merged cells, pictures and number formats.
#pragma once

#include <string>

#include "core/report/Workbook.h"

namespace kvr::report {

struct PdfExportResult {
  int pages = 0;
};

// The active sheet alone (printouts).
PdfExportResult ExportActiveSheetToPdf(const Workbook& wb, const std::string& pdfPath);

// All visible sheets in order in one document: page numbers run on across
// sheets, one outline entry per sheet, and the document opens on its outline.
PdfExportResult ExportVisibleSheetsToPdf(const Workbook& wb, const std::string& pdfPath);

// The same from an xlsx (or legacy xls) file on disk, as the printouts and
// the report engine hand their workbooks over.
PdfExportResult ExportWorkbookFileToPdf(const std::string& workbookPath, const std::string& pdfPath, bool allVisibleSheets);

// Fonts of the workbook mapped to the ones installed here (Calibri -> Carlito,
// Arial -> Liberation Sans, Times New Roman -> Liberation Serif, Courier New -> Liberation Mono).
std::string PdfFontFamily(const std::string& workbookFont);

}  // namespace kvr::report
