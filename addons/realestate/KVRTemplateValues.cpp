/*
 * Expands calls written inside template text, such as dataset, readxml, format or imageto64, by
 * replacing each call with its result. Evaluate runs one pass per kind of call in a fixed order,
 * so a field value fetched by the first pass can be an argument of a later one. Field values
 * travel between begin and end markers, which let later passes find where a value stops even if it
 * holds commas or parentheses. A TEvaluation carries what the passes share: the datasets, the
 * parsed XML, the picture and the stop flag. Markers still left are removed before the text is
 * returned.
 */
#include "addons/realestate/KVRTemplateValues.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "cfdi/model/cfdi.Sellado.Helpers.h"
#include "cfdi/model/cfdi.XMLBinding.h"
#include "cfdi/print/KVR.QRCode.h"
#include "cfdi/print/numwords/NumWords.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Base64.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Utils.h"

namespace kvr {

namespace {

const std::string kBegin = "*begin value*";
const std::string kEnd = "*end value*";
const std::string kUndefined = "*Error* Campo Indefinido ";

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 become where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Cuts every byte up to and including the space, so tabs and line ends go too; the unsigned cast
// keeps bytes above 127 from counting as blanks.
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

void EraseAll(std::string& s, const std::string& what) {
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p)) s.erase(p, what.size());
}

void RemoveMarkers(std::string& s) {
  EraseAll(s, kBegin);
  EraseAll(s, kEnd);
}

// Position of `name` (lower case, "(" included) at or after `from`, without
// regard to case.
std::size_t FindCall(const std::string& text, const std::string& name, std::size_t from = 0) {
  if (text.size() < name.size()) return std::string::npos;
  for (std::size_t i = from; i + name.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < name.size() &&
           std::tolower(static_cast<unsigned char>(text[i + k])) == static_cast<unsigned char>(name[k]))
      ++k;
    if (k == name.size()) return i;
  }
  return std::string::npos;
}

// Replaces the call text at `at` by `result`, and every later occurrence
// of the same text too; answers the position after the first result.
std::size_t ReplaceCall(std::string& text, std::size_t at, std::size_t length, const std::string& result) {
  const std::string call = text.substr(at, length);
  text.replace(at, length, result);
  // Skipping the inserted result keeps the scan from expanding a call of the same kind that the
  // result itself may contain.
  const std::size_t next = at + result.size();
  for (std::size_t p = text.find(call, next); p != std::string::npos; p = text.find(call, p + result.size()))
    text.replace(p, call.size(), result);
  return next;
}

// Accepts an optional sign and one to nine digits, with blanks around them. The limit of nine
// keeps std::atoi inside a 32-bit int; on failure out keeps its value, so callers set their own
// default.
bool ParseInt(const std::string& text, int& out) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size() || t.size() - i > 9) return false;
  for (std::size_t k = i; k < t.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
  out = std::atoi(t.c_str());
  return true;
}

// "YYYY-MM-DD[ HH:MM:SS]" (or with "T") as the fixed date format.
std::string DateText(const std::string& stored) {
  int y, mo, d, h = 0, mi = 0, s = 0;
  // Text that doesn't start with a date is handed back unchanged.
  if (std::sscanf(stored.c_str(), "%4d-%2d-%2d", &y, &mo, &d) != 3) return stored;
  // Offset 11 steps over the separator, whether blank or "T". Parts that can't be read stay zero,
  // and a time of 00:00:00 is left out of the result.
  if (stored.size() > 10) std::sscanf(stored.c_str() + 11, "%2d:%2d:%2d", &h, &mi, &s);
  std::string out = TwoDigits(d) + "/" + TwoDigits(mo) + "/" + std::to_string(y);
  if (h || mi || s) out += " " + TwoDigits(h) + ":" + TwoDigits(mi) + ":" + TwoDigits(s);
  return out;
}

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
std::string NumberText(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.15g", v);
  return b;
}

// Expects bare digits without sign or decimals. A comma follows a digit when the count of digits
// after it is a multiple of three and not zero: "1234567" has six left after the 1 and three after
// the 4, giving "1,234,567".
std::string WithThousands(const std::string& digits) {
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out += digits[i];
    if ((n - i - 1) % 3 == 0 && i != n - 1) out += ',';
  }
  return out;
}

std::string Exponent(double v, int precision, int digits) {
  if (precision < 1) precision = 1;
  if (precision > 18) precision = 18;
  char b[64];
  std::snprintf(b, sizeof b, "%.*E", precision - 1, v);
  std::string s = b;
  const std::size_t e = s.find('E');
  std::string mant = s.substr(0, e);
  const char sign = s[e + 1];
  std::string exp = s.substr(e + 2);
  while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
  while (static_cast<int>(exp.size()) < digits) exp = "0" + exp;
  return mant + "E" + sign + exp;
}

// Formats the absolute value first, so that grouping sees digits alone, and puts the sign back at
// the end.
std::string Fixed(double v, int digits, bool thousands) {
  if (digits < 0) digits = 0;
  if (digits > 18) digits = 18;
  // The largest double has 309 digits before the point; with 18 decimals, the point and the
  // terminator it still fits.
  char b[400];
  std::snprintf(b, sizeof b, "%.*f", digits, std::fabs(v));
  std::string s = b;
  const std::size_t dot = s.find('.');
  std::string ip = s.substr(0, dot), fp = dot == std::string::npos ? "" : s.substr(dot);
  if (thousands) ip = WithThousands(ip);
  // A value that rounds to zero loses its minus sign: -0.001 with two digits gives "0.00", not
  // "-0.00".
  const bool negative = v < 0 && s.find_first_not_of("0.") != std::string::npos;
  return (negative ? "-" : "") + ip + fp;
}

// Uses plain notation for decimal exponents from -5 up to precision - 1, and scientific notation
// outside that range. With precision 15, 1234.5 stays "1234.5" while 1e20 becomes "1E20".
std::string General(double v, int precision) {
  if (precision < 1 || precision > 15) precision = 15;
  // Zero must leave here, because log10 of zero is minus infinity and can't be turned into an int.
  if (v == 0) return "0";
  const int exp10 = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  if (exp10 < precision && exp10 >= -5) {
    char b[400];
    // The decimals fill up the requested significant digits: 1234.5 has exponent 3, so precision
    // 15 prints 15 - 1 - 3 = 11 decimals, whose trailing zeros are then dropped.
    std::snprintf(b, sizeof b, "%.*f", std::max(0, precision - 1 - exp10), v);
    std::string s = b;
    // Zeros are stripped only when there is a decimal point; otherwise 100 would shrink to 1.
    if (s.find('.') != std::string::npos) {
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
    }
    return s;
  }
  std::string s = Exponent(v, precision, 0);
  // the shortest form: no trailing zeros of the mantissa, no "+"
  const std::size_t e = s.find('E');
  std::string mant = s.substr(0, e), exp = s.substr(e + 1);
  if (mant.find('.') != std::string::npos) {
    while (mant.back() == '0') mant.pop_back();
    if (mant.back() == '.') mant.pop_back();
  }
  if (exp[0] == '+') exp.erase(0, 1);
  return mant + "E" + exp;
}

// Element children only: the detail index counts the document's elements.
std::vector<xml::IXMLNode> Elements(const xml::IXMLNode& node) {
  std::vector<xml::IXMLNode> out;
  if (!node) return out;
  const xml::TXMLNodeList list = node->ChildNodes();
  for (int i = 0; i < list.Count(); ++i) {
    xml::IXMLNode c = list[i];
    if (c && c->NodeType() == xml::TXMLNodeType::Element) out.push_back(c);
  }
  return out;
}

// A missing node or attribute leaves result as it was, so WalkXML keeps an earlier match or its
// undefined text.
void Match(const xml::IXMLNode& node, const std::string& attribute, std::string& result) {
  if (node && node->HasAttribute(attribute)) result = node->GetAttributeText(attribute);
}

// Resolves a dotted path whose last part is an attribute and whose other parts are element names,
// starting with the root. One to four dots are accepted, and any other depth gives the undefined
// text. The walk doesn't stop at a match, so when several elements fit, the last one holding the
// attribute wins.
std::string WalkXML(const xml::IXMLDocument& doc, const std::string& pathText, TTemplateValueState& state) {
  std::string result = kUndefined;
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t dot; (dot = pathText.find('.', from)) != std::string::npos; from = dot + 1)
    parts.push_back(pathText.substr(from, dot - from));
  parts.push_back(pathText.substr(from));
  const int k = static_cast<int>(parts.size()) - 1;
  if (k < 1 || k > 4 || !doc) return result;
  const std::string& attribute = parts.back();
  xml::IXMLNode root = doc->DocumentElement();
  if (!root || root->NodeName() != parts[0]) return result;
  if (k == 1) {
    Match(root, attribute, result);
    return result;
  }
  std::string e3 = k >= 3 ? parts[2] : std::string();
  bool indexed = false;
  // The index mark is cut out so that the bare name can be compared with node names; "c[*index*]"
  // becomes "c" with indexed set.
  if (const std::size_t p = e3.find("[*index*]"); p != std::string::npos) {
    e3.erase(p, 9);
    indexed = true;
  }
  for (const xml::IXMLNode& c : Elements(root)) {
    if (c->NodeName() != parts[1]) continue;
    if (k == 2) {
      Match(c, attribute, result);
      continue;
    }
    const std::vector<xml::IXMLNode> cChildren = Elements(c);
    const int count = static_cast<int>(cChildren.size());
    // Tells the caller that the detail index has reached the last child element: with 3 children
    // this happens from index 2 on, and with none at index 0. It is set for any path of three or
    // four dots that reaches such a container, even without the index mark. Nothing here advances
    // the index or clears the flag; both are left to the caller.
    if (state.iDetalleXML01 >= count - 1) state.vFinDetalles = true;
    const int index = state.iDetalleXML01;
    // An index outside the children gives a null node, which Match and Elements accept and treat
    // as having nothing.
    const xml::IXMLNode atIndex = index >= 0 && index < count ? cChildren[index] : nullptr;
    for (const xml::IXMLNode& g : cChildren) {
      if (g->NodeName() != e3) continue;
      if (k == 3) {
        // The index counts all child elements, not just those named e3, so the indexed node may
        // bear another name. At least one child named e3 must exist for this line to be reached.
        Match(indexed ? atIndex : g, attribute, result);
        continue;
      }
      const std::vector<xml::IXMLNode> gChildren = Elements(g);
      const std::vector<xml::IXMLNode> iChildren = Elements(atIndex);
      for (std::size_t m = 0; m < gChildren.size(); ++m) {
        // At the deepest level the child at the same position under the indexed detail comes
        // first, whatever its name, if it has the attribute. Otherwise the current element's own
        // child is used, provided its name matches the path.
        if (m < iChildren.size() && iChildren[m]->HasAttribute(attribute)) {
          Match(iChildren[m], attribute, result);
        } else if (gChildren[m]->NodeName() == parts[3]) {
          Match(gChildren[m], attribute, result);
        }
      }
    }
  }
  return result;
}

// State of one evaluation, created anew for each public call and passed through every step. The
// datasets and the template state are borrowed pointers that the caller must keep alive meanwhile.
struct TEvaluation {
  TDataSet* ds1 = nullptr;
  TDataSet* ds2 = nullptr;
  TTemplateValueState* state = nullptr;
  // With one dataset, "ds02" can't be resolved and the logo field is not kept as a picture.
  bool singleDataset = false;
  // Raw content of the last "logo" field read by DatasetCall, held until ImageCall uses it up.
  std::string picture;
  // Stays empty until the first readxml call and then serves the later ones of the same
  // evaluation.
  std::optional<xml::IXMLDocument> document;
  bool stopped = false;
};

// One call resolved: its text replaced, the scan goes on after the result.
// npos: the call could not be resolved; the evaluation ends.
using TCallStep = std::size_t (*)(TEvaluation&, std::string&, std::size_t at);

// Puts the text of a dataset field in place of the call, matching both names without regard to
// case. An unknown dataset name or a broken argument list ends the evaluation, whereas an unknown
// field or a missing or inactive dataset just inserts the undefined text with the field name, and
// the scan goes on.
std::size_t DatasetCall(TEvaluation& ev, std::string& text, std::size_t at) {
  const std::size_t open = at + 8;  // "dataset("
  const std::size_t close = text.find(')', open);
  const std::size_t comma = text.find(',', open);
  // A comma beyond the closing parenthesis belongs to later text, so the call has no second
  // argument.
  if (close == std::string::npos || comma == std::string::npos || comma > close) return std::string::npos;
  const std::string name = Lower(Trim(text.substr(open, comma - open)));
  const std::string field = Trim(text.substr(comma + 1, close - comma - 1));
  TDataSet* ds = nullptr;
  if (name == "ds01")
    ds = ev.ds1;
  else if (name == "ds02" && !ev.singleDataset)
    ds = ev.ds2;
  else
    return std::string::npos;
  std::string result = kUndefined + field;
  if (ds && ds->Active()) {
    for (int i = 0; i < ds->FieldCount(); ++i) {
      const TField& f = ds->Field(i);
      if (Lower(f.FieldName) != Lower(field)) continue;
      // The markers must stay until the later passes have used them: readxml and readini look for
      // the end marker to delimit their first argument.
      result = kBegin + TemplateFieldText(f) + kEnd;
      if (!ev.singleDataset && Lower(field) == "logo") ev.picture = f.IsNull() ? std::string() : f.AsString();
      break;
    }
  }
  return ReplaceCall(text, at, close + 1 - at, result);
}

// Takes marked XML text and a path. For example, readxml(*begin value*<a b="1,2"/>*end value*,a.b)
// gives 1,2: the comma inside the XML does no harm because the search for the separator starts
// after the end marker.
std::size_t ReadXMLCall(TEvaluation& ev, std::string& text, std::size_t at) {
  // Erasing markers moves everything behind them, so the call is looked up again before any offset
  // is computed.
  EraseAll(text, kBegin);
  at = FindCall(text, "readxml(");
  const std::size_t open = at + 8;
  const std::size_t end = text.find(kEnd, open);
  if (end == std::string::npos) return std::string::npos;
  const std::size_t comma = text.find(',', end + kEnd.size());
  if (comma == std::string::npos) return std::string::npos;
  const std::size_t close = text.find(')', comma);
  if (close == std::string::npos) return std::string::npos;
  std::string path = text.substr(comma + 1, close - comma - 1);
  EraseAll(path, ")");
  path = Trim(path);
  // Parsing happens once per evaluation; later readxml calls walk this same document, whatever
  // text they carry.
  if (!ev.document) {
    // The field holds UTF-8 already.
    ev.document = xml::LoadXMLDocumentFromString(text.substr(open, end - open));
  }
  const std::string result = WalkXML(*ev.document, path, *ev.state);
  text.replace(at, close + 1 - at, result);
  return at + result.size();
}

// Reads one key from marked INI text, with the section and key as second and third arguments. Both
// commas are searched after the end marker, so commas in the INI text don't count.
std::size_t ReadIniCall(TEvaluation&, std::string& text, std::size_t at) {
  std::size_t open = at + 8;  // "readini("
  const std::size_t end = text.find(kEnd, open);
  if (end == std::string::npos) return std::string::npos;
  const std::size_t comma = text.find(',', end + kEnd.size());
  if (comma == std::string::npos) return std::string::npos;
  const std::size_t comma2 = text.find(',', comma + 1);
  const std::size_t close = text.find(')', comma2 == std::string::npos ? comma + 1 : comma2 + 1);
  if (comma2 == std::string::npos || close == std::string::npos) return std::string::npos;
  // The whole field's text is the INI text.
  if (text.compare(open, kBegin.size(), kBegin) == 0) open += kBegin.size();
  TKVRMemIni ini;
  ini.LoadText(text.substr(open, end - open));
  std::string section = text.substr(comma + 1, comma2 - comma - 1);
  // Only leading spaces are removed from the section name, while the key is trimmed at both ends.
  section.erase(0, section.find_first_not_of(' '));
  const std::string key = Trim(text.substr(comma2 + 1, close - comma2 - 1));
  const std::string result = ini.ReadString(section, key, "");
  text.replace(at, close + 1 - at, result);
  RemoveMarkers(text);
  return at + result.size();
}

std::size_t NumToWordCall(TEvaluation&, std::string& text, std::size_t at) {
  RemoveMarkers(text);
  at = FindCall(text, "numtoword(");
  const std::size_t open = at + 10;
  const std::size_t comma = text.find(',', open), close = text.find(')', open);
  if (comma == std::string::npos || close == std::string::npos || comma > close) return std::string::npos;
  double amount = 0;
  // An amount that isn't a number, or is larger than 9e14 in size, is spelled out as zero, which
  // bounds what is passed to the money conversion.
  if (!TemplateNumber(Trim(text.substr(open, comma - open)), amount) || std::fabs(amount) > 9e14) amount = 0;
  const TKVRMoney4 money = TKVRMoney4::FromDouble(amount);
  std::string words = AmountToWords(money.Raw(), Trim(text.substr(comma + 1, close - comma - 1)));
  if (!words.empty()) words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
  return ReplaceCall(text, at, close + 1 - at, words);
}

// Needs at least four arguments: number, kind, precision and digits; further ones are ignored. An
// unreadable precision falls back to 10 and unreadable digits to 0.
std::size_t FormatCall(TEvaluation&, std::string& text, std::size_t at) {
  RemoveMarkers(text);
  at = FindCall(text, "format(");
  const std::size_t open = at + 7;
  const std::size_t close = text.find(')', open);
  if (close == std::string::npos) return std::string::npos;
  std::vector<std::string> args;
  const std::string inner = text.substr(open, close - open);
  std::size_t from = 0;
  for (std::size_t c; (c = inner.find(',', from)) != std::string::npos; from = c + 1)
    args.push_back(inner.substr(from, c - from));
  args.push_back(inner.substr(from));
  if (args.size() < 4) return std::string::npos;
  int precision = 10, digits = 0;
  if (!ParseInt(args[2], precision)) precision = 10;
  if (!ParseInt(args[3], digits)) digits = 0;
  return ReplaceCall(text, at, close + 1 - at, TemplateFormat(args[0], args[1], precision, digits));
}

// Cuts the text into pieces of width bytes and puts a space after each one, giving a renderer
// places to break: "abcdefg" with width 3 becomes "abc def g ". An empty text yields a single
// space.
std::size_t WrapTextCall(TEvaluation&, std::string& text, std::size_t at) {
  EraseAll(text, kBegin);
  at = FindCall(text, "wraptext(");
  const std::size_t open = at + 9;
  // The search leaves out the final asterisk, so a cut-off marker is recognised too; its 10
  // characters are then skipped instead of the full marker. Without any marker the text ends at
  // the first comma.
  std::size_t end = text.find("*end value", open);
  std::size_t after = end;
  if (end == std::string::npos) {
    end = text.find(',', open);
    if (end == std::string::npos) return std::string::npos;
    after = end;
  } else {
    after = text.compare(end, kEnd.size(), kEnd) == 0 ? end + kEnd.size() : end + 10;
  }
  const std::string body = text.substr(open, end - open);
  const std::size_t comma = text.find(',', after);
  if (comma == std::string::npos) return std::string::npos;
  const std::size_t close = text.find(')', comma);
  if (close == std::string::npos) return std::string::npos;
  int width = 100;
  std::string widthText = text.substr(comma + 1, close - comma - 1);
  EraseAll(widthText, kEnd);
  if (!ParseInt(widthText, width)) width = 100;
  // A width below 1 would keep the loop below from moving forward.
  if (width < 1) width = 1;
  std::string result;
  for (std::size_t p = 0; p < body.size(); p += static_cast<std::size_t>(width))
    result += body.substr(p, static_cast<std::size_t>(width)) + " ";
  if (body.empty()) result = " ";
  text.replace(at, close + 1 - at, result);
  EraseAll(text, kEnd);
  return at + result.size();
}

// The argument's own text is not encoded; its end marker just shows that a field value was
// supplied, and the bytes come from ev.picture. This relies on the dataset pass having read the
// "logo" field earlier.
std::size_t ImageCall(TEvaluation& ev, std::string& text, std::size_t at) {
  EraseAll(text, kBegin);
  at = FindCall(text, "imageto64(");
  const std::size_t open = at + 10;
  const std::size_t end = text.find(kEnd, open);
  const std::size_t close = text.find(')', end == std::string::npos ? open : end + kEnd.size());
  if (close == std::string::npos) return std::string::npos;
  const bool argument = end != std::string::npos && end < close;
  // Stays as the result when there is no marked argument or no picture, as with a null logo.
  std::string result = "aaaaaaa";
  if (argument && !ev.picture.empty()) {
    result = cfdi::WrapText64(EncodeBase64Ansi(ev.picture, ev.picture.size()));
    // A picture serves one call; another imageto64 in the same text gets the fallback result.
    ev.picture.clear();
  }
  text.replace(at, close + 1 - at, result);
  EraseAll(text, kEnd);
  return at + result.size();
}

std::size_t BarcodeCall(TEvaluation&, std::string& text, std::size_t at) {
  RemoveMarkers(text);
  at = FindCall(text, "bidimensionalbarcode(");
  const std::size_t open = at + 21;
  const std::size_t close = text.find(')', open);
  if (close == std::string::npos) return std::string::npos;
  const std::string inner = text.substr(open, close - open);
  std::vector<std::string> parts;
  std::size_t from = 0;
  // Splits off at most three parts, and the fourth ends at the next comma: "a,b,c,d,e" gives a, b,
  // c and d. Missing parts become empty, so "a,b" still yields four.
  for (std::size_t c; parts.size() < 3 && (c = inner.find(',', from)) != std::string::npos; from = c + 1)
    parts.push_back(inner.substr(from, c - from));
  std::string last = inner.substr(from);
  if (const std::size_t c = last.find(','); c != std::string::npos) last.erase(c);
  parts.push_back(last);
  while (parts.size() < 4) parts.emplace_back();
  std::string bmp;
  {
    // Drawn and read back under the one lock of the shared picture.
    auto qr = TCodigoDeBarras::Acquire();
    qr->QRCodeBMP(parts[0], parts[1], parts[2], parts[3]);
    // The bitmap is taken out as a string, so the slower Base64 encoding can run after the lock is
    // released.
    bmp = qr->BMP.SaveToBMP();
  }
  return ReplaceCall(text, at, close + 1 - at, cfdi::WrapText64(EncodeBase64Ansi(bmp, bmp.size())));
}

struct TPass {
  const char* name;
  TCallStep step;
};

std::string Evaluate(TEvaluation& ev, std::string text, bool datasetOnly) {
  // The order of the passes decides what can be nested: a call may use results of calls listed
  // before it, not of those after it. Names must be lower case and include the parenthesis, as
  // FindCall expects.
  static const TPass kPasses[] = {{"dataset(", DatasetCall},       {"readxml(", ReadXMLCall},
                                  {"readini(", ReadIniCall},       {"numtoword(", NumToWordCall},
                                  {"format(", FormatCall},         {"wraptext(", WrapTextCall},
                                  {"imageto64(", ImageCall},       {"bidimensionalbarcode(", BarcodeCall}};
  for (const TPass& pass : kPasses) {
    for (std::size_t from = 0;;) {
      const std::size_t at = FindCall(text, pass.name, from);
      if (at == std::string::npos) break;
      from = pass.step(ev, text, at);
      if (from == std::string::npos) {
        // One call that can't be resolved ends this pass and all later ones. Results already
        // inserted stay, and the remaining calls are returned as plain text.
        ev.stopped = true;
        break;
      }
    }
    if (ev.stopped || datasetOnly) break;
  }
  RemoveMarkers(text);
  return text;
}

}  // namespace

// Checks the whole text before std::strtod sees it, because that function also accepts
// hexadecimal, "inf" and "nan" and ignores trailing text. "5.", ".5" and "1e3" pass; "1,234" and
// "$5" don't. Malformed text leaves value alone, but an overflow such as "1e999" stores infinity
// and returns false, so callers must check the result.
bool TemplateNumber(const std::string& text, double& value) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  std::size_t i = 0;
  if (t[i] == '-' || t[i] == '+') ++i;
  bool digits = false;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digits = true;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digits = true;
  }
  if (!digits) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    bool expDigits = false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, expDigits = true;
    if (!expDigits) return false;
  }
  if (i != t.size()) return false;
  value = std::strtod(t.c_str(), nullptr);
  return std::isfinite(value);
}

// Gives the text of a field as it appears in a template, with a null field as empty text. Floating
// values are printed directly; other content of a float field is tried as money first, then as a
// number, and is returned unchanged if neither fits.
std::string TemplateFieldText(const TField& field) {
  if (field.IsNull()) return {};
  const std::string s = field.AsString();
  switch (field.DataType) {
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
      return DateText(s);
    case TFieldType::ftFloat: {
      double v = 0;
      if (field.Value().kind == TKVRValue::Kind::Float) return NumberText(field.Value().f);
      TKVRMoney4 m;
      if (TKVRMoney4::TryParse(s, m)) return m.ToText();
      return TemplateNumber(s, v) ? NumberText(v) : s;
    }
    default:
      return s;
  }
}

// Formats by kind: "fix" plain, "num" with thousands separators, "cur" also with a dollar sign,
// "exp" scientific and "gen" general. Text that isn't a number counts as zero, but an unknown kind
// returns the trimmed input in lower case.
std::string TemplateFormat(const std::string& number, const std::string& kindText, int precision, int digits) {
  const std::string kind = Lower(Trim(kindText));
  double v = 0;
  if (!TemplateNumber(number, v)) v = 0;
  const bool fixedKind = kind == "cur" || kind == "num" || kind == "fix";
  if (fixedKind) {
    const double a = std::fabs(v);
    // Counts the digits before the point: 1234.5 has floor(3.09) + 1 = 4, and anything below 1
    // counts as one digit. More digits than precision allows switches to scientific notation.
    const int intDigits = a < 1 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
    if (intDigits > precision) return Exponent(v, precision, digits);
    if (kind == "fix") return Fixed(v, digits, false);
    if (kind == "num") return Fixed(v, digits, true);
    const std::string plain = Fixed(std::fabs(v), digits, true);
    // The minus goes before the dollar sign, so -1234.5 with two digits gives "-$1,234.50", and it
    // is dropped when the rounded amount is zero.
    return (v < 0 && plain.find_first_not_of("0.,") != std::string::npos ? "-$" : "$") + plain;
  }
  if (kind == "exp") return Exponent(v, precision, digits);
  if (kind == "gen") return General(v, precision);
  return Lower(Trim(number));
}

// Runs all the passes. The caller's state supplies the detail index for readxml and receives the
// end-of-details flag, so the same object should be kept while going through the details.
std::string ReplaceTemplateValue(TDataSet* ds1, TDataSet* ds2, const std::string& value,
                                 TTemplateValueState& state) {
  TEvaluation ev;
  ev.ds1 = ds1;
  ev.ds2 = ds2;
  ev.state = &state;
  return Evaluate(ev, value, false);
}

// Runs the dataset pass alone, against one dataset; other calls in the text are left as written.
// The local state merely fills the pointer, since no XML is read here.
std::string ReplaceTemplateValueDataset(TDataSet* ds1, const std::string& value) {
  TTemplateValueState state;
  TEvaluation ev;
  ev.ds1 = ds1;
  ev.state = &state;
  ev.singleDataset = true;
  return Evaluate(ev, value, true);
}

}  // namespace kvr
