// Off-screen raster bitmap with the few canvas operations the QR painting
// needs (rectangle fill, stretched copy) and BMP file output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 0xRRGGBB
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

class TRasterBitmap {
 public:
  TRasterBitmap() = default;
  TRasterBitmap(int width, int height) { SetSize(width, height); }

  // New pixels are white, as a fresh bitmap is.
  void SetSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  TColor Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  void SetPixel(int x, int y, TColor c) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
  }

  // Fills [x1, x2) x [y1, y2), clipped to the bitmap.
  void FillRect(int x1, int y1, int x2, int y2, TColor c);
  // Copies the whole of src onto [x1, x2) x [y1, y2), stretched by nearest
  // neighbour (a plain source copy, no smoothing).
  void StretchDraw(int x1, int y1, int x2, int y2, const TRasterBitmap& src);

  // The Windows bitmap file: file header, BITMAPINFOHEADER, 24-bit pixels
  // bottom-up with rows padded to four bytes.
  std::string SaveToBMP() const;
  // Binary PGM (P5), grey level = the pixel's green channel.
  std::string SaveToPGM() const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<TColor> pixels_;
};
