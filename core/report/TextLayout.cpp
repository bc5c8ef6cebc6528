#include "core/report/TextLayout.h"

#include <hb-ot.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace kvr::report {

TextLines LinesOfLayout(PangoLayout* layout) {
  TextLines t;
  pango_layout_get_size(layout, &t.width, &t.height);
  PangoLayoutIter* it = pango_layout_get_iter(layout);
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(it, nullptr, &logical);
    t.lines.push_back(
        {line->start_index, line->length, logical.x, logical.width, pango_layout_iter_get_baseline(it)});
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  return t;
}

ClusterWidths::~ClusterWidths() {
  for (auto& [font, w] : fonts_) g_object_unref(font);
}

void ClusterWidths::Hold(PangoFont* font) {
  if (fonts_.emplace(font, -1).second) g_object_ref(font);
}

std::pair<int, PangoGlyph> ClusterWidths::Of(const PangoAnalysis& analysis, const char* text,
                                             int length, PangoShapeFlags flags) {
  auto key = std::make_pair(analysis.font, std::string(text, static_cast<std::size_t>(length)));
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  Hold(analysis.font);
  PangoGlyphString* g = pango_glyph_string_new();
  pango_shape_with_flags(text, length, text, length, &analysis, g, flags);
  std::pair<int, PangoGlyph> r{pango_glyph_string_get_width(g),
                               g->num_glyphs == 1 ? g->glyphs[0].glyph : 0};
  pango_glyph_string_free(g);
  widths_.emplace(std::move(key), r);
  return r;
}

int ClusterWidths::ApproximateCharWidth(PangoFont* font, PangoLanguage* language) {
  Hold(font);
  int& w = fonts_[font];
  if (w < 0) {
    PangoFontMetrics* m = pango_font_get_metrics(font, language);
    w = pango_font_metrics_get_approximate_char_width(m);
    pango_font_metrics_unref(m);
  }
  return w;
}

namespace {

// What the breaking works from: the whole text as one run of glyphs, its
// logical attributes and its line's logical height and ascent.
struct Run {
  const char* text;
  int bytes;
  PangoGlyphItem* run;
  const PangoLogAttr* la;
  PangoShapeFlags flags;
  int lineHeight, ascent;
};

bool BreakRun(const Run& r, int width, PangoAlignment align, TextLines& out, ClusterWidths& alone) {
  PangoGlyphItem* run = r.run;
  PangoItem* item = run->item;
  PangoGlyphString* gs = run->glyphs;
  const char* text = r.text;
  const int bytes = r.bytes;
  const int n = item->num_chars;
  const PangoLogAttr* la = r.la;
  out = TextLines{};

  // Characters: byte offsets, and the cluster each one starts or belongs to.
  std::vector<int> at(static_cast<std::size_t>(n) + 1);
  {
    const char* p = text;
    for (int i = 0; i < n; ++i) {
      at[static_cast<std::size_t>(i)] = static_cast<int>(p - text);
      p = g_utf8_next_char(p);
    }
    at[static_cast<std::size_t>(n)] = bytes;
  }
  std::vector<int> charOfByte(static_cast<std::size_t>(bytes) + 1, -1);
  for (int i = 0; i <= n; ++i) charOfByte[static_cast<std::size_t>(at[static_cast<std::size_t>(i)])] = i;
  // A cluster boundary before char c: clusterStart[c]; the width of the
  // glyphs of the cluster starting at c: clusterWidth[c].
  std::vector<char> boundary(static_cast<std::size_t>(n) + 1, 0);
  std::vector<int> clusterWidth(static_cast<std::size_t>(n) + 1, 0), clusterGlyphs(static_cast<std::size_t>(n) + 1, 0);
  std::vector<PangoGlyph> clusterGlyph(static_cast<std::size_t>(n) + 1, 0);
  for (int g = 0; g < gs->num_glyphs; ++g) {
    const int b = gs->log_clusters[g];
    if (b < 0 || b > bytes || charOfByte[static_cast<std::size_t>(b)] < 0) return false;
    if (g > 0 && b < gs->log_clusters[g - 1]) return false;  // not in logical order
    const int c = charOfByte[static_cast<std::size_t>(b)];
    boundary[static_cast<std::size_t>(c)] = 1;
    clusterWidth[static_cast<std::size_t>(c)] += gs->glyphs[g].geometry.width;
    clusterGlyph[static_cast<std::size_t>(c)] = gs->glyphs[g].glyph;
    ++clusterGlyphs[static_cast<std::size_t>(c)];
    if (gs->glyphs[g].geometry.x_offset != 0 || gs->glyphs[g].geometry.y_offset != 0) return false;
  }
  boundary[static_cast<std::size_t>(n)] = 1;
  if (!boundary[0]) return false;
  // Prefix sums of the cluster widths at cluster boundaries.
  std::vector<long> sum(static_cast<std::size_t>(n) + 1, 0);
  for (int c = 0; c < n; ++c) sum[static_cast<std::size_t>(c) + 1] = sum[static_cast<std::size_t>(c)] + clusterWidth[static_cast<std::size_t>(c)];

  // The characters' logical widths as pango hands them out: in a
  // left-to-right run each cluster's width shared evenly among its
  // characters, the remainder to its first; otherwise pango's own.
  std::vector<int> logw(static_cast<std::size_t>(n));
  if (!(item->analysis.level & 1)) {
    for (int c = 0; c < n;) {
      int e = c + 1;
      while (e < n && !boundary[static_cast<std::size_t>(e)]) ++e;
      const int chars = e - c, w = clusterWidth[static_cast<std::size_t>(c)], each = w / chars;
      for (int k = c; k < e; ++k) logw[static_cast<std::size_t>(k)] = each;
      logw[static_cast<std::size_t>(c)] += w - each * chars;
      c = e;
    }
  } else {
    pango_glyph_item_get_logical_widths(run, text, logw.data());
  }

  const PangoShapeFlags flags = r.flags;
  // pango weighs a break closely within three characters of the line's end.
  const int safe = alone.ApproximateCharWidth(item->analysis.font, item->analysis.language) * 3;

  bool failed = false;
  // The cluster that ends at char b (b a boundary): its first char.
  auto lastCluster = [&](int b) {
    int c = b - 1;
    while (c > 0 && !boundary[static_cast<std::size_t>(c)]) --c;
    return c;
  };
  // The width chars [a, b) take shaped on their own, as pango shapes a line:
  // their glyphs as in the whole text, but for the last cluster, which has
  // no neighbour to kern with any more.
  auto shapedWidth = [&](int a, int b) -> long {
    if (!boundary[static_cast<std::size_t>(a)] || !boundary[static_cast<std::size_t>(b)]) {
      failed = true;
      return 0;
    }
    long w = sum[static_cast<std::size_t>(b)] - sum[static_cast<std::size_t>(a)];
    if (b == n) return w;  // the text's own end: nothing to its right
    const int c = lastCluster(b);
    const auto [own, glyph] = alone.Of(item->analysis, text + at[static_cast<std::size_t>(c)],
                                       at[static_cast<std::size_t>(b)] - at[static_cast<std::size_t>(c)], flags);
    if (clusterGlyphs[static_cast<std::size_t>(c)] != 1 || glyph != clusterGlyph[static_cast<std::size_t>(c)]) {
      failed = true;  // the cluster shapes otherwise on its own
      return 0;
    }
    return w - clusterWidth[static_cast<std::size_t>(c)] + own;
  };
  // What breaking at pos of the item from start adds to its width: minus a
  // space before it (hyphens are off for cell text).
  auto breakExtra = [&](int start, int pos) -> long {
    const PangoLogAttr& a = la[start + pos];
    if (a.break_inserts_hyphen || a.break_removes_preceding) {
      failed = true;
      return 0;
    }
    if (pos > 0 && la[start + pos - 1].is_white) return -logw[static_cast<std::size_t>(start + pos - 1)];
    return 0;
  };

  struct Piece {
    int start, end;
    long width;
  };
  std::vector<Piece> pieces;
  int start = 0;
  while (start < n && !failed) {
    const long remaining = width;
    const int len = n - start;
    long w = 0;
    for (int i = start; i < n; ++i) w += logw[static_cast<std::size_t>(i)];
    long extra = breakExtra(start, len);
    if (w + extra <= remaining || len == 1) {
      const long shaped = shapedWidth(start, n);
      if (shaped + extra <= remaining || len == 1) {
        pieces.push_back({start, n, shaped});
        break;
      }
    }
    // Weigh the breaks, as pango does: far from the line's end by the
    // characters' widths, near it by the width the line has shaped alone.
    w = 0;
    int breakNum = len;
    long breakWidth = 0, breakExtraWidth = extra;
    for (int num = 0; num <= len && !failed; ++num) {
      const long e = breakExtra(start, num);
      if (std::min(w + e, w) > remaining + safe && breakNum < len) break;
      if (num > 0 && (start + num == n || la[start + num].is_line_break)) {
        if (w + e < remaining - safe) {
          breakNum = num;
          breakWidth = w;
          breakExtraWidth = e;
        } else {
          const long shaped = shapedWidth(start, start + num);
          const long e2 = num < len && la[start + num - 1].is_white
                              ? -logw[static_cast<std::size_t>(start + num - 1)]
                              : 0;
          if (breakNum == len || shaped + e2 <= remaining ||
              shaped + e2 < breakWidth + breakExtraWidth) {
            breakNum = num;
            breakWidth = shaped;
            breakExtraWidth = e2;
          }
        }
      }
      if (num < len) w += logw[static_cast<std::size_t>(start + num)];
    }
    if (failed) break;
    // A word wider than the line is broken between characters: pango's.
    if (breakWidth + breakExtraWidth > remaining) return false;
    if (breakNum == len) {
      pieces.push_back({start, n, shapedWidth(start, n)});
      break;
    }
    long lineWidth = shapedWidth(start, start + breakNum);
    // The final space of a wrapped line takes no width.
    const int last = start + breakNum - 1;
    if (la[last].is_white && boundary[static_cast<std::size_t>(last)] && clusterGlyphs[static_cast<std::size_t>(last)] == 1)
      lineWidth -= alone.Of(item->analysis, text + at[static_cast<std::size_t>(last)],
                            at[static_cast<std::size_t>(last) + 1] - at[static_cast<std::size_t>(last)], flags)
                       .first;
    pieces.push_back({start, start + breakNum, lineWidth});
    start += breakNum;
  }
  if (failed || pieces.empty()) return false;

  const int lineHeight = r.lineHeight, ascent = r.ascent;
  int minX = 0, maxX = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const int lw = static_cast<int>(pieces[i].width);
    int x = 0;
    if (align == PANGO_ALIGN_RIGHT) {
      x = width - lw;
    } else if (align == PANGO_ALIGN_CENTER) {
      x = (width - lw) / 2;
      if (((width | lw) & (PANGO_SCALE - 1)) == 0) x = PANGO_UNITS_ROUND(x);
    }
    out.lines.push_back({at[static_cast<std::size_t>(pieces[i].start)],
                         at[static_cast<std::size_t>(pieces[i].end)] - at[static_cast<std::size_t>(pieces[i].start)], x, lw,
                         static_cast<int>(i) * lineHeight + ascent});
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || x + lw > maxX) maxX = x + lw;
  }
  out.width = maxX - minX;
  out.height = static_cast<int>(pieces.size()) * lineHeight;
  return true;
}

PangoShapeFlags ShapeFlags(PangoContext* context) {
  return pango_context_get_round_glyph_positions(context) ? PANGO_SHAPE_ROUND_POSITIONS
                                                          : PANGO_SHAPE_NONE;
}

}  // namespace

bool BreakLikePango(PangoLayout* unwrapped, int width, PangoAlignment align, TextLines& out,
                    ClusterWidths& alone) {
  out = TextLines{};
  if (width < 0 || pango_layout_get_line_count(unwrapped) != 1) return false;
  PangoLayoutLine* unbroken = pango_layout_get_line_readonly(unwrapped, 0);
  if (!unbroken || !unbroken->runs || unbroken->runs->next) return false;
  auto* run = static_cast<PangoGlyphItem*>(unbroken->runs->data);
  PangoItem* item = run->item;
  const char* text = pango_layout_get_text(unwrapped);
  const int bytes = static_cast<int>(std::strlen(text));
  if (bytes == 0 || item->offset != 0 || item->length != bytes || (item->analysis.level & 1) ||
      run->glyphs->num_glyphs == 0)
    return false;
  int attrCount = 0;
  const PangoLogAttr* la = pango_layout_get_log_attrs_readonly(unwrapped, &attrCount);
  if (attrCount != item->num_chars + 1) return false;
  PangoRectangle logical;
  pango_layout_line_get_extents(unbroken, nullptr, &logical);
  return BreakRun({text, bytes, run, la, ShapeFlags(pango_layout_get_context(unwrapped)),
                   logical.height, -logical.y},
                  width, align, out, alone);
}

// ---- plain texts, shaped word by word

struct PlainTexts::Style {
  PangoContext* context = nullptr;  // held
  PangoFontDescription* desc = nullptr;
  PangoAttrList* attrs = nullptr;
  bool usable = false;
  // The attributes leave the breaks of letters, digits and blanks alone
  // (hyphens off, lines under or through the text, nothing else).
  bool breakAttrs = false;
  PangoFont* font = nullptr;  // held by the items
  // By the text's script: Latin, or common characters only (digits,
  // punctuation), as pango itemizes them.
  PangoItem* item[2] = {nullptr, nullptr};
  int lineHeight[2] = {0, 0}, ascent[2] = {0, 0};
  // By code point: the font has the character and its glyph is safe to
  // shape a word at a time (-1: not asked yet).
  std::vector<signed char> plain;
  hb_face_t* face = nullptr;
  hb_set_t* substitutions = hb_set_create();  // the lookups applied
  hb_set_t* touched = hb_set_create();        // see WordsAlone
  struct Shaped {
    std::vector<PangoGlyphInfo> glyphs;
    std::vector<int> clusters;  // bytes into the word
  };
  std::unordered_map<std::string, Shaped> words[2];

  ~Style() {
    hb_set_destroy(substitutions);
    hb_set_destroy(touched);
    for (PangoItem* i : item)
      if (i) pango_item_free(i);
    if (attrs) pango_attr_list_unref(attrs);
    if (desc) pango_font_description_free(desc);
    if (context) g_object_unref(context);
  }
};

PlainTexts::PlainTexts() = default;
PlainTexts::~PlainTexts() = default;

namespace {

// The features HarfBuzz applies to horizontal text of any script by itself
// (pango asks for no others here).
const hb_tag_t kDefaultFeatures[] = {
    HB_TAG('a', 'b', 'v', 'm'), HB_TAG('b', 'l', 'w', 'm'), HB_TAG('c', 'c', 'm', 'p'),
    HB_TAG('l', 'o', 'c', 'l'), HB_TAG('m', 'a', 'r', 'k'), HB_TAG('m', 'k', 'm', 'k'),
    HB_TAG('r', 'l', 'i', 'g'), HB_TAG('c', 'a', 'l', 't'), HB_TAG('c', 'l', 'i', 'g'),
    HB_TAG('c', 'u', 'r', 's'), HB_TAG('d', 'i', 's', 't'), HB_TAG('k', 'e', 'r', 'n'),
    HB_TAG('l', 'i', 'g', 'a'), HB_TAG('r', 'c', 'l', 't'), HB_TAG('r', 'v', 'r', 'n'),
    HB_TAG('l', 't', 'r', 'a'), HB_TAG('l', 't', 'r', 'm'), HB_TAG('f', 'r', 'a', 'c'),
    HB_TAG('n', 'u', 'm', 'r'), HB_TAG('d', 'n', 'o', 'm'), HB_TAG_NONE};

// What a word's neighbours can change of it: the glyphs the font's
// substitutions and positionings that look at a blank act on. A word whose
// glyphs (and what the substitutions make of them) are none of these
// shapes alone as it shapes in its text, the blanks after it with it.
// False for a font kerned by tables HarfBuzz applies by other paths.
bool WordsAlone(PangoFont* font, hb_face_t*& face, hb_set_t* substitutions, hb_set_t* touched) {
  hb_font_t* hb = pango_font_get_hb_font(font);
  if (!hb) return false;
  face = hb_font_get_face(hb);
  hb_codepoint_t space = 0;
  if (!hb_font_get_nominal_glyph(hb, ' ', &space)) return false;
  for (hb_tag_t t : {HB_TAG('k', 'e', 'r', 'n'), HB_TAG('k', 'e', 'r', 'x'), HB_TAG('m', 'o', 'r', 'x'),
                     HB_TAG('m', 'o', 'r', 't')}) {
    hb_blob_t* blob = hb_face_reference_table(face, t);
    const bool present = hb_blob_get_length(blob) > 0;
    hb_blob_destroy(blob);
    if (present) return false;
  }
  hb_set_t* lookups = hb_set_create();
  hb_set_t* sets[4];
  for (auto& set : sets) set = hb_set_create();
  for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
    hb_set_clear(lookups);
    hb_ot_layout_collect_lookups(face, table, nullptr, nullptr, kDefaultFeatures, lookups);
    if (table == HB_OT_TAG_GSUB) hb_set_union(substitutions, lookups);
    for (hb_codepoint_t i = HB_SET_VALUE_INVALID; hb_set_next(lookups, &i);) {
      for (auto* set : sets) hb_set_clear(set);
      hb_ot_layout_lookup_collect_glyphs(face, table, i, sets[0], sets[1], sets[2], sets[3]);
      bool blank = false;
      for (auto* set : sets) blank = blank || hb_set_has(set, space);
      if (blank) hb_set_union(touched, sets[1]);
    }
  }
  for (auto* set : sets) hb_set_destroy(set);
  hb_set_destroy(lookups);
  return true;
}

}  // namespace

bool SimpleLineBreaks(const char* text, int bytes, PangoLogAttr* attrs, int n) {
  // Letters, digits and blanks: a break only where a non-blank follows a
  // blank (no break before a blank, after the last one of a run, and none
  // between letters and digits).
  int count = 0;
  for (int i = 0; i < bytes; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (!(c == ' ' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')))
        return false;
    } else {
      // U+00C0 to U+00FF but the multiplication and division signs.
      if (c != 0xC3 || i + 1 >= bytes) return false;
      const unsigned char d = static_cast<unsigned char>(text[++i]);
      if (d < 0x80 || d > 0xBF || d == 0x97 || d == 0xB7) return false;
    }
    ++count;
  }
  if (count + 1 != n) return false;
  std::memset(static_cast<void*>(attrs), 0, sizeof(PangoLogAttr) * static_cast<std::size_t>(n));
  bool afterBlank = false;
  int k = 0;
  for (int i = 0; i < bytes; ++i, ++k) {
    const bool blank = text[i] == ' ';
    if (static_cast<unsigned char>(text[i]) >= 0x80) ++i;
    attrs[k].is_white = blank;
    attrs[k].is_line_break = afterBlank && !blank;
    afterBlank = blank;
  }
  // The text's end, as pango marks it: a break, and white.
  attrs[k].is_line_break = true;
  attrs[k].is_white = true;
  return true;
}

namespace {

// A character that itemizes with Latin text in one run when the font has
// it: printable ASCII and Latin-1 and Latin Extended-A, but the soft
// hyphen. Sets `latin` for a letter of the Latin script.
bool PlainChar(gunichar c, bool& latin) {
  if (c < 0x20 || (c > 0x7E && c < 0xA0) || c == 0xAD || c > 0x17F) return false;
  const GUnicodeScript script = g_unichar_get_script(c);
  if (script == G_UNICODE_SCRIPT_LATIN) {
    latin = true;
    return true;
  }
  return script == G_UNICODE_SCRIPT_COMMON;
}

}  // namespace

PlainTexts::Style* PlainTexts::StyleOf(PangoLayout* unwrapped) {
  PangoContext* context = pango_layout_get_context(unwrapped);
  const PangoFontDescription* desc = pango_layout_get_font_description(unwrapped);
  PangoAttrList* attrs = pango_layout_get_attributes(unwrapped);
  for (auto& st : styles_)
    if (st->context == context &&
        (st->desc && desc ? pango_font_description_equal(st->desc, desc) : !st->desc && !desc) &&
        (st->attrs && attrs ? pango_attr_list_equal(st->attrs, attrs) : !st->attrs && !attrs))
      return st.get();
  auto st = std::make_unique<Style>();
  st->context = static_cast<PangoContext*>(g_object_ref(context));
  if (desc) st->desc = pango_font_description_copy(desc);
  if (attrs) st->attrs = pango_attr_list_copy(attrs);
  // The runs of a Latin letter and of a digit, as pango lays them out.
  bool usable = true;
  const char* samples[2] = {"a", "0"};
  for (int k = 0; k < 2 && usable; ++k) {
    PangoLayout* l = pango_layout_new(context);
    pango_layout_set_font_description(l, desc);
    pango_layout_set_attributes(l, attrs);
    pango_layout_set_text(l, samples[k], 1);
    PangoLayoutLine* line = pango_layout_get_line_count(l) == 1 ? pango_layout_get_line_readonly(l, 0) : nullptr;
    if (line && line->runs && !line->runs->next) {
      auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
      st->item[k] = pango_item_copy(run->item);
      PangoRectangle logical;
      pango_layout_line_get_extents(line, nullptr, &logical);
      st->lineHeight[k] = logical.height;
      st->ascent[k] = -logical.y;
    }
    g_object_unref(l);
    usable = st->item[k] && !(st->item[k]->analysis.level & 1) &&
             (k == 0 || st->item[1]->analysis.font == st->item[0]->analysis.font);
  }
  if (usable) {
    st->font = st->item[0]->analysis.font;
    usable = WordsAlone(st->font, st->face, st->substitutions, st->touched);
  }
  st->usable = usable;
  st->breakAttrs = true;
  if (attrs) {
    GSList* list = pango_attr_list_get_attributes(attrs);
    for (GSList* a = list; a; a = a->next) {
      const auto* attr = static_cast<const PangoAttribute*>(a->data);
      const PangoAttrType type = attr->klass->type;
      if (type == PANGO_ATTR_INSERT_HYPHENS) {
        st->breakAttrs = st->breakAttrs && !reinterpret_cast<const PangoAttrInt*>(attr)->value;
      } else if (type != PANGO_ATTR_UNDERLINE && type != PANGO_ATTR_STRIKETHROUGH) {
        st->breakAttrs = false;
      }
    }
    g_slist_free_full(list, reinterpret_cast<GDestroyNotify>(pango_attribute_destroy));
  }
  st->plain.assign(0x180, -1);
  styles_.push_back(std::move(st));
  return styles_.back().get();
}

bool PlainTexts::Break(PangoLayout* unwrapped, int width, PangoAlignment align, TextLines& out,
                       ClusterWidths& alone) {
  const char* text = pango_layout_get_text(unwrapped);
  const int bytes = static_cast<int>(std::strlen(text));
  if (width < 0 || bytes == 0) return BreakLikePango(unwrapped, width, align, out, alone);
  Style* st = StyleOf(unwrapped);
  // One run of one font and script, as pango would itemize the text.
  bool plain = st->usable, latin = false;
  int n = 0;
  for (const char* p = text; plain && *p; p = g_utf8_next_char(p), ++n) {
    const gunichar c = g_utf8_get_char_validated(p, -1);
    plain = c != static_cast<gunichar>(-1) && c != static_cast<gunichar>(-2) && PlainChar(c, latin);
    if (plain) {
      signed char& known = st->plain[c];
      if (known < 0) {
        known = 0;
        hb_codepoint_t glyph = 0;
        if (pango_font_has_char(st->font, c) &&
            hb_font_get_nominal_glyph(pango_font_get_hb_font(st->font), c, &glyph)) {
          hb_set_t* reach = hb_set_create();
          hb_set_add(reach, glyph);
          hb_ot_layout_lookups_substitute_closure(st->face, st->substitutions, reach);
          hb_set_intersect(reach, st->touched);
          known = hb_set_is_empty(reach) ? 1 : 0;
          hb_set_destroy(reach);
        }
      }
      plain = known == 1;
    }
  }
  if (!plain) return BreakLikePango(unwrapped, width, align, out, alone);
  const int k = latin ? 0 : 1;
  PangoItem* sample = st->item[k];
  const PangoShapeFlags flags = ShapeFlags(st->context);

  // The glyphs, a word (with the blanks after it) at a time.
  PangoGlyphString* gs = pango_glyph_string_new();
  std::vector<PangoGlyphInfo> glyphs;
  std::vector<int> clusters;
  glyphs.reserve(static_cast<std::size_t>(bytes));
  clusters.reserve(static_cast<std::size_t>(bytes));
  auto& words = st->words[k];
  if (words.size() > 50000) words.clear();
  for (int start = 0; start < bytes;) {
    int end = start;
    while (end < bytes && text[end] != ' ') ++end;
    while (end < bytes && text[end] == ' ') ++end;
    std::string word(text + start, static_cast<std::size_t>(end - start));
    auto it = words.find(word);
    if (it == words.end()) {
      pango_shape_with_flags(text + start, end - start, text + start, end - start, &sample->analysis, gs,
                             flags);
      Style::Shaped shaped;
      shaped.glyphs.assign(gs->glyphs, gs->glyphs + gs->num_glyphs);
      shaped.clusters.assign(gs->log_clusters, gs->log_clusters + gs->num_glyphs);
      it = words.emplace(std::move(word), std::move(shaped)).first;
    }
    glyphs.insert(glyphs.end(), it->second.glyphs.begin(), it->second.glyphs.end());
    for (int c : it->second.clusters) clusters.push_back(c + start);
    start = end;
  }
  pango_glyph_string_set_size(gs, static_cast<int>(glyphs.size()));
  std::copy(glyphs.begin(), glyphs.end(), gs->glyphs);
  std::copy(clusters.begin(), clusters.end(), gs->log_clusters);

  // The breaks, as the layout finds them: Unicode's, the item's tailoring
  // and the layout's attributes.
  std::vector<PangoLogAttr> la(static_cast<std::size_t>(n) + 1);
  PangoItem* item = pango_item_copy(sample);
  item->offset = 0;
  item->length = bytes;
  item->num_chars = n;
  // Most cell texts are words and numbers between blanks: breaks after the
  // blanks, which the attributes of a cell's text do not move.
  if (!st->breakAttrs || !SimpleLineBreaks(text, bytes, la.data(), n + 1)) {
    pango_default_break(text, bytes, nullptr, la.data(), n + 1);
    pango_tailor_break(text, bytes, &item->analysis, 0, la.data(), n + 1);
    if (st->attrs) pango_attr_break(text, bytes, st->attrs, 0, la.data(), n + 1);
  }

  PangoGlyphItem run{item, gs, 0, 0, 0};
  const bool took = !glyphs.empty() && BreakRun({text, bytes, &run, la.data(), flags, st->lineHeight[k], st->ascent[k]},
                                                width, align, out, alone);
  pango_item_free(item);
  pango_glyph_string_free(gs);
  if (took) ++byWords_;
  return took || BreakLikePango(unwrapped, width, align, out, alone);
}

}  // namespace kvr::report
