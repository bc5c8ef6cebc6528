/*
 * Builds the names and the bytes of a payment request's downloads from plain text, with no file
 * access. PaymentRequestDownloadName reads the series, folio and both RFCs from the INI text,
 * takes the rest from the date-time and the XML, and replaces unwanted characters last. The PDF's
 * base name is meant to be derived from that finished name. The print kind and the XML bytes
 * depend on the type code instead.
 */
#include "treasury/KVRPaymentRequestRules.h"

#include <cctype>

#include "cfdi/model/cfdi.XmlText.h"
#include "core/foundation/KVR.AnsiText.h"
#include "core/foundation/KVR.IniTexts.h"

namespace kvr {
namespace {

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  // An empty `what` is found at every position, so the loop below would never end.
  if (what.empty()) return;
  // The search resumes after the inserted text, so a value that contains its own placeholder is
  // not expanded again.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::string DateDigits(std::string_view dateTime) {
  std::string digits;
  for (char c : dateTime.substr(0, 10))
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  return digits;
}

// Characters 25 to 36 of the stamp's UUID; fewer when it is shorter.
std::string Last12Uuid(std::string_view xml) {
  // A missing stamp gives "@NotFound@", which has 10 characters and so falls under the limit of
  // 25; the marker never gets into a name.
  const std::string uuid = XML_UUID(xml);
  return uuid.size() < 25 ? std::string() : uuid.substr(24, 12);
}

// A folio written as a whole number loses its leading zeros ("" gives 0);
// any other folio is kept as written, so that two names stay apart.
std::string FolioAsNumber(const std::string& folio) {
  if (folio.empty()) return "0";
  for (char c : folio)
    if (!std::isdigit(static_cast<unsigned char>(c))) return folio;
  // Working on the text instead of converting it to an integer means that a long folio cannot
  // overflow. "00123" gives "123" and "000" gives "0".
  const std::size_t first = folio.find_first_not_of('0');
  return first == std::string::npos ? "0" : folio.substr(first);
}

}  // namespace

std::string XML_UUID(std::string_view xml) {
  return cfdi::XmlAttrOrNotFound("UUID", cfdi::XmlBetween("<tfd:TimbreFiscalDigital ", ">", xml));
}

std::string TwelveHourStamp(std::string_view dateTime) {
  // Ten characters of date, one separator and eight of time make 19. The separator is not checked,
  // and anything after it, such as milliseconds, is ignored.
  if (dateTime.size() < 19) return {};
  const std::string date = DateDigits(dateTime);
  const std::string_view time = dateTime.substr(11, 8);
  if (date.size() != 8 || !std::isdigit(static_cast<unsigned char>(time[0])) ||
      !std::isdigit(static_cast<unsigned char>(time[1])))
    return {};
  int hour = (time[0] - '0') * 10 + (time[1] - '0');
  const char* suffix = " a.m.";
  // 12 stays 12 and becomes p.m., 15 becomes 3, and 0 is left as 00.
  if (hour >= 12) {
    suffix = " p.m.";
    if (hour > 12) hour -= 12;
  }
  std::string stamp = date;
  stamp += static_cast<char>('0' + hour / 10);
  stamp += static_cast<char>('0' + hour % 10);
  // From ":04:05" this adds "0405"; these characters are copied without a digit check, unlike the
  // date and the hour.
  for (char c : time.substr(2))
    if (c != ':') stamp += c;
  return stamp + suffix;
}

std::string PaymentRequestDownloadName(std::string_view pattern, const TPaymentRequestCfdiNaming& cfdi) {
  TKVRMemIni ini;
  MemIniLoadText(ini, cfdi.SourceText);
  const std::string serie = ini.ReadString("Comprobante", "Serie", "");
  const std::string folio = ini.ReadString("Comprobante", "Folio", "");
  const std::string issuer = ini.ReadString("Emisor", "RFC", "");
  const std::string receiver = ini.ReadString("Receptor", "RFC", "");
  std::string name;
  if (!pattern.empty()) {
    name.reserve(pattern.size());
    // Lower-casing comes before the values go in, so "*SERIE*" is recognised while the series and
    // the RFCs keep their own case.
    for (char c : pattern) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ReplaceAll(name, "*serie*", serie);
    // A pattern gets the folio as written, "00123"; only the default name below drops the leading
    // zeros.
    ReplaceAll(name, "*folio*", folio);
    ReplaceAll(name, "*rfcemisor*", issuer);
    ReplaceAll(name, "*rfcreceptor*", receiver);
    ReplaceAll(name, "*fechahora12hr*", TwelveHourStamp(cfdi.DateTime));
    ReplaceAll(name, "*fechahora*", DateDigits(cfdi.DateTime));
    ReplaceAll(name, "*last12uuid*", Last12Uuid(cfdi.Xml));
  } else {
    name = serie + FolioAsNumber(folio) + "_" + issuer + "_" + receiver + "_" + Last12Uuid(cfdi.Xml);
  }
  // Runs after the values are in place, because a slash or a line break can come from the CFDI's
  // data as well as from the pattern. Bytes from 0x80 up are kept, so accented UTF-8 letters stay
  // whole.
  for (char& c : name)
    if (c == '/' || c == '\\' || c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '-';
  return name;
}

std::string PaymentRequestPdfBaseName(std::string_view downloadName) {
  std::string base;
  for (char c : downloadName)
    if (c != '.' && c != ' ') base += c;
  return base;
}

bool PaymentRequestPrintsAsInvoice(std::string_view typeCode) {
  // The match is case-sensitive and may lie anywhere in the code, so "ECfdi33InR" counts and
  // "ecfdi33inr" does not.
  for (std::string_view v : {"ECfdi20", "ECfdi22", "ECfdi32", "ECfdi33"})
    if (typeCode.find(v) != std::string_view::npos) return true;
  return false;
}

std::string PaymentRequestXmlBytes(std::string_view typeCode, std::string_view xml) {
  static constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  std::string text;
  // The whole code must match here: "ECfdi32InR" gets no declaration, although it prints as an
  // invoice.
  if ((typeCode == "ECfdi32In" || typeCode == "ECfdi32Eg") && xml.find(kDeclaration) == std::string_view::npos) {
    text = std::string(kDeclaration) + "\r\n";
  }
  text += xml;
  // The byte-order mark is added last, so that it stands before the declaration too.
  return "\xEF\xBB\xBF" + NormalizeLinesCrLf(text);
}

}  // namespace kvr
