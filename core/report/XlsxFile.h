// Reading and writing xlsx packages, reading legacy .xls, and a package check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/report/Workbook.h"

namespace kvr::report {

// Bounds for untrusted files: an uploaded workbook must not exhaust the server.
struct ReadLimits {
  size_t maxFileBytes = 64u << 20;    // the archive itself
  size_t maxPartBytes = 48u << 20;    // one uncompressed part
  size_t maxTotalBytes = 192u << 20;  // all parts read together
  size_t maxEntries = 10000;
  size_t maxCells = 4000000;
  size_t maxSharedStrings = 2000000;
};

Workbook ReadXlsx(const std::vector<uint8_t>& bytes, const ReadLimits& limits = {});
Workbook ReadXlsxFile(const std::string& path, const ReadLimits& limits = {});
// Legacy BIFF .xls (values, types, sheets; see the README for what it cannot give).
Workbook ReadXlsFile(const std::string& path);
// Either kind, told apart by the file's first bytes, not by its name.
Workbook ReadWorkbookFile(const std::string& path, const ReadLimits& limits = {});

std::vector<uint8_t> WriteXlsx(const Workbook& wb);
void WriteXlsxFile(const Workbook& wb, const std::string& path);

// Structural problems of an xlsx package (empty = sound): content types for
// every part, relationship targets present, shared-string and style indexes in range.
std::vector<std::string> CheckXlsxPackage(const std::vector<uint8_t>& bytes);

// File helpers shared by the layer.
std::vector<uint8_t> ReadFileBytes(const std::string& path, size_t maxBytes);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace kvr::report
