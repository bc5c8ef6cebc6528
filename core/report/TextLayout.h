// Wrapped cell text laid out in lines, as pango's own layout lays it out,
// from one unwrapped layout of the text: one shaping of the whole text,
// where pango's line breaking shapes the text again for every line and for
// every break it weighs near a line's end. The printout's long descriptions
// are shaped once instead of five to eight times.
//
// The breaking is pango 1.50's (word breaks at its line-break positions,
// the width of a space at a break not counted, the final space of a wrapped
// line drawn with no width, a break weighed by the width its line has once
// shaped on its own). A text that needs more than that (several runs of
// fonts or scripts, right to left, a word broken between characters, a
// break inside a cluster, a glyph that shapes otherwise alone) is left to
// pango: BreakLikePango answers false and the caller lays it out with a
// wrapped pango layout.
#pragma once

#include <pango/pango.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvr::report {

// Lines of a laid-out text, in pango units (1/PANGO_SCALE of a point) and
// the layout's coordinates, as pango_layout_iter reports them.
struct TextLines {
  struct Line {
    int start = 0, length = 0;  // bytes of the text
    int x = 0, width = 0;       // logical extent
    int baseline = 0;
  };
  std::vector<Line> lines;
  int width = 0, height = 0;  // the layout's logical size (pango_layout_get_size)
};

// The lines of a pango layout (any: wrapped, unwrapped, justified).
TextLines LinesOfLayout(PangoLayout* layout);

// What a line breaker asks of a font many times: the width pango gives a
// cluster shaped on its own, and the font's approximate character width.
// It holds a reference to every font it has answered for, so that a font's
// address never stands for another one while it lives.
class ClusterWidths {
 public:
  ClusterWidths() = default;
  ClusterWidths(const ClusterWidths&) = delete;
  ClusterWidths& operator=(const ClusterWidths&) = delete;
  ~ClusterWidths();
  // Width and glyph of `text` shaped alone with the run's analysis, with
  // the flags pango's layout shapes with; glyph 0 when it is more than one.
  std::pair<int, PangoGlyph> Of(const PangoAnalysis& analysis, const char* text, int length,
                                PangoShapeFlags flags);
  int ApproximateCharWidth(PangoFont* font, PangoLanguage* language);

 private:
  void Hold(PangoFont* font);
  std::map<PangoFont*, int> fonts_;  // held, with the approximate character width (-1: not asked)
  std::map<std::pair<PangoFont*, std::string>, std::pair<int, PangoGlyph>> widths_;
};

// `unwrapped`: a layout holding the text with its font and attributes, no
// width (-1), aligned left, not justified. Fills `out` with the lines a copy
// of it would have with `width` (pango units) and `align`, and answers true;
// false when the text is one pango must break itself (see above).
bool BreakLikePango(PangoLayout* unwrapped, int width, PangoAlignment align, TextLines& out,
                    ClusterWidths& alone);

// The break attributes that pango's default and Latin tailoring give a text
// of letters (ASCII and Latin-1), digits and single-byte blanks only, where
// a line may break only after a run of blanks: is_line_break and is_white at
// each of the n + 1 positions, the rest cleared. False, with `attrs`
// untouched, for any other text, which pango's own analysis takes.
bool SimpleLineBreaks(const char* text, int bytes, PangoLogAttr* attrs, int n);

// BreakLikePango without laying out the whole text when it is plain (one
// font, Latin letters, digits and punctuation): the text shaped a word at a
// time, each word (with the blanks after it) shaped once and kept, where the
// font makes no glyph of a word depend on its neighbours (no substitution or
// kerning involves a blank); the rest goes to BreakLikePango. `unwrapped`
// as there, with pango's other layout settings as pango_layout_new sets
// them; it is laid out only for what goes to BreakLikePango.
class PlainTexts {
 public:
  PlainTexts();
  ~PlainTexts();
  PlainTexts(const PlainTexts&) = delete;
  PlainTexts& operator=(const PlainTexts&) = delete;
  bool Break(PangoLayout* unwrapped, int width, PangoAlignment align, TextLines& out,
             ClusterWidths& alone);
  // How many texts it broke word by word.
  long ByWords() const { return byWords_; }

 private:
  struct Style;
  long byWords_ = 0;
  Style* StyleOf(PangoLayout* unwrapped);
  std::vector<std::unique_ptr<Style>> styles_;
};

}  // namespace kvr::report
