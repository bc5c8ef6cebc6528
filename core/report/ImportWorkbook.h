// A workbook uploaded for an import (the generic import, journal entries,
// payroll events, the add-ons' loads): read from memory within the reader's
// limits, its sheet found by name, its first rows shown as the import's
// preview shows them.
#pragma once

#include <string>
#include <vector>

#include "core/report/Workbook.h"
#include "core/report/XlsxFile.h"

namespace kvr::report {

// xlsx content (told by its first bytes, not by a name) read from memory;
// anything else read as a legacy .xls through a file of a private folder
// under `tempDir` (ending with "/"), removed when the reading ends. Raises
// for bytes past `limits.maxFileBytes`, a damaged workbook or a failed
// temporary file.
Workbook ReadWorkbookBytes(const std::string& bytes, const std::string& tempDir, const ReadLimits& limits = {});

// The sheet named `name`: the active sheet when it has that name, else the
// first of that name; nullptr when none has it.
const Sheet* FindSheet(const Workbook& wb, const std::string& name);

// The first rows of a sheet: the first row gives the column names (an
// empty or repeated name, or one equal to `reserved`, takes the column's
// letter: "A", "B", ...), every used column shows, at the sheet's width;
// then the rows 2 .. rowLimit, each with its number as the sheet numbers it
// (1 is the header row) and its cells as displayed, blank rows left out.
struct SheetPreview {
  struct Row {
    int Number = 0;
    std::vector<std::string> Values;
  };
  std::vector<std::string> Columns;
  std::vector<double> Widths;  // in characters, as the sheet keeps them
  std::vector<Row> Rows;
};
SheetPreview PreviewSheet(const Workbook& wb, const Sheet& sheet, int rowLimit, const std::string& reserved = {});

}  // namespace kvr::report
