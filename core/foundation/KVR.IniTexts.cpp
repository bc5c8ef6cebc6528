/*
 * Parses INI text into an ordered list of sections and lines, edits it and writes it back, with
 * helpers on top that look up one value in a text, a file or the message file of a language.
 * index_ maps a lower-cased section name to its position in sections_, so the two must change
 * together. IniFileReadString goes through ReadUtf8TextFile, which settles encoding and line ends
 * before LoadText sees the text. Where a key is repeated, the first one answers.
 */
#include "core/foundation/KVR.IniTexts.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/foundation/KVR.AnsiText.h"

namespace kvr {
namespace {

// The cast keeps UTF-8 bytes above 127 from comparing as negative, where char is signed, and being
// cut off with the blanks.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// ASCII only: letters such as Ñ and ñ stay different in names.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

template <typename F>
void ForEachLine(std::string_view text, F&& f) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = text.size();
    f(text.substr(i, end - i));
    i = end + 1;
    // CR LF counts as one break; without this skip it would yield an extra empty line.
    if (end < text.size() && text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
}

void CheckNoLineBreak(std::string_view s, const char* what) {
  if (s.find_first_of("\r\n") != std::string_view::npos)
    throw std::invalid_argument(std::string("INI ") + what +
                                " with a line break: " + std::string(s));
}

// The code goes into a file name, so anything but two to five ASCII letters, such as a slash or a
// dot, is refused.
bool IsLanguageCode(std::string_view code) {
  if (code.size() < 2 || code.size() > 5) return false;
  return std::all_of(code.begin(), code.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

}  // namespace

void TKVRMemIni::Clear() {
  sections_.clear();
  index_.clear();
}

namespace {
std::string LowerName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = LowerAscii(c);
  return out;
}
}  // namespace

// Points into sections_, so the result is only good until a section is added or removed.
TKVRMemIni::Section* TKVRMemIni::FindSection(std::string_view name) {
  const auto it = index_.find(LowerName(name));
  return it == index_.end() ? nullptr : &sections_[it->second];
}

const TKVRMemIni::Section* TKVRMemIni::FindSection(std::string_view name) const {
  const auto it = index_.find(LowerName(name));
  return it == index_.end() ? nullptr : &sections_[it->second];
}

TKVRMemIni::Section& TKVRMemIni::AddSection(std::string_view name) {
  // The size before the push is the new section's position. Callers look the name up first, as
  // emplace would keep an existing entry.
  index_.emplace(LowerName(name), sections_.size());
  sections_.push_back(Section{std::string(name), {}});
  return sections_.back();
}

void TKVRMemIni::LoadText(std::string_view iniText) {
  Clear();
  Section* current = nullptr;
  ForEachLine(iniText, [&](std::string_view raw) {
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';') return;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string_view name = Trim(line.substr(1, line.size() - 2));
      current = FindSection(name);
      // A section that appears twice is joined: its later lines go to the first one.
      if (!current) current = &AddSection(name);
      return;
    }
    if (!current) return;  // before the first section
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      // Kept so that GetText can write it back; lookups by key skip it.
      current->lines.push_back(Line{std::string(line), {}, false});
    } else {
      // Splits at the first equals sign, so a=b=c has the value b=c. Repeated keys are all stored.
      current->lines.push_back(Line{std::string(Trim(line.substr(0, eq))),
                                    std::string(Trim(line.substr(eq + 1))), true});
    }
  });
}

// Comments, blank lines and text before the first section were dropped on loading, so they do not
// come back; sections are parted by one blank line.
std::string TKVRMemIni::GetText() const {
  std::string out;
  bool first = true;
  for (const auto& s : sections_) {
    if (!first) out += "\r\n";
    first = false;
    out += '[';
    out += s.name;
    out += "]\r\n";
    for (const auto& l : s.lines) {
      out += l.key;
      if (l.pair) {
        out += '=';
        out += l.value;
      }
      out += "\r\n";
    }
  }
  return out;
}

bool TKVRMemIni::SectionExists(std::string_view section) const {
  return FindSection(section) != nullptr;
}

bool TKVRMemIni::ValueExists(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return false;
  return std::any_of(s->lines.begin(), s->lines.end(),
                     [&](const Line& l) { return l.pair && SameName(l.key, key); });
}

std::string TKVRMemIni::ReadString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  if (const Section* s = FindSection(section))
    for (const auto& l : s->lines)
      if (l.pair && SameName(l.key, key)) return l.value;
  return std::string(defaultValue);
}

void TKVRMemIni::WriteString(std::string_view section, std::string_view key,
                             std::string_view value) {
  // All three are checked before anything changes, so a refusal leaves the data as it was.
  CheckNoLineBreak(section, "section");
  CheckNoLineBreak(key, "key");
  CheckNoLineBreak(value, "value");
  // Stored as they would read back from the text.
  section = Trim(section);
  key = Trim(key);
  value = Trim(value);
  Section* s = FindSection(section);
  if (!s) s = &AddSection(section);
  for (auto& l : s->lines)
    if (l.pair && SameName(l.key, key)) {
      l.value = std::string(value);
      return;
    }
  s->lines.push_back(Line{std::string(key), std::string(value), true});
}

void TKVRMemIni::DeleteKey(std::string_view section, std::string_view key) {
  Section* s = FindSection(section);
  if (!s) return;
  auto it = std::find_if(s->lines.begin(), s->lines.end(),
                         [&](const Line& l) { return l.pair && SameName(l.key, key); });
  // Takes out one line; if the key was repeated, the next one becomes visible.
  if (it != s->lines.end()) s->lines.erase(it);
}

void TKVRMemIni::EraseSection(std::string_view section) {
  auto it = std::find_if(sections_.begin(), sections_.end(),
                         [&](const Section& s) { return SameName(s.name, section); });
  if (it == sections_.end()) return;
  sections_.erase(it);
  // Every later section has moved down one place, so the stored positions are stale: with A, B, C,
  // erasing A takes B from 1 to 0.
  index_.clear();
  for (std::size_t i = 0; i < sections_.size(); ++i) index_.emplace(LowerName(sections_[i].name), i);
}

std::vector<std::string> TKVRMemIni::ReadSections() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const auto& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> TKVRMemIni::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section))
    for (const auto& l : s->lines)
      if (l.pair) keys.push_back(l.key);
  return keys;
}

std::string TKVRMemIni::ReadSectionValues(std::string_view section) const {
  std::string out;
  if (const Section* s = FindSection(section))
    for (const auto& l : s->lines)
      if (l.pair) {
        out += l.key;
        out += '=';
        out += l.value;
        out += "\r\n";
      }
  return out;
}

std::string ReadUtf8TextFile(const std::string& fileName) {
  std::string bytes;
  if (!ReadFileBytes(fileName, bytes)) return {};
  std::string_view view(bytes);
  // A byte order mark would otherwise stand before the first bracket and hide the first section.
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  return NormalizeLinesCrLf(IsValidUtf8(view) ? std::string(view) : SanitizeUtf8(view));
}

std::string IniTextReadString(std::string_view iniText, std::string_view section,
                              std::string_view key, std::string_view defaultValue) {
  // An empty text gives an empty answer; defaultValue serves only when there is text without the
  // key.
  if (iniText.empty()) return {};
  TKVRMemIni ini;
  ini.LoadText(iniText);
  return ini.ReadString(section, key, defaultValue);
}

std::string IniFileReadString(const std::string& fileName, std::string_view section,
                              std::string_view key, std::string_view defaultValue) {
  std::error_code ec;
  // A missing file also answers empty, not defaultValue.
  if (!std::filesystem::exists(fileName, ec)) return {};
  return IniTextReadString(ReadUtf8TextFile(fileName), section, key, defaultValue);
}

void MemIniLoadText(TKVRMemIni& ini, std::string_view iniText) { ini.LoadText(iniText); }

std::string MemIniGetText(const TKVRMemIni& ini) { return ini.GetText(); }

std::string MemIniReadSectionValues(const TKVRMemIni& ini, std::string_view section) {
  return ini.ReadSectionValues(section);
}

// Adds to what ini holds: pairs from the text overwrite or extend, other keys stay. A key repeated
// in the text ends with its last value, since each write replaces the one before. Plain lines, and
// sections without pairs, are not carried over.
void MergeIniText(TKVRMemIni& ini, std::string_view iniText) {
  TKVRMemIni source;
  source.LoadText(iniText);
  for (const auto& section : source.ReadSections()) {
    ForEachLine(source.ReadSectionValues(section), [&](std::string_view line) {
      auto [key, value] = SplitIniLine(line);
      ini.WriteString(section, key, value);
    });
  }
}

std::pair<std::string, std::string> SplitIniLine(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {std::string(line), std::string()};
  return {std::string(line.substr(0, eq)), std::string(line.substr(eq + 1))};
}

std::string GetMessageTextIn(const std::string& directory, std::string_view language, int number) {
  std::string code = language.empty() ? std::string("sp") : std::string(language);
  if (!IsLanguageCode(code)) return {};
  // Widened before negating, as the lowest int has no positive counterpart.
  std::string digits = std::to_string(number < 0 ? -static_cast<long long>(number) : number);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  // 7 gives Msg0007, -7 gives Msg-0007 and 12345 stays Msg12345.
  const std::string key = std::string(number < 0 ? "Msg-" : "Msg") + digits;

  std::string dir = directory;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const std::string name = "Messages_" + code + ".ini";
  std::string path = dir + name;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    path.clear();
    // File names may be case-sensitive, so the directory is searched for the same name in another
    // case. If it cannot be opened, ec is set, the loop does not run and the answer is empty.
    for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
      if (SameName(entry.path().filename().string(), name)) {
        path = entry.path().string();
        break;
      }
    }
    if (path.empty()) return {};
  }
  return IniFileReadString(path, "Messages", key, "");
}

std::string GetMessageText(std::string_view language, int number) {
  return GetMessageTextIn(ExecutableDirectory(), language, number);
}

// Asks Linux for the path of the running program, so the result does not depend on the working
// directory unless that fails. It ends in a slash either way, ready for a file name.
std::string ExecutableDirectory() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  std::string dir = exe.parent_path().string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace kvr
