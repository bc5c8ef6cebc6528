// Test support of the printouts: the reference documents, xmllint's
// answers to XPath expressions, the text and pictures of a PDF (pdftotext,
// pdftoppm, zbarimg) and a folder for the files a person may look at.
// Test code only.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/report/Pictures.h"

namespace kvr::cfdi::testing {

inline std::string Env(const char* name, const std::string& fallback = "") {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

inline std::string ReferenceDir() {
  return Env("KVR_REFERENCE_DIR", "tests/fixtures/cfdi-reference");
}
inline std::string FixturesDir() { return Env("KVR_SOURCE_DIR", ".") + "/tests/fixtures/cfdi"; }

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Folder for what a test writes (kept under the build tree).
inline std::filesystem::path Artifacts(const std::string& sub) {
  std::filesystem::path p =
      std::filesystem::path(
          Env("KVR_BINARY_DIR", std::filesystem::temp_directory_path().string())) /
      "test-artefacts" / "cfdi-print" / sub;
  std::filesystem::create_directories(p);
  return p;
}

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct Run {
  int status = -1;
  std::string out;
};

inline Run Command(const std::string& cmd) {
  Run r;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen((cmd + " 2>/dev/null").c_str(), "r"), pclose);
  if (!p) return r;
  std::array<char, 65536> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p.get())) > 0) r.out.append(buf.data(), n);
  r.status = pclose(p.release());
  return r;
}

// An XPath written with bare element names ("/Comprobante/Emisor/@Rfc",
// "(//Concepto)[2]/@Importe") as xmllint needs it: every element step by
// local name, whatever the document's prefixes.
inline std::string LocalNames(const std::string& x) {
  std::string out;
  for (size_t i = 0; i < x.size();) {
    out += x[i];
    if (x[i] == '/' && i + 1 < x.size() &&
        (std::isalpha((unsigned char)x[i + 1]) || x[i + 1] == '_')) {
      size_t j = i + 1;
      while (j < x.size() &&
             (std::isalnum((unsigned char)x[j]) || x[j] == '_' || x[j] == '-' || x[j] == '.'))
        ++j;
      out += "*[local-name()='" + x.substr(i + 1, j - i - 1) + "']";
      i = j;
      continue;
    }
    ++i;
  }
  return out;
}

// xmllint's value of each expression (string() or count(), bare names as
// above), in one run over the file.
inline std::vector<std::string> XPathValues(const std::string& file,
                                            const std::vector<std::string>& exprs) {
  static const std::string kSep = "\xE2\x90\x9E";  // a symbol no document holds
  std::vector<std::string> out;
  for (size_t start = 0; start < exprs.size(); start += 200) {
    std::string concat = "concat('',''";
    for (size_t i = start; i < exprs.size() && i < start + 200; ++i)
      concat += "," + LocalNames(exprs[i]) + ",'" + kSep + "'";
    concat += ")";
    Run r = Command("xmllint --xpath " + Quote(concat) + " " + Quote(file));
    if (r.status != 0) throw std::runtime_error("xmllint failed on " + file);
    std::string s = r.out;
    for (size_t p = 0;;) {
      size_t q = s.find(kSep, p);
      if (q == std::string::npos) break;
      out.push_back(s.substr(p, q - p));
      p = q + kSep.size();
    }
  }
  if (out.size() != exprs.size())
    throw std::runtime_error("xmllint answered " + std::to_string(out.size()) + " values");
  return out;
}

// A w x h logo in blues, as a company keeps it (PNG): no dark pixels, so it
// is never taken for the QR symbol.
inline std::string TestLogoPng(int w = 60, int h = 30) {
  const int stride = (w * 3 + 3) / 4 * 4;
  std::vector<uint8_t> b(size_t(54 + stride * h), 0);
  auto put32 = [&](size_t o, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[o + size_t(i)] = uint8_t(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, uint32_t(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t p = size_t(54 + y * stride + x * 3);
      b[p] = 200;
      b[p + 1] = uint8_t(60 + (x * 120) / w);
      b[p + 2] = 40;
    }
  auto png = kvr::report::BmpToPng(b);
  return std::string(png.begin(), png.end());
}

// The PDF's text with every blank and line break removed.
inline std::string PdfTextCompact(const std::string& pdf) {
  std::string t = Command("pdftotext " + Quote(pdf) + " -").out, out;
  for (char c : t)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\f' && c != '\t') out += c;
  return out;
}

inline std::string Compact(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\f' && c != '\t') out += c;
  return out;
}

// The side of the QR symbol on a page image: the bounding box of the long
// dark runs, which only the symbol's finder patterns (7 modules wide) make;
// 0 when there are none.
inline int SymbolSide(const std::string& png) {
  cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(img);
    return 0;
  }
  const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
  const int stride = cairo_image_surface_get_stride(img);
  const unsigned char* data = cairo_image_surface_get_data(img);
  int x1 = w, x2 = -1, y1 = h, y2 = -1;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    int run = 0;
    for (int x = 0; x <= w; ++x) {
      bool dark = x < w && ((row[x] >> 16) & 0xFF) < 80 && ((row[x] >> 8) & 0xFF) < 80 &&
                  (row[x] & 0xFF) < 80;
      if (dark) {
        ++run;
        continue;
      }
      if (run >= 40) {
        x1 = std::min(x1, x - run);
        x2 = std::max(x2, x - 1);
        y1 = std::min(y1, y);
        y2 = std::max(y2, y);
      }
      run = 0;
    }
  }
  cairo_surface_destroy(img);
  return x2 < 0 ? 0 : std::min(x2 - x1 + 1, y2 - y1 + 1);
}

// Page one at 300 dpi as a PNG (kept beside the PDF), what zbarimg reads
// there and the symbol's side in pixels.
struct QRReading {
  std::string text;
  int side = 0;
};
inline QRReading ReadQR(const std::string& pdf, const std::string& pngBase) {
  QRReading q;
  if (Command("pdftoppm -r 300 -f 1 -l 1 -png " + Quote(pdf) + " " + Quote(pngBase)).status != 0)
    return q;
  std::string png = pngBase + "-1.png";
  if (!std::filesystem::exists(png)) png = pngBase + "-01.png";
  q.text = Command("zbarimg --raw -q -Sbinary " + Quote(png)).out;
  while (!q.text.empty() && (q.text.back() == '\n' || q.text.back() == '\r')) q.text.pop_back();
  q.side = SymbolSide(png);
  return q;
}

}  // namespace kvr::cfdi::testing
