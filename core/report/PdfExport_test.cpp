#include "core/report/PdfExport.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/report/Pictures.h"
#include "core/report/ReportTestSupport.h"
#include "core/report/TemplateTestFixtures.h"
#include "core/report/XlsxFile.h"

namespace kvr::report {
namespace {

using testing::ArtefactDir;
using testing::Quote;
using testing::RunCommand;

std::string PdfText(const std::string& pdf) {
  auto r = RunCommand("pdftotext -layout " + Quote(pdf) + " -");
  EXPECT_EQ(r.status, 0) << r.out;
  return r.out;
}

int PdfPages(const std::string& pdf) {
  auto r = RunCommand("pdfinfo " + Quote(pdf));
  size_t p = r.out.find("Pages:");
  return p == std::string::npos ? -1 : std::atoi(r.out.c_str() + p + 6);
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Workbook FilledInvoice() {
  Workbook wb = fixtures::InvoiceTemplate();
  FillTemplate(wb, fixtures::InvoiceData());
  return ReadXlsx(WriteXlsx(wb));  // print what a stored report holds
}

TEST(Pdf, FilledInvoicePrintsItsTextOnTheExpectedPages) {
  auto pdf = (ArtefactDir() / "invoice.pdf").string();
  auto res = ExportActiveSheetToPdf(FilledInvoice(), pdf);
  EXPECT_EQ(res.pages, 2);  // the manual break before "Fin"
  EXPECT_EQ(PdfPages(pdf), 2);
  std::string text = PdfText(pdf);
  for (const char* want : {"A-1001", "$1,160.00", "Total: $1,160.00 MXN", "Descripción", "Tornillo", "lote L-1", "lote L-9",
                           "Rondana", "Acero inoxidable de alta", "resistencia, grado 8", "$700.00", "$1,400.00", "Suma", "Página 1 de 2", "Página 2 de 2", "Fin"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  EXPECT_EQ(text.find("<#"), std::string::npos);
  // "Fin" is on the second page
  EXPECT_GT(text.find("Fin"), text.find('\f'));
}

TEST(Pdf, PictureLandsInItsRectangle) {
  auto pdf = (ArtefactDir() / "invoice-picture.pdf").string();
  ExportActiveSheetToPdf(FilledInvoice(), pdf);
  auto base = (ArtefactDir() / "invoice-page").string();
  auto r = RunCommand("pdftoppm -r 150 -f 1 -l 1 -png " + Quote(pdf) + " " + Quote(base));
  ASSERT_EQ(r.status, 0) << r.out;
  std::string png = base + "-1.png";
  cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS) << png;
  int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img), stride = cairo_image_surface_get_stride(img);
  const unsigned char* data = cairo_image_surface_get_data(img);
  auto dark = [&](int x, int y) {
    uint32_t p = *reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride) + size_t(x) * 4);
    return ((p >> 16) & 0xFF) < 64 && ((p >> 8) & 0xFF) < 64 && (p & 0xFF) < 64;
  };
  // solid dark: a 9x9 block, which no glyph stroke at this resolution fills
  int x1 = w, y1 = h, x2 = -1, y2 = -1;
  for (int y = 4; y < h - 4; ++y)
    for (int x = 4; x < w - 4; ++x) {
      bool solid = true;
      for (int dy = -4; dy <= 4 && solid; dy += 2)
        for (int dx = -4; dx <= 4 && solid; dx += 2) solid = dark(x + dx, y + dy);
      if (!solid) continue;
      x1 = std::min(x1, x - 4); y1 = std::min(y1, y - 4); x2 = std::max(x2, x + 4); y2 = std::max(y2, y + 4);
    }
  cairo_surface_destroy(img);
  ASSERT_GE(x2, 0) << "no picture on page one";
  // Expected, in points: left margin 0.7 in + column A (64 px = 48 pt); top
  // margin 0.75 in + rows 1..10 (15+15+18+15+15+18+18+15+15+15 = 159 pt);
  // size 1.5 x 0.5 in. At 150 dpi one point is 150/72 px; 2 mm is 11.8 px.
  const double k = 150.0 / 72, tol = 2 / 25.4 * 150;
  const double ex1 = (50.4 + 48) * k, ey1 = (54 + 159) * k, ex2 = ex1 + 108 * k, ey2 = ey1 + 36 * k;
  EXPECT_NEAR(x1, ex1, tol);
  EXPECT_NEAR(y1, ey1, tol);
  EXPECT_NEAR(x2, ex2, tol);
  EXPECT_NEAR(y2, ey2, tol);
}

TEST(Pdf, AllVisibleSheetsRunOnWithOutline) {
  Workbook wb = FilledInvoice();
  wb.AddSheet("Resumen");
  wb.sheets[1].SetString(0, 0, "Hoja de resumen");
  wb.sheets[1].SetString(1, 0, std::string("caf\xE9 sin UTF-8"));  // printed with a replacement mark, not dropped
  wb.sheets[1].page.header = "&L&A&RPágina &P de &N";
  wb.AddSheet("Oculta");
  wb.sheets[2].SetString(0, 0, "no se imprime");
  wb.sheets[2].hidden = true;
  auto pdf = (ArtefactDir() / "all-sheets.pdf").string();
  auto res = ExportVisibleSheetsToPdf(wb, pdf);
  EXPECT_EQ(res.pages, 3);
  EXPECT_EQ(PdfPages(pdf), 3);
  std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Página 3 de 3"), std::string::npos) << text;
  EXPECT_NE(text.find("Resumen"), std::string::npos);
  EXPECT_NE(text.find("caf\uFFFD sin UTF-8"), std::string::npos) << text;
  EXPECT_EQ(text.find("no se imprime"), std::string::npos);
  std::string raw = FileText(pdf);
  EXPECT_NE(raw.find("/Outlines"), std::string::npos);
  EXPECT_NE(raw.find("/UseOutlines"), std::string::npos);
  // the active sheet alone: one sheet's pages only
  wb.activeSheet = 1;
  EXPECT_EQ(ExportActiveSheetToPdf(wb, pdf).pages, 1);
  // the same through a file named ".xls", as the printouts name it: xlsx content
  auto xls = (ArtefactDir() / "printout.xls").string();
  WriteXlsxFile(wb, xls);
  EXPECT_EQ(ExportWorkbookFileToPdf(xls, pdf, false).pages, 1);
  EXPECT_EQ(ExportWorkbookFileToPdf(xls, pdf, true).pages, 3);
}

TEST(Pdf, PageSetupAndWrappedRows) {
  Workbook wb;
  wb.AddSheet("H");
  Sheet& s = wb.sheets[0];
  CellStyle wrap;
  wrap.wrap = true;
  int w = wb.styles.AddXf(wrap);
  for (int r = 0; r < 200; ++r) s.SetString(r, 0, "fila " + std::to_string(r + 1));
  s.SetString(0, 1, "Título repetido");
  wb.names.push_back({"_xlnm.Print_Titles", 0, "H!$1:$1"});
  s.SetString(1, 1, std::string(400, 'x') + " palabras largas que se parten en varias líneas", w);
  auto pdf = (ArtefactDir() / "setup.pdf").string();
  int plain = ExportActiveSheetToPdf(wb, pdf).pages;
  EXPECT_GE(plain, 5);
  std::string text = PdfText(pdf);
  size_t count = 0;
  for (size_t p = text.find("Título repetido"); p != std::string::npos; p = text.find("Título repetido", p + 1)) ++count;
  EXPECT_EQ(count, size_t(plain));  // the title row on every page
  s.page.fitToPage = true;
  s.page.fitToWidth = 1;
  s.page.fitToHeight = 1;
  EXPECT_EQ(ExportActiveSheetToPdf(wb, pdf).pages, 1);
  s.page.fitToPage = false;
  s.page.landscape = true;
  s.page.paperSize = 9;
  ExportActiveSheetToPdf(wb, pdf);
  auto info = RunCommand("pdfinfo " + Quote(pdf)).out;
  EXPECT_NE(info.find("841.89 x 595.276"), std::string::npos) << info;
  EXPECT_THROW(ExportActiveSheetToPdf(wb, "/nonexistent-dir/x.pdf"), WorkbookError);
  // one cell in the far corner would mean millions of pages: refused
  s.SetString(kMaxRows - 1, kMaxCols - 1, "lejos");
  s.page.landscape = false;
  try {
    ExportActiveSheetToPdf(wb, pdf);
    ADD_FAILURE() << "printed";
  } catch (const WorkbookError& e) {
    EXPECT_NE(std::string(e.what()).find("would print on more than"), std::string::npos) << e.what();
  }
}

using fixtures::BlackJpeg;

TEST(Pdf, JpegPicturesAndBrokenPictures) {
  Workbook wb;
  wb.AddSheet("H");
  wb.sheets[0].SetString(0, 0, "con foto");
  Picture p;
  p.name = "foto";
  p.format = "jpeg";
  p.data = BlackJpeg(30, 30);
  p.row = 2;
  p.col = 1;
  p.width = p.height = 914400;
  wb.sheets[0].pictures.push_back(p);
  p.data.resize(p.data.size() / 3);  // a truncated picture is left out, the page still prints
  p.col = 4;
  wb.sheets[0].pictures.push_back(p);
  auto pdf = (ArtefactDir() / "jpeg.pdf").string();
  EXPECT_EQ(ExportActiveSheetToPdf(ReadXlsx(WriteXlsx(wb)), pdf).pages, 1);
  auto r = RunCommand("pdfimages -list " + Quote(pdf));
  EXPECT_NE(r.out.find("jpeg"), std::string::npos) << r.out;  // embedded as the JPEG itself
}

// A 24-bit bitmap of w x h pixels coloured by the function.
template <class F>
std::vector<uint8_t> Bmp(int w, int h, F colour) {
  std::vector<uint8_t> b = fixtures::BlackBmp(w, h);
  int stride = (w * 3 + 3) / 4 * 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t v = colour(x, y);
      for (int k = 0; k < 3; ++k) b[54 + size_t(y * stride + x * 3 + k)] = v;
    }
  return b;
}

TEST(Pdf, SymbolPicturesScaleWithoutSmoothing) {
  // a black-and-white symbol (a QR code) keeps sharp modules; a picture with
  // other shades (a logo) is smoothed
  Workbook wb;
  wb.AddSheet("H");
  std::string unused;
  Picture p;
  p.format = "png";
  p.width = p.height = 914400;
  p.name = "qr";
  p.data = PictureForWorkbook(
      Bmp(8, 8, [](int x, int y) { return uint8_t((x + y) % 2 ? 255 : 0); }), unused);
  wb.sheets[0].pictures.push_back(p);
  p.name = "logo";
  p.col = 4;
  p.data = PictureForWorkbook(Bmp(8, 8, [](int x, int) { return uint8_t(x * 30); }), unused);
  wb.sheets[0].pictures.push_back(p);
  auto pdf = (ArtefactDir() / "symbol.pdf").string();
  ExportActiveSheetToPdf(ReadXlsx(WriteXlsx(wb)), pdf);
  auto r = RunCommand("pdfimages -list " + Quote(pdf));
  ASSERT_EQ(r.status, 0) << r.out;
  // columns: page num type width height color comp bpc enc interp ...
  std::istringstream lines(r.out);
  std::string line;
  std::vector<std::string> interp;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    std::vector<std::string> cols;
    for (std::string c; f >> c;) cols.push_back(c);
    if (cols.size() > 9 && cols[2] == "image") interp.push_back(cols[9]);
  }
  EXPECT_EQ(interp, (std::vector<std::string>{"no", "yes"})) << r.out;
}

TEST(Pdf, BitmapsBecomePngsOfTheSamePixels) {
  // a BMP (the QR code's, a logo's) goes into the workbook as a PNG in as
  // few bits as keep its pixels: they read back as they were
  struct Case {
    const char* what;
    std::function<uint32_t(int, int)> colour;  // 0xRRGGBB
    int depth, type;                           // of the PNG: bits, colour type
  } cases[] = {
      {"black and white", [](int x, int y) { return (x * 3 + y) % 5 ? 0xFFFFFFu : 0u; }, 1, 0},
      {"grey", [](int x, int y) { return uint32_t(x * 20 + y) * 0x010101u; }, 8, 0},
      {"colour", [](int x, int y) { return uint32_t(x * 20) << 16 | uint32_t(y * 9) << 8 | 7u; }, 8, 2},
      {"nearly grey", [](int x, int) { return x == 3 ? 0x808081u : 0x808080u; }, 8, 2},
  };
  for (const Case& c : cases) {
    const int w = 11, h = 7;  // rows of an odd length, padded in both formats
    std::vector<uint8_t> bmp = fixtures::BlackBmp(w, h);
    const int stride = (w * 3 + 3) / 4 * 4;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < 3; ++k)  // bottom-up, blue first
          bmp[54 + size_t((h - 1 - y) * stride + x * 3 + k)] = uint8_t(c.colour(x, y) >> (8 * k));
    const std::vector<uint8_t> png = BmpToPng(bmp);
    ASSERT_GT(png.size(), 26u) << c.what;
    EXPECT_EQ(png[24], c.depth) << c.what;
    EXPECT_EQ(png[25], c.type) << c.what;
    std::pair<const std::vector<uint8_t>*, size_t> src{&png, 0};
    cairo_surface_t* img = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
          auto* s = static_cast<std::pair<const std::vector<uint8_t>*, size_t>*>(closure);
          if (s->second + length > s->first->size()) return CAIRO_STATUS_READ_ERROR;
          std::memcpy(data, s->first->data() + s->second, length);
          s->second += length;
          return CAIRO_STATUS_SUCCESS;
        },
        &src);
    ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS) << c.what;
    ASSERT_EQ(cairo_image_surface_get_width(img), w);
    ASSERT_EQ(cairo_image_surface_get_height(img), h);
    const unsigned char* data = cairo_image_surface_get_data(img);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t px = reinterpret_cast<const uint32_t*>(
            data + size_t(y) * size_t(cairo_image_surface_get_stride(img)))[x];
        EXPECT_EQ(px & 0xFFFFFFu, c.colour(x, y)) << c.what << " at " << x << "," << y;
      }
    cairo_surface_destroy(img);
  }
}

TEST(Pdf, WrappedTextStaysInsideItsCell) {
  // a seal that pango's shaped width just fits on one line of the cell, and
  // that cairo's plain advances would draw past the cell's right edge
  const std::string seal =
      "HZcDZ/W0obh9pzd6XGSXfAEEzCp1bYLYHmptBRZLhYGgyo/nYegLpv1ULshKA2WiFnf9OpiemBQ9q0Z/"
      "To8QFINH1JqTBtEu0lo+8NWDBi6Zw"
      "c2VsR3uYE6ZmZKdQS7LtSt6uSqCiejXDqIV57EkJy3LE6JnTBsbQ7GmST1Wx/M=";
  Workbook wb;
  wb.AddSheet("H");
  Sheet& s = wb.sheets[0];
  for (int c = 0; c < 10; ++c) s.colWidths[c] = 10.4;
  Font small;
  small.size = 6.5;
  CellStyle wrap;
  wrap.fontId = wb.styles.AddFont(small);
  wrap.wrap = true;
  s.SetString(0, 0, seal, wb.styles.AddXf(wrap));
  s.merges.push_back({0, 0, 0, 9});
  s.page.marginLeft = s.page.marginRight = 0.4;
  auto pdf = (ArtefactDir() / "seal.pdf").string();
  ExportActiveSheetToPdf(ReadXlsx(WriteXlsx(wb)), pdf);
  auto r = RunCommand("pdftotext -bbox " + Quote(pdf) + " -");
  double right = 0;
  for (size_t p = r.out.find("xMax=\""); p != std::string::npos; p = r.out.find("xMax=\"", p + 1))
    right = std::max(right, std::atof(r.out.c_str() + p + 6));
  // left margin 28.8 pt, ten columns of 73 px (54.75 pt)
  EXPECT_GT(right, 0) << r.out;
  EXPECT_LE(right, 28.8 + 547.5) << r.out;
}

// Top of a word on page one, in points, from pdftotext's boxes; -1 when absent.
double WordTop(const std::string& pdf, const std::string& word) {
  auto r = RunCommand("pdftotext -f 1 -l 1 -bbox " + Quote(pdf) + " -");
  size_t p = r.out.find(">" + word + "<");
  if (p == std::string::npos) return -1;
  size_t y = r.out.rfind("yMin=\"", p);
  return std::atof(r.out.c_str() + y + 6);
}

TEST(Pdf, RowsWithoutSetHeightGrowToFitWrappedText) {
  auto make = [](bool wrap, bool fixed) {
    Workbook wb;
    wb.AddSheet("H");
    CellStyle st;
    st.wrap = wrap;
    int x = wb.styles.AddXf(st);
    wb.sheets[0].SetString(0, 0, "uno dos tres cuatro cinco seis siete ocho nueve diez once doce trece catorce", x);
    wb.sheets[0].SetString(1, 0, "MARCA");
    if (fixed) wb.sheets[0].rows[0].height = 15;
    return wb;
  };
  auto pdf = (ArtefactDir() / "wrap.pdf").string();
  ExportActiveSheetToPdf(make(false, false), pdf);
  double plain = WordTop(pdf, "MARCA");
  ExportActiveSheetToPdf(make(true, false), pdf);
  double grown = WordTop(pdf, "MARCA");
  ExportActiveSheetToPdf(make(true, true), pdf);
  double fixed = WordTop(pdf, "MARCA");
  ASSERT_GT(plain, 0);
  EXPECT_GT(grown - plain, 4 * 12);  // five or more lines of 11-point text in a 64-pixel column
  EXPECT_NEAR(fixed, plain, 0.5);    // a set height stays
}

TEST(Pdf, FontsResolveToInstalledFamilies) {
  EXPECT_EQ(PdfFontFamily("Calibri"), "Carlito");
  EXPECT_EQ(PdfFontFamily("Arial"), "Liberation Sans");
  EXPECT_EQ(PdfFontFamily("Times New Roman"), "Liberation Serif");
  EXPECT_EQ(PdfFontFamily("Courier New"), "Liberation Mono");
  auto r = RunCommand("fc-match -f '%{family}' Carlito");
  EXPECT_NE(r.out.find("Carlito"), std::string::npos) << r.out;
  auto fonts = RunCommand("pdffonts " + Quote((ArtefactDir() / "invoice.pdf").string()));
  EXPECT_NE(fonts.out.find("Carlito"), std::string::npos) << fonts.out;
}

TEST(Pdf, FontsWithoutTrueTypeOutlinesStillPrint) {
  // a template's font may resolve to an OpenType face of PostScript
  // outlines (here the only one installed): its signs are drawn as shapes,
  // the letters it lacks by the face that has them
  auto page = [](const std::string& mark, const std::string& name) {
    Workbook wb = FilledInvoice();
    for (Font& f : wb.styles.fonts) f.name = "FontAwesome";
    Cell& c = wb.sheets[0].At(0, 0);
    c.type = CellType::String;
    c.text = mark;
    auto pdf = (ArtefactDir() / (name + ".pdf")).string();
    EXPECT_EQ(ExportActiveSheetToPdf(wb, pdf).pages, 2);
    EXPECT_EQ(PdfPages(pdf), 2);
    auto fonts = RunCommand("pdffonts " + Quote(pdf));
    EXPECT_EQ(fonts.out.find("FontAwesome"), std::string::npos) << fonts.out;
    EXPECT_NE(PdfText(pdf).find("A-1001"), std::string::npos);
    auto png = (ArtefactDir() / name).string();
    EXPECT_EQ(RunCommand("pdftoppm -r 40 -gray -f 1 -l 1 -singlefile " + Quote(pdf) + " " + Quote(png)).status, 0);
    return FileText(png + ".pgm");
  };
  const std::string signs = page("\uF000\uF001", "cff-signs"), none = page("", "cff-none");
  ASSERT_FALSE(signs.empty());
  ASSERT_EQ(signs.size(), none.size());
  // the signs darken the page where the empty cell leaves it white
  size_t darker = 0;
  for (size_t i = 0; i < signs.size(); ++i) darker += (unsigned char)signs[i] + 64 < (unsigned char)none[i];
  EXPECT_GT(darker, 10u);
}

}  // namespace
}  // namespace kvr::report
