#pragma once
// The string-list properties of the engines: lines of text (SQL, filters)
// or, with "," as delimiter, the fixed-field lists set from one text.
#include <string>
#include <vector>

namespace kvr {

struct TKVRStringList {
  TKVRStringList() = default;
  explicit TKVRStringList(std::vector<std::string> lines) : Lines(std::move(lines)) {}
  std::vector<std::string> Lines;

  size_t Count() const { return Lines.size(); }
  bool Empty() const { return Lines.empty(); }
  const std::string& operator[](size_t i) const { return Lines.at(i); }
  void Clear() { Lines.clear(); }
  void Add(std::string line) { Lines.push_back(std::move(line)); }
  // Lines joined by CR LF.
  std::string Text() const {
    std::string out;
    for (size_t i = 0; i < Lines.size(); ++i) {
      if (i) out += "\r\n";
      out += Lines[i];
    }
    return out;
  }
  // Replaces the lines by the text split at CR LF, LF or CR.
  void SetText(const std::string& text) {
    Lines.clear();
    if (text.empty()) return;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\r' || c == '\n') {
        Lines.push_back(cur);
        cur.clear();
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      } else {
        cur += c;
      }
    }
    if (!cur.empty()) Lines.push_back(cur);
  }
  // Replaces the lines by the text split at commas.
  void SetDelimitedText(const std::string& text) {
    Lines.clear();
    if (text.empty()) return;
    size_t start = 0;
    for (;;) {
      size_t p = text.find(',', start);
      Lines.push_back(text.substr(start, p == std::string::npos ? std::string::npos : p - start));
      if (p == std::string::npos) break;
      start = p + 1;
    }
  }
  std::string DelimitedText() const {
    std::string out;
    for (size_t i = 0; i < Lines.size(); ++i) out += (i ? "," : "") + Lines[i];
    return out;
  }
};

}  // namespace kvr
