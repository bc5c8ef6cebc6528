/*
 * Checks the INI rules on texts, on files and on a TKVRMemIni that is loaded, written and dumped,
 * and then the lookup of numbered messages. Tables of cases drive the read rules, the line
 * splitting and the message lookup, while the in-memory tests are sequences whose steps depend on
 * what the earlier steps left in the INI. Tests that need files put them in a TempDir of their
 * own, except the last one, which writes beside the running executable because GetMessageText
 * takes no directory.
 */
#include <gtest/gtest.h>

#include "core/foundation/KVR.IniTexts.h"
#include "tests/TempDir.h"

namespace kvr {
namespace {

using kvr::testing::TempDir;

TEST(IniTexts, ReadRulesOfTexts) {
  // The text mixes CR LF, LF and CR on purpose, and its last header repeats the first section in
  // another case after [ Path ] has come between them.
  const std::string text =
      "orphan=before any section\r\n"
      "[SarvikFrontEnd]\r\n"
      "  uri = /Sarvik/FrontEnd/  \r\n"
      "; uriPort=1\r\n"
      "uriPort=8888\n"
      "Empty=\n"
      "Twice=first\n"
      "TWICE=second\n"
      "Formula=a=b=c\n"
      "Quoted=\"x\"\n"
      "no equals sign\n"
      "\n"
      "[ Path ]\r"
      "TempDir=/tmp/kvr/\r"
      "[sarvikfrontend]\n"
      "Later=continues the first section\n";
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    const char* expected;
  };
  // The default "d" occurs as no value in the text, so a result of "d" proves that the key was not
  // found, and "" proves that it was found empty.
  const Case cases[] = {
      {"SarvikFrontEnd", "uri", "d", "/Sarvik/FrontEnd/"},  // trimmed key and value
      {"SARVIKFRONTEND", "URIPORT", "d", "8888"},           // case-insensitive names
      {"SarvikFrontEnd", "; uriPort", "d", "d"},            // comment line is no key
      {"SarvikFrontEnd", "Empty", "d", ""},                 // present and empty: not the default
      {"SarvikFrontEnd", "Twice", "d", "first"},            // first occurrence wins
      {"SarvikFrontEnd", "Formula", "d", "a=b=c"},          // split at the first "="
      {"SarvikFrontEnd", "Quoted", "d", "\"x\""},           // quotes kept
      {"SarvikFrontEnd", "no equals sign", "d", "d"},       // a line without "=" is no key
      {"SarvikFrontEnd", "orphan", "d", "d"},               // lines before any section dropped
      {"SarvikFrontEnd", "Later", "d", "continues the first section"},  // repeated header
      {"Path", "TempDir", "d", "/tmp/kvr/"},  // trimmed section name, CR lines
      {"Path", "Missing", "def", "def"},
      {"Missing", "TempDir", "def", "def"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IniTextReadString(text, c.section, c.key, c.def), c.expected)
        << c.section << "/" << c.key;
  // An empty text gives "" and not "default", unlike a text that has content but lacks the key.
  EXPECT_EQ(IniTextReadString("", "Path", "TempDir", "default"), "");
}

TEST(IniTexts, FilesMissingOrEmptyGiveEmptyValuesEvenWithDefaults) {
  TempDir dir;
  // The path is kept while the file behind it changes: first there is no file, then an empty one,
  // then one with only a byte-order mark, then one with content.
  const std::string missing = dir.File("server.ini");
  EXPECT_EQ(IniFileReadString(missing, "SarvikFrontEnd", "DefaultLanguage", "SP"), "");
  EXPECT_EQ(ReadUtf8TextFile(missing), "");

  dir.Write("server.ini", "");
  EXPECT_EQ(IniFileReadString(missing, "SarvikFrontEnd", "DefaultLanguage", "SP"), "");
  dir.Write("server.ini", "\xEF\xBB\xBF");  // nothing but the byte-order mark
  EXPECT_EQ(IniFileReadString(missing, "SarvikFrontEnd", "DefaultLanguage", "SP"), "");

  dir.Write("server.ini",
            "\xEF\xBB\xBF[SarvikFrontEnd]\nuri=/x/\nCloseSessionURL=https://a.mx/?q=1\n");
  // The default comes back for the first time here, because the file now holds text and merely
  // lacks the key.
  EXPECT_EQ(IniFileReadString(missing, "SarvikFrontEnd", "DefaultLanguage", "SP"), "SP");
  EXPECT_EQ(IniFileReadString(missing, "SarvikFrontEnd", "uri", ""), "/x/");
  EXPECT_EQ(IniFileReadString(missing, "SarvikFrontEnd", "CloseSessionURL", ""),
            "https://a.mx/?q=1");
}

TEST(IniTexts, ReadUtf8TextFileEndsEveryLineWithCrLf) {
  TempDir dir;
  // A hex escape runs on for as long as hex digits follow; "P" and "y" are none, so \xBF and \xFF
  // end where they should. The first case also shows that a last line without a line break gets
  // its CR LF.
  const std::pair<std::string, std::string> cases[] = {
      {"\xEF\xBB\xBFPeña\nañil", "Peña\r\nañil\r\n"},
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"x\xFFy", "x\xEF\xBF\xBDy\r\n"},  // not UTF-8: replacement character
  };
  for (const auto& [bytes, text] : cases)
    EXPECT_EQ(ReadUtf8TextFile(dir.Write("f.txt", bytes)), text);
  // On Linux a directory can be opened like a file and fails only when it is read, so a successful
  // open alone does not show that there is text.
  EXPECT_EQ(ReadUtf8TextFile(dir.Dir()), "");  // a directory is no text file
}

TEST(IniTexts, MemIniLoadDumpAndSectionValues) {
  TKVRMemIni ini;
  MemIniLoadText(ini, "[A]\nk1=v1\nnote\n[B]\nk2 = v 2\n");
  // The dump is normalised: the blanks around "=" go, the one inside "v 2" stays, and an empty
  // line separates the sections. The line "note" survives here but is left out of the section
  // values below, as it is no key.
  EXPECT_EQ(MemIniGetText(ini), "[A]\r\nk1=v1\r\nnote\r\n\r\n[B]\r\nk2=v 2\r\n");
  EXPECT_EQ(MemIniReadSectionValues(ini, "a"), "k1=v1\r\n");
  EXPECT_EQ(MemIniReadSectionValues(ini, "Missing"), "");

  // Loading a dump and dumping again must give the same text. The separating empty line is ignored
  // on loading, so it does not pile up from one round to the next.
  TKVRMemIni again;
  MemIniLoadText(again, MemIniGetText(ini));
  EXPECT_EQ(MemIniGetText(again), MemIniGetText(ini));

  MemIniLoadText(ini, "");
  EXPECT_TRUE(ini.Empty());
  EXPECT_EQ(MemIniGetText(ini), "");
}

TEST(IniTexts, MemIniWritesReplaceAndRefuseLineBreaks) {
  TKVRMemIni ini;
  ini.WriteString("Sec", "Key", "one");
  // The second write finds the section and key in spite of the case, replaces the value and leaves
  // the first spelling "Key" in place.
  ini.WriteString("SEC", "KEY", "two");
  EXPECT_EQ(ini.ReadString("sec", "key", ""), "two");
  EXPECT_EQ(ini.ReadSection("Sec"), std::vector<std::string>{"Key"});
  // Written out and read again, this value would end the line after "a" and open a section
  // [Other].
  EXPECT_THROW(ini.WriteString("Sec", "Key", "a\r\n[Other]"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("Sec", "K\ney", "a"), std::invalid_argument);
  // A refused write must leave the earlier value untouched.
  EXPECT_EQ(ini.ReadString("sec", "key", ""), "two");
  ini.DeleteKey("sec", "key");
  EXPECT_FALSE(ini.ValueExists("Sec", "Key"));
  // Deleting the last key leaves an empty section behind; it takes EraseSection to remove the
  // section itself.
  EXPECT_TRUE(ini.SectionExists("Sec"));
  ini.EraseSection("sec");
  EXPECT_FALSE(ini.SectionExists("Sec"));
}

// Sections are found by name, in any case, after every change of the list.
TEST(IniTexts, MemIniFindsSectionsAfterLoadsWritesAndErasures) {
  TKVRMemIni ini;
  ini.LoadText("[A]\r\nk=1\r\n[B]\r\nk=2\r\n[C]\r\nk=3\r\n[a]\r\nj=4\r\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(ini.ReadString("a", "J", ""), "4") << "a repeated section is continued";
  // Erasing B moves C from position 2 to position 1. The index by name must follow, or the read of
  // C would look in the wrong place and B would still seem to exist.
  ini.EraseSection("b");
  EXPECT_EQ(ini.ReadString("C", "k", ""), "3");
  EXPECT_EQ(ini.ReadString("B", "k", "none"), "none");
  // D is new and goes to the end, while "c" must find the existing C and add no second section.
  ini.WriteString("D", "k", "5");
  ini.WriteString("c", "k", "6");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "C", "D"}));
  EXPECT_EQ(ini.ReadString("d", "K", ""), "5");
  EXPECT_EQ(ini.ReadString("C", "k", ""), "6");
  // Clear has to empty the index together with the sections; a name left in it would point into an
  // empty list.
  ini.Clear();
  EXPECT_FALSE(ini.SectionExists("A"));
  ini.LoadText("[X]\r\nk=7\r\n");
  EXPECT_EQ(ini.ReadString("x", "k", ""), "7");
  EXPECT_FALSE(ini.SectionExists("C"));
}

TEST(IniTexts, MergeIniTextWritesEveryKeyAndKeepsTheRest) {
  TKVRMemIni target;
  MemIniLoadText(target, "[frmA]\nlbl.Caption=Nombre\nkeep=yes\n[Other]\nx=1\n");
  // The patch names its first section in another case and has a value with "=" in it: FRMA must
  // merge into frmA, and the value must be "Name=Full", split at the first "=" only.
  MergeIniText(target, "[FRMA]\nlbl.Caption=Name=Full\nnew=2\n[New]\ny=3\n");
  EXPECT_EQ(target.ReadString("frmA", "lbl.Caption", ""), "Name=Full");
  EXPECT_EQ(target.ReadString("frmA", "keep", ""), "yes");
  EXPECT_EQ(target.ReadString("frmA", "new", ""), "2");
  EXPECT_EQ(target.ReadString("Other", "x", ""), "1");
  EXPECT_EQ(target.ReadString("New", "y", ""), "3");
  EXPECT_EQ(target.ReadSections(), (std::vector<std::string>{"frmA", "Other", "New"}));
}

TEST(IniTexts, SplitIniLine) {
  using P = std::pair<std::string, std::string>;
  // "ab" and "k=" both give an empty value, so the result does not tell a line without "=" from a
  // key with nothing after it. The blanks in " k = v " stay, unlike when an INI text is loaded.
  const std::pair<std::string, P> cases[] = {
      {"a=b", {"a", "b"}}, {"a=b=c", {"a", "b=c"}}, {"ab", {"ab", ""}},
      {"=v", {"", "v"}},   {"k=", {"k", ""}},       {" k = v ", {" k ", " v "}},
  };
  for (const auto& [line, parts] : cases) EXPECT_EQ(SplitIniLine(line), parts) << line;
}

TEST(IniTexts, GetMessageTextKeysFilesAndLanguageCodes) {
  TempDir dir;
  dir.Write("Messages_sp.ini",
            "[Messages]\nMsg0018=Las contraseñas no coinciden\nMsg12345=largo\nMsg0001=uno\n");
  dir.Write("Messages_EN.ini", "[Messages]\nMsg0018=Passwords differ\n");
  // This file exists so that the empty result for "e1" comes from the refused language code and
  // not from a missing file.
  dir.Write("Messages_e1.ini", "[Messages]\nMsg0018=never read\n");
  struct Case {
    const char* language;
    int number;
    const char* expected;
  };
  // The number is padded to four digits: 1 reads Msg0001 and 18 reads Msg0018, while 12345 stays
  // Msg12345. "../sp" is refused for its characters before it can become part of a path.
  const Case cases[] = {
      {"", 18, "Las contraseñas no coinciden"},  // empty language is "sp"
      {"sp", 12345, "largo"},                    // more than four digits written in full
      {"sp", 1, "uno"},
      {"SP", 18, "Las contraseñas no coinciden"},  // file name matched without regard to case
      {"en", 18, "Passwords differ"},
      {"sp", 99, ""},  // missing key
      {"fr", 18, ""},  // missing file
      {"e1", 18, ""},  // not a language code
      {"s", 18, ""},
      {"abcdef", 18, ""},
      {"../sp", 18, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetMessageTextIn(dir.Dir(), c.language, c.number), c.expected)
        << c.language << c.number;
}

TEST(IniTexts, GetMessageTextReadsBesideTheExecutable) {
  const std::string exeDir = ExecutableDirectory();
  ASSERT_EQ(exeDir.back(), '/');
  const std::string file = exeDir + "Messages_zqx.ini";
  {
    // The block closes the stream, so the text is on disk before GetMessageText reads it. The
    // directory of the test executable must be writable.
    std::ofstream out(file, std::ios::binary);
    out << "[Messages]\r\nMsg0018=beside\r\n";
  }
  EXPECT_EQ(GetMessageText("zqx", 18), "beside");
  std::filesystem::remove(file);
  // The same call after the removal gives "", which shows that the text of the first call was not
  // kept in memory.
  EXPECT_EQ(GetMessageText("zqx", 18), "");
}

}  // namespace
}  // namespace kvr
