// INI texts: server.ini, the parameter and language texts a session holds in
// memory, and the numbered message files.
//
// The rules, the same for files, texts and in-memory INIs:
// - Lines end with CR LF, LF or CR. Every line is trimmed (characters up to
//   the blank, on both sides) before it is looked at.
// - Empty lines and lines starting with ";" are ignored.
// - "[Name]" opens section Name (trimmed). A header of a section seen before
//   continues that section: its keys are added after the earlier ones.
// - "key=value" splits at the first "="; key and value are trimmed; the value
//   is taken as written (quotes are not removed).
// - Lines before the first section belong to no section and are dropped;
//   a line inside a section without "=" is kept as written but is no key.
// - Section and key names compare without regard to case (ASCII letters).
// - A key that appears twice in one section reads as its first occurrence;
//   writing a key replaces the first occurrence.
// - A key present with an empty value reads as empty, not as the default.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvr {

// An INI text loaded into memory, answering reads by section and key and
// taking writes. Keeps the order of sections and lines.
class TKVRMemIni {
 public:
  void Clear();
  void LoadText(std::string_view iniText);  // replaces the whole content
  std::string GetText() const;              // the whole content, CR LF lines

  bool Empty() const { return sections_.empty(); }
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  // Section, key and value must not hold a line break (it would change the
  // text's structure when it is written out and read again):
  // std::invalid_argument.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void DeleteKey(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(std::string_view section) const;  // its keys
  std::string ReadSectionValues(std::string_view section) const;         // "key=value" CR LF lines

 private:
  struct Line {
    std::string key;
    std::string value;
    bool pair;  // false: a line without "=", kept as written in `key`
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  Section& AddSection(std::string_view name);
  std::vector<Section> sections_;
  // Each section's position by its name in lower case: a text of a thousand
  // sections is read key by key without a walk over all of them.
  std::map<std::string, std::size_t> index_;
};

// The file's lines read as UTF-8 (a leading byte-order mark is skipped, bytes
// that are not UTF-8 become U+FFFD), each followed by CR LF; the empty text
// when the file does not exist or cannot be read.
std::string ReadUtf8TextFile(const std::string& fileName);

// The empty text for an empty INI text, whatever the default; otherwise the
// key's value in the section, or the default when the key is missing.
std::string IniTextReadString(std::string_view iniText, std::string_view section,
                              std::string_view key, std::string_view defaultValue);

// The empty text when the file does not exist; otherwise IniTextReadString of
// ReadUtf8TextFile of the file (so an empty file gives empty values too).
std::string IniFileReadString(const std::string& fileName, std::string_view section,
                              std::string_view key, std::string_view defaultValue);

void MemIniLoadText(TKVRMemIni& ini, std::string_view iniText);
std::string MemIniGetText(const TKVRMemIni& ini);
std::string MemIniReadSectionValues(const TKVRMemIni& ini, std::string_view section);

// Writes every key of every section of the text into the INI, replacing values
// it already has; what the text does not mention stays.
void MergeIniText(TKVRMemIni& ini, std::string_view iniText);

// Key: the text before the first "=" (the whole line when there is none);
// value: the text after it (empty when there is none). Nothing is trimmed.
std::pair<std::string, std::string> SplitIniLine(std::string_view line);

// Numbered message `number` of the language: key "Msg" + the number with at
// least four digits, section "Messages" of "Messages_" + language + ".ini" in
// the directory of the executable. An empty language is "sp". A language code
// that is not 2 to 5 ASCII letters, a missing file or a missing key give the
// empty text. When no file of exactly that name exists, a file whose name
// differs only in letter case is taken (Messages_SP.ini for "sp").
std::string GetMessageText(std::string_view language, int number);
// The same in a given directory (with or without a trailing "/").
std::string GetMessageTextIn(const std::string& directory, std::string_view language, int number);

// Directory of the running executable, with a trailing "/".
std::string ExecutableDirectory();

}  // namespace kvr
