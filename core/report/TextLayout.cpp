#include "core/report/TextLayout.h"

#include <algorithm>
#include <cstring>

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

bool BreakLikePango(PangoLayout* unwrapped, int width, PangoAlignment align, TextLines& out,
                    ClusterWidths& alone) {
  out = TextLines{};
  if (width < 0 || pango_layout_get_line_count(unwrapped) != 1) return false;
  PangoLayoutLine* unbroken = pango_layout_get_line_readonly(unwrapped, 0);
  if (!unbroken || !unbroken->runs || unbroken->runs->next) return false;
  auto* run = static_cast<PangoGlyphItem*>(unbroken->runs->data);
  PangoItem* item = run->item;
  PangoGlyphString* gs = run->glyphs;
  const char* text = pango_layout_get_text(unwrapped);
  const int bytes = static_cast<int>(std::strlen(text));
  if (bytes == 0 || item->offset != 0 || item->length != bytes || (item->analysis.level & 1) ||
      gs->num_glyphs == 0)
    return false;
  const int n = item->num_chars;
  int attrCount = 0;
  const PangoLogAttr* la = pango_layout_get_log_attrs_readonly(unwrapped, &attrCount);
  if (attrCount != n + 1) return false;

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

  std::vector<int> logw(static_cast<std::size_t>(n));
  pango_glyph_item_get_logical_widths(run, text, logw.data());

  PangoContext* context = pango_layout_get_context(unwrapped);
  const PangoShapeFlags flags = pango_context_get_round_glyph_positions(context)
                                    ? PANGO_SHAPE_ROUND_POSITIONS
                                    : PANGO_SHAPE_NONE;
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

  PangoRectangle logical;
  pango_layout_line_get_extents(unbroken, nullptr, &logical);
  const int lineHeight = logical.height, ascent = -logical.y;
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

}  // namespace kvr::report
