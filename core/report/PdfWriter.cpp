/*
 * Builds a PDF in memory from drawing calls and writes it out in one go. Between BeginPage and
 * EndPage the drawing methods append operators to the current page's content, with coordinates
 * already scaled and moved, while paint_ and state_ remember what the content has set so that
 * repeats and needless clips are left out. Fonts and images are registered first and drawn by the
 * index returned, which also names them in the file. Glyphs numbers a font's glyphs as they are
 * first drawn, and Write relies on that numbering when Subset cuts the font down. Write then
 * numbers the objects, compresses the streams and adds the table of offsets.
 */
#include "core/report/PdfWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_OUTLINE_H
#include <libdeflate.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "core/report/Workbook.h"

namespace kvr::report {

namespace {

// ---- numbers and bytes

// A number as content streams take it: at most three decimals, no
// exponent, no trailing zeros.
void Num(std::string& o, double v) {
  if (!std::isfinite(v)) v = 0;
  // Rounding to whole thousandths comes before the sign is looked at, so -0.0004 gives 0 and is
  // written as "0", not "-0". 12.3456 becomes 12346 and is written as "12.346".
  long long n = std::llround(v * 1000);
  if (n < 0) {
    o += '-';
    n = -n;
  }
  const long long whole = n / 1000;
  int frac = static_cast<int>(n % 1000);
  char buf[24];
  int k = 0;
  long long w = whole;
  // The digits come out lowest first and are then copied backwards. The do loop runs at least
  // once, so a value below one still gets its "0" before the point.
  do {
    buf[k++] = static_cast<char>('0' + w % 10);
    w /= 10;
  } while (w);
  while (k) o += buf[--k];
  if (frac) {
    o += '.';
    // All three digits are laid out first, so that leading zeros survive: a frac of 50 gives
    // "050", written as ".05". The search for the last digit needs no lower bound because frac is
    // not zero here.
    const char d[3] = {char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10)};
    int last = 2;
    while (d[last] == '0') --last;
    o.append(d, static_cast<std::size_t>(last + 1));
  }
}

void NumSp(std::string& o, double v) {
  Num(o, v);
  o += ' ';
}

// The operator decides what the colour is for: "rg" for fills and "RG" for strokes. 0xFF8000 with
// "rg" gives "1 0.502 0 rg".
void Color(std::string& o, std::uint32_t rgb, const char* op) {
  NumSp(o, ((rgb >> 16) & 0xFF) / 255.0);
  NumSp(o, ((rgb >> 8) & 0xFF) / 255.0);
  NumSp(o, (rgb & 0xFF) / 255.0);
  o += op;
  o += '\n';
}

const char kHex[] = "0123456789ABCDEF";

// Only the low 16 bits are written, so a code point above U+FFFF has to be split into surrogates
// before it comes here.
void Hex4(std::string& o, unsigned v) {
  o += kHex[(v >> 12) & 15];
  o += kHex[(v >> 8) & 15];
  o += kHex[(v >> 4) & 15];
  o += kHex[v & 15];
}

// A zlib stream (what /FlateDecode reads) of the data, by libdeflate at the
// level given (1 to 12, libdeflate's; 6 is its default). A thread keeps a
// compressor per level and the room it compresses into: a PDF deflates a
// stream per page, font and picture, and a compressor's tables are large.
std::string Deflate(const std::string& data, int level) {
  struct Kept {
    libdeflate_compressor* c[13] = {};
    std::unique_ptr<char[]> room;
    std::size_t roomSize = 0;
    ~Kept() {
      for (auto* k : c)
        if (k) libdeflate_free_compressor(k);
    }
  };
  // Being per thread, the compressors and the room need no lock, and they are freed when the
  // thread ends.
  thread_local Kept kept;
  // The level is checked before it is used as an index into the thirteen slots; slot 0 stays
  // unused.
  if (level < 1 || level > 12) throw WorkbookError("Cannot compress a PDF stream");
  libdeflate_compressor*& c = kept.c[level];
  if (!c) c = libdeflate_alloc_compressor(level);
  if (!c) throw WorkbookError("Cannot compress a PDF stream");
  // The bound is the worst case for this much data, so a result of zero from the call below does
  // not mean that the room was too small.
  const std::size_t room = libdeflate_zlib_compress_bound(c, data.size());
  if (kept.roomSize < room) {
    kept.room.reset();
    kept.room = std::make_unique_for_overwrite<char[]>(room);
    kept.roomSize = room;
  }
  const std::size_t size = libdeflate_zlib_compress(c, data.data(), data.size(), kept.room.get(), room);
  // The result is copied out before the room may be given up below.
  std::string out = size ? std::string(kept.room.get(), size) : std::string();
  // The room of a large picture is not kept.
  if (kept.roomSize > (std::size_t(8) << 20)) {
    kept.room.reset();
    kept.roomSize = 0;
  }
  if (size == 0) throw WorkbookError("Cannot compress a PDF stream");
  return out;
}

// A literal PDF text string: parentheses and backslashes escaped, as
// UTF-16 with its mark when the text is not plain ASCII.
std::string TextString(const std::string& utf8) {
  bool ascii = std::all_of(utf8.begin(), utf8.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  std::string o = "(";
  auto put = [&](unsigned char c) {
    // Escaping works on bytes, not characters, so halves of UTF-16 units are covered as well:
    // U+0128 is the bytes 01 28 and comes out as \001\(.
    if (c == '(' || c == ')' || c == '\\') o += '\\';
    if (c < 32) {
      char b[5];
      std::snprintf(b, sizeof b, "\\%03o", c);
      o += b;
      return;
    }
    o += static_cast<char>(c);
  };
  if (ascii) {
    for (char c : utf8) put(static_cast<unsigned char>(c));
  } else {
    // The byte order mark FE FF tells a reader that the string is big-endian UTF-16.
    put(0xFE);
    put(0xFF);
    for (std::size_t i = 0; i < utf8.size();) {
      unsigned cp = static_cast<unsigned char>(utf8[i]);
      // The first byte gives the length of the sequence, and the mask below keeps its payload
      // bits: 0x1F, 0x0F or 0x07 for two, three or four bytes. C3 A9 gives 3, then 3 << 6 | 0x29 =
      // 0xE9. A sequence cut off by the end of the text is read as far as it goes.
      int len = cp < 0x80 ? 1 : cp < 0xE0 ? 2 : cp < 0xF0 ? 3 : 4;
      if (len > 1) cp &= 0x3F >> (len - 1);
      for (int k = 1; k < len && i + k < utf8.size(); ++k)
        cp = cp << 6 | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
      i += static_cast<std::size_t>(len);
      auto unit = [&](unsigned u) {
        put(static_cast<unsigned char>(u >> 8));
        put(static_cast<unsigned char>(u & 0xFF));
      };
      if (cp >= 0x10000) {
        // Code points beyond 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600,
        // which gives D83D and DE00.
        cp -= 0x10000;
        unit(0xD800 + (cp >> 10));
        unit(0xDC00 + (cp & 0x3FF));
      } else {
        unit(cp);
      }
    }
  }
  return o + ")";
}

// UTF-8 as UTF-16BE hex, for the ToUnicode map.
std::string Utf16Hex(const std::string& utf8) {
  std::string o;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned cp = static_cast<unsigned char>(utf8[i]);
    int len = cp < 0x80 ? 1 : cp < 0xE0 ? 2 : cp < 0xF0 ? 3 : 4;
    if (len > 1) cp &= 0x3F >> (len - 1);
    for (int k = 1; k < len && i + k < utf8.size(); ++k)
      cp = cp << 6 | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
    i += static_cast<std::size_t>(len);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      Hex4(o, 0xD800 + (cp >> 10));
      Hex4(o, 0xDC00 + (cp & 0x3FF));
    } else {
      Hex4(o, cp);
    }
  }
  return o;
}

// ---- TrueType tables

unsigned U16(const std::string& t, std::size_t at) {
  return at + 2 > t.size() ? 0
                           : static_cast<unsigned>(static_cast<unsigned char>(t[at]) << 8 |
                                                   static_cast<unsigned char>(t[at + 1]));
}
int S16(const std::string& t, std::size_t at) { return static_cast<std::int16_t>(U16(t, at)); }
std::uint32_t U32(const std::string& t, std::size_t at) {
  return static_cast<std::uint32_t>(U16(t, at)) << 16 | U16(t, at + 2);
}
// Unlike U16 this does not check the range: the two bytes must exist. Subset may patch head, hhea
// and maxp with it because ReadFace turns away faces whose tables are too short.
void Put16(std::string& t, std::size_t at, unsigned v) {
  t[at] = static_cast<char>(v >> 8);
  t[at + 1] = static_cast<char>(v);
}
void Put32(std::string& t, std::size_t at, std::uint32_t v) {
  Put16(t, at, v >> 16);
  Put16(t, at + 2, v & 0xFFFF);
}
void Add32(std::string& t, std::uint32_t v) {
  t += static_cast<char>(v >> 24);
  t += static_cast<char>(v >> 16);
  t += static_cast<char>(v >> 8);
  t += static_cast<char>(v);
}
// Adds up the data as big-endian 32-bit words, modulo 2^32. A last word that is cut short counts
// as padded with zeros, so the padding Subset puts between tables does not change a table's sum.
std::uint32_t Checksum(const std::string& t) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < t.size(); i += 4) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k)
      v = v << 8 | (i + k < t.size() ? static_cast<unsigned char>(t[i + k]) : 0);
    sum += v;
  }
  return sum;
}

// The tables of a face that its subsets are made of, read once per
// process: every printout draws with the same few faces.
struct FaceTables {
  // The map's order matters: Subset writes the table directory in it, and an sfnt font wants its
  // tags ascending.
  std::map<std::uint32_t, std::string> tables;  // by tag
  std::string postscriptName;
  unsigned glyphs = 0, unitsPerEm = 1000;
  bool longLoca = false, italic = false, fixedPitch = false;
  std::vector<std::uint32_t> loca;  // glyphs + 1 offsets into glyf
  std::vector<unsigned> advances;   // per glyph, font units
  struct Bounds {
    // An xMax below xMin marks a glyph without ink, such as a space; Glyphs tests for just that
    // and leaves it out of the ink box.
    int xMin = 0, yMin = 0, xMax = -1, yMax = -1;  // none: an empty glyph
  };
  std::vector<Bounds> bounds;  // per glyph, font units, y up
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0, ascent = 0, descent = 0, capHeight = 0;
  double italicAngle = 0;
};

// Packs the four letters with the first one highest, so "head" is 0x68656164 and numeric order is
// also alphabetical order.
constexpr std::uint32_t Tag(const char* t) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[2])) << 8 |
         static_cast<unsigned char>(t[3]);
}

// FreeType is asked twice: without a buffer it only reports the length, then it fills the string.
// A table that is absent, empty or unreadable comes back as an empty string.
std::string Table(FT_Face face, std::uint32_t tag) {
  FT_ULong len = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &len) != 0 || len == 0) return {};
  std::string t(len, '\0');
  if (FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(t.data()), &len) != 0) return {};
  return t;
}

// The key under which ReadFace caches and Font finds a face again, so two FT_Face objects opened
// from the same font share one entry. The separator keeps neighbouring names from running
// together, and the values from head help to tell apart fonts whose names and glyph counts agree.
std::string FaceIdentity(FT_Face face) {
  const char* ps = FT_Get_Postscript_Name(face);
  std::string head = Table(face, Tag("head"));
  return std::string(ps ? ps : "") + '\x1f' + (face->family_name ? face->family_name : "") + '\x1f' +
         (face->style_name ? face->style_name : "") + '\x1f' + std::to_string(face->num_glyphs) +
         '\x1f' + std::to_string(U32(head, 8)) + '\x1f' + std::to_string(U32(head, 28));
}

// Returns null for a face that cannot be subset as TrueType. Such a result is not cached here;
// within one writer, Font remembers it.
std::shared_ptr<const FaceTables> ReadFace(FT_Face face, const std::string& identity) {
  static std::mutex m;
  static std::unordered_map<std::string, std::shared_ptr<const FaceTables>> cache;
  {
    // The lock is held for the lookup only, not while the tables are read. Two threads may
    // therefore read the same face at once; the emplace at the end keeps the first result and
    // gives it to both.
    std::lock_guard lock(m);
    if (auto it = cache.find(identity); it != cache.end()) return it->second;
  }
  auto t = std::make_shared<FaceTables>();
  for (const char* tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cvt ", "fpgm", "prep"})
    if (std::string data = Table(face, Tag(tag)); !data.empty()) t->tables[Tag(tag)] = std::move(data);
  // These references stay valid while further entries are added, since a map does not move its
  // elements. The [] also makes an empty entry for a missing table, which is why Subset can use
  // at() on hmtx and hhea.
  const std::string& head = t->tables[Tag("head")];
  const std::string& hhea = t->tables[Tag("hhea")];
  const std::string& maxp = t->tables[Tag("maxp")];
  const std::string& hmtx = t->tables[Tag("hmtx")];
  const std::string& loca = t->tables[Tag("loca")];
  // A face of PostScript outlines (or none) is not subset here: its glyphs
  // are drawn as shapes (PdfWriter::Glyphs).
  if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || t->tables[Tag("glyf")].empty())
    return nullptr;
  // The name ends up in the file as a PDF name, so spaces, delimiters, '#' and anything outside
  // ASCII are dropped: "Arial Bold" becomes "ArialBold".
  const char* ps = FT_Get_Postscript_Name(face);
  for (const char* p = ps ? ps : face->family_name; p && *p; ++p)
    if (*p > 32 && *p < 127 && !std::strchr("()<>[]{}/%#", *p)) t->postscriptName += *p;
  if (t->postscriptName.empty()) t->postscriptName = "Font";
  t->glyphs = U16(maxp, 4);
  // Kept at one or more because widths and glyph sizes are divided by it.
  t->unitsPerEm = std::max(1u, U16(head, 18));
  t->xMin = S16(head, 36);
  t->yMin = S16(head, 38);
  t->xMax = S16(head, 40);
  t->yMax = S16(head, 42);
  t->longLoca = S16(head, 50) == 1;
  t->ascent = S16(hhea, 4);
  t->descent = S16(hhea, 6);
  // A stand-by value, replaced below when the OS/2 table is of version 2 or later and gives a cap
  // height.
  t->capHeight = t->ascent;
  t->italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  t->fixedPitch = FT_IS_FIXED_WIDTH(face);
  if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
    t->italicAngle = post->italicAngle / 65536.0;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
    if (os2->version >= 2 && os2->sCapHeight > 0) t->capHeight = os2->sCapHeight;
  // One entry more than there are glyphs, because a glyph's data runs from its own offset to the
  // next one. The short form stores half the offset, so a stored 50 means byte 100.
  t->loca.resize(t->glyphs + 1, 0);
  for (unsigned g = 0; g <= t->glyphs; ++g)
    t->loca[g] = t->longLoca ? U32(loca, g * 4) : U16(loca, g * 2) * 2u;
  // Only the first so many glyphs have an advance of their own in hmtx; later ones share the last.
  // With one record, as a fixed pitch font may have, the min below sends each glyph to offset 0.
  const unsigned metrics = std::max(1u, U16(hhea, 34));
  t->advances.resize(t->glyphs, 0);
  for (unsigned g = 0; g < t->glyphs; ++g) t->advances[g] = U16(hmtx, std::min(g, metrics - 1) * 4);
  const std::string& glyf = t->tables[Tag("glyf")];
  // A glyph's box follows its two-byte contour count, hence the reads at 2, 4, 6 and 8. A glyph
  // whose two offsets are equal has no data and keeps the empty default box.
  t->bounds.resize(t->glyphs);
  for (unsigned g = 0; g < t->glyphs; ++g)
    if (t->loca[g + 1] > t->loca[g] && t->loca[g] + 10 <= glyf.size())
      t->bounds[g] = {S16(glyf, t->loca[g] + 2), S16(glyf, t->loca[g] + 4),
                      S16(glyf, t->loca[g] + 6), S16(glyf, t->loca[g] + 8)};
  std::lock_guard lock(m);
  // When another thread got there first, emplace leaves its entry in place and this copy is
  // dropped.
  return cache.emplace(identity, std::move(t)).first->second;
}

// A font with the given glyphs only, numbered anew in their order (the
// first is .notdef): the glyphs composite ones are made of are added at the
// end and their references renumbered.
std::string Subset(const FaceTables& t, std::vector<unsigned> glyphs) {
  const std::string& glyf = t.tables.at(Tag("glyf"));
  std::unordered_map<unsigned, unsigned> newId;
  for (unsigned i = 0; i < glyphs.size(); ++i) newId.emplace(glyphs[i], i);
  std::string newGlyf, newLoca, newHmtx;
  newGlyf.reserve(glyphs.size() * 96);
  const std::string& hmtx = t.tables.at(Tag("hmtx"));
  const unsigned metrics = std::max(1u, U16(t.tables.at(Tag("hhea")), 34));
  // The size is read anew each round, so components appended below get their turn too, including
  // those that are composites themselves.
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const unsigned g = glyphs[i] < t.glyphs ? glyphs[i] : 0;
    // Written before the skip for empty glyphs: such a glyph still needs its offset, and the next
    // one then has the same.
    Add32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
    const unsigned advance = t.advances[g];
    // Glyphs past the full records have only a two-byte side bearing, stored after those records.
    // The subset gives each glyph a full four-byte record instead, so hhea's count below becomes
    // the glyph count.
    const unsigned lsb = g < metrics ? U16(hmtx, g * 4 + 2) : U16(hmtx, metrics * 4 + (g - metrics) * 2);
    newHmtx += static_cast<char>(advance >> 8);
    newHmtx += static_cast<char>(advance);
    newHmtx += static_cast<char>(lsb >> 8);
    newHmtx += static_cast<char>(lsb);
    const std::size_t start = t.loca[g], end = std::min<std::size_t>(t.loca[g + 1], glyf.size());
    if (end <= start) continue;
    const std::size_t at = newGlyf.size();
    newGlyf.append(glyf, start, end - start);
    // A negative contour count marks a composite glyph, whose component records start after the
    // ten-byte header.
    if (end - start >= 10 && S16(glyf, start) < 0) {
      // a composite: its components' ids, renumbered
      std::size_t p = at + 10;
      for (int guard = 0; guard < 256 && p + 4 <= newGlyf.size(); ++guard) {
        const unsigned flags = U16(newGlyf, p), component = U16(newGlyf, p + 2);
        // A component already in the subset keeps its id; a new one takes the next free place in
        // the list. The id is patched in the copied data, never in the shared table.
        auto [it, added] = newId.emplace(component, static_cast<unsigned>(glyphs.size()));
        if (added) glyphs.push_back(component);
        Put16(newGlyf, p + 2, it->second);
        // Steps over a record whose length depends on its flags. With 0x21 the two arguments are
        // words and another record follows, so p moves by 4 + 4 = 8. The limit of 256 rounds ends
        // the walk through data that never clears the flag for more.
        p += 4 + ((flags & 1) ? 4 : 2);  // ARG_1_AND_2_ARE_WORDS
        if (flags & 8)
          p += 2;  // WE_HAVE_A_SCALE
        else if (flags & 0x40)
          p += 4;  // X_AND_Y_SCALE
        else if (flags & 0x80)
          p += 8;  // TWO_BY_TWO
        if (!(flags & 0x20)) break;  // MORE_COMPONENTS
      }
    }
    while (newGlyf.size() % 4) newGlyf += '\0';
  }
  // The closing offset, which gives the last glyph its end.
  Add32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
  const unsigned count = static_cast<unsigned>(glyphs.size());
  // A copy, since the cached tables serve other documents too. The hinting tables go into the
  // subset unchanged.
  std::map<std::uint32_t, std::string> tables = t.tables;
  tables[Tag("glyf")] = std::move(newGlyf);
  tables[Tag("loca")] = std::move(newLoca);
  tables[Tag("hmtx")] = std::move(newHmtx);
  Put16(tables[Tag("hhea")], 34, count);  // numberOfHMetrics
  Put16(tables[Tag("maxp")], 4, count);   // numGlyphs
  std::string& head = tables[Tag("head")];
  // Must agree with newLoca, which was written with 32-bit offsets whatever the source font used.
  Put16(head, 50, 1);    // long offsets
  Put32(head, 8, 0);     // checkSumAdjustment, set below
  const unsigned n = static_cast<unsigned>(tables.size());
  // The directory header holds search values drawn from the largest power of two not above the
  // table count. Nine tables give 8 and 3, written as 128, 3 and 144 - 128 = 16.
  unsigned pow2 = 1, log2 = 0;
  while (pow2 * 2 <= n) {
    pow2 *= 2;
    ++log2;
  }
  std::string font;
  Add32(font, 0x00010000);
  font += static_cast<char>(n >> 8);
  font += static_cast<char>(n);
  font += static_cast<char>((pow2 * 16) >> 8);
  font += static_cast<char>(pow2 * 16);
  font += static_cast<char>(log2 >> 8);
  font += static_cast<char>(log2);
  font += static_cast<char>((n * 16 - pow2 * 16) >> 8);
  font += static_cast<char>(n * 16 - pow2 * 16);
  // Data starts after the 12-byte header and 16 bytes per directory entry, at 156 for nine tables.
  // Each table then takes its size rounded up to four, so 54 bytes take 56; the second loop pads
  // in the same way and the two must stay in step.
  std::size_t offset = 12 + 16 * n, headAt = 0;
  for (auto& [tag, data] : tables) {
    Add32(font, tag);
    Add32(font, Checksum(data));
    Add32(font, static_cast<std::uint32_t>(offset));
    Add32(font, static_cast<std::uint32_t>(data.size()));
    if (tag == Tag("head")) headAt = offset;
    offset += (data.size() + 3) / 4 * 4;
  }
  for (auto& [tag, data] : tables) {
    font += data;
    while (font.size() % 4) font += '\0';
  }
  // Has to come last: the sum covers the whole font with this field still zero. Once it is set,
  // the whole file sums to the constant.
  Put32(font, headAt + 8, 0xB1B0AFBAu - Checksum(font));
  return font;
}

// A glyph's outline as a PDF path in font units (y up), and whether it
// fills by the even-odd rule; empty for a glyph of no outline.
std::pair<std::string, bool> OutlinePath(FT_Face face, unsigned glyph) {
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return {};
  // FreeType takes plain function pointers, so the path and the current point travel through the
  // user argument. The point is kept because a quadratic curve needs its start to be converted.
  struct Pen {
    std::string o;
    double x = 0, y = 0;
    void Point(double px, double py) {
      NumSp(o, px);
      NumSp(o, py);
    }
  } pen;
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](const FT_Vector* to, void* user) {
    auto* p = static_cast<Pen*>(user);
    // Closes the contour before this one; the last contour is closed after the decomposition.
    if (!p->o.empty()) p->o += "h ";
    p->Point(to->x, to->y);
    p->o += "m ";
    p->x = to->x;
    p->y = to->y;
    return 0;
  };
  funcs.line_to = [](const FT_Vector* to, void* user) {
    auto* p = static_cast<Pen*>(user);
    p->Point(to->x, to->y);
    p->o += "l ";
    p->x = to->x;
    p->y = to->y;
    return 0;
  };
  funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* user) {
    // the quadratic as the cubic it is
    auto* p = static_cast<Pen*>(user);
    // PDF has no quadratic operator. Each cubic control point lies two thirds of the way from an
    // end to the quadratic one: from 0 by 300 to 600 gives 200 and 400.
    p->Point(p->x + 2.0 / 3 * (c->x - p->x), p->y + 2.0 / 3 * (c->y - p->y));
    p->Point(to->x + 2.0 / 3 * (c->x - to->x), to->y + 2.0 / 3 * (c->y - to->y));
    p->Point(to->x, to->y);
    p->o += "c ";
    p->x = to->x;
    p->y = to->y;
    return 0;
  };
  funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* p = static_cast<Pen*>(user);
    p->Point(c1->x, c1->y);
    p->Point(c2->x, c2->y);
    p->Point(to->x, to->y);
    p->o += "c ";
    p->x = to->x;
    p->y = to->y;
    return 0;
  };
  if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &pen) != 0) return {};
  if (!pen.o.empty()) pen.o += "h ";
  return {std::move(pen.o), (face->glyph->outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0};
}

}  // namespace

// ---- the writer

struct PdfWriter::FontData {
  std::shared_ptr<const FaceTables> face;  // none: drawn as outlines
  unsigned outlineUnits = 1000;            // units per em of those
  std::unordered_map<unsigned, std::pair<std::string, bool>> outlines;  // by glyph id
  // The glyphs drawn, numbered in the order first drawn: the ids the
  // content uses and the subset's (0 stays .notdef).
  std::vector<int> cidOf;              // by the face's glyph id; -1: not drawn
  std::vector<unsigned> glyphOfCid;    // the face's glyph id of each
  // Whether the text of that glyph is known yet. It grows together with glyphOfCid, and the two
  // must keep the same length.
  std::vector<bool> mapped;            // by cid
  std::map<unsigned, std::string> chars;  // cid -> the text it stands for
  // Indexed by the face's glyph id, not by cid, so Write goes through glyphOfCid to reach them.
  // The fraction is dropped: an advance of 1251 at 2048 units per em is 610.8 and counts as 610.
  std::vector<int> widths;                // per glyph, in 1/1000 of the size
};

struct PdfWriter::ImageData {
  int width = 0, height = 0, components = 3;
  bool jpeg = false, smooth = false;
  // The data is RGB, three bytes a pixel, or a whole JPEG file. An empty alpha means that no soft
  // mask is written; otherwise it holds one byte a pixel.
  std::vector<std::uint8_t> data, alpha;
};

PdfWriter::PdfWriter(std::string creator) : creator_(std::move(creator)) {}
PdfWriter::~PdfWriter() = default;

// Returns the index that Glyphs takes and that names the font in the file as /F0, /F1 and so on.
// The same face always gets the same index.
int PdfWriter::Font(FT_Face face) {
  const std::string identity = FaceIdentity(face);
  if (auto it = fontOfFace_.find(identity); it != fontOfFace_.end()) return it->second;
  auto f = std::make_unique<FontData>();
  f->face = ReadFace(face, identity);
  if (!f->face) {
    f->outlineUnits = std::max<unsigned>(1, face->units_per_EM);
    fonts_.push_back(std::move(f));
    return fontOfFace_[identity] = static_cast<int>(fonts_.size()) - 1;
  }
  f->cidOf.assign(f->face->glyphs, -1);
  // Glyph 0 is numbered from the start, because the first glyph of the subset must be .notdef.
  if (f->face->glyphs) f->cidOf[0] = 0;
  f->glyphOfCid.assign(1, 0);
  f->mapped.assign(1, false);
  f->widths.resize(f->face->glyphs);
  // Widths cut to whole thousandths, as cairo writes them: the pages keep
  // the glyph places they had.
  for (unsigned g = 0; g < f->face->glyphs; ++g)
    f->widths[g] = static_cast<int>(f->face->advances[g] * 1000.0 / f->face->unitsPerEm);
  fonts_.push_back(std::move(f));
  return fontOfFace_[identity] = static_cast<int>(fonts_.size()) - 1;
}

void PdfWriter::BeginPage(double width, double height) {
  if (!pages_.empty()) EndPage();
  pages_.push_back({width, height, {}});
  // A new content stream starts with the default graphics state, so nothing remembered of the
  // previous page's clip, colours or text may carry over.
  state_ = State{};
  state_.clip = {0, 0, width, height};
  saved_.clear();
  paint_ = Paint{};
  inText_ = false;
  std::string& o = Out();
  o.reserve(64 * 1024);
  // cairo's space: the origin at the top left, y down
  o += "1 0 0 -1 0 ";
  Num(o, height);
  o += " cm\n";
}

// Does nothing harmful when called twice, as happens when the next BeginPage or Write ends a page
// already ended: by then no level is saved and no text is open.
void PdfWriter::EndPage() {
  if (pages_.empty()) return;
  while (!saved_.empty()) Restore();
  EndText();
}

// Consecutive texts share one BT...ET block. Paths, images, q and Q may not stand inside one, so
// whatever writes these calls this first.
void PdfWriter::EndText() {
  if (!inText_) return;
  Out() += "ET\n";
  inText_ = false;
}

// Writes nothing yet. The level gets its q only when Clipped needs it, so a Save and Restore pair
// that never had to clip leaves no trace in the content.
void PdfWriter::Save() {
  saved_.push_back(state_);
  state_.open = false;
  state_.pending.clear();
}

void PdfWriter::Restore() {
  if (saved_.empty()) return;
  if (state_.open) {
    EndText();
    Out() += "Q\n";
    // Q puts back the colours and line style that held at the matching q, so the record of them
    // has to go back as well; otherwise a later Fill could skip a colour the page no longer has.
    paint_ = state_.atOpen;
  }
  // Without its q the level's paint stays as the content set it.
  state_ = std::move(saved_.back());
  saved_.pop_back();
}

// Writes the clips put off so far, to be called before drawing that may reach outside the clip.
// Each level gets its q once and each box is written once, as pending is emptied afterwards.
void PdfWriter::Clipped() {
  auto write = [&](State& level) {
    if (!level.open) {
      EndText();
      Out() += "q\n";
      level.open = true;
      level.atOpen = paint_;
    }
    for (const Box& b : level.pending) {
      EndText();
      std::string& o = Out();
      NumSp(o, b.x1);
      NumSp(o, b.y1);
      NumSp(o, b.x2 - b.x1);
      NumSp(o, b.y2 - b.y1);
      o += "re W n\n";
    }
    level.pending.clear();
  };
  // Outermost first: an outer level's clip must lie outside the inner q, or the inner Q would undo
  // it while the outer level still counts it as written.
  for (State& level : saved_) write(level);
  write(state_);
}

// The shift is in current units: after Scale(2), a move by 10 is 20 on the page. No matrix is
// written, since coordinates are converted as they are output.
void PdfWriter::Translate(double x, double y) {
  state_.x0 += state_.s * x;
  state_.y0 += state_.s * y;
}

void PdfWriter::Scale(double s) { state_.s *= s; }

// The box is turned into page coordinates at once, so later moves do not affect it. A negative
// width or height is put the right way round by min and max.
void PdfWriter::ClipRect(double x, double y, double w, double h) {
  const Box b{X(std::min(x, x + w)), Y(std::min(y, y + h)), X(std::max(x, x + w)),
              Y(std::max(y, y + h))};
  // One that holds the clip already changes nothing.
  if (b.x1 <= state_.clip.x1 && b.y1 <= state_.clip.y1 && b.x2 >= state_.clip.x2 &&
      b.y2 >= state_.clip.y2)
    return;
  // Keeps the intersection for the tests made here, while the pending list gets the box as given:
  // the PDF reader intersects it with the clip in force. Boxes that do not meet leave an inverted
  // clip, which Glyphs treats as empty.
  state_.clip = {std::max(state_.clip.x1, b.x1), std::max(state_.clip.y1, b.y1),
                 std::min(state_.clip.x2, b.x2), std::min(state_.clip.y2, b.y2)};
  state_.pending.push_back(b);
}

// The top byte is ignored. An unchanged colour is not written again, which only works while paint_
// follows what the content says.
void PdfWriter::Fill(std::uint32_t rgb) {
  rgb &= 0xFFFFFF;
  if (paint_.fill == rgb) return;
  paint_.fill = rgb;
  Color(Out(), rgb, "rg");
}

void PdfWriter::FillRect(double x, double y, double w, double h, std::uint32_t rgb) {
  const double x1 = X(std::min(x, x + w)), y1 = Y(std::min(y, y + h));
  const double x2 = X(std::max(x, x + w)), y2 = Y(std::max(y, y + h));
  EndText();
  // A rectangle wholly inside the clip needs no clip in the content, so most of the q and Q pairs
  // can be spared when the cells of a table are filled.
  if (!Inside(x1, y1, x2, y2)) Clipped();
  Fill(rgb);
  std::string& o = Out();
  NumSp(o, X(x));
  NumSp(o, Y(y));
  NumSp(o, w * state_.s);
  NumSp(o, h * state_.s);
  o += "re f\n";
}

void PdfWriter::Line(double x1, double y1, double x2, double y2, double width, std::uint32_t rgb,
                     const double* dash, int dashes) {
  const double half = std::abs(width * state_.s) / 2;
  EndText();
  if (!Inside(std::min(X(x1), X(x2)) - half, std::min(Y(y1), Y(y2)) - half,
              std::max(X(x1), X(x2)) + half, std::max(Y(y1), Y(y2)) + half))
    Clipped();
  std::string& o = Out();
  rgb &= 0xFFFFFF;
  if (paint_.stroke != rgb) {
    paint_.stroke = rgb;
    Color(o, rgb, "RG");
  }
  if (paint_.lineWidth != width * state_.s) {
    paint_.lineWidth = width * state_.s;
    NumSp(o, paint_.lineWidth);
    o += "w\n";
  }
  // paint_ knows only whether a dash is set, not which, so a dashed line writes its pattern each
  // time. The first solid line after one writes "[] 0 d" to clear it.
  if (dashes > 0 || paint_.dashed) {
    o += '[';
    for (int i = 0; i < dashes; ++i) NumSp(o, dash[i] * state_.s);
    o += "] 0 d\n";
    paint_.dashed = dashes > 0;
  }
  NumSp(o, X(x1));
  NumSp(o, Y(y1));
  o += "m ";
  NumSp(o, X(x2));
  NumSp(o, Y(y2));
  o += "l S\n";
}

// True for a font without usable tables. Glyphs then needs the face itself to fetch outlines not
// seen before. An unknown index gives false.
bool PdfWriter::Outlined(int font) const {
  return font >= 0 && font < static_cast<int>(fonts_.size()) && !fonts_[static_cast<std::size_t>(font)]->face;
}

void PdfWriter::Glyphs(int font, double size, std::uint32_t rgb, const std::vector<Glyph>& glyphs,
                       const char* text, FT_Face locked) {
  if (glyphs.empty() || font < 0 || font >= static_cast<int>(fonts_.size())) return;
  FontData& f = *fonts_[static_cast<std::size_t>(font)];
  const double s = size * state_.s;
  if (s <= 0) return;
  if (!f.face) {
    // Each glyph filled as its shape, in font units scaled to the size.
    EndText();
    // No ink box is worked out for shapes, so the clip is written in any case.
    Clipped();
    Fill(rgb);
    const double em = s / f.outlineUnits;
    std::string& o = Out();
    for (const Glyph& g : glyphs) {
      auto it = f.outlines.find(g.index);
      if (it == f.outlines.end()) {
        // Outlines already fetched can be drawn without the face; one that is new is skipped when
        // no face is given. Glyphs without an outline are cached too and so not loaded again.
        if (!locked) continue;
        it = f.outlines.emplace(g.index, OutlinePath(locked, g.index)).first;
      }
      if (it->second.first.empty()) continue;
      o += "q ";
      NumSp(o, em);
      o += "0 0 ";
      // The minus turns the font's upward y into the page's downward one. The q and Q around each
      // glyph keep the matrix from adding up.
      NumSp(o, -em);
      NumSp(o, X(g.x));
      NumSp(o, Y(g.y));
      o += "cm ";
      o += it->second.first;
      o += it->second.second ? "f* Q\n" : "f Q\n";
    }
    return;
  }
  const FaceTables& t = *f.face;
  // Glyphs placed well outside the clip are left out, as cairo leaves
  // them: those whose origin lies more than ten sizes beyond the clip's
  // extents rounded out to whole points (a text cut by its cell then
  // copies as it shows).
  const double margin = 10 * s;
  const double kx1 = std::max(0.0, std::floor(state_.clip.x1)) - margin;
  const double ky1 = std::max(0.0, std::floor(state_.clip.y1)) - margin;
  const double kx2 = std::ceil(state_.clip.x2) + margin, ky2 = std::ceil(state_.clip.y2) + margin;
  if (std::ceil(state_.clip.x2) <= std::floor(state_.clip.x1) ||
      std::ceil(state_.clip.y2) <= std::floor(state_.clip.y1))
    return;
  // Each glyph's place on the page, NaN for one left out.
  std::vector<double>& at = placeScratch_;
  at.resize(glyphs.size() * 2);
  const double em = s / t.unitsPerEm;
  // The clip is written only when the glyphs' ink reaches outside it.
  double ix1 = 1e300, iy1 = 1e300, ix2 = -1e300, iy2 = -1e300;
  bool any = false;
  for (std::size_t k = 0; k < glyphs.size(); ++k) {
    const Glyph& g = glyphs[k];
    const double gx = X(g.x), gy = Y(g.y);
    // Written as a negation so that a position that is not a number is left out as well.
    if (!(kx1 <= gx && gx <= kx2 && ky1 <= gy && gy <= ky2)) {
      at[2 * k] = std::numeric_limits<double>::quiet_NaN();
      continue;
    }
    at[2 * k] = gx;
    at[2 * k + 1] = gy;
    any = true;
    if (g.index >= t.glyphs) continue;
    const FaceTables::Bounds& b = t.bounds[g.index];
    if (b.xMax < b.xMin) continue;
    ix1 = std::min(ix1, gx + b.xMin * em);
    ix2 = std::max(ix2, gx + b.xMax * em);
    // The page's y runs down, so the top of the ink is the baseline less yMax.
    iy1 = std::min(iy1, gy - b.yMax * em);
    iy2 = std::max(iy2, gy - b.yMin * em);
  }
  if (!any) return;
  if (ix1 <= ix2 && !Inside(ix1, iy1, ix2, iy2)) Clipped();
  Fill(rgb);
  std::string& o = Out();
  // Read only after Clipped, which may have ended the text. When the text is still open, the line
  // origin of the previous call holds and the next segment can move on from it.
  bool placed = inText_;
  if (!inText_) {
    o += "BT\n";
    inText_ = true;
    // Makes the font be written again in each block: a Q since the last block may have put back an
    // older one.
    textFont_ = -1;
  }
  if (textFont_ != font || textSize_ != s) {
    o += "/F";
    o += std::to_string(font);
    o += ' ';
    NumSp(o, s);
    o += "Tf\n";
    textFont_ = font;
    textSize_ = s;
  }
  const double perThousand = 1000.0 / s;
  std::size_t i = 0;
  while (i < glyphs.size()) {
    if (std::isnan(at[2 * i])) {
      ++i;
      continue;
    }
    // A segment on one baseline: its first glyph placed, the others by
    // their widths and, where a glyph stands off from where the widths
    // would put it by 3/1000 of the size or more, an adjustment. The
    // position is followed by the glyphs' own advances, as cairo's PDF
    // writer does, so that pages keep the glyph places they had.
    const double y = glyphs[i].y;
    const double gx = at[2 * i], gy = at[2 * i + 1];
    // Td moves from the start of the current line, not from the last glyph. The steps are rounded
    // to the three decimals that Num writes and added up in rounded form, so errors do not build
    // up over many segments.
    if (placed) {
      // moved from the line's origin; the text space has y up
      const double dx = std::round((gx - textX_) * 1000) / 1000;
      const double dy = std::round((gy - textY_) * 1000) / 1000;
      NumSp(o, dx);
      NumSp(o, -dy);
      o += "Td\n";
      textX_ += dx;
      textY_ += dy;
    } else {
      textX_ = std::round(gx * 1000) / 1000;
      textY_ = std::round(gy * 1000) / 1000;
      // BT starts with a plain matrix, and under the page's flipped axes letters would stand on
      // their heads; the -1 sets them upright again.
      o += "1 0 0 -1 ";
      NumSp(o, textX_);
      NumSp(o, textY_);
      o += "Tm\n";
      placed = true;
    }
    double pen = textX_;
    // The segment's operand is put together in a buffer of its own, handed
    // on to the content whenever it nears its end.
    char buf[512];
    std::size_t n = 0;
    buf[n++] = '[';
    buf[n++] = '(';
    for (std::size_t first = i; i < glyphs.size() && glyphs[i].y == y; ++i) {
      if (std::isnan(at[2 * i])) continue;
      // One round adds at most 26 bytes: a bracket, a number of up to 20 characters, a bracket and
      // two escaped bytes. Emptying the buffer while 48 are left therefore always leaves enough,
      // and the limit must grow if a round writes more.
      if (n > sizeof buf - 48) {
        o.append(buf, n);
        n = 0;
      }
      // An index the face does not have is drawn as glyph 0.
      const unsigned g = glyphs[i].index < t.glyphs ? glyphs[i].index : 0;
      int& cid = f.cidOf[g];
      // The first drawing of a glyph gives it the next cid. Glyph counts fit in 16 bits, so the
      // two bytes written below always suffice.
      if (cid < 0) {
        cid = static_cast<int>(f.glyphOfCid.size());
        f.glyphOfCid.push_back(g);
        f.mapped.push_back(false);
      }
      // The first text seen for a glyph is kept. A glyph first drawn without text stays unmapped
      // and can still get one from a later call.
      if (!f.mapped[static_cast<std::size_t>(cid)] && text && glyphs[i].textLength) {
        f.mapped[static_cast<std::size_t>(cid)] = true;
        f.chars.emplace(cid, std::string(text + glyphs[i].textStart, glyphs[i].textLength));
      }
      if (i > first) {
        // A positive number in TJ moves to the left, hence the sign. At size 10 a glyph 0.05 to
        // the right of the pen gives -5, and the pen then moves on by 0.05. A glyph left out above
        // adds no advance, so its gap is closed here too.
        const double off = -(at[2 * i] - pen) * perThousand;
        // Spares the rounding for the usual small differences. The second test is still needed, as
        // -2.5 rounds to -2 and falls short of three.
        if (off >= 2.5 || off <= -2.5) {
          const long adjust = static_cast<long>(std::floor(off + 0.5));
          if (adjust >= 3 || adjust <= -3) {
            buf[n++] = ')';
            n = static_cast<std::size_t>(std::to_chars(buf + n, buf + sizeof buf, adjust).ptr - buf);
            buf[n++] = '(';
            // Follows the rounded adjustment and not the exact place, so the remainder counts
            // towards the next glyph's offset.
            pen -= adjust * s / 1000.0;
          }
        }
      }
      // The glyph id's two bytes as they are: a literal string takes any
      // byte but these, escaped (a bare carriage return would read as a
      // line feed).
      for (const unsigned char b : {static_cast<unsigned char>(cid >> 8), static_cast<unsigned char>(cid & 0xFF)}) {
        // For example, cid 40 is the bytes 00 28, and its second byte would open a nested
        // parenthesis if it were not escaped.
        if (b == '(' || b == ')' || b == '\\') {
          buf[n++] = '\\';
          buf[n++] = static_cast<char>(b);
        } else if (b == '\r') {
          buf[n++] = '\\';
          buf[n++] = 'r';
        } else {
          buf[n++] = static_cast<char>(b);
        }
      }
      pen += t.advances[g] * em;
    }
    o.append(buf, n);
    o += ")]TJ\n";
  }
}

// Gives -1 for a key not registered yet, so a picture used many times can be stored once and drawn
// by its index.
int PdfWriter::ImageFor(const std::string& key) const {
  auto it = imageOfKey_.find(key);
  return it == imageOfKey_.end() ? -1 : it->second;
}

// Takes three bytes a pixel, row by row, and either no alpha or one byte a pixel. Registering a
// key again adds another image and points the key to it; indexes already handed out stay good.
int PdfWriter::PixelImage(const std::string& key, int width, int height,
                          std::vector<std::uint8_t> rgb, std::vector<std::uint8_t> alpha,
                          bool smooth) {
  auto img = std::make_unique<ImageData>();
  img->width = width;
  img->height = height;
  img->data = std::move(rgb);
  img->alpha = std::move(alpha);
  img->smooth = smooth;
  images_.push_back(std::move(img));
  return imageOfKey_[key] = static_cast<int>(images_.size()) - 1;
}

// The file's bytes go into the PDF as they are. The component count must match them, as Write
// picks the colour space by it: 1 is grey, 4 is CMYK, anything else RGB.
int PdfWriter::JpegImage(const std::string& key, int width, int height, int components,
                         std::vector<std::uint8_t> jpeg, bool smooth) {
  auto img = std::make_unique<ImageData>();
  img->width = width;
  img->height = height;
  img->components = components;
  img->jpeg = true;
  img->data = std::move(jpeg);
  img->smooth = smooth;
  images_.push_back(std::move(img));
  return imageOfKey_[key] = static_cast<int>(images_.size()) - 1;
}

void PdfWriter::DrawImage(int image, double x, double y, double w, double h) {
  EndText();
  if (!Inside(X(std::min(x, x + w)), Y(std::min(y, y + h)), X(std::max(x, x + w)),
              Y(std::max(y, y + h))))
    Clipped();
  std::string& o = Out();
  o += "q ";
  NumSp(o, w * state_.s);
  o += "0 0 ";
  // PDF draws an image into the unit square with its bottom at 0. The negative height and the
  // origin at y + h set it upright on a page whose y runs down.
  NumSp(o, -h * state_.s);
  NumSp(o, X(x));
  NumSp(o, Y(y + h));
  o += "cm /Im";
  o += std::to_string(image);
  o += " Do Q\n";
}

// Pages count from 1 here. The number is only checked in Write, so an entry may be added before
// its page exists.
void PdfWriter::Outline(const std::string& title, int page) { outline_.emplace_back(title, page); }

void PdfWriter::Write(const std::string& path) {
  if (pages_.empty()) BeginPage(612, 792);  // a document has at least one page
  EndPage();
  // The four bytes above 127 in the comment line show programs that the file is binary.
  std::string pdf = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets(1, 0);
  // Objects are numbered as they are written; references to later ones are
  // worked out first.
  int next = 1;
  const int catalog = next++, pagesRoot = next++, resources = next++, info = next++;
  const int outlinesRoot = outline_.empty() ? 0 : next++;
  const int firstOutline = next;
  next += static_cast<int>(outline_.size());
  struct FontObjects {
    int type0, cid, descriptor, file, unicode;
  };
  std::vector<FontObjects> fontObjects;
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    // Fonts drawn as shapes get an entry too, though its numbers are not used, so that the list
    // has the same indexes as fonts_.
    fontObjects.push_back({next, next + 1, next + 2, next + 3, next + 4});
    if (fonts_[i]->face) next += 5;  // none for a font drawn as shapes
  }
  std::vector<std::pair<int, int>> imageObjects;  // image, its soft mask (0: none)
  for (auto& img : images_) {
    const int mask = img->alpha.empty() ? 0 : next + 1;
    imageObjects.emplace_back(next, mask);
    next += mask ? 2 : 1;
  }
  const int firstPage = next;
  next += 2 * static_cast<int>(pages_.size());
  offsets.resize(static_cast<std::size_t>(next), 0);
  // Notes where the object starts, so it has to be called right before the object's text and once
  // per object.
  auto begin = [&](int n) {
    offsets[static_cast<std::size_t>(n)] = pdf.size();
    pdf += std::to_string(n) + " 0 obj\n";
  };
  auto stream = [&](int n, const std::string& dict, const std::string& data) {
    begin(n);
    pdf += "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n";
    pdf += data;
    pdf += "\nendstream\nendobj\n";
  };
  auto ref = [](int n) { return std::to_string(n) + " 0 R"; };

  begin(catalog);
  pdf += "<< /Type /Catalog /Pages " + ref(pagesRoot);
  if (outlinesRoot) pdf += " /Outlines " + ref(outlinesRoot) + " /PageMode /UseOutlines";
  pdf += " >>\nendobj\n";
  begin(pagesRoot);
  pdf += "<< /Type /Pages /Kids [";
  for (std::size_t i = 0; i < pages_.size(); ++i) pdf += ref(firstPage + 2 * static_cast<int>(i)) + " ";
  pdf += "] /Count " + std::to_string(pages_.size()) + " >>\nendobj\n";
  // One dictionary serves all pages. Its names carry the indexes that Font, PixelImage and
  // JpegImage returned, which the page content refers to.
  begin(resources);
  pdf += "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<";
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i]->face) pdf += " /F" + std::to_string(i) + " " + ref(fontObjects[i].type0);
  pdf += " >> /XObject <<";
  for (std::size_t i = 0; i < images_.size(); ++i) pdf += " /Im" + std::to_string(i) + " " + ref(imageObjects[i].first);
  pdf += " >> >>\nendobj\n";
  begin(info);
  {
    char date[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(date, sizeof date, "D:%Y%m%d%H%M%SZ", &tm);
    pdf += "<< /Creator " + TextString(creator_) + " /Producer " + TextString(creator_) +
           " /CreationDate (" + date + ") >>\nendobj\n";
  }
  if (outlinesRoot) {
    begin(outlinesRoot);
    pdf += "<< /Type /Outlines /First " + ref(firstOutline) + " /Last " +
           ref(firstOutline + static_cast<int>(outline_.size()) - 1) + " /Count " +
           std::to_string(outline_.size()) + " >>\nendobj\n";
    for (std::size_t i = 0; i < outline_.size(); ++i) {
      // Keeps the link on a page that exists: in a document of five pages, 0 goes to the first and
      // 9 to the last.
      const int page = std::clamp(outline_[i].second, 1, static_cast<int>(pages_.size()));
      begin(firstOutline + static_cast<int>(i));
      pdf += "<< /Title " + TextString(outline_[i].first) + " /Parent " + ref(outlinesRoot);
      if (i > 0) pdf += " /Prev " + ref(firstOutline + static_cast<int>(i) - 1);
      if (i + 1 < outline_.size()) pdf += " /Next " + ref(firstOutline + static_cast<int>(i) + 1);
      pdf += " /Dest [" + ref(firstPage + 2 * (page - 1)) + " /XYZ null null null] >>\nendobj\n";
    }
  }
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    const FontData& f = *fonts_[i];
    if (!f.face) continue;  // drawn as shapes
    const FaceTables& t = *f.face;
    const FontObjects& n = fontObjects[i];
    const double unit = 1000.0 / t.unitsPerEm;
    // A tag of six capitals, as subset fonts are named.
    std::string tag;
    // Distinct font indexes give distinct tags, as the value's base 26 digits are its letters.
    // Index 0 starts from 104729 and gives BYYFAA.
    for (std::size_t k = 0, v = i * 7919 + 104729; k < 6; ++k, v /= 26) tag += static_cast<char>('A' + v % 26);
    const std::string name = tag + "+" + t.postscriptName;
    begin(n.type0);
    pdf += "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
           " /Encoding /Identity-H /DescendantFonts [" + ref(n.cid) + "] /ToUnicode " +
           ref(n.unicode) + " >>\nendobj\n";
    begin(n.cid);
    pdf += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
           " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
           "/FontDescriptor " +
           ref(n.descriptor) + " /CIDToGIDMap /Identity /W [";
    // One run of widths starting at cid 0. Components that Subset adds later get none, since the
    // page content never names them.
    pdf += "0 [";
    for (const unsigned g : f.glyphOfCid) pdf += std::to_string(g < t.glyphs ? f.widths[g] : 0) + " ";
    pdf += "]";
    pdf += "] >>\nendobj\n";
    begin(n.descriptor);
    // The flags are 32 for a nonsymbolic font, 64 for italic and 1 for fixed pitch, so an italic
    // fixed pitch font has 97.
    std::string d = "<< /Type /FontDescriptor /FontName /" + name + " /Flags " +
                    std::to_string(32 | (t.italic ? 64 : 0) | (t.fixedPitch ? 1 : 0)) +
                    " /FontBBox [";
    for (int v : {t.xMin, t.yMin, t.xMax, t.yMax}) {
      Num(d, v * unit);
      d += ' ';
    }
    d += "] /ItalicAngle ";
    Num(d, t.italicAngle);
    d += " /Ascent ";
    Num(d, t.ascent * unit);
    d += " /Descent ";
    Num(d, t.descent * unit);
    d += " /CapHeight ";
    Num(d, t.capHeight * unit);
    d += " /StemV 80 /FontFile2 " + ref(n.file) + " >>\nendobj\n";
    pdf += d;
    // Uses the same list that numbered the glyphs during drawing. The Identity maps above rely on
    // it: a cid in the content is directly the glyph id in this font.
    const std::string font = Subset(t, f.glyphOfCid);
    stream(n.file, "/Length1 " + std::to_string(font.size()) + " /Filter /FlateDecode",
           Deflate(font, 6));
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<unsigned, std::string>> entries(f.chars.begin(), f.chars.end());
    // A bfchar block may hold at most 100 entries, so 250 are written as 100, 100 and 50. Without
    // any known text the map is simply empty.
    for (std::size_t k = 0; k < entries.size(); k += 100) {
      const std::size_t m = std::min<std::size_t>(100, entries.size() - k);
      cmap += std::to_string(m) + " beginbfchar\n";
      for (std::size_t j = k; j < k + m; ++j) {
        cmap += '<';
        Hex4(cmap, entries[j].first);
        cmap += "> <" + Utf16Hex(entries[j].second) + ">\n";
      }
      cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    stream(n.unicode, "/Filter /FlateDecode", Deflate(cmap, 6));
  }
  for (std::size_t i = 0; i < images_.size(); ++i) {
    const ImageData& img = *images_[i];
    const auto [obj, mask] = imageObjects[i];
    std::string dict = "/Type /XObject /Subtype /Image /Width " + std::to_string(img.width) +
                       " /Height " + std::to_string(img.height) + " /ColorSpace " +
                       (img.components == 1 ? "/DeviceGray" : img.components == 4 ? "/DeviceCMYK" : "/DeviceRGB") +
                       " /BitsPerComponent 8 /Interpolate " + (img.smooth ? "true" : "false");
    if (mask) dict += " /SMask " + ref(mask);
    // JpegImage never sets an alpha, so no mask object is waiting to be written in this branch.
    if (img.jpeg) {
      stream(obj, dict + " /Filter /DCTDecode",
             std::string(reinterpret_cast<const char*>(img.data.data()), img.data.size()));
    } else {
      // A grey picture goes as grey, a black and white one (a QR code) as
      // one bit a pixel, as cairo writes them.
      std::string data(reinterpret_cast<const char*>(img.data.data()), img.data.size());
      if (img.components == 3) {
        bool grey = true, mono = true;
        // Stops at the first coloured pixel. The mono flag counts only together with grey, as it
        // says nothing about the pixels after that.
        for (std::size_t k = 0; grey && k + 2 < data.size(); k += 3) {
          grey = data[k] == data[k + 1] && data[k] == data[k + 2];
          mono = mono && (data[k] == '\0' || data[k] == '\xFF');
        }
        if (grey && mono) {
          // Each row starts on a whole byte: a width of 10 takes two bytes, and pixel 9 is the bit
          // 0x40 of the second. A set bit is white, as in DeviceGray.
          const std::size_t row = (static_cast<std::size_t>(img.width) + 7) / 8;
          std::string bits(row * static_cast<std::size_t>(img.height), '\0');
          for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
              if (data[(static_cast<std::size_t>(y) * img.width + x) * 3])
                bits[y * row + x / 8] |= static_cast<char>(0x80 >> (x % 8));
          data = std::move(bits);
          // The 30 is the exact length of the text replaced, so it has to change along with the
          // wording of dict above.
          dict.replace(dict.find("/DeviceRGB /BitsPerComponent 8"), 30, "/DeviceGray /BitsPerComponent 1");
        } else if (grey) {
          std::string g(data.size() / 3, '\0');
          for (std::size_t k = 0; k < g.size(); ++k) g[k] = data[k * 3];
          data = std::move(g);
          dict.replace(dict.find("/DeviceRGB"), 10, "/DeviceGray");
        }
      }
      stream(obj, dict + " /Filter /FlateDecode", Deflate(data, 6));
      if (mask)
        stream(mask,
               "/Type /XObject /Subtype /Image /Width " + std::to_string(img.width) + " /Height " +
                   std::to_string(img.height) + " /ColorSpace /DeviceGray /BitsPerComponent 8 " +
                   "/Interpolate " + (img.smooth ? "true" : "false") + " /Filter /FlateDecode",
               Deflate(std::string(reinterpret_cast<const char*>(img.alpha.data()), img.alpha.size()), 6));
    }
  }
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    // Takes the two numbers set aside for the page, the same ones the page tree and the outline
    // were given before.
    const Page& p = pages_[i];
    const int page = firstPage + 2 * static_cast<int>(i), content = page + 1;
    begin(page);
    std::string box;
    Num(box, p.width);
    box += ' ';
    Num(box, p.height);
    pdf += "<< /Type /Page /Parent " + ref(pagesRoot) + " /MediaBox [0 0 " + box +
           "] /Resources " + ref(resources) + " /Contents " + ref(content) + " >>\nendobj\n";
    // The pages' content (operators and numbers) compresses fastest at
    // level 1 and not much smaller at the next ones.
    stream(content, "/Filter /FlateDecode", Deflate(p.content, 1));
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(next) + "\n0000000000 65535 f \n";
  // Object numbers run without a gap from 1. Entry 0, written above, is the head of the free list.
  for (int n = 1; n < next; ++n) {
    char entry[24];
    // Entries must be exactly 20 bytes, as readers compute their places; the blank before the line
    // end makes up the length.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets[static_cast<std::size_t>(n)]);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(next) + " /Root " + ref(catalog) + " /Info " +
         ref(info) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  // Binary mode matters: a changed line end would shift the offsets just written and damage the
  // compressed streams.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
  // Flushing before the test brings out errors from the last buffered bytes. A file that could not
  // be opened is caught here too, since the stream has been in a failed state since then.
  if (!out.flush()) throw WorkbookError("Cannot write the PDF file " + path);
}

}  // namespace kvr::report
