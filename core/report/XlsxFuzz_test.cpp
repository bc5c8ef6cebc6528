// Bounded fuzzing of the readers: mutated parts of a sound workbook and
// mutated pictures must give a WorkbookError or a workbook, never a crash.
#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <random>

#include "core/report/Pictures.h"
#include "core/report/PdfExport.h"
#include "core/report/ReportTestSupport.h"
#include "core/report/TemplateReport.h"
#include "core/report/TemplateTestFixtures.h"
#include "core/report/XlsxFile.h"

namespace kvr::report {
namespace {

// Reads the entries of an in-memory zip into a name-to-bytes map. The source is created with a
// free flag of 0, so libzip reads straight from `bytes`, which must outlive the archive. No result
// is checked, so pass it a sound archive.
std::map<std::string, std::string> Parts(const std::vector<uint8_t>& bytes) {
  std::map<std::string, std::string> parts;
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, zip_uint64_t(i), 0, &st);
    std::string data(size_t(st.size), '\0');
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    zip_fread(f, data.data(), data.size());
    zip_fclose(f);
    parts[st.name] = data;
  }
  zip_discard(z);
  return parts;
}

// Packs the parts into a new zip in memory, the reverse of Parts, with entries in the map's sorted
// order.
std::vector<uint8_t> Zip(const std::map<std::string, std::string>& parts) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  // zip_close gives up the archive's hold on the source. The extra reference keeps `src` alive so
  // the finished bytes can be read, and zip_source_free below returns it.
  zip_source_keep(src);
  // libzip does not copy these buffers and reads them during zip_close, so `parts` must stay
  // unchanged until then.
  for (auto& [name, data] : parts) zip_file_add(z, name.c_str(), zip_source_buffer(z, data.data(), data.size(), 0), 0);
  zip_close(z);
  zip_stat_t st;
  zip_source_stat(src, &st);
  std::vector<uint8_t> out(size_t(st.size));
  zip_source_open(src);
  zip_source_read(src, out.data(), out.size());
  zip_source_close(src);
  zip_source_free(src);
  return out;
}

// Makes one to four random edits: overwrite a byte, insert a token, erase up to 16 bytes, or cut
// the tail. A cut at position 0 empties the string and ends the loop, since `rng() % s.size()`
// needs a size above zero.
std::string Mutate(std::string s, std::mt19937& rng) {
  static const char* tokens[] = {"<", ">", "\"", "r=\"A0\"", "r=\"XFD1048577\"", "s=\"99999\"", "t=\"s\"", "<v>-1</v>",
                                 "<v>1e999</v>", "ref=\"A1:\"", "&amp;", "&#0;", "]]>", "numFmtId=\"-5\"", "fontId=\"9999\"",
                                 "<row r=\"0\">", "<c r=\"A1\" t=\"s\"><v>4294967296</v></c>", "min=\"0\" max=\"99999999\""};
  int edits = 1 + int(rng() % 4);
  for (int e = 0; e < edits && !s.empty(); ++e) {
    size_t pos = rng() % s.size();
    switch (rng() % 4) {
      case 0: s[pos] = char(rng() % 256); break;
      case 1: s.insert(pos, tokens[rng() % (sizeof tokens / sizeof *tokens)]); break;
      case 2: s.erase(pos, 1 + rng() % 16); break;
      default: s.resize(pos); break;
    }
  }
  return s;
}

TEST(Fuzz, MutatedPartsNeverCrashTheReader) {
  Workbook tmpl = fixtures::InvoiceTemplate();
  FillTemplate(tmpl, fixtures::InvoiceData());
  auto sound = Parts(WriteXlsx(tmpl));
  std::vector<std::string> names;
  for (auto& [n, d] : sound) names.push_back(n);
  // The fixed seed repeats the same mutations on each run, so a failure can be reproduced.
  std::mt19937 rng(20261219);
  int read = 0, refused = 0;
  for (int i = 0; i < 400; ++i) {
    auto parts = sound;
    const std::string& victim = names[rng() % names.size()];
    parts[victim] = Mutate(parts[victim], rng);
    try {
      Workbook wb = ReadXlsx(Zip(parts));
      ++read;
      // what was read must also write and print
      EXPECT_TRUE(CheckXlsxPackage(WriteXlsx(wb)).empty()) << victim;
      if (i % 20 == 0) ExportActiveSheetToPdf(wb, (testing::ArtefactDir() / "fuzz.pdf").string());
    } catch (const WorkbookError&) {
      ++refused;
    }
  }
  // Both outcomes must occur, or the loop would have exercised only one of the two paths.
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

TEST(Fuzz, MutatedPicturesNeverCrash) {
  auto bmp = fixtures::BlackBmp(7, 5);
  std::mt19937 rng(42);
  for (int i = 0; i < 500; ++i) {
    auto b = bmp;
    // Edits stay within the first 60 bytes, near the start of the picture.
    for (int e = 0; e < 3; ++e) b[rng() % std::min<size_t>(b.size(), 60)] = uint8_t(rng());
    // About one picture in three is also shortened, possibly to nothing.
    if (rng() % 3 == 0) b.resize(rng() % b.size());
    try {
      std::string fmt;
      auto png = PictureForWorkbook(b, fmt);
      int w, h;
      EXPECT_TRUE(PictureSize(png, w, h));
    } catch (const WorkbookError&) {
    }
  }
}

}  // namespace
}  // namespace kvr::report
