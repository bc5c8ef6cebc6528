/*
 * Reads xlsx packages into the in-memory workbook, writes workbooks back as packages, and checks a
 * written package for broken links. Reading opens the archive under size limits, follows
 * relationships from the root to the workbook part, then loads shared strings, theme and styles
 * before the sheets, which refer to them by index; drawings come last within a sheet because
 * picture sizes may need its rows and columns. Writing goes the other way: sheets are rendered
 * first and fill the shared string table on the way, then the tables, content types and
 * relationships are added, and the parts are packed into one archive. Failures detected here are
 * thrown as WorkbookError, which the package check turns into entries of its list.
 */
#include "core/report/XlsxFile.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <unordered_map>

#include "core/foundation/KVR.TextEncoding.h"
#include "core/report/FormulaRefs.h"

namespace kvr::report {

namespace {

// ---------------------------------------------------------------- archive in

struct ZipCloser { void operator()(zip_t* z) const { if (z) zip_discard(z); } };

// Read access to the parts of an archive, with limits on file size, number of entries, size of a
// part and total unpacked size.
class PackageIn {
 public:
  PackageIn(const std::vector<uint8_t>& bytes, const ReadLimits& lim) : lim_(lim) {
    // libzip converts entry times through the time zone; load it once, before threads race for it
    static const bool zoneLoaded = (tzset(), true);
    (void)zoneLoaded;
    // Checked before libzip sees the data, so an oversized file costs no parsing.
    if (bytes.size() > lim.maxFileBytes)
      throw WorkbookError("The workbook is larger than the limit of " + std::to_string(lim.maxFileBytes) + " bytes");
    zip_error_t err;
    zip_error_init(&err);
    // The 0 leaves the buffer with the caller: libzip neither copies nor frees it. The byte vector
    // must therefore outlive this object.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
    if (!src) throw WorkbookError("Cannot read the workbook");
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!z) {
      // A failed open does not take over the source, so it is freed here; after a successful open
      // the archive owns it.
      zip_source_free(src);
      zip_error_fini(&err);
      throw WorkbookError("The file is not an xlsx workbook (not a ZIP archive)");
    }
    // Handed to the member before the entry count is checked, so that a throw below still discards
    // the archive.
    zip_.reset(z);
    zip_int64_t n = zip_get_num_entries(z, 0);
    if (n < 0 || size_t(n) > lim.maxEntries) throw WorkbookError("The workbook has too many parts");
  }

  // Looks for the exact name, with case and folders counting.
  bool Has(const std::string& name) const { return zip_name_locate(zip_.get(), name.c_str(), 0) >= 0; }

  // Reads a part, never trusting the sizes the archive claims.
  std::string Read(const std::string& name) {
    // Unpacks the part in 64 KiB pieces and tests both limits after each piece, so a part that
    // swells on unpacking is stopped at most one piece past the limit. Failures after opening
    // close the file before throwing.
    zip_int64_t idx = zip_name_locate(zip_.get(), name.c_str(), 0);
    if (idx < 0) throw WorkbookError("The workbook has no part " + name);
    zip_file_t* f = zip_fopen_index(zip_.get(), zip_uint64_t(idx), 0);
    if (!f) throw WorkbookError("Cannot open the part " + name + " (damaged or encrypted archive)");
    std::string out;
    char buf[65536];
    for (;;) {
      zip_int64_t got = zip_fread(f, buf, sizeof buf);
      if (got < 0) { zip_fclose(f); throw WorkbookError("The part " + name + " is damaged"); }
      if (got == 0) break;
      out.append(buf, size_t(got));
      if (out.size() > lim_.maxPartBytes) {
        zip_fclose(f);
        throw WorkbookError("The part " + name + " is larger than the limit of " + std::to_string(lim_.maxPartBytes) + " bytes");
      }
      // total_ holds the parts finished earlier, so the part in progress is added for the test and
      // booked once it is complete.
      if (total_ + out.size() > lim_.maxTotalBytes) {
        zip_fclose(f);
        throw WorkbookError("The workbook's parts are larger than the limit of " + std::to_string(lim_.maxTotalBytes) + " bytes");
      }
    }
    zip_fclose(f);
    // A part that is read twice counts twice against the total.
    total_ += out.size();
    return out;
  }

  // Entry names in archive order; an entry whose name cannot be had is passed over.
  std::vector<std::string> Names() const {
    std::vector<std::string> v;
    zip_int64_t n = zip_get_num_entries(zip_.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
      const char* s = zip_get_name(zip_.get(), zip_uint64_t(i), 0);
      if (s) v.emplace_back(s);
    }
    return v;
  }

 private:
  std::unique_ptr<zip_t, ZipCloser> zip_;
  ReadLimits lim_;
  // Unpacked bytes of the parts read so far through this object.
  size_t total_ = 0;
};

// load_buffer copies the text, so callers may pass a temporary and keep the document after it is
// gone. An empty or broken part throws with the parser's reason and position.
void Parse(pugi::xml_document& doc, const std::string& text, const std::string& part) {
  // pugixml expands no external entities and builds no DTD: nothing to fetch or blow up.
  pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) throw WorkbookError("The part " + part + " is not well-formed XML: " + r.description() + " at offset " + std::to_string(r.offset));
}

// Element/attribute names without their namespace prefix.
const char* Local(const char* n) {
  // "x:row" gives "row" and "row" stays as it is. The result points into the given name, so it
  // lives no longer than that.
  const char* c = std::strrchr(n, ':');
  return c ? c + 1 : n;
}
// First child with this local name, or a null node. A null node has no children either, so nested
// calls are allowed to miss at any level and the caller tests the end result once.
pugi::xml_node Child(pugi::xml_node n, const char* local) {
  for (auto c : n.children()) if (std::strcmp(Local(c.name()), local) == 0) return c;
  return {};
}
// The matching children in document order, which matters where a position serves as an index, as
// with fonts, cell formats and shared strings.
std::vector<pugi::xml_node> Children(pugi::xml_node n, const char* local) {
  std::vector<pugi::xml_node> v;
  for (auto c : n.children()) if (std::strcmp(Local(c.name()), local) == 0) v.push_back(c);
  return v;
}
// Matching without the prefix finds both "id" and "r:id". A missing attribute comes back null and
// then yields the default of its as_ call.
pugi::xml_attribute Attr(pugi::xml_node n, const char* local) {
  for (auto a : n.attributes()) if (std::strcmp(Local(a.name()), local) == 0) return a;
  return {};
}

// Makes a part name from a relationship target. A leading slash means from the package root;
// otherwise the target is relative to the folder of base. From "xl/worksheets/sheet1.xml",
// "../drawings/drawing1.xml" gives "xl/drawings/drawing1.xml".
std::string ResolveTarget(const std::string& base, const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::string dir = base.substr(0, base.rfind('/') + 1);
  std::string t = target;
  while (t.rfind("../", 0) == 0) {
    t = t.substr(3);
    // The final slash goes first, so that rfind meets the slash of the parent: "xl/worksheets/"
    // becomes "xl/worksheets" and then "xl/". At the root the folder stays empty, and further
    // "../" steps have no effect.
    if (!dir.empty()) dir.pop_back();
    dir = dir.substr(0, dir.rfind('/') + 1);
  }
  return dir + t;
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". Without a slash rfind returns npos, and
// npos + 1 wraps to 0, so the whole name is taken.
std::string RelsPath(const std::string& part) {
  size_t s = part.rfind('/');
  return part.substr(0, s + 1) + "_rels/" + part.substr(s + 1) + ".rels";
}

// Maps relationship ids to part names. A part without a relationships file has an empty map, and
// when an id is repeated the last one wins.
std::map<std::string, std::string> ReadRels(PackageIn& pkg, const std::string& part) {
  std::map<std::string, std::string> m;
  std::string rp = RelsPath(part);
  if (!pkg.Has(rp)) return m;
  pugi::xml_document d;
  Parse(d, pkg.Read(rp), rp);
  for (auto r : Children(d.first_child(), "Relationship")) {
    // External targets are not parts of the package. Leaving them out makes a later lookup of such
    // an id fail like an unknown one.
    if (std::string(r.attribute("TargetMode").value()) == "External") continue;
    m[r.attribute("Id").value()] = ResolveTarget(part, r.attribute("Target").value());
  }
  return m;
}

// Colours by theme index: the workbook's theme when it has one, else the
// default office theme.
using ThemeColors = std::vector<uint32_t>;

// The order is that of the theme index, light and dark pairs first, and must match the names
// listed in ReadTheme.
ThemeColors DefaultTheme() {
  return {0xFFFFFFFF, 0xFF000000, 0xFFE7E6E6, 0xFF44546A, 0xFF4472C4, 0xFFED7D31,
          0xFFA5A5A5, 0xFFFFC000, 0xFF5B9BD5, 0xFF70AD47, 0xFF0563C1, 0xFF954F72};
}

// Starts from the default colours and replaces those the scheme gives, so a partial or missing
// scheme still yields twelve entries.
ThemeColors ReadTheme(pugi::xml_node theme) {
  ThemeColors t = DefaultTheme();
  pugi::xml_node scheme = Child(Child(theme, "themeElements"), "clrScheme");
  // file order dk1 lt1 dk2 lt2 accent1..6 hlink folHlink; index order swaps the first two pairs
  static const char* names[] = {"lt1", "dk1", "lt2", "dk2", "accent1", "accent2", "accent3", "accent4", "accent5", "accent6", "hlink", "folHlink"};
  for (size_t i = 0; i < 12; ++i) {
    pugi::xml_node n = Child(scheme, names[i]);
    // The values are RGB without alpha, so full opacity is added. A system colour uses the value
    // last seen by the program that saved it, or white for the first entry and black for the
    // others.
    if (auto srgb = Child(n, "srgbClr")) t[i] = 0xFF000000u | uint32_t(std::strtoul(Attr(srgb, "val").value(), nullptr, 16));
    else if (auto sys = Child(n, "sysClr")) t[i] = 0xFF000000u | uint32_t(std::strtoul(Attr(sys, "lastClr").as_string(i == 0 ? "FFFFFF" : "000000"), nullptr, 16));
  }
  return t;
}

// Shifts each channel towards black for a negative tint and towards white for a positive one. A
// channel of 128 becomes 64 at -0.5 and 192 at +0.5 (191.5 rounded). A tint of 0 returns the
// colour untouched.
uint32_t Tinted(uint32_t argb, double tint) {
  if (tint == 0) return argb;
  tint = std::clamp(tint, -1.0, 1.0);
  auto ch = [&](int shift) {
    double c = (argb >> shift) & 0xFF;
    c = tint < 0 ? c * (1 + tint) : c + (255 - c) * tint;
    return uint32_t(std::lround(std::clamp(c, 0.0, 255.0))) << shift;
  };
  return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

// Turns a colour element into ARGB, trying rgb, palette index, theme index and "auto" in that
// order. def is the answer for a missing element or one that gives nothing usable.
uint32_t ReadColor(pugi::xml_node c, uint32_t def, const ThemeColors& theme) {
  if (!c) return def;
  double tint = Attr(c, "tint").as_double(0);
  std::string rgb = Attr(c, "rgb").value();
  // The stored alpha is overridden by full opacity: "80FF0000" reads as opaque red.
  if (rgb.size() == 8) return Tinted(0xFF000000u | uint32_t(std::strtoul(rgb.c_str(), nullptr, 16)), tint);
  if (rgb.size() == 6) return Tinted(0xFF000000u | uint32_t(std::strtoul(rgb.c_str(), nullptr, 16)), tint);
  if (Attr(c, "indexed")) {
    // the legacy 64-colour palette; 64 and 65 are the system's text and window colours
    static const uint32_t pal[] = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
        0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
        0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
        0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
        0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
    int i = Attr(c, "indexed").as_int();
    // The bounds test keeps the index inside the 64 entries of the table; the entries have no
    // alpha, so it is added here.
    if (i >= 0 && i < 64) return Tinted(0xFF000000u | pal[i], tint);
    if (i == 64) return 0xFF000000;
    if (i == 65) return 0xFFFFFFFF;
    return def;
  }
  if (Attr(c, "theme")) {
    int t = Attr(c, "theme").as_int();
    // An index outside the theme falls through to the tests below instead of reading past the
    // vector.
    if (t >= 0 && size_t(t) < theme.size()) return Tinted(theme[size_t(t)], tint);
  }
  if (Attr(c, "auto")) return 0xFF000000;
  return def;
}

// Names without a value of their own fall back: "distributed" is read as Justify, unknown or empty
// text as General.
HAlign ParseH(const std::string& s) {
  if (s == "left") return HAlign::Left;
  if (s == "center") return HAlign::Center;
  if (s == "right") return HAlign::Right;
  if (s == "fill") return HAlign::Fill;
  if (s == "justify" || s == "distributed") return HAlign::Justify;
  if (s == "centerContinuous") return HAlign::CenterContinuous;
  return HAlign::General;
}
// The model has three vertical positions, so "justify" and "distributed" are read as Center, and
// anything unknown as Bottom, the format's default.
VAlign ParseV(const std::string& s) {
  if (s == "top") return VAlign::Top;
  if (s == "center" || s == "justify" || s == "distributed") return VAlign::Center;
  return VAlign::Bottom;
}

// Fills the style tables from the styles part. A table that is present replaces the built-in one,
// a missing one leaves the default. Fonts, fills and borders must be read before the cell formats,
// whose indexes are checked against their sizes.
void ReadStyles(pugi::xml_node ss, Styles& st, const ThemeColors& theme) {
  if (auto nf = Child(ss, "numFmts"))
    for (auto f : Children(nf, "numFmt")) st.numFmts[Attr(f, "numFmtId").as_int()] = Attr(f, "formatCode").value();
  if (auto fonts = Child(ss, "fonts")) {
    // The defaults are dropped first, since positions in the file are the indexes that cell
    // formats use.
    st.fonts.clear();
    for (auto f : Children(fonts, "font")) {
      Font x;
      if (auto n = Child(f, "name")) x.name = Attr(n, "val").value();
      if (auto n = Child(f, "sz")) x.size = Attr(n, "val").as_double(11);
      // An element without val means on, so a bare b element is bold, while val "0" or "false"
      // switches it off.
      auto flag = [&](const char* nm) { auto n = Child(f, nm); return n && std::string(Attr(n, "val").as_string("1")) != "0" && std::string(Attr(n, "val").as_string("1")) != "false"; };
      x.bold = flag("b"); x.italic = flag("i"); x.strike = flag("strike");
      // The different kinds of underline become one flag; "none" is the value that leaves it off.
      if (auto u = Child(f, "u")) x.underline = std::string(Attr(u, "val").as_string("single")) != "none";
      x.color = ReadColor(Child(f, "color"), 0xFF000000, theme);
      st.fonts.push_back(x);
    }
    // Index 0 must exist, because bad font indexes fall back to it.
    if (st.fonts.empty()) st.fonts.push_back(Font{});
  }
  if (auto fills = Child(ss, "fills")) {
    st.fills.clear();
    for (auto f : Children(fills, "fill")) {
      Fill x;
      if (auto p = Child(f, "patternFill")) {
        std::string t = Attr(p, "patternType").value();
        // A pattern other than none is kept as a solid fill. Without a foreground colour, a solid
        // pattern takes black and the others a light grey.
        if (!t.empty() && t != "none") {
          x.solid = true;
          x.color = ReadColor(Child(p, "fgColor"), t == "solid" ? 0xFF000000 : 0xFFC0C0C0, theme);
        }
      }
      st.fills.push_back(x);
    }
    while (st.fills.size() < 2) st.fills.push_back(Fill{});
  }
  if (auto borders = Child(ss, "borders")) {
    st.borders.clear();
    for (auto b : Children(borders, "border")) {
      Border x;
      // Reads one side of the border. A side that is missing keeps its empty style, which stands
      // for no line.
      auto side = [&](const char* nm, BorderSide& s) {
        auto n = Child(b, nm);
        if (!n) return;
        s.style = Attr(n, "style").value();
        s.color = ReadColor(Child(n, "color"), 0xFF000000, theme);
      };
      side("left", x.left); side("right", x.right); side("top", x.top); side("bottom", x.bottom);
      // Some files name the sides start and end instead of left and right. These are consulted
      // where the usual name gave no style.
      if (x.left.style.empty()) side("start", x.left);
      if (x.right.style.empty()) side("end", x.right);
      st.borders.push_back(x);
    }
    if (st.borders.empty()) st.borders.push_back(Border{});
  }
  // The cell formats, in file order, are what the style number of a cell points at.
  if (auto xfs = Child(ss, "cellXfs")) {
    st.xfs.clear();
    for (auto x : Children(xfs, "xf")) {
      CellStyle s;
      s.numFmtId = Attr(x, "numFmtId").as_int();
      s.fontId = Attr(x, "fontId").as_int();
      s.fillId = Attr(x, "fillId").as_int();
      s.borderId = Attr(x, "borderId").as_int();
      if (auto a = Child(x, "alignment")) {
        s.hAlign = ParseH(Attr(a, "horizontal").value());
        s.vAlign = ParseV(Attr(a, "vertical").value());
        s.wrap = Attr(a, "wrapText").as_bool();
        s.indent = Attr(a, "indent").as_int();
      }
      // indexes out of range fall back to the defaults rather than reading past the tables
      if (s.fontId < 0 || size_t(s.fontId) >= st.fonts.size()) s.fontId = 0;
      if (s.fillId < 0 || size_t(s.fillId) >= st.fills.size()) s.fillId = 0;
      if (s.borderId < 0 || size_t(s.borderId) >= st.borders.size()) s.borderId = 0;
      st.xfs.push_back(s);
    }
    // Keeps entry 0 available, as cells with a bad style number are set to 0.
    if (st.xfs.empty()) st.xfs.push_back(CellStyle{});
  }
}

std::string TextOf(pugi::xml_node si) {
  // plain <t>, or rich runs <r><t>; phonetic runs (rPh) are not shown
  std::string s;
  // Rich runs are joined into plain text in document order, so their own fonts are lost: the runs
  // "Total" and " 2026" become "Total 2026".
  for (auto c : si.children()) {
    const char* nm = Local(c.name());
    if (std::strcmp(nm, "t") == 0) s += c.text().get();
    else if (std::strcmp(nm, "r") == 0) s += Child(c, "t").text().get();
  }
  return s;
}


// Turns an ISO date into a spreadsheet serial. "2026-12-19T18:00:00" gives day 46375 and 64800
// seconds, so 46375.75. Without a time part it is midnight, and text that lacks a full date gives
// 0.
double ParseIsoDate(const std::string& s) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  double sec = 0;
  if (std::sscanf(s.c_str(), "%d-%d-%dT%d:%d:%lf", &y, &mo, &d, &h, &mi, &sec) < 3) return 0;
  // days from civil
  y -= mo <= 2;
  // Dates are counted in eras of 400 years, 146097 days each, with years that start in March. The
  // branch for negative years makes the division round down.
  long era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = unsigned(y - era * 400);
  unsigned doy = unsigned((153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1);
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  long days = era * 146097 + long(doe) - 719468;
  double serial = double(days + 25569);
  // The spreadsheet calendar has a 29 February 1900 as day 60, which did not exist. Days before 1
  // March 1900 (61) move down by one, so 28 February goes from 60 to 59.
  if (serial < 61) serial -= 1;
  return serial + (h * 3600 + mi * 60 + sec) / 86400.0;
}

// Adds the pictures of a drawing part to the sheet. Shapes, charts and pictures whose image part
// cannot be found are passed over. Column widths and row heights must be loaded already, as they
// may be needed for the size.
void ReadDrawing(PackageIn& pkg, const std::string& part, Sheet& sh) {
  pugi::xml_document d;
  Parse(d, pkg.Read(part), part);
  auto rels = ReadRels(pkg, part);
  for (auto anchor : d.first_child().children()) {
    std::string kind = Local(anchor.name());
    if (kind != "oneCellAnchor" && kind != "twoCellAnchor" && kind != "absoluteAnchor") continue;
    auto pic = Child(anchor, "pic");
    if (!pic) continue;
    Picture p;
    p.name = Attr(Child(Child(pic, "nvPicPr"), "cNvPr"), "name").value();
    std::string rid = Attr(Child(Child(pic, "blipFill"), "blip"), "embed").value();
    auto it = rels.find(rid);
    if (it == rels.end() || !pkg.Has(it->second)) continue;
    std::string data = pkg.Read(it->second);
    p.data.assign(data.begin(), data.end());
    // The format comes from the first bytes of the data, not from the extension of the part; what
    // does not begin like a JPEG is taken as PNG.
    p.format = data.size() > 3 && (unsigned char)data[0] == 0xFF && (unsigned char)data[1] == 0xD8 ? "jpeg" : "png";
    if (auto from = Child(anchor, "from")) {
      // Clamped to the grid, so the anchor is a valid cell whatever the file says.
      p.col = std::clamp(Child(from, "col").text().as_int(), 0, kMaxCols - 1);
      p.colOffset = Child(from, "colOff").text().as_llong();
      p.row = std::clamp(Child(from, "row").text().as_int(), 0, kMaxRows - 1);
      p.rowOffset = Child(from, "rowOff").text().as_llong();
    }
    // The size is taken from the anchor's own extent, then from the picture's shape properties,
    // and last from the cells between the two anchor corners.
    auto xfrmExt = Child(Child(Child(pic, "spPr"), "xfrm"), "ext");
    if (auto ext = Child(anchor, "ext")) { p.width = Attr(ext, "cx").as_llong(); p.height = Attr(ext, "cy").as_llong(); }
    else if (xfrmExt) { p.width = Attr(xfrmExt, "cx").as_llong(); p.height = Attr(xfrmExt, "cy").as_llong(); }
    else if (auto to = Child(anchor, "to")) {
      // size from the cell grid: default widths and heights are good enough here
      int c2 = Child(to, "col").text().as_int(), r2 = Child(to, "row").text().as_int();
      double w = 0, h = 0;
      // A column takes width * 7 + 5 pixels at 9525 EMU each: the default 8.43 gives 64.01 pixels,
      // about 609,695 EMU. The cap of 1000 columns bounds the work when the end cell is far off.
      for (int c = p.col; c < c2 && c < p.col + 1000; ++c) w += (sh.ColWidth(c) * 7 + 5) * 9525;
      // Row heights are points, 12700 EMU each, so a row of 15 adds 190,500. The loop is capped at
      // 10000 rows.
      for (int r = p.row; r < r2 && r < p.row + 10000; ++r) {
        auto rt = sh.rows.find(r);
        h += (rt != sh.rows.end() && rt->second.height ? *rt->second.height : sh.defaultRowHeight) * 12700;
      }
      // The sum runs from the left edge of the first cell to the left edge of the last, so the
      // start offset is taken off and the end offset added.
      p.width = int64_t(w) - p.colOffset + Child(to, "colOff").text().as_llong();
      p.height = int64_t(h) - p.rowOffset + Child(to, "rowOff").text().as_llong();
    }
    // Reversed corners or negative extents in the file would give a negative size, which becomes
    // 0.
    p.width = std::max<int64_t>(p.width, 0);
    p.height = std::max<int64_t>(p.height, 0);
    sh.pictures.push_back(std::move(p));
  }
}

// The formula as written in its first cell, with that cell's position, from which the other cells
// of the group measure their shift.
struct SharedFormula { std::string text; int row, col; };

// Loads one worksheet part: sizes, cells, merges, page setup, breaks and then pictures. cellCount
// is shared by all sheets of the workbook, so the limit holds for the whole file. xfCount is the
// size of the loaded style table, against which style numbers are checked.
void ReadSheet(PackageIn& pkg, const std::string& part, Sheet& sh, const std::vector<std::string>& sst,
               size_t& cellCount, const ReadLimits& lim, size_t xfCount) {
  pugi::xml_document d;
  Parse(d, pkg.Read(part), part);
  auto ws = d.first_child();
  if (auto fp = Child(ws, "sheetFormatPr")) {
    // These defaults must be known before the columns and rows below, which are compared with
    // them.
    sh.defaultRowHeight = Attr(fp, "defaultRowHeight").as_double(15);
    if (Attr(fp, "defaultColWidth")) sh.defaultColWidth = Attr(fp, "defaultColWidth").as_double();
    else if (Attr(fp, "baseColWidth")) sh.defaultColWidth = Attr(fp, "baseColWidth").as_double() + 0.71;
  }
  if (auto cols = Child(ws, "cols")) {
    for (auto c : Children(cols, "col")) {
      // min and max are 1-based and inclusive. They are cut to the grid here, and the map keys
      // below are i - 1.
      int mn = std::max(1, Attr(c, "min").as_int(1)), mx = std::min(kMaxCols, Attr(c, "max").as_int(mn));
      // Skips an entry that spans more than 257 columns at the default width, such as one that
      // runs to the end of the grid, instead of storing thousands of equal widths.
      if (mx - mn > 256 && Attr(c, "width").as_double() == sh.defaultColWidth) continue;
      // every column entry costs memory: it counts against the cell limit
      cellCount += size_t(std::max(0, mx - mn + 1));
      if (cellCount > lim.maxCells) throw WorkbookError("The workbook has more than " + std::to_string(lim.maxCells) + " cells");
      for (int i = mn; i <= mx && i - mn < kMaxCols; ++i) {
        if (Attr(c, "width")) sh.colWidths[i - 1] = Attr(c, "width").as_double();
        if (Attr(c, "hidden").as_bool()) sh.colHidden[i - 1] = true;
      }
    }
  }
  // Shared formulas by group number. The map belongs to one sheet, where the numbers are unique.
  std::map<int, SharedFormula> shared;
  int nextRow = 0;
  for (auto row : Children(Child(ws, "sheetData"), "row")) {
    // The row number is optional in the format: a row without one follows the row before it, and
    // the first is row 0.
    int r = Attr(row, "r") ? Attr(row, "r").as_int() - 1 : nextRow;
    if (r < 0 || r >= kMaxRows) throw WorkbookError("Row number out of range in " + part);
    nextRow = r + 1;
    // Rows count against the limit as well, since an empty one still makes a map entry.
    if (++cellCount > lim.maxCells) throw WorkbookError("The workbook has more than " + std::to_string(lim.maxCells) + " cells");
    Row& rr = sh.rows[r];
    // A height is kept when it is marked as custom or differs from the sheet's default. Otherwise
    // it stays unset, which lets the row grow with its text.
    if (Attr(row, "ht") && Attr(row, "customHeight").as_bool()) rr.height = std::clamp(Attr(row, "ht").as_double(), 0.0, 409.5);
    else if (Attr(row, "ht") && Attr(row, "ht").as_double() != sh.defaultRowHeight) rr.height = std::clamp(Attr(row, "ht").as_double(), 0.0, 409.5);
    rr.hidden = Attr(row, "hidden").as_bool();
    int nextCol = 0;
    for (auto c : Children(row, "c")) {
      // A cell without a reference takes the column after the previous cell. With a reference both
      // row and column come from it, and counting goes on from there.
      int rc = r, cc = nextCol;
      if (Attr(c, "r") && !ParseCellName(Attr(c, "r").value(), rc, cc))
        throw WorkbookError("Bad cell reference \"" + std::string(Attr(c, "r").value()) + "\" in " + part);
      nextCol = cc + 1;
      if (++cellCount > lim.maxCells) throw WorkbookError("The workbook has more than " + std::to_string(lim.maxCells) + " cells");
      Cell cell;
      cell.style = Attr(c, "s").as_int();
      // A style number outside the table becomes the default style, so later lookups stay in
      // range.
      if (cell.style < 0 || size_t(cell.style) >= xfCount) cell.style = 0;
      std::string t = Attr(c, "t").value();
      auto v = Child(c, "v");
      if (auto f = Child(c, "f")) {
        std::string ft = f.text().get();
        std::string kind = Attr(f, "t").value();
        if (kind == "shared") {
          int si = Attr(f, "si").as_int();
          // The cell that carries text defines the group and must come before the cells that refer
          // to it. A cell whose group is not known yet keeps an empty formula and its cached
          // value.
          if (!ft.empty()) shared[si] = {ft, rc, cc};
          else if (auto it = shared.find(si); it != shared.end()) {
            // Shift from the defining cell to this one. If B1 defines "A1*2", then B3 has dr = 2
            // and dc = 0 and gets "A3*2".
            int dr = rc - it->second.row, dc = cc - it->second.col;
            ft = RewriteFormulaRefs(it->second.text, [&](FormulaRef& x) {
              // Parts with a dollar sign stay put. References to whole rows have no columns to
              // move.
              if (!x.absR1) x.r1 += dr;
              if (!x.absR2) x.r2 += dr;
              if (!x.wholeRows) { if (!x.absC1) x.c1 += dc; if (!x.absC2) x.c2 += dc; }
              return true;
            });
          }
        }
        cell.formula = ft;
      }
      if (t == "s") {
        // A shared string cell without a value reads as -1 and is refused like an index past the
        // table.
        long i = v.text().as_llong(-1);
        if (i < 0 || size_t(i) >= sst.size()) throw WorkbookError("Shared string index out of range in " + part + " at " + CellName(rc, cc));
        cell.type = CellType::String;
        cell.text = sst[size_t(i)];
      } else if (t == "inlineStr") {
        cell.type = CellType::String;
        cell.text = XlsxUnescape(TextOf(Child(c, "is")));
      } else if (t == "str") {
        cell.type = CellType::String;
        cell.text = v.text().get();
      } else if (t == "b") {
        cell.type = CellType::Boolean;
        // Any non-zero value counts as true and is stored as 1.
        cell.number = v.text().as_int() ? 1 : 0;
      } else if (t == "e") {
        cell.type = CellType::Error;
        cell.text = v.text().get();
      } else if (t == "d") {
        cell.type = CellType::Number;
        // ISO dates become serial numbers, so they are ordinary number cells from here on.
        cell.number = ParseIsoDate(v.text().get());
      } else if (v) {
        cell.type = CellType::Number;
        cell.number = v.text().as_double();
        // Infinity and NaN cannot be written back as a cell value, so they are replaced by 0.
        if (!std::isfinite(cell.number)) cell.number = 0;
      }
      // A cell without a type and value is still stored, as Empty, because it may hold a style or
      // a formula. A repeated reference overwrites the earlier cell.
      sh.rows[rc].cells[cc] = std::move(cell);
    }
  }
  if (auto mc = Child(ws, "mergeCells")) {
    for (auto m : Children(mc, "mergeCell")) {
      std::string s;
      Range rg;
      // Merges are counted too, so a long list of them cannot get round the memory limit.
      if (++cellCount > lim.maxCells) throw WorkbookError("The workbook has more than " + std::to_string(lim.maxCells) + " cells");
      // A reference that is not a plain area is ignored; the sheet name it may hold is not needed.
      if (ParseAreaRef(Attr(m, "ref").value(), s, rg)) sh.merges.push_back(rg);
    }
  }
  if (auto pm = Child(ws, "pageMargins")) {
    sh.page.marginLeft = Attr(pm, "left").as_double(0.7);
    sh.page.marginRight = Attr(pm, "right").as_double(0.7);
    sh.page.marginTop = Attr(pm, "top").as_double(0.75);
    sh.page.marginBottom = Attr(pm, "bottom").as_double(0.75);
    sh.page.marginHeader = Attr(pm, "header").as_double(0.3);
    sh.page.marginFooter = Attr(pm, "footer").as_double(0.3);
  }
  if (auto po = Child(ws, "printOptions")) {
    sh.page.centerHorizontally = Attr(po, "horizontalCentered").as_bool();
    sh.page.centerVertically = Attr(po, "verticalCentered").as_bool();
  }
  if (auto sp = Child(ws, "sheetPr"))
    if (auto ps = Child(sp, "pageSetUpPr")) sh.page.fitToPage = Attr(ps, "fitToPage").as_bool();
  if (auto ps = Child(ws, "pageSetup")) {
    sh.page.paperSize = Attr(ps, "paperSize").as_int(1);
    sh.page.landscape = std::string(Attr(ps, "orientation").value()) == "landscape";
    // Kept between 10 and 400 percent, the range the format allows.
    sh.page.scale = std::clamp(Attr(ps, "scale").as_int(100), 10, 400);
    // 0 is meaningful here, as many pages as needed, so only negative values are raised.
    sh.page.fitToWidth = std::max(0, Attr(ps, "fitToWidth").as_int(1));
    sh.page.fitToHeight = std::max(0, Attr(ps, "fitToHeight").as_int(1));
  }
  if (auto hf = Child(ws, "headerFooter")) {
    sh.page.header = Child(hf, "oddHeader").text().get();
    sh.page.footer = Child(hf, "oddFooter").text().get();
  }
  for (auto [tag, vec] : {std::pair{"rowBreaks", &sh.rowBreaks}, std::pair{"colBreaks", &sh.colBreaks}})
    if (auto rb = Child(ws, tag))
      for (auto b : Children(rb, "brk")) {
        // The id is the 1-based number of the last row before the break, which equals the 0-based
        // index of the first row after it: id 20 starts a page at row index 20. An id of 0 would
        // break before the sheet begins and is dropped.
        int id = Attr(b, "id").as_int();
        if (id > 0 && id < (vec == &sh.rowBreaks ? kMaxRows : kMaxCols)) vec->push_back(id);
      }
  // Comes last because ReadDrawing may measure pictures with the widths and heights loaded above.
  // A drawing that cannot be found is ignored.
  if (auto dr = Child(ws, "drawing")) {
    auto rels = ReadRels(pkg, part);
    auto it = rels.find(Attr(dr, "id").value());
    if (it != rels.end() && pkg.Has(it->second)) ReadDrawing(pkg, it->second, sh);
  }
}

// ---------------------------------------------------------------- writing

// Every text of a written part, in the spreadsheet form.
std::string Esc(const std::string& raw) { return XmlEscape(raw, TXmlMode::Xlsx); }

// Esc(raw) appended: well-formed UTF-8 without control characters (but
// tabs and line ends), "&", "<", ">", '"' or "_" (most cell texts) is its own
// escape and goes in whole.
void AppendEsc(std::string& x, const std::string& raw) {
  // One pass decides between a plain copy and the full escape. Nothing has been appended when a
  // special character is met, so handing over the whole text does not double any of it.
  for (const char ch : raw) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '"' && c != '_') ||
                       c == '\t' || c == '\n' || c == '\r';
    if (!plain) {
      x += Esc(raw);
      return;
    }
  }
  // Bytes from 0x80 up passed the loop as plain, so whether they form valid UTF-8 is settled here.
  if (IsValidUtf8(raw))
    x += raw;
  else
    x += Esc(raw);
}

// Number text that does not depend on the locale, so the decimal sign is a point. NaN and infinity
// have no form in the file and are written as 0.
std::string Num(double v) {
  if (!std::isfinite(v)) return "0";
  char b[40];
  // shortest text that reads back to the same double
  auto r = std::to_chars(b, b + sizeof b, v);
  return std::string(b, r.ptr);
}

std::string Hex(uint32_t c) {
  char b[12];
  // Eight digits with leading zeros, alpha first, the form that ReadColor takes back.
  std::snprintf(b, sizeof b, "%08X", c);
  return b;
}

// Null for General, the default, which lets the caller leave the attribute out.
const char* HName(HAlign h) {
  switch (h) {
    case HAlign::Left: return "left";
    case HAlign::Center: return "center";
    case HAlign::Right: return "right";
    case HAlign::Fill: return "fill";
    case HAlign::Justify: return "justify";
    case HAlign::CenterContinuous: return "centerContinuous";
    default: return nullptr;
  }
}

// Renders the style tables. Entries are written in table order, since cells and cell formats refer
// to them by position, and the sections stand in the order the schema lays down.
std::string StylesXml(const Styles& st) {
  std::string x = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
                  R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
  if (!st.numFmts.empty()) {
    x += "<numFmts count=\"" + std::to_string(st.numFmts.size()) + "\">";
    for (auto& [id, code] : st.numFmts) x += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" + Esc(code) + "\"/>";
    x += "</numFmts>";
  }
  x += "<fonts count=\"" + std::to_string(st.fonts.size()) + "\">";
  for (auto& f : st.fonts) {
    x += "<font>";
    if (f.bold) x += "<b/>";
    if (f.italic) x += "<i/>";
    if (f.strike) x += "<strike/>";
    if (f.underline) x += "<u/>";
    x += "<sz val=\"" + Num(f.size) + "\"/><color rgb=\"" + Hex(f.color) + "\"/><name val=\"" + Esc(f.name) + "\"/></font>";
  }
  x += "</fonts><fills count=\"" + std::to_string(st.fills.size()) + "\">";
  // Entries 0 and 1 are written as the reserved none and gray125 patterns whatever the table holds
  // there. Fills of a workbook's own must therefore start at index 2 to appear.
  for (size_t i = 0; i < st.fills.size(); ++i) {
    if (i == 0) x += "<fill><patternFill patternType=\"none\"/></fill>";
    else if (i == 1) x += "<fill><patternFill patternType=\"gray125\"/></fill>";
    else if (st.fills[i].solid) x += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + Hex(st.fills[i].color) + "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
    else x += "<fill><patternFill patternType=\"none\"/></fill>";
  }
  x += "</fills><borders count=\"" + std::to_string(st.borders.size()) + "\">";
  for (auto& b : st.borders) {
    x += "<border>";
    for (auto [nm, s] : {std::pair{"left", &b.left}, std::pair{"right", &b.right}, std::pair{"top", &b.top}, std::pair{"bottom", &b.bottom}}) {
      if (s->style.empty()) x += std::string("<") + nm + "/>";
      else x += std::string("<") + nm + " style=\"" + Esc(s->style) + "\"><color rgb=\"" + Hex(s->color) + "\"/></" + nm + ">";
    }
    x += "<diagonal/></border>";
  }
  // The one base format that the cell formats refer to with xfId 0.
  x += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
  x += "<cellXfs count=\"" + std::to_string(st.xfs.size()) + "\">";
  for (auto& s : st.xfs) {
    // An index outside its table is written as 0, as a dangling reference would make the file
    // invalid.
    auto clampi = [](int v, size_t n) { return (v < 0 || size_t(v) >= n) ? 0 : v; };
    x += "<xf numFmtId=\"" + std::to_string(s.numFmtId) + "\" fontId=\"" + std::to_string(clampi(s.fontId, st.fonts.size())) +
         "\" fillId=\"" + std::to_string(clampi(s.fillId, st.fills.size())) + "\" borderId=\"" + std::to_string(clampi(s.borderId, st.borders.size())) +
         "\" xfId=\"0\"";
    if (s.numFmtId) x += " applyNumberFormat=\"1\"";
    if (s.fontId) x += " applyFont=\"1\"";
    if (s.fillId) x += " applyFill=\"1\"";
    if (s.borderId) x += " applyBorder=\"1\"";
    // The alignment element is written when something differs from the defaults; otherwise the xf
    // element is closed at once.
    bool align = s.hAlign != HAlign::General || s.vAlign != VAlign::Bottom || s.wrap || s.indent;
    if (align) {
      x += " applyAlignment=\"1\"><alignment";
      if (const char* h = HName(s.hAlign)) x += std::string(" horizontal=\"") + h + "\"";
      if (s.vAlign == VAlign::Top) x += " vertical=\"top\"";
      if (s.vAlign == VAlign::Center) x += " vertical=\"center\"";
      if (s.wrap) x += " wrapText=\"1\"";
      if (s.indent) x += " indent=\"" + std::to_string(s.indent) + "\"";
      x += "/></xf>";
    } else x += "/>";
  }
  x += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
  return x;
}

// Gives each distinct text one number, in order of first use: adding "a", "b", "a" returns 0, 1,
// 0. order points at the keys inside the map, which stay in place when the map grows. A copy of
// this struct would still point into the first one.
struct SharedStrings {
  std::unordered_map<std::string, int> index;
  std::vector<const std::string*> order;
  int Add(const std::string& s) {
    auto [it, fresh] = index.emplace(s, int(order.size()));
    if (fresh) order.push_back(&it->first);
    return it->second;
  }
};

// Tells whether a reader might trim or fold the text unless the space attribute is set. The casts
// matter because isspace is undefined for negative char values.
bool NeedsPreserve(const std::string& s) {
  return !s.empty() && (std::isspace((unsigned char)s.front()) || std::isspace((unsigned char)s.back()) || s.find('\n') != std::string::npos);
}

// Renders one worksheet. Its text cells are entered in sst on the way, so the shared strings part
// can be made only after the last sheet. The elements follow the order the schema requires, which
// must be kept when one is added.
std::string SheetXml(const Workbook& wb, size_t si, SharedStrings& sst, bool hasDrawing) {
  const Sheet& sh = wb.sheets[si];
  std::string x;
  x.reserve(4096);
  x += R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
       R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)";
  if (sh.page.fitToPage) x += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
  Range used = sh.UsedRange();
  // The area starts at A1 wherever the first used cell is: a last row of 19 and last column of 5
  // give "A1:F20". An empty sheet is written as A1.
  x += "<dimension ref=\"" + (used.r2 < 0 ? std::string("A1") : CellName(0, 0) + ":" + CellName(used.r2, std::max(used.c2, 0))) + "\"/>";
  x += "<sheetViews><sheetView workbookViewId=\"0\"";
  if (int(si) == wb.activeSheet) x += " tabSelected=\"1\"";
  x += "/></sheetViews>";
  x += "<sheetFormatPr defaultRowHeight=\"" + Num(sh.defaultRowHeight) + "\"";
  if (sh.defaultColWidth != 8.43) x += " defaultColWidth=\"" + Num(sh.defaultColWidth) + "\"";
  x += "/>";
  // Columns with a width of their own or a hidden mark, merged into one sorted set, as the format
  // wants them in ascending order.
  std::set<int> colKeys;
  for (auto& [c, w] : sh.colWidths) colKeys.insert(c);
  for (auto& [c, h] : sh.colHidden) if (h) colKeys.insert(c);
  if (!colKeys.empty()) {
    x += "<cols>";
    for (int c : colKeys) {
      // A column that is hidden without a width of its own gets the default width.
      auto w = sh.colWidths.find(c);
      x += "<col min=\"" + std::to_string(c + 1) + "\" max=\"" + std::to_string(c + 1) + "\" width=\"" +
           Num(w != sh.colWidths.end() ? w->second : sh.defaultColWidth) + "\" customWidth=\"1\"";
      if (auto h = sh.colHidden.find(c); h != sh.colHidden.end() && h->second) x += " hidden=\"1\"";
      x += "/>";
    }
    x += "</cols>";
  }
  x += "<sheetData>";
  // Each cell appended in place: a thousand-row printout writes tens of
  // thousands of them.
  std::string ref;
  for (auto& [r, row] : sh.rows) {
    // A row that holds nothing and has no settings is left out. The map keeps the remaining rows
    // in ascending order, as the format requires.
    if (row.cells.empty() && !row.height && !row.hidden) continue;
    x += "<row r=\"";
    x += std::to_string(r + 1);
    x += '"';
    if (row.height) {
      x += " ht=\"";
      x += Num(*row.height);
      x += "\" customHeight=\"1\"";
    }
    if (row.hidden) x += " hidden=\"1\"";
    x += '>';
    for (auto& [c, cell] : row.cells) {
      const int style = (cell.style < 0 || size_t(cell.style) >= wb.styles.xfs.size()) ? 0 : cell.style;
      const bool formula = !cell.formula.empty();
      // An empty cell is written when it has a formula or a style, since borders and fills must
      // show on empty cells too.
      if (cell.type == CellType::Empty && !formula && !style) continue;
      ref = CellName(r, c);
      x += "<c r=\"";
      x += ref;
      x += '"';
      if (style) {
        x += " s=\"";
        x += std::to_string(style);
        x += '"';
      }
      // Ends the cell's start tag with its type and writes the formula, which must stand before
      // the value. The callers append the value and the closing tag.
      const auto open = [&](const char* type) {
        x += type;
        x += '>';
        if (formula) {
          x += "<f>";
          AppendEsc(x, cell.formula);
          x += "</f>";
        }
      };
      switch (cell.type) {
        case CellType::Empty:
          if (formula) {
            open("");
            x += "</c>";
          } else {
            // A styled cell without content closes itself.
            x += "/>";
          }
          break;
        case CellType::Number:
          open("");
          x += "<v>";
          x += Num(cell.number);
          x += "</v></c>";
          break;
        case CellType::Boolean:
          open(" t=\"b\"");
          x += "<v>";
          // The format wants 1 or 0, so any other non-zero number is written as 1.
          x += cell.number != 0 ? '1' : '0';
          x += "</v></c>";
          break;
        case CellType::Error:
          open(" t=\"e\"");
          x += "<v>";
          x += Esc(cell.text);
          x += "</v></c>";
          break;
        case CellType::String:
          if (formula) {
            // The cached text of a formula is written in the cell itself with type str; plain
            // texts go to the shared table and leave their number here.
            open(" t=\"str\"");
            x += "<v>";
            AppendEsc(x, cell.text);
          } else {
            x += " t=\"s\"><v>";
            x += std::to_string(sst.Add(cell.text));
          }
          x += "</v></c>";
          break;
      }
    }
    x += "</row>";
  }
  x += "</sheetData>";
  if (!sh.merges.empty()) {
    x += "<mergeCells count=\"" + std::to_string(sh.merges.size()) + "\">";
    for (auto& m : sh.merges) x += "<mergeCell ref=\"" + CellName(m.r1, m.c1) + ":" + CellName(m.r2, m.c2) + "\"/>";
    x += "</mergeCells>";
  }
  const PageSetup& p = sh.page;
  if (p.centerHorizontally || p.centerVertically)
    x += std::string("<printOptions") + (p.centerHorizontally ? " horizontalCentered=\"1\"" : "") + (p.centerVertically ? " verticalCentered=\"1\"" : "") + "/>";
  x += "<pageMargins left=\"" + Num(p.marginLeft) + "\" right=\"" + Num(p.marginRight) + "\" top=\"" + Num(p.marginTop) +
       "\" bottom=\"" + Num(p.marginBottom) + "\" header=\"" + Num(p.marginHeader) + "\" footer=\"" + Num(p.marginFooter) + "\"/>";
  x += "<pageSetup paperSize=\"" + std::to_string(p.paperSize) + "\" scale=\"" + std::to_string(p.scale) + "\" fitToWidth=\"" +
       std::to_string(p.fitToWidth) + "\" fitToHeight=\"" + std::to_string(p.fitToHeight) + "\" orientation=\"" + (p.landscape ? "landscape" : "portrait") + "\"/>";
  if (!p.header.empty() || !p.footer.empty()) {
    x += "<headerFooter>";
    if (!p.header.empty()) x += "<oddHeader>" + Esc(p.header) + "</oddHeader>";
    if (!p.footer.empty()) x += "<oddFooter>" + Esc(p.footer) + "</oddFooter>";
    x += "</headerFooter>";
  }
  // Each break also says how far it reaches across the sheet: a row break to the last column, a
  // column break to the last row. The stored index can be written as the id unchanged, as in
  // reading.
  for (auto [tag, vec, mx] : {std::tuple{"rowBreaks", &sh.rowBreaks, kMaxCols - 1}, std::tuple{"colBreaks", &sh.colBreaks, kMaxRows - 1}}) {
    if (vec->empty()) continue;
    std::string t = tag;
    x += "<" + t + " count=\"" + std::to_string(vec->size()) + "\" manualBreakCount=\"" + std::to_string(vec->size()) + "\">";
    for (int b : *vec) x += "<brk id=\"" + std::to_string(b) + "\" max=\"" + std::to_string(mx) + "\" man=\"1\"/>";
    x += "</" + t + ">";
  }
  // rId1 is the one relationship that WriteXlsx gives a sheet with pictures.
  if (hasDrawing) x += "<drawing r:id=\"rId1\"/>";
  x += "</worksheet>";
  return x;
}

// Renders the pictures of a sheet as one-cell anchors with an explicit size, so they keep it when
// rows or columns change. Two-cell anchors that were read are written in this form as well.
std::string DrawingXml(const Sheet& sh, int firstImage) {
  std::string x = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
                  R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)";
  int id = 1;
  for (auto& p : sh.pictures) {
    std::string cx = std::to_string(p.width), cy = std::to_string(p.height);
    x += "<xdr:oneCellAnchor><xdr:from><xdr:col>" + std::to_string(p.col) + "</xdr:col><xdr:colOff>" + std::to_string(p.colOffset) +
         "</xdr:colOff><xdr:row>" + std::to_string(p.row) + "</xdr:row><xdr:rowOff>" + std::to_string(p.rowOffset) + "</xdr:rowOff></xdr:from>";
    x += "<xdr:ext cx=\"" + cx + "\" cy=\"" + cy + "\"/>";
    // The picture ids begin at 2 and the relationship ids at 1. The latter must match those that
    // WriteXlsx hands out while going through the same pictures in the same order.
    x += "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + std::to_string(id + 1) + "\" name=\"" + Esc(p.name) + "\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>";
    x += "<xdr:blipFill><a:blip r:embed=\"rId" + std::to_string(id) + "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>";
    x += "<xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + cx + "\" cy=\"" + cy + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor>";
    ++id;
  }
  (void)firstImage;
  x += "</xdr:wsDr>";
  return x;
}

// Collects parts in memory and writes them as one deflated archive: a zip
// of stored local headers, the parts deflated by libdeflate at its fastest
// level (a workbook is written once per printout and read once; its sheet
// XML shrinks most of the way there already), and the central directory.
// Every part carries one fixed stamp, so the same content gives the same
// bytes.
class PackageOut {
 public:
  // Takes the strings over without copying when the caller passes temporaries. Names are not
  // compared, so a caller must not add one twice.
  void Add(std::string name, std::string data) { parts_.emplace_back(std::move(name), std::move(data)); }
  // Builds the archive in one buffer: for each part a local header, its name and its data, then
  // the directory that repeats the headers with their offsets, then the end record.
  std::vector<uint8_t> Finish() {
    // The destructor frees the compressor on each way out, the throws below included.
    struct Compressor {
      libdeflate_compressor* c = libdeflate_alloc_compressor(1);
      ~Compressor() {
        if (c) libdeflate_free_compressor(c);
      }
    } compressor;
    if (!compressor.c) throw WorkbookError("Cannot write the workbook archive");
    // 1980-01-02 00:00:00 in the archive's (MS-DOS) date and time.
    constexpr std::uint16_t kDate = (0 << 9) | (1 << 5) | 2, kTime = 0;
    // What the directory needs to know about a part, noted while its local header is written.
    struct Entry {
      std::uint32_t crc, compressed, size, offset;
      std::uint16_t method, flags;
    };
    std::vector<Entry> entries;
    entries.reserve(parts_.size());
    // 22 bytes for the end record, then per part 30 for the local header, 46 for the directory
    // entry, the name twice and the worst size of the data. Reserving this much up front spares
    // the buffer from moving.
    std::size_t bound = 22;
    for (auto& [name, data] : parts_)
      bound += 30 + 46 + 2 * name.size() +
               libdeflate_deflate_compress_bound(compressor.c, data.size());
    std::vector<uint8_t> out;
    out.reserve(bound);
    // The archive's numbers have their low byte first: 0x0102 is written as 02 01.
    auto u16 = [&](std::uint32_t v) {
      out.push_back(uint8_t(v));
      out.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    };
    // Sizes and offsets are 32-bit fields in this form of the archive, and names have a 16-bit
    // length, so larger ones are refused rather than cut.
    auto tooLarge = [](std::size_t n) { return n > 0xFFFFFFF0u; };
    for (auto& [name, data] : parts_) {
      if (tooLarge(data.size()) || tooLarge(out.size()) || name.size() > 0xFFFF)
        throw WorkbookError("Cannot add " + name + " to the workbook");
      Entry e{};
      e.crc = static_cast<std::uint32_t>(libdeflate_crc32(0, data.data(), data.size()));
      e.size = static_cast<std::uint32_t>(data.size());
      e.offset = static_cast<std::uint32_t>(out.size());
      // The local header, its sizes written once the part is compressed.
      // Bit 11: the name is UTF-8 (only set where it is not plain ASCII).
      const bool utf8 = std::any_of(name.begin(), name.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
      e.flags = utf8 ? 0x0800 : 0;
      u32(0x04034b50);
      u16(20);
      u16(e.flags);
      // Remembers where the method stands, as 8 (deflate) is a first assumption that is corrected
      // below.
      const std::size_t methodAt = out.size();
      u16(8);
      u16(kTime);
      u16(kDate);
      u32(e.crc);
      // Position of the compressed size, which is 0 until the data is done. The full size after it
      // is known already.
      const std::size_t sizesAt = out.size();
      u32(0);
      u32(e.size);
      u16(static_cast<std::uint32_t>(name.size()));
      u16(0);
      out.insert(out.end(), name.begin(), name.end());
      const std::size_t at = out.size();
      const std::size_t room = libdeflate_deflate_compress_bound(compressor.c, data.size());
      // Grows to the worst case so that the compressor can write straight into the archive; the
      // unused rest is cut off afterwards.
      out.resize(at + room);
      std::size_t n = data.empty() ? 0
                                   : libdeflate_deflate_compress(compressor.c, data.data(),
                                                                 data.size(), out.data() + at, room);
      e.method = 8;
      // A compressor result of 0 means that the output did not fit. Small or already compressed
      // parts, such as images, often end up stored.
      if (data.empty() || n == 0 || n >= data.size()) {
        // Stored as it is where deflating does not make it smaller.
        e.method = 0;
        n = data.size();
        std::memcpy(out.data() + at, data.data(), n);
      }
      out.resize(at + n);
      e.compressed = static_cast<std::uint32_t>(n);
      // One byte is enough, because the method is 0 or 8 and the high byte is 0 already.
      out[methodAt] = uint8_t(e.method);
      // Puts in the compressed size, low byte first like u32.
      for (int k = 0; k < 4; ++k) out[sizesAt + std::size_t(k)] = uint8_t(e.compressed >> (8 * k));
      entries.push_back(e);
    }
    // The end record needs this offset for readers to find the directory.
    const std::size_t directory = out.size();
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      // entries and parts_ run in parallel: the loop above added one entry per part.
      const Entry& e = entries[i];
      const std::string& name = parts_[i].first;
      u32(0x02014b50);
      u16(20);  // made by: version 2.0
      u16(20);
      u16(e.flags);
      u16(e.method);
      u16(kTime);
      u16(kDate);
      u32(e.crc);
      u32(e.compressed);
      u32(e.size);
      u16(static_cast<std::uint32_t>(name.size()));
      u16(0);  // extra field
      u16(0);  // comment
      u16(0);  // disk
      u16(0);  // internal attributes
      u32(0);  // external attributes
      u32(e.offset);
      out.insert(out.end(), name.begin(), name.end());
    }
    const std::size_t directorySize = out.size() - directory;
    // The end record counts parts in 16 bits, which allows 65535 of them.
    if (parts_.size() > 0xFFFF || tooLarge(directory) || tooLarge(directorySize))
      throw WorkbookError("Cannot write the workbook archive");
    // The part count appears twice, for this disk and for the whole archive, which are the same
    // here.
    u32(0x06054b50);
    u16(0);
    u16(0);
    u16(static_cast<std::uint32_t>(parts_.size()));
    u16(static_cast<std::uint32_t>(parts_.size()));
    u32(static_cast<std::uint32_t>(directorySize));
    u32(static_cast<std::uint32_t>(directory));
    u16(0);
    return out;
  }

 private:
  // Name and content in the order added, which is also the order in the archive.
  std::vector<std::pair<std::string, std::string>> parts_;
};

}  // namespace

// ---------------------------------------------------------------- public

Workbook ReadXlsx(const std::vector<uint8_t>& bytes, const ReadLimits& lim) {
  // The package refers to bytes, which the caller keeps for the whole call. What is returned owns
  // its data and no longer needs them.
  PackageIn pkg(bytes, lim);
  // The usual name, used when the root relationships are missing or name no main document.
  std::string wbPart = "xl/workbook.xml";
  {
    pugi::xml_document root;
    if (pkg.Has("_rels/.rels")) {
      Parse(root, pkg.Read("_rels/.rels"), "_rels/.rels");
      for (auto r : Children(root.first_child(), "Relationship"))
        if (std::string type = r.attribute("Type").value();
            type.size() > 15 && type.compare(type.size() - 15, 15, "/officeDocument") == 0)
          wbPart = ResolveTarget("", r.attribute("Target").value());
    }
  }
  if (!pkg.Has(wbPart)) throw WorkbookError("The file is not an xlsx workbook (no workbook part)");
  Workbook wb;
  pugi::xml_document wd;
  Parse(wd, pkg.Read(wbPart), wbPart);
  // Maps ids to parts for the sheets. The block below goes through the same file again because
  // this map does not keep the relationship types.
  auto rels = ReadRels(pkg, wbPart);
  // shared strings and styles, found through the workbook's relationships
  std::string sstPart, stylesPart, themePart;
  {
    std::string rp = RelsPath(wbPart);
    if (pkg.Has(rp)) {
      pugi::xml_document d;
      Parse(d, pkg.Read(rp), rp);
      for (auto r : Children(d.first_child(), "Relationship")) {
        std::string type = r.attribute("Type").value();
        std::string target = ResolveTarget(wbPart, r.attribute("Target").value());
        // Only the end of the type is compared, as the leading part of the address differs between
        // variants of the format.
        if (type.size() >= 13 && type.compare(type.size() - 13, 13, "sharedStrings") == 0) sstPart = target;
        if (type.size() >= 6 && type.compare(type.size() - 6, 6, "styles") == 0) stylesPart = target;
        if (type.size() >= 6 && type.compare(type.size() - 6, 6, "/theme") == 0) themePart = target;
      }
    }
  }
  std::vector<std::string> sst;
  if (!sstPart.empty() && pkg.Has(sstPart)) {
    pugi::xml_document d;
    Parse(d, pkg.Read(sstPart), sstPart);
    // The position in this list is the number that cells refer to, so empty strings are kept too.
    for (auto si : Children(d.first_child(), "si")) {
      if (sst.size() >= lim.maxSharedStrings) throw WorkbookError("The workbook has more than " + std::to_string(lim.maxSharedStrings) + " shared strings");
      sst.push_back(XlsxUnescape(TextOf(si)));
    }
  }
  // The theme must be settled before the styles, because ReadStyles turns theme references into
  // fixed colours.
  ThemeColors theme = DefaultTheme();
  if (!themePart.empty() && pkg.Has(themePart)) {
    pugi::xml_document d;
    Parse(d, pkg.Read(themePart), themePart);
    theme = ReadTheme(d.first_child());
  }
  if (!stylesPart.empty() && pkg.Has(stylesPart)) {
    pugi::xml_document d;
    Parse(d, pkg.Read(stylesPart), stylesPart);
    ReadStyles(d.first_child(), wb.styles, theme);
  }
  auto wroot = wd.first_child();
  // Runs in parallel to wb.sheets: entry i names the part that fills sheet i.
  std::vector<std::pair<std::string, std::string>> sheetParts;
  for (auto s : Children(Child(wroot, "sheets"), "sheet")) {
    auto it = rels.find(Attr(s, "id").value());
    if (it == rels.end()) continue;  // chartsheets and dialog sheets have no cells we read
    std::string name = Attr(s, "name").value();
    // Checked against the sheets already added, so the second of two equal names is the one
    // refused.
    if (name.empty() || wb.SheetIndex(name) >= 0) throw WorkbookError("Bad or duplicate sheet name in the workbook: \"" + name + "\"");
    wb.sheets.emplace_back();
    wb.sheets.back().name = name;
    std::string state = Attr(s, "state").value();
    // The model has one hidden state, so a very hidden sheet is written back as plainly hidden.
    wb.sheets.back().hidden = state == "hidden" || state == "veryHidden";
    sheetParts.emplace_back(name, it->second);
  }
  if (wb.sheets.empty()) throw WorkbookError("The workbook has no sheets");
  if (auto bv = Child(Child(wroot, "bookViews"), "workbookView"))
    wb.activeSheet = std::clamp(Attr(bv, "activeTab").as_int(0), 0, int(wb.sheets.size()) - 1);
  for (auto dn : Children(Child(wroot, "definedNames"), "definedName")) {
    DefinedName n;
    n.name = Attr(dn, "name").value();
    // -1 stands for a name that holds for the whole workbook. Names tied to a sheet number past
    // the list are dropped below.
    n.localSheet = Attr(dn, "localSheetId") ? Attr(dn, "localSheetId").as_int() : -1;
    if (n.localSheet >= int(wb.sheets.size())) continue;
    n.ref = dn.text().get();
    wb.names.push_back(n);
  }
  // One counter for all sheets, passed on by reference. The sheets are read after the styles,
  // whose final number of cell formats they need.
  size_t cells = 0;
  for (size_t i = 0; i < sheetParts.size(); ++i) {
    if (!pkg.Has(sheetParts[i].second)) throw WorkbookError("The workbook has no part " + sheetParts[i].second);
    ReadSheet(pkg, sheetParts[i].second, wb.sheets[i], sst, cells, lim, wb.styles.xfs.size());
  }
  return wb;
}

// Loads a whole file. The size is found by seeking to the end and compared with the limit before
// memory is reserved for it.
std::vector<uint8_t> ReadFileBytes(const std::string& path, size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw WorkbookError("Cannot open the file " + path);
  in.seekg(0, std::ios::end);
  std::streamoff n = in.tellg();
  if (n < 0) throw WorkbookError("Cannot read the file " + path);
  if (size_t(n) > maxBytes) throw WorkbookError("The file " + path + " is larger than the limit of " + std::to_string(maxBytes) + " bytes");
  in.seekg(0);
  std::vector<uint8_t> b(static_cast<size_t>(n));
  // An empty file yields an empty vector without a read. Fewer bytes than announced is an error.
  if (n > 0 && !in.read(reinterpret_cast<char*>(b.data()), n)) throw WorkbookError("Cannot read the file " + path);
  return b;
}

// Replaces an existing file. It is truncated on opening, so a failed write leaves it incomplete.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw WorkbookError("Cannot create the file " + path);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Flushed here because the destructor would write the last bytes too, but could not report a
  // full disk.
  if (!out.flush()) throw WorkbookError("Cannot write the file " + path);
}

Workbook ReadXlsxFile(const std::string& path, const ReadLimits& lim) { return ReadXlsx(ReadFileBytes(path, lim.maxFileBytes), lim); }

// The first bytes decide between the two formats, not the file extension. The stream is closed
// before the chosen reader opens the file again.
Workbook ReadWorkbookFile(const std::string& path, const ReadLimits& lim) {
  std::vector<uint8_t> head;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw WorkbookError("Cannot open the file " + path);
    char b[8] = {};
    in.read(b, 8);
    // A file shorter than eight bytes gives a shorter head, fails the comparison and goes to the
    // xlsx reader.
    head.assign(b, b + in.gcount());
  }
  static const uint8_t ole[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (head.size() == 8 && std::equal(head.begin(), head.end(), ole)) return ReadXlsFile(path);
  return ReadXlsxFile(path, lim);
}

// Builds the parts as strings and packs them. Content types, workbook and relationships grow along
// with the loop over the sheets, so they are added once it is done.
std::vector<uint8_t> WriteXlsx(const Workbook& wb) {
  if (wb.sheets.empty()) throw WorkbookError("A workbook needs at least one sheet");
  PackageOut pkg;
  SharedStrings sst;
  std::string ct = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
                   R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                   R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                   R"(<Default Extension="xml" ContentType="application/xml"/>)"
                   R"(<Default Extension="png" ContentType="image/png"/>)"
                   R"(<Default Extension="jpeg" ContentType="image/jpeg"/>)"
                   R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
                   R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
                   R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
                   R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)";
  std::string wbx = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
                    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)";
  // An active index outside the list is moved to the nearest sheet, as the format needs an
  // existing one.
  int active = std::clamp(wb.activeSheet, 0, int(wb.sheets.size()) - 1);
  wbx += "<bookViews><workbookView activeTab=\"" + std::to_string(active) + "\"/></bookViews><sheets>";
  std::string wrels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
                      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  // Numbers the images across all sheets, since they share one media folder.
  int image = 0;
  for (size_t i = 0; i < wb.sheets.size(); ++i) {
    const Sheet& sh = wb.sheets[i];
    std::string n = std::to_string(i + 1);
    // Sheets take rId1 to rIdN. The active sheet is written as visible even when marked hidden, so
    // the workbook opens on a sheet that can be shown.
    wbx += "<sheet name=\"" + Esc(sh.name) + "\" sheetId=\"" + n + "\"" + (sh.hidden && int(i) != active ? " state=\"hidden\"" : "") + " r:id=\"rId" + n + "\"/>";
    wrels += "<Relationship Id=\"rId" + n + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    ct += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    bool drawing = !sh.pictures.empty();
    // The order matters: this call enters the sheet's texts in sst, which is written out further
    // down.
    pkg.Add("xl/worksheets/sheet" + n + ".xml", SheetXml(wb, i, sst, drawing));
    if (drawing) {
      pkg.Add("xl/worksheets/_rels/sheet" + n + ".xml.rels",
              R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
              R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing" Target="../drawings/drawing)" +
                  n + ".xml\"/></Relationships>");
      ct += "<Override PartName=\"/xl/drawings/drawing" + n + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>";
      pkg.Add("xl/drawings/drawing" + n + ".xml", DrawingXml(sh, image));
      std::string drels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
                          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
      int id = 1;
      // The ids count from 1 within the drawing, in step with DrawingXml, while the file number
      // runs on. If the first sheet holds two pictures, the first one of the next sheet is rId1
      // and image3.
      for (auto& p : sh.pictures) {
        std::string ext = p.format == "jpeg" ? "jpeg" : "png";
        std::string media = "image" + std::to_string(++image) + "." + ext;
        drels += "<Relationship Id=\"rId" + std::to_string(id++) + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"../media/" + media + "\"/>";
        pkg.Add("xl/media/" + media, std::string(p.data.begin(), p.data.end()));
      }
      drels += "</Relationships>";
      pkg.Add("xl/drawings/_rels/drawing" + n + ".xml.rels", drels);
    }
  }
  wbx += "</sheets>";
  if (!wb.names.empty()) {
    wbx += "<definedNames>";
    // the format wants built-in names first and each name once per scope
    for (auto& dn : wb.names) {
      // A name tied to a sheet that does not exist is left out.
      if (dn.localSheet >= int(wb.sheets.size())) continue;
      wbx += "<definedName name=\"" + Esc(dn.name) + "\"";
      if (dn.localSheet >= 0) wbx += " localSheetId=\"" + std::to_string(dn.localSheet) + "\"";
      wbx += ">" + Esc(dn.ref) + "</definedName>";
    }
    wbx += "</definedNames>";
  }
  // Has the spreadsheet program recalculate on opening, so cached formula results that no longer
  // fit are replaced.
  wbx += "<calcPr calcId=\"0\" fullCalcOnLoad=\"1\"/></workbook>";
  size_t nsheets = wb.sheets.size();
  // Styles and shared strings take the two ids after the sheets: with 3 sheets they are rId4 and
  // rId5.
  wrels += "<Relationship Id=\"rId" + std::to_string(nsheets + 1) + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>";
  wrels += "<Relationship Id=\"rId" + std::to_string(nsheets + 2) + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
  wrels += "</Relationships>";
  ct += "</Types>";
  std::string sx = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
                   R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count=")" +
                   std::to_string(sst.order.size()) + "\" uniqueCount=\"" + std::to_string(sst.order.size()) + "\">";
  // Written in order of first use, which makes the position equal to the number stored in the
  // cells.
  for (auto* s : sst.order) {
    sx += "<si><t";
    if (NeedsPreserve(*s)) sx += " xml:space=\"preserve\"";
    sx += '>';
    AppendEsc(sx, *s);
    sx += "</t></si>";
  }
  sx += "</sst>";
  // Added here because the sheet loop kept appending overrides to ct.
  pkg.Add("[Content_Types].xml", ct);
  pkg.Add("_rels/.rels", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
                         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/></Relationships>)");
  pkg.Add("docProps/app.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\n"
                              R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"><Application>Sarvik FrontEnd</Application></Properties>)");
  pkg.Add("xl/workbook.xml", wbx);
  pkg.Add("xl/_rels/workbook.xml.rels", wrels);
  pkg.Add("xl/styles.xml", StylesXml(wb.styles));
  pkg.Add("xl/sharedStrings.xml", sx);
  return pkg.Finish();
}

void WriteXlsxFile(const Workbook& wb, const std::string& path) { WriteFileBytes(path, WriteXlsx(wb)); }

// Looks for broken references inside a package and returns one line per problem, so an empty list
// means that none was found. An unreadable part ends the check, and its message joins the problems
// found up to then.
std::vector<std::string> CheckXlsxPackage(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> problems;
  try {
    ReadLimits lim;
    PackageIn pkg(bytes, lim);
    auto names = pkg.Names();
    std::set<std::string> parts(names.begin(), names.end());
    if (!parts.count("[Content_Types].xml")) return {"no [Content_Types].xml"};
    pugi::xml_document ct;
    Parse(ct, pkg.Read("[Content_Types].xml"), "[Content_Types].xml");
    std::set<std::string> defaults, overrides;
    for (auto d : Children(ct.first_child(), "Default")) defaults.insert(d.attribute("Extension").value());
    for (auto o : Children(ct.first_child(), "Override")) {
      std::string p = o.attribute("PartName").value();
      // Content types name parts with a leading slash and the archive without it, so
      // "/xl/workbook.xml" is kept as "xl/workbook.xml".
      overrides.insert(p.empty() ? p : p.substr(1));
      if (!parts.count(p.substr(1))) problems.push_back("content type for a missing part " + p);
    }
    for (auto& p : parts) {
      // The content type list itself and folder entries need no type.
      if (p == "[Content_Types].xml" || p.back() == '/') continue;
      std::string ext = p.substr(p.rfind('.') + 1);
      // A part is covered by an override for its own name or by a default for its extension; one
      // of the two is enough.
      if (!overrides.count(p) && !defaults.count(ext)) problems.push_back("no content type for " + p);
      if (p.size() > 5 && p.compare(p.size() - 5, 5, ".rels") == 0) {
        pugi::xml_document d;
        Parse(d, pkg.Read(p), p);
        // the source part of a .rels: dir/_rels/name.rels -> dir/name
        std::string dir = p.substr(0, p.find("_rels/"));
        std::string src = dir + p.substr(p.find("_rels/") + 6, p.size() - p.find("_rels/") - 6 - 5);
        for (auto r : Children(d.first_child(), "Relationship")) {
          if (std::string(r.attribute("TargetMode").value()) == "External") continue;
          std::string t = ResolveTarget(src, r.attribute("Target").value());
          if (!parts.count(t)) problems.push_back("relationship " + std::string(r.attribute("Id").value()) + " of " + p + " points to a missing part " + t);
        }
      }
    }
    // Runs the real reader with its default limits, so whatever it refuses is reported too.
    Workbook wb = ReadXlsx(bytes);  // shared-string indexes are checked while reading
    size_t sstCount = 0;
    if (parts.count("xl/sharedStrings.xml")) {
      pugi::xml_document d;
      Parse(d, pkg.Read("xl/sharedStrings.xml"), "xl/sharedStrings.xml");
      sstCount = Children(d.first_child(), "si").size();
      if (auto u = d.first_child().attribute("uniqueCount"); u && u.as_ullong() != sstCount) problems.push_back("sharedStrings uniqueCount differs from its entries");
    }
    (void)sstCount;
    // style indexes as written (the reader replaces bad ones, so look at the raw parts)
    size_t xfs = wb.styles.xfs.size();
    for (auto& p : parts) {
      // Takes the sheets under the names WriteXlsx gives them and leaves out their relationship
      // files.
      if (p.rfind("xl/worksheets/sheet", 0) != 0 || p.find("_rels") != std::string::npos) continue;
      pugi::xml_document d;
      Parse(d, pkg.Read(p), p);
      for (auto row : Children(Child(d.first_child(), "sheetData"), "row"))
        for (auto c : Children(row, "c"))
          if (Attr(c, "s") && Attr(c, "s").as_uint() >= xfs) problems.push_back("style index out of range in " + p + " at " + Attr(c, "r").value());
    }
    pugi::xml_document sd;
    if (parts.count("xl/styles.xml")) {
      Parse(sd, pkg.Read("xl/styles.xml"), "xl/styles.xml");
      auto root = sd.first_child();
      // Sizes from the raw part, because ReadStyles pads short tables and replaces bad indexes,
      // which would hide the fault.
      size_t nf = Children(Child(root, "fonts"), "font").size(), nfi = Children(Child(root, "fills"), "fill").size(),
             nb = Children(Child(root, "borders"), "border").size();
      std::set<int> numFmts;
      for (auto f : Children(Child(root, "numFmts"), "numFmt")) numFmts.insert(Attr(f, "numFmtId").as_int());
      for (auto x : Children(Child(root, "cellXfs"), "xf")) {
        // A missing attribute reads as 0, which is a fault only if the table is empty.
        if (Attr(x, "fontId").as_uint() >= nf || Attr(x, "fillId").as_uint() >= nfi || Attr(x, "borderId").as_uint() >= nb)
          problems.push_back("cell format refers to a missing font, fill or border");
        int id = Attr(x, "numFmtId").as_int();
        // Ids below 164 are built in and need no declaration; from 164 on the format code must be
        // in the file.
        if (id >= 164 && !numFmts.count(id)) problems.push_back("cell format refers to a missing number format " + std::to_string(id));
      }
    }
  } catch (const WorkbookError& e) {
    problems.push_back(e.what());
  }
  return problems;
}

}  // namespace kvr::report
