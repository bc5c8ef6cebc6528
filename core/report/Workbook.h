// In-memory workbook: what the xlsx/xls readers produce, what the template
// filler changes and what the xlsx writer and the PDF export consume.
// Rows and columns are 0-based here; the "A1" texts are 1-based as usual.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::report {

// Every failure of this layer (bad file, limit exceeded, bad template).
class WorkbookError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

struct Font {
  std::string name = "Calibri";
  double size = 11;
  bool bold = false, italic = false, underline = false, strike = false;
  uint32_t color = 0xFF000000;  // ARGB
  bool operator==(const Font&) const = default;
};

struct Fill {
  bool solid = false;
  uint32_t color = 0xFFFFFFFF;
  bool operator==(const Fill&) const = default;
};

struct BorderSide {
  std::string style;  // "" none, thin, medium, thick, dashed, dotted, double, hair, ...
  uint32_t color = 0xFF000000;
  bool operator==(const BorderSide&) const = default;
};

struct Border {
  BorderSide left, right, top, bottom;
  bool operator==(const Border&) const = default;
};

enum class HAlign { General, Left, Center, Right, Fill, Justify, CenterContinuous };
enum class VAlign { Bottom, Top, Center };

struct CellStyle {
  int numFmtId = 0;
  int fontId = 0;
  int fillId = 0;
  int borderId = 0;
  HAlign hAlign = HAlign::General;
  VAlign vAlign = VAlign::Bottom;
  bool wrap = false;
  int indent = 0;
  bool operator==(const CellStyle&) const = default;
};

// The style tables of a workbook. Index 0 of each table is the default;
// fills 0 and 1 are the two reserved fills of the format.
struct Styles {
  std::map<int, std::string> numFmts;  // custom formats, id >= 164
  std::vector<Font> fonts{Font{}};
  std::vector<Fill> fills{Fill{}, Fill{}};
  std::vector<Border> borders{Border{}};
  std::vector<CellStyle> xfs{CellStyle{}};

  // Format code of a number format id (built-in or custom); "General" when unknown.
  std::string FormatCode(int numFmtId) const;
  // Id of a format code, adding a custom format when needed.
  int AddNumFmt(const std::string& code);
  int AddFont(const Font& f);
  int AddFill(const Fill& f);
  int AddBorder(const Border& b);
  int AddXf(const CellStyle& s);
  const CellStyle& Xf(int index) const;
  const Font& FontOf(int xf) const;
};

enum class CellType { Empty, Number, String, Boolean, Error };

struct Cell {
  CellType type = CellType::Empty;
  double number = 0;     // Number, Boolean (0/1)
  std::string text;      // String, Error
  std::string formula;   // without the leading "="; the value is the cached result
  int style = 0;         // index into Styles::xfs
};

struct Row {
  std::map<int, Cell> cells;
  std::optional<double> height;  // points; unset = default height, grows to fit wrapped text
  bool hidden = false;
};

struct Range {
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  bool Contains(int r, int c) const { return r >= r1 && r <= r2 && c >= c1 && c <= c2; }
  bool operator==(const Range&) const = default;
};

// A picture is anchored at a cell with an offset, and keeps its own size.
struct Picture {
  std::string name;    // the name shown in the spreadsheet program; may hold a tag
  std::string format;  // "png" or "jpeg"
  std::vector<uint8_t> data;
  int row = 0, col = 0;
  int64_t rowOffset = 0, colOffset = 0;  // EMU
  int64_t width = 0, height = 0;         // EMU (914400 per inch)
};

struct PageSetup {
  int paperSize = 1;  // 1 letter, 5 legal, 9 A4
  bool landscape = false;
  int scale = 100;
  bool fitToPage = false;
  int fitToWidth = 1, fitToHeight = 1;  // 0 = as many pages as needed
  double marginLeft = 0.7, marginRight = 0.7, marginTop = 0.75, marginBottom = 0.75;
  double marginHeader = 0.3, marginFooter = 0.3;  // inches
  bool centerHorizontally = false, centerVertically = false;
  std::string header, footer;  // "&L..&C..&R.." codes
};

struct Sheet {
  std::string name;
  bool hidden = false;
  std::map<int, Row> rows;
  std::map<int, double> colWidths;  // characters of the default font
  std::map<int, bool> colHidden;
  double defaultColWidth = 8.43;
  double defaultRowHeight = 15;
  std::vector<Range> merges;
  std::vector<Picture> pictures;
  std::vector<int> rowBreaks;  // a page starts at each of these rows
  std::vector<int> colBreaks;  // a page starts at each of these columns
  PageSetup page;

  Cell* Find(int r, int c);
  const Cell* Find(int r, int c) const;
  Cell& At(int r, int c);  // creates the cell
  void SetNumber(int r, int c, double v, int style = -1);
  void SetString(int r, int c, std::string v, int style = -1);
  void SetFormula(int r, int c, std::string f, int style = -1);
  // Last used row and column (-1 when the sheet is empty).
  Range UsedRange() const;
  double ColWidth(int c) const;
};

struct DefinedName {
  std::string name;
  int localSheet = -1;  // -1 = workbook scope
  std::string ref;      // "Sheet1!$A$1:$C$3" or any formula text
};

struct Workbook {
  std::vector<Sheet> sheets;
  Styles styles;
  std::vector<DefinedName> names;
  int activeSheet = 0;

  // The reference is valid until the next sheet is added.
  Sheet& AddSheet(const std::string& name);
  int SheetIndex(const std::string& name) const;  // -1 when absent
  const DefinedName* FindName(const std::string& name, int sheet = -1) const;
  // Print area / print titles of a sheet, when defined.
  std::optional<Range> PrintArea(int sheet) const;
  std::optional<std::pair<int, int>> PrintTitleRows(int sheet) const;
  // Displayed text of a cell through its number format.
  std::string DisplayText(const Sheet& s, int r, int c) const;
};

// The text with every byte that is not well-formed UTF-8 replaced by U+FFFD
// (also surrogates, U+FFFE and U+FFFF, which XML cannot carry).
std::string ValidUtf8(const std::string& text);
std::string ValidUtf8(std::string&& text);
// Whether ValidUtf8 keeps the text as it is (every byte well-formed).
bool IsValidUtf8(std::string_view text);

// "A1" helpers.
std::string ColumnName(int col);
std::string CellName(int row, int col);
bool ParseCellName(const std::string& a1, int& row, int& col);
// "Sheet1!$A$1:$B$2" -> sheet name and range; false when it is not a plain area.
bool ParseAreaRef(const std::string& ref, std::string& sheet, Range& range);
std::string AreaRef(const std::string& sheet, const Range& r);

// Displayed text of a number through an Excel format code (common formats:
// General, 0, 0.00, #,##0.00, percentages, scientific, currency with literal
// symbols, sections, dates and times, text "@").
std::string FormatNumber(double value, const std::string& formatCode);
std::string FormatGeneral(double value);
bool IsDateFormat(const std::string& formatCode);

}  // namespace kvr::report
