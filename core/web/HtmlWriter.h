// The one writer through which every component emits HTML. Text and attribute
// values always pass through the escaper, so data can never become markup.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/KVR.TextEncoding.h"

namespace kvr::web {

using kvr::HtmlEscape;
using kvr::JsonQuote;
using kvr::TJsonMode;
// The hx-vals of an element that posts `event` of `component` (with its
// parameter when one is given).
std::string EventVals(std::string_view component, std::string_view event, std::string_view param = {});
// The first `chars` characters of UTF-8 text: never a letter cut in two.
std::string Utf8Prefix(std::string_view text, size_t chars);

class HtmlWriter {
 public:
  // Opens <tag; attributes follow until the next Text/Open/Close call ends it.
  HtmlWriter& Open(std::string_view tag);
  HtmlWriter& Attr(std::string_view name, std::string_view value);
  HtmlWriter& AttrIf(bool condition, std::string_view name, std::string_view value = {});
  // Opens and immediately closes an element without content (<input>, <img>).
  HtmlWriter& Void(std::string_view tag);
  HtmlWriter& Text(std::string_view text);
  // Text where CR LF / LF become <br>.
  HtmlWriter& TextLines(std::string_view text);
  HtmlWriter& Close();
  // Markup the writer itself produced elsewhere (a nested render); never data.
  HtmlWriter& Markup(std::string_view trusted_html);

  const std::string& str();
  std::string Take();

 private:
  void EndStartTag();
  std::string out_;
  std::vector<std::string> open_;
  bool in_start_tag_ = false;
  bool start_tag_void_ = false;
};

}  // namespace kvr::web
