#include "cfdi/print/qrcode/QRRaster.h"

#include <algorithm>
#include <stdexcept>

void TRasterBitmap::SetSize(int width, int height) {
  if (width < 0 || height < 0 || width > 32768 || height > 32768)
    throw std::invalid_argument("Bitmap size out of range");
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * height, clWhite);
}

void TRasterBitmap::FillRect(int x1, int y1, int x2, int y2, TColor c) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_);
  y2 = std::min(y2, height_);
  for (int y = y1; y < y2; ++y)
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + x1,
              pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + x2, c);
}

void TRasterBitmap::StretchDraw(int x1, int y1, int x2, int y2, const TRasterBitmap& src) {
  const int dw = x2 - x1, dh = y2 - y1;
  if (dw <= 0 || dh <= 0 || src.width_ == 0 || src.height_ == 0) return;
  for (int y = std::max(y1, 0); y < std::min(y2, height_); ++y) {
    const int sy = static_cast<int>(static_cast<std::int64_t>(y - y1) * src.height_ / dh);
    for (int x = std::max(x1, 0); x < std::min(x2, width_); ++x) {
      const int sx = static_cast<int>(static_cast<std::int64_t>(x - x1) * src.width_ / dw);
      pixels_[static_cast<std::size_t>(y) * width_ + x] = src.Pixel(sx, sy);
    }
  }
}

namespace {
void put16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}
}  // namespace

std::string TRasterBitmap::SaveToBMP() const {
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width_) * 3 + 3) & ~3u;
  const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height_);
  const std::uint32_t offset = 14 + 40;
  std::string s;
  s.reserve(offset + imageBytes);
  s += "BM";
  put32(s, offset + imageBytes);
  put32(s, 0);
  put32(s, offset);
  put32(s, 40);
  put32(s, static_cast<std::uint32_t>(width_));
  put32(s, static_cast<std::uint32_t>(height_));  // positive: bottom-up
  put16(s, 1);
  put16(s, 24);
  put32(s, 0);  // BI_RGB
  put32(s, imageBytes);
  put32(s, 3780);  // 96 dpi
  put32(s, 3780);
  put32(s, 0);
  put32(s, 0);
  s.resize(offset + imageBytes, '\0');
  char* out = s.data() + offset;
  for (int y = height_ - 1; y >= 0; --y, out += rowBytes) {
    const TColor* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
    for (int x = 0; x < width_; ++x) {
      out[3 * x] = static_cast<char>(row[x] & 0xFF);
      out[3 * x + 1] = static_cast<char>((row[x] >> 8) & 0xFF);
      out[3 * x + 2] = static_cast<char>((row[x] >> 16) & 0xFF);
    }
  }
  return s;
}

std::string TRasterBitmap::SaveToPGM() const {
  std::string s = "P5\n" + std::to_string(width_) + " " + std::to_string(height_) + "\n255\n";
  s.reserve(s.size() + pixels_.size());
  for (TColor c : pixels_) s.push_back(static_cast<char>((c >> 8) & 0xFF));
  return s;
}
