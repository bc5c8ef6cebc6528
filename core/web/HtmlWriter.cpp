/*
 * Builds HTML in one string, with a stack of the elements still open. A start tag stays unfinished
 * after Open or Void so that attributes can follow, and the next call that writes content or
 * another tag ends it through EndStartTag. Values and text are escaped, names are checked instead,
 * and Markup goes in as it is.
 */
#include "core/web/HtmlWriter.h"

#include <stdexcept>

namespace kvr::web {

// A byte that continues a character (10xxxxxx) starts none.
static bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Cuts where character number chars + 1 starts: one character of "ñu" stops at the u, byte 2, and
// keeps both bytes of the ñ. A shorter text comes back whole.
std::string Utf8Prefix(std::string_view text, size_t chars) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (StartsCharacter(text[i]) && seen++ == chars) return std::string(text.substr(0, i));
  return std::string(text);
}

std::string EventVals(std::string_view component, std::string_view event, std::string_view param) {
  std::string vals = "{\"c\":" + JsonQuote(component) + ",\"e\":" + JsonQuote(event);
  if (!param.empty()) vals += ",\"p\":" + JsonQuote(param);
  return vals + "}";
}

namespace {
bool ValidName(std::string_view n) {
  if (n.empty()) return false;
  for (char c : n) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == ':' || c == '.';
    if (!ok) return false;
  }
  return true;
}
}  // namespace

void HtmlWriter::EndStartTag() {
  if (in_start_tag_) {
    out_ += '>';
    in_start_tag_ = false;
    // A void element leaves the stack here without an end tag, so the next Close ends the element
    // around it.
    if (start_tag_void_) {
      open_.pop_back();
      start_tag_void_ = false;
    }
  }
}

HtmlWriter& HtmlWriter::Open(std::string_view tag) {
  // Checked before anything is written, so a refused name leaves the writer as it was.
  if (!ValidName(tag)) throw std::invalid_argument("invalid tag name");
  EndStartTag();
  out_ += '<';
  out_ += tag;
  open_.emplace_back(tag);
  in_start_tag_ = true;
  return *this;
}

HtmlWriter& HtmlWriter::Void(std::string_view tag) {
  Open(tag);
  // Set after Open, which first ends the previous start tag and would take the flag as meant for
  // that one.
  start_tag_void_ = true;
  return *this;
}

HtmlWriter& HtmlWriter::Attr(std::string_view name, std::string_view value) {
  if (!in_start_tag_) throw std::logic_error("attribute outside a start tag");
  if (!ValidName(name)) throw std::invalid_argument("invalid attribute name");
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
  out_ += HtmlEscape(value);
  out_ += '"';
  return *this;
}

HtmlWriter& HtmlWriter::AttrIf(bool condition, std::string_view name, std::string_view value) {
  if (!condition) return *this;
  // An empty value gives the bare name, as in disabled, where Attr would write an empty pair of
  // quotes.
  if (value.empty()) {
    if (!in_start_tag_) throw std::logic_error("attribute outside a start tag");
    if (!ValidName(name)) throw std::invalid_argument("invalid attribute name");
    out_ += ' ';
    out_ += name;
    return *this;
  }
  return Attr(name, value);
}

HtmlWriter& HtmlWriter::Text(std::string_view text) {
  EndStartTag();
  out_ += HtmlEscape(text);
  return *this;
}

HtmlWriter& HtmlWriter::TextLines(std::string_view text) {
  EndStartTag();
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out_ += HtmlEscape(line);
    if (nl == std::string_view::npos) break;
    out_ += "<br>";
    start = nl + 1;
  }
  return *this;
}

HtmlWriter& HtmlWriter::Close() {
  EndStartTag();
  if (open_.empty()) throw std::logic_error("close without open element");
  out_ += "</";
  out_ += open_.back();
  out_ += '>';
  open_.pop_back();
  return *this;
}

HtmlWriter& HtmlWriter::Markup(std::string_view trusted_html) {
  EndStartTag();
  out_ += trusted_html;
  return *this;
}

const std::string& HtmlWriter::str() {
  EndStartTag();
  return out_;
}

std::string HtmlWriter::Take() {
  EndStartTag();
  while (!open_.empty()) Close();
  // The text is moved out, so the writer is done after this call; str() leaves it usable.
  return std::move(out_);
}

}  // namespace kvr::web
