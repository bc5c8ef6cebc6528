// A text (usually an SQL statement) kept on a form under a name of its own,
// read when the form builds the statement. A plain holder for now.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvr {

class TKVRTextStore {
 public:
  explicit TKVRTextStore(std::string name = {}) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }

  // The lines of the text.
  const std::vector<std::string>& Text() const { return text_; }
  // Copies the lines: the old ones go, all the new ones come.
  void SetText(const std::vector<std::string>& lines) { text_ = lines; }

  // The lines as one text, each followed by CR LF.
  std::string TextString() const;
  // Splits the text at CR LF, LF or CR into the lines.
  void SetTextString(std::string_view text);

 private:
  std::string name_;
  std::vector<std::string> text_;
};

}  // namespace kvr
