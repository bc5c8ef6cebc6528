/*
 * Lays out the sheets of a workbook on pages and draws them into a PDF, measuring text with pango
 * and cairo and writing through PdfWriter. Export first has Painter lay out the chosen sheets,
 * because headers and footers may print the total page count, and then draws page after page.
 * Painter keeps its measured texts and fonts across both phases, so a row is sized and drawn from
 * the same lines. Plain text goes to the writer as glyphs looked up per character; what needs
 * pango's own drawing passes through a small PangoRenderer subclass that calls back into Painter.
 * The current writer, scale and colour are Painter's state, set just before the calls that read
 * them.
 */
#include "core/report/PdfExport.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <jpeglib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "core/report/Pictures.h"
#include "core/report/PdfWriter.h"
#include "core/report/ReportFonts.h"
#include "core/report/TextLayout.h"
#include "core/report/XlsxFile.h"

namespace kvr::report {

namespace {

constexpr double kPad = 1.5;  // points between a cell's edge and its text
// A workbook that would print endlessly is refused rather than printed.
constexpr int kMaxPages = 20000;
// Bounds the memory of MergeIndex, which takes at least two slots per merged cell: 2,000,000 cells
// make a table of 4,194,304 slots.
constexpr size_t kMaxMergedCells = 2000000;

// One deleter serves both handle types; the overload is chosen by the pointer's type.
struct CairoDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct GDeleter {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
  void operator()(PangoContext* c) const { g_object_unref(c); }
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;

// The column's width in points, 0 when hidden. A character of width counts as 7 pixels, rounded to
// a whole pixel, and a pixel is 0.75 points. A set width of 10 gives 70 pixels, so 52.5 points; a
// default width of 8.43 gets 5 pixels more, 64 pixels, so 48 points.
double ColPoints(const Sheet& sh, int c) {
  if (auto h = sh.colHidden.find(c); h != sh.colHidden.end() && h->second) return 0;
  auto it = sh.colWidths.find(c);
  double px = it != sh.colWidths.end() ? std::floor(it->second * 7 + 0.5) : std::floor(sh.defaultColWidth * 7 + 5 + 0.5);
  return px * 0.75;
}

// Sizes are portrait, in points of 1/72 inch; Layout swaps them for landscape. A code not listed
// prints as letter.
void PaperSize(int paper, double& w, double& h) {
  switch (paper) {
    case 5: w = 612; h = 1008; break;             // legal
    case 9: w = 595.276; h = 841.89; break;       // A4
    case 8: w = 841.89; h = 1190.55; break;       // A3
    case 11: w = 419.53; h = 595.276; break;      // A5
    default: w = 612; h = 792; break;             // letter
  }
}

// --- pictures

cairo_status_t ReadFromVector(void* closure, unsigned char* data, unsigned int length) {
  // The closure pairs the bytes with the offset read so far, which is how one call goes on where
  // the last ended. cairo wants exactly the length it asks for, so data that ends early is an
  // error and not a short read.
  auto* src = static_cast<std::pair<const std::vector<uint8_t>*, size_t>*>(closure);
  if (src->second + length > src->first->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, src->first->data() + src->second, length);
  src->second += length;
  return CAIRO_STATUS_SUCCESS;
}

// mgr has to stay the first member: libjpeg hands back a pointer to it, and JpegFail casts that
// pointer to the whole struct to reach the jump buffer.
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};
// libjpeg requires that its error handler does not return. The jump lands in the setjmp branch of
// DecodeJpeg, which cleans up and returns null.
void JpegFail(j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }

// Decodes to an RGB24 surface, or null for broken or oversized data. The optional components takes
// the channel count of the file itself, 1 for a grey JPEG, since the PDF embeds the file's bytes
// and not these pixels.
SurfacePtr DecodeJpeg(const std::vector<uint8_t>& bytes, int* components = nullptr) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  // Replaces libjpeg's default handler, which would end the process on a broken picture.
  err.mgr.error_exit = JpegFail;
  // Volatile because it is assigned between setjmp and a possible longjmp; an ordinary local would
  // have an indeterminate value in the error branch, which has to know whether there is a surface
  // to destroy.
  cairo_surface_t* volatile surface = nullptr;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (surface) cairo_surface_destroy(surface);
    return nullptr;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (components) *components = cinfo.num_components;
  cinfo.out_color_space = JCS_RGB;
  // Checked as soon as the header is read, before the pixels are allocated: at 4 bytes a pixel the
  // limit of 40 million stands for 160 MB. 8000 by 5000 still passes.
  if (long(cinfo.image_width) * long(cinfo.image_height) > 40L * 1000 * 1000) { jpeg_destroy_decompress(&cinfo); return nullptr; }
  jpeg_start_decompress(&cinfo);
  int w = int(cinfo.output_width), h = int(cinfo.output_height);
  surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  std::vector<unsigned char> line(size_t(w) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    unsigned char* rows[1] = {line.data()};
    int y = int(cinfo.output_scanline);
    jpeg_read_scanlines(&cinfo, rows, 1);
    auto* px = reinterpret_cast<uint32_t*>(dst + size_t(y) * size_t(stride));
    // One native 32-bit word per pixel, red in bits 16 to 23: red 255, green 128, blue 0 becomes
    // 0x00FF8000.
    for (int x = 0; x < w; ++x) px[x] = uint32_t(line[size_t(x) * 3]) << 16 | uint32_t(line[size_t(x) * 3 + 1]) << 8 | line[size_t(x) * 3 + 2];
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  // The pixels were written behind cairo's back, so it has to be told before the surface is used
  // further.
  cairo_surface_mark_dirty(surface);
  return SurfacePtr(surface);
}

// A picture's pixels; for a JPEG also its components, and its bytes are
// what the PDF carries.
SurfacePtr DecodePicture(const std::vector<uint8_t>& raw, int* jpegComponents = nullptr) {
  // The format is judged from the bytes. A BMP becomes a PNG first, so that one cairo reader
  // serves both. An unknown format or a failed decoding gives null, which Embed remembers as a bad
  // picture.
  std::string fmt = PictureFormat(raw);
  std::vector<uint8_t> bytes = fmt == "bmp" ? BmpToPng(raw) : raw;
  if (fmt == "jpeg") {
    SurfacePtr s = DecodeJpeg(bytes, jpegComponents);
    if (s) {
      // the PDF carries the JPEG itself rather than re-encoded pixels
      auto* copy = static_cast<unsigned char*>(g_memdup2(bytes.data(), bytes.size()));  // cairo frees it
      // Attached after the pixels are complete, since the data has to stand for the surface's
      // final content. IsBilevel and Embed recognise a JPEG by it.
      cairo_surface_set_mime_data(s.get(), CAIRO_MIME_TYPE_JPEG, copy, bytes.size(), g_free, copy);
    }
    return s;
  }
  if (fmt != "png" && fmt != "bmp") return nullptr;
  std::pair<const std::vector<uint8_t>*, size_t> src{&bytes, 0};
  SurfacePtr s(cairo_image_surface_create_from_png_stream(ReadFromVector, &src));
  // cairo reports a failed read through the surface's status and not by a null pointer, so the
  // status decides; the error surface is freed by its owner on return.
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return s;
}

// A picture of only pure black and white pixels is a symbol (a QR or bar
// code): scaling must keep its modules sharp so that a scanner reads them.
bool IsBilevel(cairo_surface_t* img) {
  cairo_format_t f = cairo_image_surface_get_format(img);
  if (f != CAIRO_FORMAT_ARGB32 && f != CAIRO_FORMAT_RGB24) return false;
  const unsigned char* jpeg = nullptr;
  unsigned long jpegLength = 0;
  cairo_surface_get_mime_data(img, CAIRO_MIME_TYPE_JPEG, &jpeg, &jpegLength);
  if (jpeg)
    return false;  // a photograph; reading its pixels would also drop the JPEG kept for the PDF
  const unsigned char* data = cairo_image_surface_get_data(img);
  const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
  const int stride = cairo_image_surface_get_stride(img);
  if (!data) return false;
  bool black = false, white = false;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < w; ++x) {
      // The top byte of an RGB24 pixel is undefined, so it is forced to opaque before comparing.
      // An ARGB32 pixel keeps its alpha, so a transparent one, 0x00000000, equals neither black
      // nor white and the picture is no symbol.
      uint32_t px = row[x] | (f == CAIRO_FORMAT_RGB24 ? 0xFF000000u : 0u);
      if (px == 0xFF000000u)
        black = true;
      else if (px == 0xFFFFFFFFu)
        white = true;
      else
        return false;
    }
  }
  // Both colours have to occur; a picture of one solid colour is treated like an ordinary one.
  return black && white;
}

// A number's bytes as they are, in a cache's key: the key's other parts
// follow a name, which cannot hold a NUL, so keys stay unambiguous.
template <class T>
void KeyBits(std::string& key, T v) {
  // The first byte stays NUL and ends the name before it; the value follows at its full size. An
  // int thus adds five bytes and a double nine.
  char b[sizeof v + 1] = {};
  std::memcpy(b + 1, &v, sizeof v);
  key.append(b, sizeof b);
}

// --- header and footer

struct HeaderFooterParts { std::string left, center, right; };

// Walks the code once, adding text to the part that cur points at; &L, &C and &R switch parts. On
// page 2 of 5, "&LPage &P of &N&RDraft" gives "Page 2 of 5" on the left and "Draft" on the right.
HeaderFooterParts ParseHeaderFooter(const std::string& code, int page, int pages, const std::string& sheet) {
  HeaderFooterParts p;
  // Text before any part code belongs to the centre.
  std::string* cur = &p.center;
  char date[32] = "", timebuf[32] = "";
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(date, sizeof date, "%d/%m/%Y", &tm);
  std::strftime(timebuf, sizeof timebuf, "%H:%M", &tm);
  for (size_t i = 0; i < code.size(); ++i) {
    // An ampersand as the last character has no code after it and is kept as text.
    if (code[i] != '&' || i + 1 >= code.size()) { *cur += code[i]; continue; }
    char k = code[++i];
    switch (k) {
      case 'L': cur = &p.left; break;
      case 'C': cur = &p.center; break;
      case 'R': cur = &p.right; break;
      case 'P': *cur += std::to_string(page); break;
      case 'N': *cur += std::to_string(pages); break;
      case 'D': *cur += date; break;
      case 'T': *cur += timebuf; break;
      case 'A': *cur += sheet; break;
      case 'F': *cur += sheet; break;
      case '&': *cur += '&'; break;
      // A font name in quotes is skipped up to its closing quote. Without one, i moves to the end
      // of the code and the loop stops, dropping the rest.
      case '"': { size_t e = code.find('"', i + 1); i = e == std::string::npos ? code.size() : e; break; }
      default:
        // A font size is skipped digit by digit, stopping on the last one because the loop itself
        // steps on: "&12Total" prints "Total".
        if (std::isdigit((unsigned char)k)) { while (i + 1 < code.size() && std::isdigit((unsigned char)code[i + 1])) ++i; }
        break;  // &B, &I, &U and other toggles: not drawn
    }
  }
  return p;
}

// --- layout of one sheet

struct PageArea { int rowStart, rowEnd, colStart, colEnd; };

// Every cell of the sheet's merges to its merge (a later merge over the same
// cell takes it), found by open addressing: a printout asks it of each cell
// it measures and draws, most of them in no merge.
class MergeIndex {
 public:
  // Has to run before Set. The size is a power of two, so that mask_ can stand in for a modulo,
  // and at least twice the cells, so that the probing in Index always comes to an empty slot. 100
  // cells get 256 slots.
  void Reserve(size_t cells) {
    size_t n = 16;
    while (n < cells * 2) n *= 2;
    slots_.assign(n, Slot{});
    mask_ = n - 1;
  }
  // m must not be null, because a null merge is what marks a slot as empty.
  void Set(int r, int c, const Range* m) { slots_[Index(r, c)] = {r, c, m}; }
  // The merge the cell belongs to; null when none.
  const Range* At(int r, int c) const { return slots_.empty() ? nullptr : slots_[Index(r, c)].merge; }

 private:
  // r and c mean something only while merge is set; a fresh slot holds cell 0, 0 without owning
  // it.
  struct Slot { int r = 0, c = 0; const Range* merge = nullptr; };
  // The cell's slot, or the empty one where it would go.
  size_t Index(int r, int c) const {
    // Row in the upper half, column in the lower: row 2, column 3 is 0x0000000200000003. The
    // column goes through an unsigned type, or a negative one would spread its sign over the row.
    const std::uint64_t key = (std::uint64_t(std::uint32_t(r)) << 32) | std::uint32_t(c);
    // The low 32 bits of the product depend on the column alone, so the upper half is taken;
    // otherwise the cells of one column would all start probing at the same slot.
    size_t i = size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    while (slots_[i].merge && (slots_[i].r != r || slots_[i].c != c)) i = (i + 1) & mask_;
    return i;
  }
  std::vector<Slot> slots_;
  size_t mask_ = 0;
};

// The measurements of one sheet, in sheet points before scaling. sh and the merges in mergeAt
// point into the workbook, so it must outlive the layout and stay unchanged; moving the layout
// itself does no harm.
struct SheetLayout {
  int sheetIndex = 0;
  const Sheet* sh = nullptr;
  Range range;
  std::vector<double> x, y;  // cumulative from range start, size n+1
  double scale = 1;
  double pageW = 612, pageH = 792;
  // The first and last row repeated on later pages, cut by Layout to the printed range.
  std::optional<std::pair<int, int>> titles;
  std::vector<PageArea> pages;
  MergeIndex mergeAt;  // every cell of a merge -> the merge
  // The column's left edge. c may run from range.c1 to range.c2 + 1, the last giving the right
  // edge of the range; outside that the index leaves the vector. Y works the same for rows.
  double X(int c) const { return x[size_t(c - range.c1)]; }
  double Y(int r) const { return y[size_t(r - range.r1)]; }
};

// --- pango drawing into the PDF

// What pango's renderer hands on: glyph runs and the rectangles of
// underlines and strike-throughs, at the renderer's origin.
struct PangoSink {
  virtual ~PangoSink() = default;
  virtual void GlyphItem(const char* text, PangoGlyphItem* item, double x, double y) = 0;
  virtual void Rectangle(double x, double y, double w, double h) = 0;
};

// A GObject instance: parent_instance has to come first, since a pointer to the renderer and one
// to its parent are cast into each other.
struct KvrPdfRenderer {
  PangoRenderer parent_instance;
  // Not owned; while null, the callbacks draw nothing.
  PangoSink* sink;
  double x, y;  // the origin of the layout drawn, in points
};
struct KvrPdfRendererClass {
  PangoRendererClass parent_class;
};

// Generates kvr_pdf_renderer_get_type and ties in kvr_pdf_renderer_class_init and
// kvr_pdf_renderer_init by name, so these two have to keep the prefix given here.
G_DEFINE_TYPE(KvrPdfRenderer, kvr_pdf_renderer, PANGO_TYPE_RENDERER)

void KvrPdfDrawGlyphItem(PangoRenderer* r, const char* text, PangoGlyphItem* item, int x, int y) {
  // pango counts in units of 1/1024 point here, so an x of 2048 lands 2 points right of the
  // layout's origin.
  auto* self = reinterpret_cast<KvrPdfRenderer*>(r);
  if (self->sink) self->sink->GlyphItem(text, item, self->x + x / double(PANGO_SCALE), self->y + y / double(PANGO_SCALE));
}

// The part that pango names, such as underline or strike-through, is not used: the sink draws the
// rectangles alike.
void KvrPdfDrawRectangle(PangoRenderer* r, PangoRenderPart, int x, int y, int w, int h) {
  auto* self = reinterpret_cast<KvrPdfRenderer*>(r);
  if (self->sink)
    self->sink->Rectangle(self->x + x / double(PANGO_SCALE), self->y + y / double(PANGO_SCALE), w / double(PANGO_SCALE),
                          h / double(PANGO_SCALE));
}

void kvr_pdf_renderer_class_init(KvrPdfRendererClass* k) {
  PangoRendererClass* r = PANGO_RENDERER_CLASS(k);
  // This hook receives the text and the clusters along with the glyphs, which GlyphItem needs to
  // tie each cluster to its characters; the plainer draw_glyphs hook would get the glyphs without
  // them.
  r->draw_glyph_item = KvrPdfDrawGlyphItem;
  r->draw_rectangle = KvrPdfDrawRectangle;
}

void kvr_pdf_renderer_init(KvrPdfRenderer* self) {
  self->sink = nullptr;
  self->x = self->y = 0;
}

// Measures and draws for one workbook and one PdfWriter: font numbers kept in the caches are the
// writer's own, so a Painter cannot go on with a second writer. The workbook is held by reference
// and must neither move nor change meanwhile. Layout comes first for a sheet, then DrawPage for
// its pages.
class Painter : PangoSink {
 public:
  explicit Painter(const Workbook& wb) : wb_(wb) {
    UseReportFonts();
    // One pixel is enough: nothing is drawn here, pango just needs a cairo context to measure
    // against.
    measureSurface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    measureCr_ = cairo_create(measureSurface_.get());
    measureLayout_ = NewLayout(measureCr_);
    renderer_ = static_cast<KvrPdfRenderer*>(g_object_new(kvr_pdf_renderer_get_type(), nullptr));
    renderer_->sink = this;
    fontOptions_ = cairo_font_options_create();
    // as cairo's PDF surface sets them: no hinting, advances unrounded
    cairo_font_options_set_hint_style(fontOptions_, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fontOptions_, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fontOptions_, CAIRO_ANTIALIAS_GRAY);
  }
  ~Painter() override {
    g_object_unref(renderer_);
    for (auto& [k, sf] : scaled_) cairo_scaled_font_destroy(sf.font);
    cairo_font_options_destroy(fontOptions_);
    if (layout_) g_object_unref(layout_);
    if (measureLayout_) g_object_unref(measureLayout_);
    cairo_destroy(measureCr_);
    for (auto& [k, d] : fonts_) pango_font_description_free(d);
    for (auto& [k, f] : faces_) cairo_font_face_destroy(f);
    // Gives back the reference that GlyphItem took for each key.
    for (auto& [sf, font] : pangoFonts_) cairo_scaled_font_destroy(sf);
    ForgetMeasured();
  }
  // A copy would free the same handles twice, and the renderer's sink would still point at the
  // first Painter.
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Finds the printed range, adds up its column and row edges, settles the scale and cuts the
  // range into pages. The merge index is built before the row heights, because RowPoints looks
  // merges up. A sheet with nothing to print comes back without pages.
  SheetLayout Layout(int si) {
    SheetLayout L;
    L.sheetIndex = si;
    L.sh = &wb_.sheets[size_t(si)];
    const Sheet& sh = *L.sh;
    size_t mergeCells = 0;
    for (auto& m : sh.merges) {
      // Summed before the table is allocated, so that huge merges are refused first. Overlapping
      // merges count twice, which errs on the roomy side.
      mergeCells += size_t(m.r2 - m.r1 + 1) * size_t(m.c2 - m.c1 + 1);
      if (mergeCells > kMaxMergedCells) throw WorkbookError("The sheet \"" + sh.name + "\" has too many merged cells to print");
    }
    if (mergeCells) L.mergeAt.Reserve(mergeCells);
    for (auto& m : sh.merges)
      for (int r = m.r1; r <= m.r2; ++r)
        for (int c = m.c1; c <= m.c2; ++c) L.mergeAt.Set(r, c, &m);
    // A print area set in the workbook decides the range alone; used cells and pictures count just
    // without one.
    auto area = wb_.PrintArea(si);
    if (area) L.range = *area;
    else {
      L.range = sh.UsedRange();
      for (auto& p : sh.pictures) {  // pictures count as used
        // A negative last row means that no cell is used. The range then starts at the first cell,
        // so a lone picture at row 4, column 2 makes rows 0 to 4 and columns 0 to 2 the printed
        // range.
        if (L.range.r2 < 0) L.range = {0, 0, 0, 0};
        L.range.r2 = std::max(L.range.r2, p.row);
        L.range.c2 = std::max(L.range.c2, p.col);
      }
    }
    if (L.range.r2 < 0) return L;  // nothing to print
    L.range.r2 = std::min(L.range.r2, kMaxRows - 1);
    L.range.c2 = std::min(L.range.c2, kMaxCols - 1);
    L.titles = wb_.PrintTitleRows(si);
    const Range& R = L.range;
    // One edge more than there are columns. Widths of 50, 0 (hidden) and 30 give the edges 0, 50,
    // 50, 80.
    L.x.assign(size_t(R.c2 - R.c1 + 2), 0);
    for (int c = R.c1; c <= R.c2; ++c) L.x[size_t(c - R.c1 + 1)] = L.x[size_t(c - R.c1)] + ColPoints(sh, c);
    L.y.assign(size_t(R.r2 - R.r1 + 2), 0);
    // May measure text to size a row; those measurements stay in measured_ for the drawing.
    for (int r = R.r1; r <= R.r2; ++r) L.y[size_t(r - R.r1 + 1)] = L.y[size_t(r - R.r1)] + RowPoints(L, r);
    // page, scale
    const PageSetup& ps = sh.page;
    PaperSize(ps.paperSize, L.pageW, L.pageH);
    if (ps.landscape) std::swap(L.pageW, L.pageH);
    // Margins are in inches. A letter page with side margins of 0.7 leaves 612 - 100.8 = 511.2
    // points.
    double availW = L.pageW - (ps.marginLeft + ps.marginRight) * 72, availH = L.pageH - (ps.marginTop + ps.marginBottom) * 72;
    // Margins larger than the paper would leave nothing or less than nothing; an inch is kept in
    // each direction.
    availW = std::max(availW, 72.0);
    availH = std::max(availH, 72.0);
    L.scale = std::clamp(ps.scale, 10, 400) / 100.0;
    if (ps.fitToPage) {
      // Starts at 1, so fitting shrinks and never enlarges; a page count of 0 leaves that
      // direction free. A sheet 1000 points wide on 500 available gets 0.5 for one page across,
      // and stays at 1 for two. The inner maximum avoids a division by zero when the columns or
      // rows are hidden. The result replaces the sheet's own scale.
      double s = 1;
      if (ps.fitToWidth > 0) s = std::min(s, availW * ps.fitToWidth / std::max(L.x.back(), 1.0));
      if (ps.fitToHeight > 0) s = std::min(s, availH * ps.fitToHeight / std::max(L.y.back(), 1.0));
      L.scale = std::max(s, 0.1);
    }
    // The room of a page in sheet points: at scale 0.5, 500 points of paper hold 1000 points of
    // sheet.
    double w = availW / L.scale, h = availH / L.scale;
    // columns across, rows down
    std::vector<std::pair<int, int>> colGroups, rowGroups;
    // Fills a page with columns until the next would not fit or has a break before it. With room
    // for 100, columns of 40 go two to a page.
    for (int c = R.c1; c <= R.c2;) {
      int start = c;
      double used = 0;
      while (c <= R.c2) {
        double cw = ColPoints(sh, c);
        // The first column of a group is taken whatever its width, or a column wider than the page
        // would keep the loop from advancing. The 0.01 absorbs rounding when the columns fit
        // exactly.
        if (c > start && (used + cw > w + 0.01 || std::count(sh.colBreaks.begin(), sh.colBreaks.end(), c))) break;
        used += cw;
        ++c;
      }
      colGroups.emplace_back(start, c - 1);
    }
    double titleH = 0;
    if (L.titles) {
      // Title rows outside the printed range have no entry in y, so they are cut to it, and
      // dropped when none are left.
      L.titles->first = std::max(L.titles->first, R.r1);
      L.titles->second = std::min(L.titles->second, R.r2);
      if (L.titles->first > L.titles->second) L.titles.reset();
      else titleH = L.Y(L.titles->second + 1) - L.Y(L.titles->first);
    }
    for (int r = R.r1; r <= R.r2;) {
      int start = r;
      // Only a page that starts below the title rows repeats them and gives up titleH of its room.
      // DrawPage makes the same test; the two have to agree, or the rows would not fit the page
      // they were counted for.
      bool repeat = L.titles && start > L.titles->second;
      double used = repeat ? titleH : 0;
      while (r <= R.r2) {
        double rh = L.Y(r + 1) - L.Y(r);
        if (r > start && (used + rh > h + 0.01 || std::count(sh.rowBreaks.begin(), sh.rowBreaks.end(), r))) break;
        used += rh;
        ++r;
      }
      rowGroups.emplace_back(start, r - 1);
    }
    // Multiplied as doubles, so that the product cannot overflow, and checked before the page list
    // is built.
    if (double(colGroups.size()) * double(rowGroups.size()) > kMaxPages)
      throw WorkbookError("The sheet \"" + sh.name + "\" would print on more than " + std::to_string(kMaxPages) + " pages");
    // Down first, then across: the pages of the leftmost columns come before those to their right.
    for (auto& cg : colGroups)
      for (auto& rg : rowGroups) L.pages.push_back({rg.first, rg.second, cg.first, cg.second});
    return L;
  }

  // Called between the writer's BeginPage and EndPage. The body is drawn in sheet points under a
  // shift to the margins and the scale; the header and footer follow in paper points.
  void DrawPage(PdfWriter& out, const SheetLayout& L, const PageArea& p, int pageNo, int pages) {
    out_ = &out;
    const PageSetup& ps = L.sh->page;
    double left = ps.marginLeft * 72, top = ps.marginTop * 72;
    bool repeat = L.titles && p.rowStart > L.titles->second;
    double titleH = repeat ? L.Y(L.titles->second + 1) - L.Y(L.titles->first) : 0;
    double bodyW = L.X(p.colEnd + 1) - L.X(p.colStart), bodyH = L.Y(p.rowEnd + 1) - L.Y(p.rowStart);
    // What is left over is taken at the printed size, hence the scale. Content larger than the
    // area stays at the margin instead of moving past it.
    if (ps.centerHorizontally) left += std::max(0.0, (L.pageW - (ps.marginLeft + ps.marginRight) * 72 - bodyW * L.scale) / 2);
    if (ps.centerVertically) top += std::max(0.0, (L.pageH - (ps.marginTop + ps.marginBottom) * 72 - (bodyH + titleH) * L.scale) / 2);
    out.Save();
    out.Translate(left, top);
    out.Scale(L.scale);
    // ScaledOf looks its fonts up by this scale, so it has to be set before the regions are drawn.
    scale_ = L.scale;
    if (repeat) DrawRegion(L, L.titles->first, L.titles->second, p.colStart, p.colEnd, 0);
    DrawRegion(L, p.rowStart, p.rowEnd, p.colStart, p.colEnd, titleH);
    out.Restore();
    scale_ = 1;
    // header and footer are not scaled with the sheet
    for (int which = 0; which < 2; ++which) {
      const std::string& code = which == 0 ? ps.header : ps.footer;
      if (code.empty()) continue;
      HeaderFooterParts parts = ParseHeaderFooter(ValidUtf8(code), pageNo, pages, L.sh->name);
      // The header's distance is measured from the top of the page to the top of its text, the
      // footer's from the bottom of the page to the bottom of its text, which is why the text
      // height is taken off below.
      double yb = which == 0 ? ps.marginHeader * 72 : L.pageH - ps.marginFooter * 72;
      double l = ps.marginLeft * 72, r = L.pageW - ps.marginRight * 72;
      int align = 0;
      for (const std::string* t : {&parts.left, &parts.center, &parts.right}) {
        if (!t->empty()) {
          // Made at the first header or footer text and kept. Sharing the measuring layout's
          // context gives it the same resolution and unhinted metrics.
          if (!layout_) layout_ = pango_layout_new(pango_layout_get_context(measureLayout_));
          PangoLayout* lay = layout_;
          pango_layout_set_attributes(lay, nullptr);
          pango_layout_set_font_description(lay, FontDesc(Font{}));
          pango_layout_set_width(lay, -1);
          pango_layout_set_text(lay, t->c_str(), -1);
          int tw, th;
          pango_layout_get_size(lay, &tw, &th);
          double w = tw / double(PANGO_SCALE), h = th / double(PANGO_SCALE);
          double xx = align == 0 ? l : align == 1 ? (l + r - w) / 2 : r - w;
          double yy = which == 0 ? yb : yb - h;
          ShowLayout(lay, xx, yy, 0x000000);
        }
        ++align;
      }
    }
  }

 private:
  // The caller owns the layout returned. It holds its own reference to the context, so the one
  // taken here can be dropped.
  PangoLayout* NewLayout(cairo_t* cr) {
    PangoContext* ctx = pango_cairo_create_context(cr);
    pango_cairo_context_set_resolution(ctx, 72);  // font sizes in points = user units
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(ctx, fo);
    cairo_font_options_destroy(fo);
    PangoLayout* l = pango_layout_new(ctx);
    g_object_unref(ctx);
    return l;
  }

  // The description belongs to fonts_ and is freed with the Painter; callers must not free it.
  PangoFontDescription* FontDesc(const Font& f) {
    std::string key = f.name;
    KeyBits(key, f.size);
    key += char(f.bold | f.italic << 1);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, PdfFontFamily(f.name).c_str());
    // An absolute size in pango units, 11264 for 11 points. The same limits of 1 and 409 are
    // applied wherever a font size is used, so that measured and drawn text agree.
    pango_font_description_set_absolute_size(d, std::clamp(f.size, 1.0, 409.0) * PANGO_SCALE);
    pango_font_description_set_weight(d, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    fonts_[key] = d;
    return d;
  }

  // Sets up the layout for a cell's text; width < 0 means no wrapping.
  void Prepare(PangoLayout* lay, const Cell& cell, const std::string& text, double wrapWidth) {
    const Font& f = wb_.styles.FontOf(cell.style);
    pango_layout_set_font_description(lay, FontDesc(f));
    PangoAttrList* attrs = pango_attr_list_new();
    // a word broken across lines (a seal, a long code) shows no hyphen that is not in it
    pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
    if (f.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (f.strike) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(lay, attrs);
    // The layout keeps its own reference to the list, and the list owns the attributes put into
    // it.
    pango_attr_list_unref(attrs);
    // pango units, so points times 1024; a width between 0 and 1 is raised to 1 point.
    pango_layout_set_width(lay, wrapWidth < 0 ? -1 : int(std::max(wrapWidth, 1.0) * PANGO_SCALE));
    // Breaks between words, and inside a word only when it does not fit a line by itself.
    pango_layout_set_wrap(lay, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(lay, text.c_str(), int(text.size()));
  }

  // A row without a record has the default height, a hidden one 0, and a set height wins over its
  // content. Otherwise the tallest text decides, but never below the default. Needs L.mergeAt and
  // leaves L.y alone, which is still being filled.
  double RowPoints(const SheetLayout& L, int r) {
    const Sheet& sh = *L.sh;
    auto it = sh.rows.find(r);
    if (it == sh.rows.end()) return sh.defaultRowHeight;
    if (it->second.hidden) return 0;
    if (it->second.height) return *it->second.height;
    // rows without a set height grow to fit their fonts and wrapped text
    double need = sh.defaultRowHeight;
    for (auto& [c, cell] : it->second.cells) {
      if (cell.type == CellType::Empty) continue;
      const Range* m = L.mergeAt.At(r, c);
      // Text in a merge over several rows has their joint height, so it does not stretch this one.
      if (m && m->r2 > m->r1) continue;
      const CellStyle& xf = wb_.styles.Xf(cell.style);
      const Font& f = wb_.styles.FontOf(cell.style);
      // Unwrapped text of up to 11.5 points is taken to fit the default height, which spares
      // measuring the bulk of the cells.
      if (!xf.wrap && f.size <= 11.5) continue;
      double width = -1;
      if (xf.wrap) {
        // A cell merged across columns wraps at their joint width, less the padding on both sides.
        width = 0;
        int c2 = m ? m->c2 : c;
        for (int cc = c; cc <= c2; ++cc) width += ColPoints(sh, cc);
        width -= 2 * kPad;
      }
      // Measured as it will be drawn, alignment included, so that the
      // drawing takes these very lines.
      const TextPlacement place = Placement(cell, xf);
      const MeasuredText& laid = Measure(cell, ValidUtf8(wb_.DisplayText(sh, r, c)), width,
                                      xf.wrap ? place.align : PANGO_ALIGN_LEFT,
                                      xf.wrap && place.justify);
      need = std::max(need, laid.lines.height / double(PANGO_SCALE) + 2 * kPad);
    }
    // The limit for a height found by measuring; a height set in the workbook was returned above,
    // without it.
    return std::min(need, 409.5);
  }

  // Turns a border's style name into a line width and a dash pattern. A name that matches nothing
  // here, such as thin, is a solid line of 0.5 points; a double border is one line of 1.5.
  void Edge(const BorderSide& s, double x1, double y1, double x2, double y2) {
    if (s.style.empty() || s.style == "none") return;
    double w = 0.5;
    if (s.style == "hair") w = 0.25;
    else if (s.style.find("medium") != std::string::npos) w = 1.0;
    else if (s.style == "thick" || s.style == "double") w = 1.5;
    static const double dashed[] = {3, 1.5}, dotted[] = {0.75, 0.75};
    const double* dash = nullptr;
    if (s.style.find("dash") != std::string::npos) dash = dashed;
    else if (s.style == "dotted" || s.style == "hair") dash = dotted;
    out_->Line(x1, y1, x2, y2, w, s.color, dash, dash ? 2 : 0);
  }

  // One line of plain text straight through cairo, without shaping: the
  // common cell of a report. False when the text needs the full layout
  // (line breaks, decorations, glyphs the font lacks).
  bool FastText(const Cell& cell, const std::string& text, const CellStyle& xf, HAlign h, double indent,
                double cellX, double cellY, double cellW, double cellH, double clipL, double clipR) {
    const Font& f = wb_.styles.FontOf(cell.style);
    if (f.underline || f.strike || text.find_first_of("\n\r\t") != std::string::npos) return false;
    Scaled& sf = ScaledOf(f);
    // One list for every cell's glyphs: most cells of a page take this way.
    std::vector<PdfWriter::Glyph>& glyphs = fastGlyphs_;
    glyphs.clear();
    double w = 0;
    // Placed from the origin first, because the alignment below needs the run's width. On false
    // nothing has been drawn yet, so the caller can still take the pango way.
    if (!TextGlyphs(sf, text, 0, 0, glyphs, w) || glyphs.empty()) return false;
    const double ht = sf.ascent + sf.descent;
    double tx = cellX + kPad + indent;
    if (h == HAlign::Right) tx = cellX + cellW - kPad - w - indent;
    else if (h == HAlign::Center) tx = cellX + (cellW - w) / 2;
    // The top of the text. At the bottom of a cell at 100 that is 15 high, text of 12 starts at
    // 100 + 15 - 1.5 - 12 = 101.5.
    double ty = xf.vAlign == VAlign::Top ? cellY + kPad : xf.vAlign == VAlign::Center ? cellY + (cellH - ht) / 2 : cellY + cellH - kPad - ht;
    for (auto& g : glyphs) {
      g.x += tx;
      // Glyphs are placed by their baseline, which lies one ascent below the top of the text.
      g.y += ty + sf.ascent;
    }
    out_->Save();
    // The sides may reach into empty neighbours, as the caller found; the height stays the cell's
    // own.
    out_->ClipRect(clipL, cellY, clipR - clipL, cellH);
    GlyphsOut(sf.font, PdfFontOf(sf), std::clamp(f.size, 1.0, 409.0), f.color, glyphs, text.c_str());
    out_->Restore();
    return true;
  }

  // How a cell's text is aligned as the drawing places it.
  struct TextPlacement {
    HAlign h;
    bool wrap;
    PangoAlignment align;
    bool justify;
  };
  // General alignment depends on the value: numbers go right, strings left, anything else to the
  // centre. Justified text wraps even when the style does not say so. DrawRegion decides by the
  // same rules; if the two differed, the drawing would ask Measure for other lines than the row
  // was sized with.
  TextPlacement Placement(const Cell& cell, const CellStyle& xf) const {
    HAlign h = xf.hAlign;
    if (h == HAlign::General) h = cell.type == CellType::Number ? HAlign::Right : cell.type == CellType::String ? HAlign::Left : HAlign::Center;
    if (h == HAlign::CenterContinuous) h = HAlign::Center;
    const bool wrap = xf.wrap || h == HAlign::Justify;
    const PangoAlignment pa = !wrap ? PANGO_ALIGN_LEFT : h == HAlign::Center ? PANGO_ALIGN_CENTER : h == HAlign::Right ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
    return {h, wrap, pa, h == HAlign::Justify};
  }

  // A text laid out once, when a row is sized, and drawn from the same
  // lines: its lines, and pango's layout when pango broke it itself.
  struct MeasuredText {
    TextLines lines;
    // Null for lines broken by plain_, until PangoLayoutOf is asked for one.
    PangoLayout* layout = nullptr;  // owned
  };

  // Ends the life of each reference that Measure and each layout that PangoLayoutOf has returned.
  void ForgetMeasured() {
    for (auto& [k, m] : measured_)
      if (m.layout) g_object_unref(m.layout);
    measured_.clear();
  }

  // By content, font, width and alignment: reports repeat texts (units,
  // notes), and the sizing and the drawing of a row ask for the same ones.
  const MeasuredText& Measure(const Cell& cell, const std::string& text, double wrapWidth, PangoAlignment align, bool justify) {
    const Font& f = wb_.styles.FontOf(cell.style);
    const int width = wrapWidth < 0 ? -1 : int(std::max(wrapWidth, 1.0) * PANGO_SCALE);
    std::string key;
    key.reserve(f.name.size() + text.size() + 24);
    key += f.name;
    KeyBits(key, f.size);
    KeyBits(key, width);
    // One bit per decoration and the alignment above them: bold, underlined and centred gives 1 +
    // 4 + 32 = 37. The colour is left out because it does not change the lines; it is given when
    // drawing.
    key += char(f.bold | f.italic << 1 | f.underline << 2 | f.strike << 3 | justify << 4 | int(align) << 5);
    // The text comes last: the parts after the name have fixed sizes, so whatever it contains
    // cannot be mistaken for them.
    key += text;
    if (auto it = measured_.find(key); it != measured_.end()) return it->second;
    // Keeps memory bounded. Emptied before the new entry goes in, so that the reference returned
    // stays good.
    if (measured_.size() >= 20000) ForgetMeasured();
    MeasuredText m;
    bool ours = false;
    // One unwrapped layout (one shaping) broken into lines here, as pango
    // would; what that does not cover pango lays out itself.
    if (width >= 0 && !justify && !f.underline && !f.strike && !text.empty() &&
        text.find_first_of("\n\r\t") == std::string::npos) {
      Prepare(measureLayout_, cell, text, -1);
      pango_layout_set_alignment(measureLayout_, PANGO_ALIGN_LEFT);
      pango_layout_set_justify(measureLayout_, FALSE);
      ours = plain_.Break(measureLayout_, width, align, m.lines, alone_);
    }
    // Replaces whatever a declined Break may have left in m.lines.
    if (!ours) {
      m.layout = pango_layout_new(pango_layout_get_context(measureLayout_));
      Prepare(m.layout, cell, text, wrapWidth);
      pango_layout_set_alignment(m.layout, align);
      pango_layout_set_justify(m.layout, justify);
      m.lines = LinesOfLayout(m.layout);
    }
    return measured_.emplace(std::move(key), std::move(m)).first->second;
  }

  // pango's own layout of a measured text, for pango's own drawing
  // (decorations, justified text, glyphs the plain font lacks).
  PangoLayout* PangoLayoutOf(const Cell& cell, const std::string& text, double width, PangoAlignment align, bool justify) {
    // The entry is Painter's own and not const, so the layout can be added to it later. It stays
    // owned by the cache; the caller must not release it.
    MeasuredText& m = const_cast<MeasuredText&>(Measure(cell, text, width, align, justify));
    if (!m.layout) {
      m.layout = pango_layout_new(pango_layout_get_context(measureLayout_));
      Prepare(m.layout, cell, text, width);
      pango_layout_set_alignment(m.layout, align);
      pango_layout_set_justify(m.layout, justify);
    }
    return m.layout;
  }

  // A pango layout drawn with its top left at (x, y).
  void ShowLayout(PangoLayout* lay, double x, double y, std::uint32_t rgb) {
    // pango draws from 0, 0 and the callbacks add this origin as doubles, so the position is not
    // rounded to pango's integer units. color_ serves both the glyphs and the rectangles of this
    // layout.
    renderer_->x = x;
    renderer_->y = y;
    color_ = rgb;
    pango_renderer_draw_layout(PANGO_RENDERER(renderer_), lay, 0, 0);
  }

  // Called by pango for one run of a single font; text is the whole layout's, and x and y give the
  // start of the run on its baseline.
  void GlyphItem(const char* text, PangoGlyphItem* item, double x, double y) override {
    PangoGlyphString* gs = item->glyphs;
    auto* pf = PANGO_CAIRO_FONT(item->item->analysis.font);
    cairo_scaled_font_t* sf = pf ? pango_cairo_font_get_scaled_font(pf) : nullptr;
    if (!sf || gs->num_glyphs == 0) return;
    int font = -1;
    if (auto it = pangoFonts_.find(sf); it != pangoFonts_.end()) {
      font = it->second;
    } else {
      // The reference keeps the font alive while its address is a key; a freed font's address
      // could come back as a different font. A face that cannot be locked is remembered as -1.
      cairo_scaled_font_reference(sf);
      if (FT_Face face = cairo_ft_scaled_font_lock_face(sf)) {
        font = out_->Font(face);
        cairo_ft_scaled_font_unlock_face(sf);
      }
      pangoFonts_[sf] = font;
    }
    cairo_matrix_t fm;
    cairo_scaled_font_get_font_matrix(sf, &fm);
    // As pango's cairo renderer places them; the text of a cluster goes
    // with its first glyph.
    std::vector<PdfWriter::Glyph> glyphs;
    const int start = item->item->offset, end = item->item->offset + item->item->length;
    // Summed in pango's integers and converted per glyph, so no rounding builds up along the run.
    int pos = 0;
    for (int g = 0; g < gs->num_glyphs; ++g) {
      const PangoGlyphInfo& gi = gs->glyphs[g];
      // Empty and unknown glyphs are not drawn, but their width still counts in pos below, so the
      // glyphs after them stay in place.
      if (gi.glyph != PANGO_GLYPH_EMPTY && !(gi.glyph & PANGO_GLYPH_UNKNOWN_FLAG)) {
        PdfWriter::Glyph glyph{gi.glyph, x + (pos + gi.geometry.x_offset) / double(PANGO_SCALE),
                               gi.geometry.y_offset == 0 ? y : y + gi.geometry.y_offset / double(PANGO_SCALE)};
        const int cluster = gs->log_clusters[g];
        if (g == 0 || gs->log_clusters[g - 1] != cluster) {
          int next = end;
          // A cluster's text ends where the next one starts, or at the end of the run. For a run
          // of 4 bytes at offset 10 with clusters 0, 0, 2, the first glyph gets 2 bytes from 10,
          // the second shares its cluster and is given none, and the third gets 2 bytes from 12.
          for (int k = g + 1; k < gs->num_glyphs; ++k)
            if (gs->log_clusters[k] != cluster) {
              next = start + gs->log_clusters[k];
              break;
            }
          if (next < start + cluster) next = end;
          glyph.textStart = std::uint32_t(start + cluster);
          glyph.textLength = std::uint32_t(std::max(0, next - start - cluster));
        }
        glyphs.push_back(glyph);
      }
      pos += gi.geometry.width;
    }
    // The font matrix is a plain scale, so its xx is the font size.
    GlyphsOut(sf, font, fm.xx, color_, glyphs, text);
  }

  // A glyph run into the PDF; a font drawn as shapes reads them from its
  // face, locked meanwhile.
  void GlyphsOut(cairo_scaled_font_t* sf, int font, double size, std::uint32_t color,
                 const std::vector<PdfWriter::Glyph>& glyphs, const char* text) {
    if (!out_->Outlined(font)) {
      out_->Glyphs(font, size, color, glyphs, text);
      return;
    }
    FT_Face face = cairo_ft_scaled_font_lock_face(sf);
    out_->Glyphs(font, size, color, glyphs, text, face);
    // A failed lock gives null, which there is nothing to unlock for.
    if (face) cairo_ft_scaled_font_unlock_face(sf);
  }

  void Rectangle(double x, double y, double w, double h) override { out_->FillRect(x, y, w, h, color_); }

  // The lines pango broke, drawn with the plain font's glyphs as in
  // FastText; false (nothing drawn) when a line needs pango's own drawing.
  bool DrawLines(const TextLines& laid, const Cell& cell, const std::string& text, double tx, double ty) {
    const Font& f = wb_.styles.FontOf(cell.style);
    if (f.underline || f.strike) return false;
    Scaled& sf = ScaledOf(f);
    // The plain advances run wider than the width pango broke the line for
    // (no kerning): such a line is drawn narrowed to that width, so that
    // wrapped text stays inside its cell.
    struct Line {
      std::vector<PdfWriter::Glyph> glyphs;
      std::string text;
    };
    // The lines are gathered before any is drawn: a missing glyph in the last one must leave the
    // page untouched, as pango then draws the whole text.
    std::vector<Line> lines;
    for (const TextLines::Line& line : laid.lines) {
      double baseline = line.baseline / double(PANGO_SCALE);
      size_t start = size_t(std::max(0, line.start)), len = size_t(std::max(0, line.length));
      if (start >= text.size()) continue;
      // Trailing blanks are cut off below: they show nothing, but their advance would make the
      // line look too wide and squeeze it without need.
      std::string part = text.substr(start, std::min(len, text.size() - start));
      while (!part.empty() && (part.back() == ' ' || part.back() == '\n' || part.back() == '\r')) part.pop_back();
      if (part.empty()) continue;
      Line l;
      double advance = 0;
      if (!TextGlyphs(sf, part, tx + line.x / double(PANGO_SCALE), ty + baseline, l.glyphs, advance)) return false;
      l.text = std::move(part);
      const double want = line.width / double(PANGO_SCALE);
      if (advance > want + 0.01 && want > 0 && !l.glyphs.empty()) {
        // Moves the glyphs closer without changing their shapes. An advance of 102 for a width of
        // 100 puts a glyph 50 points along the line at 49.02.
        const double squeeze = want / advance, x0 = l.glyphs[0].x;
        for (auto& g : l.glyphs) g.x = x0 + (g.x - x0) * squeeze;
      }
      lines.push_back(std::move(l));
    }
    const int font = PdfFontOf(sf);
    for (auto& l : lines) GlyphsOut(sf.font, font, std::clamp(f.size, 1.0, 409.0), f.color, l.glyphs, l.text.c_str());
    return true;
  }

  // The plain font of a cell at the page's scale, as cairo would draw it:
  // its glyph and advance per character, kept.
  struct Scaled {
    // Owned by the entry in scaled_ and destroyed in ~Painter, not by this struct, which can
    // therefore be moved freely.
    cairo_scaled_font_t* font = nullptr;
    // The writer's number for the font, -1 until PdfFontOf has asked for it.
    int pdf = -1;
    double ascent = 0, descent = 0;
    // By code point: the glyph's index and its advance. Index 0 records that the font lacks the
    // character, so it is not looked up again.
    std::unordered_map<std::uint32_t, std::pair<unsigned, double>> glyphs;
    // The glyphs of ASCII characters once found (a copy of theirs above, or
    // a glyph 0 where none), the bulk of a printout's text.
    std::array<std::pair<unsigned, double>, 128> ascii{};
    std::array<bool, 128> asciiKnown{};
  };

  // f has to be one of the workbook's own fonts and not a temporary: its address is a key, and
  // another font could later sit at the same address.
  Scaled& ScaledOf(const Font& f) {
    // The workbook's fonts stay where they are while it prints: found by
    // address first, by what they are else.
    const auto quick = std::make_pair(&f, scale_);
    if (auto q = scaledOf_.find(quick); q != scaledOf_.end()) return *q->second;
    const double size = std::clamp(f.size, 1.0, 409.0);
    std::string key = f.name + (f.bold ? "|b" : "|") + (f.italic ? "i" : "") + '|' + std::to_string(size) + '|' + std::to_string(scale_);
    auto it = scaled_.find(key);
    if (it != scaled_.end()) return *(scaledOf_[quick] = &it->second);
    Scaled sf;
    cairo_matrix_t fm, ctm;
    // The font matrix carries the size and the other one the page's scale. cairo gives extents in
    // user space, so ascent, descent and advances are in sheet points whatever the scale.
    cairo_matrix_init_scale(&fm, size, size);
    cairo_matrix_init_scale(&ctm, scale_, scale_);
    sf.font = cairo_scaled_font_create(FontFace(f), &fm, &ctm, fontOptions_);
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(sf.font, &fe);
    sf.ascent = fe.ascent;
    sf.descent = fe.descent;
    // Nodes of a std::map do not move, so the pointer kept in scaledOf_ stays good as more fonts
    // are added.
    return *(scaledOf_[quick] = &scaled_.emplace(std::move(key), std::move(sf)).first->second);
  }

  // Asks the writer once per font. When the face cannot be locked the number stays -1, and the
  // next call tries again.
  int PdfFontOf(Scaled& sf) {
    if (sf.pdf < 0)
      if (FT_Face face = cairo_ft_scaled_font_lock_face(sf.font)) {
        sf.pdf = out_->Font(face);
        cairo_ft_scaled_font_unlock_face(sf.font);
      }
    return sf.pdf;
  }

  // The glyphs cairo gives the text from (x, y): one per character, each
  // placed at the sum of the advances before it; `advance` is the run's.
  // False when the font lacks a character.
  bool TextGlyphs(Scaled& sf, const std::string& text, double x, double y, std::vector<PdfWriter::Glyph>& glyphs,
                  double& advance) {
    // Appends to glyphs and does not clear them. On false they may hold the start of the run,
    // which the callers throw away.
    const double x0 = x;
    double last = 0;
    glyphs.reserve(glyphs.size() + text.size());
    for (size_t i = 0; i < text.size();) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      // The lead byte tells the length of the sequence, 0xE2 for instance 3 bytes. This relies on
      // well-formed text, which is why the callers pass it through ValidUtf8 first.
      const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      if (i + n > text.size()) return false;
      // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for sequences of 2, 3 or 4
      // bytes. E2 82 AC gives 2, then 0x82, then 0x20AC, the euro sign.
      std::uint32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
      for (size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      if (n == 1 && sf.asciiKnown[c]) {
        const auto& known = sf.ascii[c];
        if (known.first == 0) return false;
        glyphs.push_back({known.first, x, y, std::uint32_t(i), 1});
        last = known.second;
        x += last;
        ++i;
        continue;
      }
      auto it = sf.glyphs.find(cp);
      if (it == sf.glyphs.end()) {
        cairo_glyph_t* g = nullptr;
        int ng = 0;
        std::pair<unsigned, double> found{0, 0};
        // One character at a time, so there is no kerning and there are no ligatures. An error, or
        // more than one glyph, leaves found at 0, and the text goes to pango.
        if (cairo_scaled_font_text_to_glyphs(sf.font, 0, 0, text.c_str() + i, int(n), &g, &ng, nullptr, nullptr, nullptr) ==
                CAIRO_STATUS_SUCCESS &&
            ng == 1) {
          cairo_text_extents_t e;
          cairo_scaled_font_glyph_extents(sf.font, g, 1, &e);
          found = {unsigned(g[0].index), e.x_advance};
        }
        cairo_glyph_free(g);
        it = sf.glyphs.emplace(cp, found).first;
      }
      if (n == 1) {
        sf.ascii[c] = it->second;
        sf.asciiKnown[c] = true;
      }
      if (it->second.first == 0) return false;
      glyphs.push_back({it->second.first, x, y, std::uint32_t(i), std::uint32_t(n)});
      last = it->second.second;
      x += last;
      i += n;
    }
    // The end of the last glyph's advance measured from the start, so the last character counts
    // with its full width.
    advance = glyphs.empty() ? 0 : glyphs.back().x + last - x0;
    return true;
  }

  // The face belongs to faces_. Its family goes through PdfFontFamily as in FontDesc, so that
  // plain glyphs and pango's text come from the same font.
  cairo_font_face_t* FontFace(const Font& f) {
    std::string key = f.name + (f.bold ? "|b" : "|") + (f.italic ? "i" : "");
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    cairo_font_face_t* face = cairo_toy_font_face_create(PdfFontFamily(f.name).c_str(), f.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                                         f.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    faces_[key] = face;
    return face;
  }

  // Draws rows r1..r2, columns c1..c2 with the top of r1 at `top`.
  void DrawRegion(const SheetLayout& L, int r1, int r2, int c1, int c2, double top) {
    const Sheet& sh = *L.sh;
    // Shifts sheet coordinates so that c1 starts at 0 and r1 at top. With r1 at 700 and titles of
    // 20 above, the shift is -680, and a cell at 715 lands at 35.
    double ox = -L.X(c1), oy = top - L.Y(r1);
    double regionW = L.X(c2 + 1) - L.X(c1), regionH = L.Y(r2 + 1) - L.Y(r1);
    PdfWriter& out = *out_;
    out.Save();
    // Set before the shift, in the region's own coordinates. It cuts merges and pictures that run
    // past the page; the next page draws them again and shows the rest.
    out.ClipRect(0, top, regionW, regionH);
    out.Translate(ox, oy);
    struct Item { int r, c; double x, y, w, h; const Cell* cell; };
    std::vector<Item> items;
    std::vector<const Range*> drawnMerges;
    for (auto it = sh.rows.lower_bound(r1); it != sh.rows.end() && it->first <= r2; ++it) {
      for (auto ct = it->second.cells.lower_bound(c1); ct != it->second.cells.end() && ct->first <= c2; ++ct) {
        int r = it->first, c = ct->first;
        // This skips the first cell of a merge too, as the loop below adds the merge as one item.
        if (L.mergeAt.At(r, c)) continue;  // merges below
        items.push_back({r, c, L.X(c), L.Y(r), L.X(c + 1) - L.X(c), L.Y(r + 1) - L.Y(r), &ct->second});
      }
    }
    for (auto& m : sh.merges) {
      if (m.r2 < r1 || m.r1 > r2 || m.c2 < c1 || m.c1 > c2) continue;
      // Edges before the range are not in x and y, so a merge that starts there cannot be placed;
      // one that ends beyond the range is cut to it.
      if (m.r1 < L.range.r1 || m.c1 < L.range.c1) continue;
      int mr2 = std::min(m.r2, L.range.r2), mc2 = std::min(m.c2, L.range.c2);
      const Cell* cell = sh.Find(m.r1, m.c1);
      // Stands in for a merge whose first cell is not stored. Static, because the items keep a
      // pointer to it after this loop.
      static const Cell empty;
      items.push_back({m.r1, m.c1, L.X(m.c1), L.Y(m.r1), L.X(mc2 + 1) - L.X(m.c1), L.Y(mr2 + 1) - L.Y(m.r1), cell ? cell : &empty});
    }
    // fills, then text, then borders over both
    for (auto& i : items) {
      const CellStyle& xf = wb_.styles.Xf(i.cell->style);
      // The xlsx format reserves fills 0 and 1 for none and a grey pattern, so a cell's own colour
      // starts at 2. An id past the list is ignored.
      if (xf.fillId >= 2 && size_t(xf.fillId) < wb_.styles.fills.size() && wb_.styles.fills[size_t(xf.fillId)].solid) {
        out.FillRect(i.x, i.y, i.w, i.h, wb_.styles.fills[size_t(xf.fillId)].color);
      }
    }
    for (auto& i : items) {
      if (i.cell->type == CellType::Empty) continue;
      std::string text = ValidUtf8(wb_.DisplayText(sh, i.r, i.c));
      if (text.empty()) continue;
      const CellStyle& xf = wb_.styles.Xf(i.cell->style);
      HAlign h = xf.hAlign;
      if (h == HAlign::General) h = i.cell->type == CellType::Number ? HAlign::Right : i.cell->type == CellType::String ? HAlign::Left : HAlign::Center;
      if (h == HAlign::CenterContinuous) h = HAlign::Center;
      // Each level of indent is 7.5 points, so level 2 moves the text by 15.
      double indent = xf.indent * 7.5;
      double inner = i.w - 2 * kPad - indent;
      bool wrap = xf.wrap || h == HAlign::Justify;
      if (!wrap) {
        // left text may run over empty neighbours, as on screen; right text to the left
        double clipL = i.x, clipR = i.x + i.w;
        // Only strings run over. The first filled or merged neighbour stops them, as does the edge
        // of the page's columns; numbers are cut at their own cell.
        if (i.cell->type == CellType::String && h == HAlign::Left)
          for (int c = i.c + 1; c <= c2 && c <= L.range.c2; ++c) {
            const Cell* n = sh.Find(i.r, c);
            if ((n && n->type != CellType::Empty) || L.mergeAt.At(i.r, c)) break;
            clipR = L.X(c + 1);
          }
        if (i.cell->type == CellType::String && h == HAlign::Right)
          for (int c = i.c - 1; c >= c1 && c >= L.range.c1; --c) {
            const Cell* n = sh.Find(i.r, c);
            if ((n && n->type != CellType::Empty) || L.mergeAt.At(i.r, c)) break;
            clipL = L.X(c);
          }
        if (FastText(*i.cell, text, xf, h, indent, i.x, i.y, i.w, i.h, clipL, clipR)) continue;
      }
      PangoAlignment pa = !wrap ? PANGO_ALIGN_LEFT : h == HAlign::Center ? PANGO_ALIGN_CENTER : h == HAlign::Right ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
      // In a row that grew to fit its text, a wrapped cell without indent asks for the key that
      // RowPoints used, and gets the very lines the row was sized for.
      const MeasuredText& laid = Measure(*i.cell, text, wrap ? inner : -1, pa, h == HAlign::Justify);
      const int tw = laid.lines.width, th = laid.lines.height;
      double w = tw / double(PANGO_SCALE), ht = th / double(PANGO_SCALE);
      double tx = i.x + kPad;
      // The lines of wrapped text are already aligned within inner. For right alignment the indent
      // is not added, because inner is narrower by it and the lines end that far from the right
      // edge as they are.
      if (!wrap) {
        if (h == HAlign::Right) tx = i.x + i.w - kPad - w - indent;
        else if (h == HAlign::Center) tx = i.x + (i.w - w) / 2;
        else tx += indent;
      } else tx += h == HAlign::Right ? 0 : indent;
      double ty = xf.vAlign == VAlign::Top ? i.y + kPad : xf.vAlign == VAlign::Center ? i.y + (i.h - ht) / 2 : i.y + i.h - kPad - ht;
      // left text may run over empty neighbours, as on screen; everything else stays in its cell
      double clipL = i.x, clipR = i.x + i.w;
      // Widens the clip column by column until the text fits. Text of 100 points in a column of 60
      // with an empty one of 60 beside it stops there, as 120 - 1.5 covers it.
      if (!wrap && h == HAlign::Left && i.cell->type == CellType::String && w > inner) {
        for (int c = i.c + 1; c <= c2 + 1 && c <= L.range.c2; ++c) {
          const Cell* n = sh.Find(i.r, c);
          if ((n && n->type != CellType::Empty) || L.mergeAt.At(i.r, c)) break;
          clipR = L.X(c + 1);
          if (clipR - i.x - kPad >= w) break;
        }
      }
      if (!wrap && h == HAlign::Right && i.cell->type == CellType::String && w > inner) {
        for (int c = i.c - 1; c >= L.range.c1; --c) {
          const Cell* n = sh.Find(i.r, c);
          if ((n && n->type != CellType::Empty) || L.mergeAt.At(i.r, c)) break;
          clipL = L.X(c);
          if (i.x + i.w - clipL - kPad >= w) break;
        }
      }
      out.Save();
      out.ClipRect(clipL, i.y, clipR - clipL, i.h);
      if (!(wrap && h != HAlign::Justify && DrawLines(laid.lines, *i.cell, text, tx, ty)))
        // pango draws what needs its own drawing (decorations, justified text)
        ShowLayout(PangoLayoutOf(*i.cell, text, wrap ? inner : -1, pa, h == HAlign::Justify), tx, ty,
                   wb_.styles.FontOf(i.cell->style).color);
      out.Restore();
    }
    for (auto& i : items) {
      const CellStyle& xf = wb_.styles.Xf(i.cell->style);
      // Id 0 stands for no border; an id past the list is ignored.
      if (xf.borderId <= 0 || size_t(xf.borderId) >= wb_.styles.borders.size()) continue;
      const Border& b = wb_.styles.borders[size_t(xf.borderId)];
      Edge(b.top, i.x, i.y, i.x + i.w, i.y);
      Edge(b.bottom, i.x, i.y + i.h, i.x + i.w, i.y + i.h);
      Edge(b.left, i.x, i.y, i.x, i.y + i.h);
      Edge(b.right, i.x + i.w, i.y, i.x + i.w, i.y + i.h);
    }
    for (auto& p : sh.pictures) {
      if (p.row < L.range.r1 || p.row > L.range.r2 || p.col < L.range.c1 || p.col > L.range.c2) continue;
      // Offsets and sizes are in the format's EMU, 12700 to a point: an offset of 127000 is 10
      // points.
      double px = L.X(p.col) + p.colOffset / 12700.0, py = L.Y(p.row) + p.rowOffset / 12700.0;
      double pw = p.width / 12700.0, ph = p.height / 12700.0;
      // A picture that touches this region is drawn whole and cut by the region's clip, so one
      // across a page break shows its part on each page.
      if (px > L.X(c2 + 1) || px + pw < L.X(c1) || py > L.Y(r2 + 1) || py + ph < L.Y(r1) || pw <= 0 || ph <= 0) continue;
      const int image = Embed(p.data);
      if (image < 0) continue;  // an unreadable picture is left out rather than failing the printout
      out.DrawImage(image, px, py, pw, ph);
    }
    out.Restore();
  }

  // A picture into the PDF, once however often it is drawn: a JPEG as
  // itself, other pictures as their pixels (a symbol's unsmoothed).
  int Embed(const std::vector<uint8_t>& data) {
    // The address and size of the bytes identify the picture, which holds as long as the workbook
    // keeps them in place; comparing the contents is spared.
    const std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(data.data())) + ':' + std::to_string(data.size());
    // A picture that failed before is answered with -1 here, without decoding it again.
    if (int known = out_->ImageFor(key); known >= 0 || badPictures_.count(key)) return known;
    int components = 3;
    SurfacePtr img = DecodePicture(data, &components);
    const int iw = img ? cairo_image_surface_get_width(img.get()) : 0, ih = img ? cairo_image_surface_get_height(img.get()) : 0;
    if (iw <= 0 || ih <= 0) {
      badPictures_.insert(key);
      return -1;
    }
    unsigned char* jpeg = nullptr;
    unsigned long jpegLength = 0;
    cairo_surface_get_mime_data(img.get(), CAIRO_MIME_TYPE_JPEG, const_cast<const unsigned char**>(&jpeg), &jpegLength);
    if (jpeg)
      return out_->JpegImage(key, iw, ih, components, std::vector<uint8_t>(jpeg, jpeg + jpegLength), true);
    // Asked after the JPEG case has returned, so only pictures written as pixels are examined.
    const bool smooth = !IsBilevel(img.get());
    cairo_surface_flush(img.get());
    const unsigned char* px = cairo_image_surface_get_data(img.get());
    const int stride = cairo_image_surface_get_stride(img.get());
    const bool hasAlpha = cairo_image_surface_get_format(img.get()) == CAIRO_FORMAT_ARGB32;
    std::vector<uint8_t> rgb(size_t(iw) * size_t(ih) * 3), alpha;
    bool opaque = true;
    if (hasAlpha) alpha.resize(size_t(iw) * size_t(ih));
    for (int y = 0; y < ih; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(px + size_t(y) * size_t(stride));
      for (int x = 0; x < iw; ++x) {
        const uint32_t v = row[x];
        // An RGB24 surface has no alpha and its top byte is undefined, so it counts as opaque.
        const unsigned a = hasAlpha ? v >> 24 : 255;
        unsigned r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        if (a != 255) {
          opaque = false;
          // premultiplied in the surface
          if (a) {
            // Undoes the premultiplication with rounding: a half transparent pure red is stored as
            // alpha 128 and red 128, and becomes (128 * 255 + 64) / 128 = 255 again. Alpha 0 is
            // left out, as it would divide by zero.
            r = (r * 255 + a / 2) / a;
            g = (g * 255 + a / 2) / a;
            b = (b * 255 + a / 2) / a;
          }
        }
        const size_t at = (size_t(y) * size_t(iw) + size_t(x)) * 3;
        // A colour stored larger than its alpha would come out above 255 and wrap in a byte; it is
        // held at 255.
        rgb[at] = uint8_t(std::min(r, 255u));
        rgb[at + 1] = uint8_t(std::min(g, 255u));
        rgb[at + 2] = uint8_t(std::min(b, 255u));
        if (hasAlpha) alpha[size_t(y) * size_t(iw) + size_t(x)] = uint8_t(a);
      }
    }
    // A picture with alpha but no transparent pixel is written without an alpha plane.
    if (opaque) alpha.clear();
    return out_->PixelImage(key, iw, ih, std::move(rgb), std::move(alpha), smooth);
  }

  const Workbook& wb_;
  SurfacePtr measureSurface_;
  cairo_t* measureCr_ = nullptr;
  PangoLayout* measureLayout_ = nullptr;
  std::vector<PdfWriter::Glyph> fastGlyphs_;
  PlainTexts plain_;
  PangoLayout* layout_ = nullptr;  // the header's and footer's
  std::map<std::string, PangoFontDescription*> fonts_;
  std::map<std::string, cairo_font_face_t*> faces_;
  std::unordered_map<std::string, MeasuredText> measured_;
  ClusterWidths alone_;
  // Set by DrawPage and not owned. It is null while Layout runs, so measuring must not draw or ask
  // for PDF fonts.
  PdfWriter* out_ = nullptr;
  double scale_ = 1;
  KvrPdfRenderer* renderer_ = nullptr;
  std::uint32_t color_ = 0;
  cairo_font_options_t* fontOptions_ = nullptr;
  std::map<std::string, Scaled> scaled_;
  // By the font's address and the scale; points into scaled_, which owns the entries.
  std::map<std::pair<const Font*, double>, Scaled*> scaledOf_;
  std::map<cairo_scaled_font_t*, int> pangoFonts_;  // held
  std::set<std::string> badPictures_;
};

// Page numbers run on through the sheets: with sheets of 3 and 2 pages, the second one starts at
// page 4 of 5. Its layouts point into wb, which has to stay as it is until the file is written.
PdfExportResult Export(const Workbook& wb, const std::string& path, const std::vector<int>& sheets, bool outline) {
  Painter painter(wb);
  std::vector<SheetLayout> layouts;
  int total = 0;
  for (int si : sheets) {
    layouts.push_back(painter.Layout(si));
    total += int(layouts.back().pages.size());
  }
  PdfWriter out("Sarvik FrontEnd");
  int page = 0;
  for (auto& L : layouts) {
    // A sheet with nothing to print takes no page and gets no outline entry.
    if (L.pages.empty()) continue;
    for (size_t i = 0; i < L.pages.size(); ++i) {
      ++page;
      out.BeginPage(L.pageW, L.pageH);
      // One entry per sheet, at its first page.
      if (outline && i == 0) out.Outline(L.sh->name, page);
      painter.DrawPage(out, L, L.pages[i], page, total);
      out.EndPage();
    }
  }
  out.Write(path);  // a document has at least one page, even when blank
  // Matches the blank page written when no sheet had anything to print.
  return {std::max(page, 1)};
}

}  // namespace

// Maps common office fonts, whatever their case, to free families: Carlito has the widths of
// Calibri, and Liberation Sans those of Arial, so lines break much as in the original font. Other
// names pass unchanged, and an empty one becomes Carlito.
std::string PdfFontFamily(const std::string& f) {
  std::string l;
  // The cast matters: tolower is undefined for a negative char, such as a byte of a UTF-8 name can
  // be.
  for (char c : f) l += char(std::tolower((unsigned char)c));
  if (l == "calibri" || l == "calibri light" || l == "carlito") return "Carlito";
  if (l == "arial" || l == "helvetica" || l == "arial narrow" || l == "tahoma" || l == "verdana" || l == "liberation sans") return "Liberation Sans";
  if (l == "times new roman" || l == "times" || l == "cambria" || l == "georgia" || l == "liberation serif") return "Liberation Serif";
  if (l == "courier new" || l == "courier" || l == "consolas" || l == "liberation mono") return "Liberation Mono";
  return f.empty() ? "Carlito" : f;
}

PdfExportResult ExportActiveSheetToPdf(const Workbook& wb, const std::string& pdfPath) {
  if (wb.sheets.empty()) throw WorkbookError("The workbook has no sheets to print");
  // An active index out of range falls to the nearest sheet instead of failing. The sheet is
  // printed even if it is hidden.
  int active = std::clamp(wb.activeSheet, 0, int(wb.sheets.size()) - 1);
  return Export(wb, pdfPath, {active}, false);
}

PdfExportResult ExportVisibleSheetsToPdf(const Workbook& wb, const std::string& pdfPath) {
  std::vector<int> sheets;
  // Sheets are printed in the workbook's order.
  for (size_t i = 0; i < wb.sheets.size(); ++i) if (!wb.sheets[i].hidden) sheets.push_back(int(i));
  if (sheets.empty()) throw WorkbookError("The workbook has no visible sheets to print");
  return Export(wb, pdfPath, sheets, true);
}

PdfExportResult ExportWorkbookFileToPdf(const std::string& workbookPath, const std::string& pdfPath, bool allVisibleSheets) {
  // The workbook lives here until the export returns, as the layouts and font caches hold pointers
  // into it.
  Workbook wb = ReadWorkbookFile(workbookPath);
  return allVisibleSheets ? ExportVisibleSheetsToPdf(wb, pdfPath) : ExportActiveSheetToPdf(wb, pdfPath);
}

}  // namespace kvr::report
