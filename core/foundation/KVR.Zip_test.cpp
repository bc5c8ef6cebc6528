/*
 * Builds archives in memory or in a TempDir, runs the KVR.Zip functions on them and checks the
 * result, the stored directory and what is left behind after a refusal. ArchiveOf goes through
 * AddStreamToZip, while RawArchiveOf and ListEntries use libzip directly, so that writing and
 * reading are not judged only by each other. Damaged and misleading archives come from editing the
 * bytes of good ones. The caps are global, so tests that change them belong to the ZipTest
 * fixture, which restores the defaults.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <random>

#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "tests/TempDir.h"

namespace kvr {
namespace {

using kvr::testing::ReadAll;
using kvr::testing::TempDir;

// The fixed seed gives the same bytes on every run. Random bytes hardly deflate, so such an entry
// meets the size cap without coming near the ratio cap.
std::string RandomBytes(std::size_t n) {
  std::mt19937 rng(42);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

// An archive of the given entries, made with AddStreamToZip.
std::string ArchiveOf(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Starts empty, so the first add creates the archive and each later one reopens and extends it.
  TKVRMemoryStream zip;
  for (const auto& [name, content] : entries) {
    TKVRMemoryStream source(content);
    AddStreamToZip(source, name, zip);
  }
  return zip.Data();
}

struct EntryInfo {
  std::string name;
  std::uint16_t method;
};

// ZIP_CHECKCONS has libzip compare the headers strictly, so a sloppily written archive fails here
// even if it could be inflated.
std::vector<EntryInfo> ListEntries(const std::string& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  EXPECT_NE(za, nullptr) << zip_error_strerror(&error);
  std::vector<EntryInfo> out;
  if (!za) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    out.push_back({st.name, st.comp_method});
  }
  zip_discard(za);
  return out;
}

// The archive with every stored "inflated size" field set to `size`.
std::string WithFalseSize(std::string bytes, std::uint32_t size) {
  // Writes four bytes, lowest first: 10 becomes 0A 00 00 00. The field lies 22 bytes into a local
  // header and 24 into a central one, and both are changed so that they agree with each other.
  auto put = [&](std::size_t at) {
    for (int i = 0; i < 4; ++i)
      bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
  };
  for (std::size_t p = bytes.find("PK\x03\x04"); p != std::string::npos;
       p = bytes.find("PK\x03\x04", p + 4))
    put(p + 22);
  for (std::size_t p = bytes.find("PK\x01\x02"); p != std::string::npos;
       p = bytes.find("PK\x01\x02", p + 4))
    put(p + 24);
  return bytes;
}

class ZipTest : public ::testing::Test {
 protected:
  // Runs after every test of the fixture, failed ones too. The ZipEntries tests further down have
  // no fixture and count on the default caps.
  void TearDown() override { SetZipLimits(TKVRZipLimits{}); }
};

// The cases cover a single byte, text, content made of NUL bytes, and 3 MiB, which takes several
// blocks of 1 MiB to inflate and to write.
TEST_F(ZipTest, AddThenUnzipGivesTheSameBytes) {
  const std::string cases[] = {"x", "<cfdi:Comprobante Version=\"3.3\"/>\r\n", std::string(5, '\0'),
                               RandomBytes(3 << 20)};
  for (const auto& content : cases) {
    TKVRMemoryStream zip;
    TKVRMemoryStream source(content);
    source.SetPosition(1);  // moved to the start first
    EXPECT_TRUE(AddStreamToZip(source, "file.xml", zip));
    const auto entries = ListEntries(zip.Data());
    // ASSERT, not EXPECT, because the next lines index into the list.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "file.xml");
    EXPECT_EQ(entries[0].method, ZIP_CM_DEFLATE);
    TKVRMemoryStream target;
    EXPECT_TRUE(UnzipFirstEntry(zip, target));
    EXPECT_EQ(target.Data(), content);
  }
}

TEST_F(ZipTest, SecondAddKeepsTheFirstEntry) {
  TKVRMemoryStream zip(ArchiveOf({{"uno.txt", "primero"}, {"carpeta/dos año.txt", "segundo"}}));
  const auto entries = ListEntries(zip.Data());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].name, "carpeta/dos año.txt");  // stored as passed
  TKVRMemoryStream target;
  EXPECT_TRUE(UnzipFirstEntry(zip, target));
  EXPECT_EQ(target.Data(), "primero");

  TKVRMemoryStream again("x");
  // A repeated name is refused, and the archive in the stream keeps its two entries.
  EXPECT_THROW(AddStreamToZip(again, "uno.txt", zip), EKVRZipError);
  EXPECT_EQ(ListEntries(zip.Data()).size(), 2u);
}

TEST_F(ZipTest, EntriesAddedOneAfterAnotherToAnArchiveInMemory) {
  // an attachment's download: its XML, then the printout, into a new archive
  for (size_t size : {size_t(60), size_t(5000), size_t(300000)}) {
    // The largest size exceeds the 65536-byte buffer with which AddStreamToZip reads its result,
    // so that loop runs several times.
    const std::string xml = RandomBytes(size), pdf = RandomBytes(size / 2 + 1);
    TKVRMemoryStream zip, a(xml), b(pdf);
    ASSERT_TRUE(AddStreamToZip(a, "e1a1.xml", zip));
    ASSERT_TRUE(AddStreamToZip(b, "e1a1.pdf", zip));
    const auto entries = ListEntries(zip.Data());
    ASSERT_EQ(entries.size(), 2u) << size;
    EXPECT_EQ(entries[1].name, "e1a1.pdf");
    TKVRMemoryStream first;
    ASSERT_TRUE(UnzipFirstEntry(zip, first));
    EXPECT_EQ(first.Data(), xml);
  }
}

TEST_F(ZipTest, StreamsThatHoldNoArchiveAreRefused) {
  TKVRMemoryStream notZip("this is not an archive");
  TKVRMemoryStream source("x");
  EXPECT_THROW(AddStreamToZip(source, "a.txt", notZip), EKVRZipError);
  EXPECT_EQ(notZip.Data(), "this is not an archive");

  TKVRMemoryStream target("keep");
  TKVRMemoryStream empty;
  EXPECT_THROW(UnzipFirstEntry(empty, target), EKVRZipError);
  EXPECT_THROW(UnzipFirstEntry(notZip, target), EKVRZipError);
  // An end record alone, 4 bytes of signature and 18 zeros, is an archive with no entries. The
  // length 4 is passed to take exactly the signature.
  TKVRMemoryStream noEntries(std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  EXPECT_THROW(UnzipFirstEntry(noEntries, target), EKVRZipError);
  EXPECT_EQ(target.Data(), "keep");
}

// Only the first entry counts: "full.txt" is not used in place of the empty one. The rewinding
// variant must not even move the target's position.
TEST_F(ZipTest, EmptyFirstEntryGivesFalseAndWritesNothing) {
  TKVRMemoryStream zip(ArchiveOf({{"empty.txt", ""}, {"full.txt", "x"}}));
  TKVRMemoryStream target("keep");
  target.SetPosition(2);
  EXPECT_FALSE(UnzipFirstEntry(zip, target));
  EXPECT_FALSE(UnzipFirstEntryRewind(zip, target));
  EXPECT_EQ(target.Data(), "keep");
  EXPECT_EQ(target.Position(), 2u);
}

TEST_F(ZipTest, UnzipWritesAtThePositionOrFromTheStart) {
  TKVRMemoryStream zip(ArchiveOf({{"a.txt", "xyz"}}));
  TKVRMemoryStream appended("HEAD");
  appended.SetPosition(4);
  EXPECT_TRUE(UnzipFirstEntry(zip, appended));
  EXPECT_EQ(appended.Data(), "HEADxyz");

  TKVRMemoryStream rewound("0123456789ABCDEF");
  rewound.SetPosition(7);
  EXPECT_TRUE(UnzipFirstEntryRewind(zip, rewound));
  EXPECT_EQ(rewound.Data(), "xyz");  // no stale bytes behind the copy

  TempDir dir;
  {
    // The inner block closes the file before its content is read back from disk.
    TKVRFileStream file(dir.File("t.bin"), TKVRFileStream::Mode::Create);
    file.Write("a much longer earlier content");
    EXPECT_TRUE(UnzipFirstEntryRewind(zip, file));
  }
  EXPECT_EQ(ReadAll(dir.File("t.bin")), "xyz");
}

// With the default caps, 3 MiB of zeros is over the 1 MiB that is free of the ratio check and far
// over 250 to 1. Each later step loosens the ratio so that the size cap is what decides.
TEST_F(ZipTest, BombsAndFalseSizesEndInAClearError) {
  const std::string zeros(3 << 20, '\0');  // deflates about a thousandfold
  TKVRMemoryStream ratioBomb(ArchiveOf({{"zeros.bin", zeros}}));
  TKVRMemoryStream target("keep");
  EXPECT_THROW(UnzipFirstEntry(ratioBomb, target), EKVRZipError);
  EXPECT_EQ(target.Data(), "keep");

  TKVRZipLimits loose;
  loose.MaxRatio = 100000;
  SetZipLimits(loose);
  EXPECT_TRUE(UnzipFirstEntry(ratioBomb, target));  // the same archive is fine under a looser ratio

  TKVRZipLimits small;
  small.MaxEntryBytes = 1 << 20;
  small.MaxRatio = 100000;
  SetZipLimits(small);
  // One byte over the cap of 1048576, the smallest entry that must fail.
  TKVRMemoryStream big(ArchiveOf({{"random.bin", RandomBytes((1 << 20) + 1)}}));
  EXPECT_THROW(UnzipFirstEntry(big, target), EKVRZipError);
  // An archive that claims ten bytes but inflates to more than the cap.
  TKVRMemoryStream liar(WithFalseSize(ratioBomb.Data(), 10));
  TKVRMemoryStream untouched("keep");
  // The claimed 10 bytes pass the check made before reading, so the refusal has to come while the
  // data is inflated.
  EXPECT_THROW(UnzipFirstEntry(liar, untouched), EKVRZipError);
  EXPECT_EQ(untouched.Data(), "keep");

  TempDir dir;
  const std::string file = dir.Write("bomb.zip", liar.Data());
  EXPECT_THROW(ExtractZipEntry(file, 0, dir.File("out/r.bin")), EKVRZipError);
  // Only the files are looked for: the folder "out" is created before inflating starts and stays.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out/zeros.bin")));  // no half-written file
  EXPECT_FALSE(std::filesystem::exists(dir.File("out/r.bin")));
}

// Extraction uses two names, the entry's own and the target's. An existing file under either one
// gives false and is left as it was.
TEST_F(ZipTest, ExtractZipEntryWithATargetNameNeverOverwrites) {
  TempDir dir;
  const std::string zip =
      dir.Write("t.zip", ArchiveOf({{"template.xlsx", "PLANTILLA"}, {"b.txt", "B"}}));
  const std::string target = dir.File("F/sub/r1.xlsx");
  EXPECT_TRUE(ExtractZipEntry(zip, 0, target));
  EXPECT_EQ(ReadAll(target), "PLANTILLA");
  EXPECT_FALSE(std::filesystem::exists(dir.File("F/sub/template.xlsx")));
  EXPECT_FALSE(ExtractZipEntry(zip, 0, target));  // r1.xlsx exists

  dir.Write("F/sub/b.txt", "older");  // the extracted name exists: nothing written
  EXPECT_FALSE(ExtractZipEntry(zip, 1, dir.File("F/sub/new.txt")));
  EXPECT_EQ(ReadAll(dir.File("F/sub/b.txt")), "older");
  EXPECT_FALSE(std::filesystem::exists(dir.File("F/sub/new.txt")));
}

// Each content is its index plus one, so reading "3" from drive.xml proves that entry 2 landed
// under that name.
TEST_F(ZipTest, ExtractZipEntryNextToTheArchiveUsesOnlyTheFileName) {
  TempDir dir;
  const std::string zip = dir.Write("a.zip", ArchiveOf({{"../../escape.xml", "1"},
                                                        {"/etc/absolute.xml", "2"},
                                                        {"C:\\win\\drive.xml", "3"},
                                                        {"folder/inner.xml", "4"}}));
  const std::pair<int, const char*> cases[] = {
      {0, "escape.xml"}, {1, "absolute.xml"}, {2, "drive.xml"}, {3, "inner.xml"}};
  for (const auto& [index, name] : cases) {
    EXPECT_TRUE(ExtractZipEntry(zip, index)) << name;
    EXPECT_EQ(ReadAll(dir.File(name)), std::to_string(index + 1)) << name;
    EXPECT_FALSE(ExtractZipEntry(zip, index)) << "never overwrites " << name;
  }
  // Counted recursively, so a subfolder created for "folder/inner.xml" would show up as an extra
  // item.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::recursive_directory_iterator(dir.Dir()))
    ++files;
  EXPECT_EQ(files, 5u);  // the archive and the four names, nothing elsewhere
  EXPECT_THROW(ExtractZipEntry(zip, 4), EKVRZipError);
  EXPECT_THROW(ExtractZipEntry(zip, -1), EKVRZipError);
  EXPECT_THROW(ExtractZipEntry(dir.File("missing.zip"), 0), EKVRZipError);
  // A target ending in "/" names a folder but no file. In the next case it is the entry "sub/"
  // that has no file-name part.
  EXPECT_THROW(ExtractZipEntry(zip, 0, dir.File("folder/")), EKVRZipError);
  const std::string dirOnly = dir.Write("d.zip", ArchiveOf({{"sub/", ""}}));
  EXPECT_THROW(ExtractZipEntry(dirOnly, 0), EKVRZipError);
}

TEST_F(ZipTest, DamagedArchivesGiveAnErrorOrTheirContent) {
  // Bounded fuzzing: bytes of a real archive flipped at random must end in a
  // clear error or a result, never a crash or a half-written target.
  const std::string original =
      ArchiveOf({{"a.xml", std::string(2000, 'a') + "<x/>"}, {"b.txt", "bee"}});
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(2026);
  int errors = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string bytes = original;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; ++f) bytes[rng() % bytes.size()] = static_cast<char>(rng());
    // Every seventh round also cuts the archive, possibly down to nothing, which must end in the
    // error for an empty stream.
    if (round % 7 == 0) bytes.resize(rng() % bytes.size());
    TKVRMemoryStream zip(bytes);
    TKVRMemoryStream target("keep");
    try {
      // The result is not checked, because a flip may hit bytes that do not matter to the first
      // entry. What is checked is that a failure is an EKVRZipError and leaves the target alone.
      UnzipFirstEntryRewind(zip, target);
    } catch (const EKVRZipError&) {
      ++errors;
      EXPECT_EQ(target.Data(), "keep");
    }
  }
  // Without this the test would also pass if no damage were ever noticed.
  EXPECT_GT(errors, 0);
}

TEST_F(ZipTest, SafeEntryPaths) {
  const std::pair<const char*, bool> cases[] = {
      {"a.xml", true},
      {"xl/worksheets/sheet1.xml", true},
      {"a..b.xml", true},
      {"", false},
      {"../a.xml", false},
      {"xl/../../a.xml", false},
      {"xl\\..\\a.xml", false},
      {"/etc/passwd", false},
      {"\\server\\share", false},
      {"C:a.xml", false},
      {"c:\\a.xml", false},
      {"..", false},
  };
  for (const auto& [path, safe] : cases) EXPECT_EQ(IsSafeZipEntryPath(path), safe) << path;
}

TEST_F(ZipTest, LimitsFromServerIni) {
  TempDir dir;
  // The file has not been written yet: a missing server.ini means the defaults.
  const TKVRZipLimits defaults = LoadZipLimits(dir.File("server.ini"));
  EXPECT_EQ(defaults.MaxEntryBytes, 512ULL << 20);
  EXPECT_EQ(defaults.MaxRatio, 250u);
  // The empty ZipMaxRatio keeps its default of 250 beside a key that is set.
  const auto set =
      LoadZipLimits(dir.Write("server.ini", "[SarvikFrontEnd]\nZipMaxEntryMB=64\nZipMaxRatio=\n"));
  EXPECT_EQ(set.MaxEntryBytes, 64ULL << 20);
  EXPECT_EQ(set.MaxRatio, 250u);
  // Zero, a sign and letters each take a different way out of the number check, and each must
  // throw.
  for (const char* bad : {"ZipMaxEntryMB=0", "ZipMaxRatio=-3", "ZipMaxEntryMB=lots"})
    EXPECT_THROW(LoadZipLimits(dir.Write("server.ini", std::string("[SarvikFrontEnd]\n") + bad)),
                 EKVRZipError)
        << bad;
}

}  // namespace
}  // namespace kvr

namespace kvr {
namespace {

// An archive made with libzip itself, so that names AddStreamToZip would
// never write (absolute, "..", folders) can be given.
std::string RawArchiveOf(const std::vector<std::pair<std::string, std::string>>& entries) {
  TempDir dir;
  const std::string file = dir.Dir() + "raw.zip";
  int err = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  EXPECT_NE(za, nullptr);
  // zip_source_buffer does not copy, so the contents must live until zip_close. The reserve
  // matters as well: growing the vector would move the strings, and a short string's bytes move
  // with it.
  std::vector<std::string> keep;
  keep.reserve(entries.size());
  for (const auto& [name, content] : entries) {
    if (!name.empty() && name.back() == '/') {
      zip_dir_add(za, name.c_str(), ZIP_FL_ENC_RAW);
      continue;
    }
    keep.push_back(content);
    zip_source_t* src = zip_source_buffer(za, keep.back().data(), keep.back().size(), 0);
    // ZIP_FL_ENC_RAW stores the name's bytes as given, and the overwrite flag lets a repeated name
    // replace the earlier entry instead of failing.
    EXPECT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE), 0) << name;
  }
  EXPECT_EQ(zip_close(za), 0);
  return ReadAll(file);
}

TEST(ZipEntries, AnUploadedArchiveIsReadInMemoryOrRefused) {
  // A backslash inside a name is no reason to refuse it: "sub\f5.csv" is returned as stored, not
  // turned into a folder path.
  const auto ok = ReadZipEntries(
      RawArchiveOf({{"reportes/", ""}, {"reportes/f23.csv", "uno"}, {"f31.CSV", "dos"}, {"sub\\f5.csv", "tres"}}),
      100, 1 << 20);
  ASSERT_EQ(ok.size(), 3u) << "the folder entry is skipped";
  EXPECT_EQ(ok[0].Name, "reportes/f23.csv");
  EXPECT_EQ(ok[0].Bytes, "uno");
  EXPECT_EQ(ok[2].Name, "sub\\f5.csv");
  // A line of a megabyte is read as it is.
  const std::string line(1000000, 'a');
  // A million equal letters deflate far beyond 250 to 1, yet 1000001 bytes stay below the 1048576
  // from which the ratio is judged.
  EXPECT_EQ(ReadZipEntries(RawArchiveOf({{"largo.csv", line + "\n"}}), 10, 4 << 20).at(0).Bytes.size(), 1000001u);

  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string nul = RawArchiveOf({{"aXb.csv", "x"}});
  // Changes the name in the local header and in the central directory alike. One byte replaces
  // another, so lengths and offsets in the archive stay valid and the NUL is the only thing wrong.
  for (size_t at = nul.find("aXb.csv"); at != std::string::npos; at = nul.find("aXb.csv", at + 1)) nul[at + 1] = '\0';
  const std::vector<Case> refused = {
      {"not an archive", "esto no es un zip"},
      {"empty", ""},
      {"climbing out", RawArchiveOf({{"../../x.csv", "x"}})},
      {"climbing out with backslashes", RawArchiveOf({{"..\\..\\x.csv", "x"}})},
      {"climbing out midway", RawArchiveOf({{"a/../../x.csv", "x"}})},
      {"absolute", RawArchiveOf({{"/etc/x.csv", "x"}})},
      {"absolute with a backslash", RawArchiveOf({{"\\x.csv", "x"}})},
      {"a drive", RawArchiveOf({{"C:x.csv", "x"}})},
      {"a NUL byte in a name", nul},
      {"a bomb", RawArchiveOf({{"ceros.csv", std::string(64u << 20, '\0')}})},
      {"more than the whole may hold", RawArchiveOf({{"a.csv", std::string(700, 'a')}, {"b.csv", std::string(700, 'b')}})},
  };
  for (const auto& c : refused) {
    try {
      // The total of 1000 bytes is what refuses the two files of 700. The bomb gets 256 MiB more,
      // so that its 64 MiB fit the total and the ratio cap has to stop it.
      ReadZipEntries(c.bytes, 100, 1000 + (std::string(c.what) == "a bomb" ? (256u << 20) : 0));
      ADD_FAILURE() << c.what << ": read";
    } catch (const EKVRZipError& e) {
      // rfind with position 0 tests for a prefix: the message must start with "Error: ", the form
      // in which the callers' status texts report a failure.
      EXPECT_EQ(std::string(e.what()).rfind("Error: ", 0), 0u) << c.what;
    }
  }
}

// 20000 entries of one byte stay well under the total of 1 MiB, so the limit of 1000 entries is
// the only one that can refuse them.
TEST(ZipEntries, TheCountOfEntriesIsCapped) {
  std::vector<std::pair<std::string, std::string>> many;
  for (int k = 0; k < 20000; ++k) many.emplace_back("f" + std::to_string(k) + ".csv", "x");
  const std::string bytes = RawArchiveOf(many);
  // Refused before any entry is inflated.
  EXPECT_THROW(ReadZipEntries(bytes, 1000, 1 << 20), EKVRZipError);
}

}  // namespace
}  // namespace kvr
