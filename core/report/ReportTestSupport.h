// Helpers shared by the tests of the spreadsheet layer (header only).
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace kvr::report::testing {

// Folder for the files a test writes; kept under the build tree for a person to look at.
inline std::filesystem::path ArtefactDir() {
  const char* b = std::getenv("KVR_BINARY_DIR");
  std::filesystem::path p = b ? std::filesystem::path(b) / "test-artefacts" / "report" : std::filesystem::temp_directory_path() / "kvr-report";
  std::filesystem::create_directories(p);
  return p;
}

struct CommandResult {
  int status = -1;
  std::string out;
};

inline CommandResult RunCommand(const std::string& cmd) {
  CommandResult r;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen((cmd + " 2>&1").c_str(), "r"), pclose);
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p.get())) > 0) r.out.append(buf.data(), n);
  r.status = pclose(p.release());
  return r;
}

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) { if (c == '\'') q += "'\\''"; else q += c; }
  return q + "'";
}

// Loads the workbook with Debian's openpyxl and prints "sheet!A1=repr(value)" lines.
inline CommandResult OpenpyxlDump(const std::string& path) {
  static const char* script =
      "import sys, openpyxl\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "for ws in wb.worksheets:\n"
      "    for row in ws.iter_rows():\n"
      "        for c in row:\n"
      "            if c.value is not None: print('%s!%s=%r' % (ws.title, c.coordinate, c.value))\n"
      "    for m in ws.merged_cells.ranges: print('%s!merge=%s' % (ws.title, m))\n"
      "print('active=%s' % wb.active.title)\n";
  return RunCommand("/usr/bin/python3 -c " + Quote(script) + " " + Quote(path));
}

}  // namespace kvr::report::testing
