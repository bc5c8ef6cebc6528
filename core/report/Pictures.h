// Picture bytes as the layer meets them: PNG and JPEG are kept as they are,
// BMP is decoded by our own small reader and stored as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvr::report {

// "png", "jpeg", "bmp" or "" by the leading bytes.
std::string PictureFormat(const std::vector<uint8_t>& bytes);

// Pixel size of a PNG, JPEG or BMP; false when it cannot be told.
bool PictureSize(const std::vector<uint8_t>& bytes, int& width, int& height);

// An uncompressed Windows bitmap (1, 4, 8, 24 or 32 bits) as a PNG file.
std::vector<uint8_t> BmpToPng(const std::vector<uint8_t>& bmp);

// A JPEG decoded whole into an uncompressed Windows bitmap of 32 bits per
// pixel (bottom-up rows, blue, green, red, 255). Every row is read and a
// warning of the decoder (data that ends early, a damaged segment) counts
// as a fault. Throws WorkbookError for bytes that are no complete JPEG or
// one above 40 megapixels.
std::vector<uint8_t> JpegToBmp32(const std::vector<uint8_t>& jpeg);

// Bytes ready for a workbook: PNG or JPEG unchanged, BMP converted; the
// format goes to `format`. Throws WorkbookError for anything else.
std::vector<uint8_t> PictureForWorkbook(const std::vector<uint8_t>& bytes, std::string& format);

}  // namespace kvr::report
