// The line breaker against pango's own wrapped layout: thousands of cell
// texts (words with accents and ligatures, numbers, dates, hyphens and
// slashes, double and trailing blanks, words too long for their line) in
// the fonts of the printouts at several sizes, widths and alignments. Every
// text the breaker takes must come out as pango lays it out, line for line,
// to the pango unit; the texts it leaves to pango are counted, so that the
// fast path stays the common one.
#include "core/report/TextLayout.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstring>
#include <random>
#include <sstream>

namespace kvr::report {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cr_ = cairo_create(surface_);
    // As the PDF export sets up its text.
    context_ = pango_cairo_create_context(cr_);
    pango_cairo_context_set_resolution(context_, 72);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_, fo);
    cairo_font_options_destroy(fo);
  }
  void TearDown() override {
    g_object_unref(context_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }

  PangoLayout* Layout(const std::string& family, double size, bool bold, const std::string& text,
                      int width, PangoAlignment align) {
    PangoLayout* l = pango_layout_new(context_);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family.c_str());
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(l, d);
    pango_font_description_free(d);
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(l, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_width(l, width);
    pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(l, align);
    pango_layout_set_text(l, text.c_str(), static_cast<int>(text.size()));
    return l;
  }

  static std::string Describe(const TextLines& t) {
    std::ostringstream s;
    s << "size " << t.width << "x" << t.height << ":";
    for (const auto& l : t.lines)
      s << " [" << l.start << "+" << l.length << " x" << l.x << " w" << l.width << " b" << l.baseline
        << "]";
    return s.str();
  }

  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoContext* context_ = nullptr;
};

std::string RandomText(std::mt19937& rng) {
  static const char* const kWords[] = {
      "Artículo", "número", "con", "una", "descripción", "que", "ocupa", "más", "de", "línea",
      "en", "la", "columna", "Certificado", "fiscal", "oficina", "Efectivo", "Transferencia",
      "electrónica", "fondos", "Servicios", "profesionales", "honorarios", "RÉGIMEN", "GENERAL",
      "LEY", "PERSONAS", "MORALES", "Público", "general", "ESCUELA", "KEMPER", "URGATE", "Pieza",
      "H87", "01010101", "1,234.56", "0.160000", "2020-01-01T10:00:05", "01/02/2021", "A-1",
      "Ciudad-Estado", "IVA", "16%", "(MXN)", "$1,160.00", "Núm.", "reg.", "id.", "trib.:", "ffi",
      "efficacité", "Tlaxcala", "Ñandú", "AVATAR", "Toyota", "WAVE", "y/o", "c/u", "«citado»",
      "Mantenimiento", "preventivo", "correctivo", "de", "equipo", "cómputo", "Kg", "Lt", "Hr",
      "EKU9003173C9", "XAXX010101000", "SAT970701NN3", "|1.1|", "9FB6ED1A-5F37-4FEF-980A"};
  std::uniform_int_distribution<int> words(1, 18), pick(0, static_cast<int>(std::size(kWords)) - 1),
      odd(0, 29);
  std::string s;
  const int n = words(rng);
  for (int i = 0; i < n; ++i) {
    if (i) s += odd(rng) == 0 ? "  " : " ";
    if (odd(rng) == 1) {
      // A word longer than most lines: a seal, a long code.
      std::uniform_int_distribution<int> len(20, 90), ch(0, 63);
      static const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      for (int k = len(rng); k > 0; --k) s += b64[ch(rng)];
    } else {
      s += kWords[pick(rng)];
    }
  }
  if (odd(rng) == 2) s += " ";
  if (odd(rng) == 3) s = " " + s;
  return s;
}

TEST_F(TextLayoutTest, EveryTextItTakesComesOutAsPangosOwnLayout) {
  struct Font {
    const char* family;
    double size;
    bool bold;
  };
  const Font fonts[] = {{"Carlito", 8, false},          {"Carlito", 7, false},
                        {"Carlito", 9, true},           {"Carlito", 11, false},
                        {"Carlito", 6.5, false},        {"Liberation Sans", 8, false},
                        {"Liberation Sans", 10, true},  {"Liberation Serif", 9, false},
                        {"DejaVu Sans", 8, false}};
  const PangoAlignment aligns[] = {PANGO_ALIGN_LEFT, PANGO_ALIGN_CENTER, PANGO_ALIGN_RIGHT};
  std::mt19937 rng(20240607);
  std::uniform_real_distribution<double> widths(15, 320);
  ClusterWidths alone;
  PlainTexts plain;
  int taken = 0, total = 0, plainTaken = 0;
  for (int round = 0; round < 3000; ++round) {
    const Font& f = fonts[static_cast<std::size_t>(round) % std::size(fonts)];
    const PangoAlignment align = aligns[static_cast<std::size_t>(round / 7) % 3];
    const std::string text = RandomText(rng);
    // The width as the export gives it: the cell's inner width in points.
    const int width = static_cast<int>(std::max(widths(rng), 1.0) * PANGO_SCALE);
    PangoLayout* unwrapped = Layout(f.family, f.size, f.bold, text, -1, PANGO_ALIGN_LEFT);
    PangoLayout* wrapped = Layout(f.family, f.size, f.bold, text, width, align);
    TextLines ours;
    const bool took = BreakLikePango(unwrapped, width, align, ours, alone);
    ++total;
    if (took) {
      ++taken;
      const TextLines theirs = LinesOfLayout(wrapped);
      ASSERT_EQ(Describe(ours), Describe(theirs))
          << f.family << " " << f.size << (f.bold ? " bold" : "") << ", width " << width
          << ", alignment " << align << ": \"" << text << "\"";
    }
    // The same text word by word, from a layout never laid out.
    PangoLayout* fresh = Layout(f.family, f.size, f.bold, text, -1, PANGO_ALIGN_LEFT);
    TextLines words;
    if (plain.Break(fresh, width, align, words, alone)) {
      ++plainTaken;
      ASSERT_EQ(Describe(words), Describe(LinesOfLayout(wrapped)))
          << "word by word, " << f.family << " " << f.size << (f.bold ? " bold" : "") << ", width "
          << width << ", alignment " << align << ": \"" << text << "\"";
    }
    g_object_unref(fresh);
    g_object_unref(unwrapped);
    g_object_unref(wrapped);
  }
  // Only texts with a word wider than its line (one in about a fifth here)
  // and the like go to pango.
  EXPECT_GT(taken, total * 6 / 10) << taken << " of " << total;
  EXPECT_EQ(plainTaken, taken);
  // The fonts of the printouts let words be shaped alone: most texts are.
  EXPECT_GT(plain.ByWords(), taken / 2) << plain.ByWords() << " of " << taken;
  RecordProperty("word_by_word", static_cast<int>(plain.ByWords()));
  RecordProperty("taken", taken);
  RecordProperty("total", total);
}

// The breaks of words, numbers and blanks found without pango's analysis
// must be the layout's own at every position; any other text is left to it.
TEST_F(TextLayoutTest, BreaksOfWordsNumbersAndBlanksAreThoseOfTheLayout) {
  static const char* const kPieces[] = {"a", "Z", "q", "7", "0", "á", "É", "ñ", "Ü", "ß", "ÿ",
                                        "À", "ø", "Þ", " ", " ", "  ", "H87", "Artículo"};
  std::mt19937 rng(83);
  std::uniform_int_distribution<int> length(1, 40),
      pick(0, static_cast<int>(std::size(kPieces)) - 1);
  int compared = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int k = length(rng); k > 0; --k) text += kPieces[pick(rng)];
    PangoLayout* l = Layout("Carlito", 8, false, text, 50 * PANGO_SCALE, PANGO_ALIGN_LEFT);
    int n = 0;
    const PangoLogAttr* theirs = pango_layout_get_log_attrs_readonly(l, &n);
    std::vector<PangoLogAttr> ours(static_cast<std::size_t>(n));
    ASSERT_TRUE(SimpleLineBreaks(text.c_str(), static_cast<int>(text.size()), ours.data(), n))
        << "\"" << text << "\"";
    for (int i = 0; i < n; ++i) {
      const PangoLogAttr &a = ours[static_cast<std::size_t>(i)], &b = theirs[i];
      ASSERT_TRUE(a.is_line_break == b.is_line_break && a.is_white == b.is_white &&
                  a.break_inserts_hyphen == b.break_inserts_hyphen &&
                  a.break_removes_preceding == b.break_removes_preceding)
          << "position " << i << " of \"" << text << "\": line break " << a.is_line_break << "/"
          << b.is_line_break << ", white " << a.is_white << "/" << b.is_white;
    }
    ++compared;
    g_object_unref(l);
  }
  EXPECT_EQ(compared, 2000);
  // Punctuation, signs, other blanks and other scripts take pango's rules.
  for (const char* other : {"a-b", "1,234.56", "A/B", "a\tb", "a\nb", "2×3", "4÷2", "Ā", "¿Qué?",
                            "a\xC2\xA0" "b", "\xC3"}) {
    PangoLogAttr attrs[16];
    const int n = static_cast<int>(g_utf8_strlen(other, -1)) + 1;
    EXPECT_FALSE(SimpleLineBreaks(other, static_cast<int>(std::strlen(other)), attrs, n)) << other;
  }
}

TEST_F(TextLayoutTest, WhatItLeavesToPango) {
  ClusterWidths alone;
  TextLines out;
  struct Case {
    const char* text;
    int width;
    const char* why;
  };
  const Case cases[] = {
      {"Sello c2VsbG8c2VsbG8c2VsbG8c2VsbG8c2VsbG8c2VsbG8c2VsbG8c2VsbG8", 60 * PANGO_SCALE,
       "a word wider than the line breaks between characters"},
      {"two\nlines", 200 * PANGO_SCALE, "a line break in the text"},
      {"unwrapped", -1, "no width"},
      {"", 100 * PANGO_SCALE, "no text"},
  };
  for (const auto& c : cases) {
    PangoLayout* l = Layout("Carlito", 8, false, c.text, -1, PANGO_ALIGN_LEFT);
    EXPECT_FALSE(BreakLikePango(l, c.width, PANGO_ALIGN_LEFT, out, alone)) << c.why;
    g_object_unref(l);
  }
}

}  // namespace
}  // namespace kvr::report
