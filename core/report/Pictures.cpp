/*
 * Recognises pictures by their leading bytes, reads their pixel size from the headers, and
 * converts BMP to PNG and JPEG to a 32-bit BMP, all in memory. PictureForWorkbook picks the path
 * by format: PNG and JPEG pass through, BMP goes to BmpToPng. JpegToBmp32 stands apart from that
 * path. Both converters check the format and the pixel limit before they allocate pixels, and
 * report failure as WorkbookError. libpng errors arrive as C++ exceptions, libjpeg errors as a
 * longjmp back into JpegToBmp32.
 */
#include "core/report/Pictures.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "core/report/Workbook.h"

namespace kvr::report {

namespace {

// Little-endian reads, as BMP stores its fields. A read past the end gives 0 instead of failing,
// so callers must treat 0 as possibly absent.
uint32_t U32(const std::vector<uint8_t>& b, size_t o) {
  return o + 4 <= b.size() ? uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 3]) << 24 : 0;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t o) { return o + 2 <= b.size() ? uint16_t(b[o] | b[o + 1] << 8) : 0; }
// Big-endian, for the PNG header.
uint32_t B32(const std::vector<uint8_t>& b, size_t o) {
  return o + 4 <= b.size() ? uint32_t(b[o]) << 24 | uint32_t(b[o + 1]) << 16 | uint32_t(b[o + 2]) << 8 | uint32_t(b[o + 3]) : 0;
}

// Tested against the sizes a header claims, so a tiny file cannot ask for a huge buffer. 8000 x
// 5000 is exactly the limit and still passes.
constexpr long kMaxPixels = 40L * 1000 * 1000;

// The io pointer is the output vector that BmpToPng hands to png_set_write_fn; libpng calls this
// for each piece of the file.
void PngWrite(png_structp p, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
  out->insert(out->end(), data, data + n);
}
void PngFlush(png_structp) {}
// libpng requires that its error function does not return. The throw unwinds to the catch in
// BmpToPng, which frees the structs.
[[noreturn]] void PngError(png_structp, png_const_charp msg) { throw WorkbookError(std::string("Cannot encode the picture: ") + msg); }

}  // namespace

std::string PictureFormat(const std::vector<uint8_t>& b) {
  if (b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return "png";
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return "jpeg";
  if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') return "bmp";
  return "";
}

bool PictureSize(const std::vector<uint8_t>& b, int& w, int& h) {
  std::string f = PictureFormat(b);
  // After the 8-byte signature come the IHDR chunk's length and type, 4 bytes each, so the width
  // is at 16 and the height at 20.
  if (f == "png" && b.size() >= 24) { w = int(B32(b, 16)); h = int(B32(b, 20)); return w > 0 && h > 0; }
  if (f == "bmp") { w = int(int32_t(U32(b, 18))); h = int(int32_t(U32(b, 22))); if (h < 0) h = -h; return w > 0 && h > 0; }
  if (f == "jpeg") {
    size_t i = 2;
    // Walks the segments from behind the start marker until a frame header turns up. The bound
    // keeps b[i + 8], the furthest byte read below, inside the data.
    while (i + 9 < b.size()) {
      if (b[i] != 0xFF) { ++i; continue; }
      uint8_t m = b[i + 1];
      // These markers carry no length field, so only their two bytes are skipped. A second 0xFF is
      // padding: one step makes it the possible start of the next marker.
      if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7) || m == 0xFF) { i += (m == 0xFF ? 1 : 2); continue; }
      size_t len = size_t(b[i + 2]) << 8 | b[i + 3];
      // The frame headers lie in C0 to CF, but C4, C8 and CC are other segments in that range.
      // Height comes before width, behind the length and a precision byte; bytes 01 2C give 300.
      if ((m >= 0xC0 && m <= 0xCF) && m != 0xC4 && m != 0xC8 && m != 0xCC) {
        h = int(b[i + 5]) << 8 | b[i + 6];
        w = int(b[i + 7]) << 8 | b[i + 8];
        return w > 0 && h > 0;
      }
      // The length counts its own two bytes, so a smaller value is malformed.
      if (len < 2) return false;
      i += 2 + len;
    }
  }
  return false;
}

std::vector<uint8_t> BmpToPng(const std::vector<uint8_t>& b) {
  if (PictureFormat(b) != "bmp") throw WorkbookError("The picture is not a BMP file");
  uint32_t dataOff = U32(b, 10), dib = U32(b, 14);
  int32_t w, h;
  uint16_t bpp;
  uint32_t comp = 0, colors = 0;
  if (dib == 12) { w = U16(b, 18); h = int16_t(U16(b, 20)); bpp = U16(b, 24); }
  else if (dib >= 40) { w = int32_t(U32(b, 18)); h = int32_t(U32(b, 22)); bpp = U16(b, 28); comp = U32(b, 30); colors = U32(b, 46); }
  else throw WorkbookError("Unsupported BMP header");
  bool topDown = h < 0;
  long ah = topDown ? -long(h) : long(h);
  if (w <= 0 || ah <= 0 || long(w) * ah > kMaxPixels) throw WorkbookError("The BMP picture has a bad or too large size");
  if (!(comp == 0 || (comp == 3 && (bpp == 32 || bpp == 16)))) throw WorkbookError("Compressed BMP pictures are not supported");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) throw WorkbookError("Unsupported BMP colour depth " + std::to_string(bpp));
  // BMP rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words,
  // so 32 bytes of which 30 are pixels.
  size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
  // The offset is tested first because the unsigned subtraction after it would wrap. Once this
  // passes, the row reads below need no bounds checks.
  if (dataOff > b.size() || stride * size_t(ah) > b.size() - dataOff) throw WorkbookError("The BMP picture is truncated");
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    // A colour count of 0 means the full palette for the depth, such as 16 entries for 4 bits.
    // Entries take 3 bytes after the 12-byte header and 4 after the others. A palette cut short by
    // the end of the file stays short.
    size_t n = colors ? colors : (1u << bpp);
    size_t entry = dib == 12 ? 3 : 4;
    size_t off = 14 + dib;
    if (n > 256) n = 256;
    for (size_t i = 0; i < n && off + i * entry + 3 <= b.size(); ++i)
      palette.push_back(uint32_t(b[off + i * entry + 2]) << 16 | uint32_t(b[off + i * entry + 1]) << 8 | b[off + i * entry]);
  }
  std::vector<uint8_t> rgb(size_t(w) * size_t(ah) * 3);
  bool grey = true, bilevel = true;
  for (long y = 0; y < ah; ++y) {
    // Rows are stored bottom-up unless the height was negative: with 3 rows, output row 0 reads
    // stored row 2.
    const uint8_t* src = b.data() + dataOff + stride * size_t(topDown ? y : ah - 1 - y);
    uint8_t* dst = rgb.data() + size_t(y) * size_t(w) * 3;
    for (long x = 0; x < w; ++x) {
      uint32_t c = 0;
      if (bpp == 24) c = uint32_t(src[x * 3 + 2]) << 16 | uint32_t(src[x * 3 + 1]) << 8 | src[x * 3];
      else if (bpp == 32) { c = uint32_t(src[x * 4 + 2]) << 16 | uint32_t(src[x * 4 + 1]) << 8 | src[x * 4]; }
      else {
        size_t bit = size_t(x) * bpp;
        // The leftmost pixel sits in the high bits. At 4 bits, x = 0 shifts by 4 and x = 1 by 0.
        // An index beyond the palette becomes black.
        unsigned idx = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        c = idx < palette.size() ? palette[idx] : 0;
      }
      dst[x * 3] = uint8_t(c >> 16);
      dst[x * 3 + 1] = uint8_t(c >> 8);
      dst[x * 3 + 2] = uint8_t(c);
      grey = grey && dst[x * 3] == dst[x * 3 + 1] && dst[x * 3] == dst[x * 3 + 2];
      bilevel = bilevel && (c == 0 || c == 0xFFFFFF);
    }
  }
  // The PNG in the fewest bits that keep every pixel: a QR code (black and
  // white) in one a pixel, a grey picture in one byte, else three. The
  // BMP's pictures are opaque.
  const int depth = bilevel ? 1 : 8;
  // A bilevel picture is also grey, as black and white have equal channels, so depth 1 never meets
  // the RGB type.
  const int type = grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB;
  const size_t rowBytes = grey ? (size_t(w) * size_t(depth) + 7) / 8 : size_t(w) * 3;
  std::vector<uint8_t> rows;
  if (grey) {
    rows.assign(rowBytes * size_t(ah), 0);
    for (long y = 0; y < ah; ++y)
      for (long x = 0; x < w; ++x) {
        const uint8_t v = rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
        // Rows start zeroed, which is black, so only white pixels set a bit: x = 9 sets 0x40 in
        // the row's second byte.
        if (depth == 8) rows[size_t(y) * rowBytes + size_t(x)] = v;
        else if (v) rows[size_t(y) * rowBytes + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
      }
  } else {
    rows = std::move(rgb);
  }
  std::vector<uint8_t> out;
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, nullptr);
  png_infop info = p ? png_create_info_struct(p) : nullptr;
  if (!p || !info) { png_destroy_write_struct(&p, nullptr); throw WorkbookError("Cannot encode the picture"); }
  try {
    png_set_write_fn(p, &out, PngWrite, PngFlush);
    png_set_IHDR(p, info, png_uint_32(w), png_uint_32(ah), depth, type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(p, info);
    for (long y = 0; y < ah; ++y) png_write_row(p, rows.data() + size_t(y) * rowBytes);
    png_write_end(p, nullptr);
  } catch (...) {
    png_destroy_write_struct(&p, &info);
    throw;
  }
  png_destroy_write_struct(&p, &info);
  return out;
}

// `format` describes the returned bytes, so a BMP reports "png". For unknown bytes it is left
// empty when the throw comes.
std::vector<uint8_t> PictureForWorkbook(const std::vector<uint8_t>& bytes, std::string& format) {
  format = PictureFormat(bytes);
  if (format == "png" || format == "jpeg") return bytes;
  if (format == "bmp") { format = "png"; return BmpToPng(bytes); }
  throw WorkbookError("The picture is neither PNG, JPEG nor BMP");
}

namespace {

// `mgr` must stay the first member: libjpeg keeps only a pointer to it, and the handlers cast that
// pointer back to reach `jump`.
struct JpegFault {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
[[noreturn]] void JpegExit(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegFault*>(c->err)->jump, 1); }
// A warning (data that ends early, a corrupt segment) is a fault here: the
// decoder would fill the missing rows with grey and carry on.
void JpegMessage(j_common_ptr c, int level) {
  // libjpeg gives warnings a negative level; trace messages, 0 and up, are ignored.
  if (level < 0) std::longjmp(reinterpret_cast<JpegFault*>(c->err)->jump, 1);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> JpegToBmp32(const std::vector<uint8_t>& jpeg) {
  if (PictureFormat(jpeg) != "jpeg") throw WorkbookError("The picture is not a JPEG file");
  jpeg_decompress_struct cinfo;
  JpegFault fault;
  cinfo.err = jpeg_std_error(&fault.mgr);
  fault.mgr.error_exit = JpegExit;
  fault.mgr.emit_message = JpegMessage;
  // The buffers live outside the jumps: a jump back lands in this frame,
  // and the throw frees them.
  std::vector<uint8_t> b;
  std::vector<unsigned char> line;
  // setjmp returns 0 when first called and 1 when a handler jumps back, so this branch is the
  // shared exit for decoder faults. It must be set before the first libjpeg call that can fail.
  if (setjmp(fault.jump)) {
    jpeg_destroy_decompress(&cinfo);
    throw WorkbookError("The JPEG picture is damaged or incomplete");
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (long(cinfo.image_width) * long(cinfo.image_height) > kMaxPixels) {
    jpeg_destroy_decompress(&cinfo);
    throw WorkbookError("The JPEG picture is too large");
  }
  // Set after the header is read, which fills in the defaults, and before decompression starts.
  // Grey pictures thus also yield three bytes a pixel, as `line` expects.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const size_t w = cinfo.output_width, h = cinfo.output_height;
  // BITMAPFILEHEADER + BITMAPINFOHEADER, bottom-up rows of BGRA.
  constexpr size_t kHeader = 54;
  // Zero filling supplies the header fields not set below, and the high bytes of those set by one
  // byte. Four bytes a pixel need no row padding.
  b.assign(kHeader + w * h * 4, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, uint32_t(b.size()));
  Put32(b, 10, kHeader);
  Put32(b, 14, 40);
  Put32(b, 18, uint32_t(w));
  Put32(b, 22, uint32_t(h));
  b[26] = 1;
  b[28] = 32;
  Put32(b, 34, uint32_t(w * h * 4));
  line.resize(w * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    unsigned char* rows[1] = {line.data()};
    // Taken before the read, which advances output_scanline.
    const size_t y = cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, rows, 1);
    uint8_t* px = b.data() + kHeader + (h - 1 - y) * w * 4;
    for (size_t x = 0; x < w; ++x) {
      px[x * 4] = line[x * 3 + 2];
      px[x * 4 + 1] = line[x * 3 + 1];
      px[x * 4 + 2] = line[x * 3];
      px[x * 4 + 3] = 0xFF;
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return b;
}

}  // namespace kvr::report
