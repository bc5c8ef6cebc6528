#include "cfdi/complements/cfdi.Sellado.CadenaOriginalTFD.h"

#include <cstdint>
#include <exception>

#include "cfdi/model/cfdi.Sellado.Helpers.h"
#include "cfdi/model/cfdi.XmlText.h"

namespace kvr::cfdi {
namespace {

constexpr std::string_view kStampName = "tfd:TimbreFiscalDigital";

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void ReplaceWhileFound(std::string& s, std::string_view from, std::string_view to) {
  while (s.find(from) != std::string::npos) s = ReplaceAll(s, from, to);
}

}  // namespace

std::string DecodeXmlReferences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c != '&') {
      out += c;
      ++i;
      continue;
    }
    auto semi = text.find(';', i + 1);
    if (semi == std::string_view::npos || semi - i > 10) {
      out += c;
      ++i;
      continue;
    }
    std::string_view ref = text.substr(i + 1, semi - i - 1);
    bool done = true;
    if (ref == "amp")
      out += '&';
    else if (ref == "lt")
      out += '<';
    else if (ref == "gt")
      out += '>';
    else if (ref == "quot")
      out += '"';
    else if (ref == "apos")
      out += '\'';
    else if (ref.size() > 1 && ref[0] == '#') {
      bool hex = ref[1] == 'x' || ref[1] == 'X';
      std::string_view digits = ref.substr(hex ? 2 : 1);
      std::uint32_t cp = 0;
      bool ok = !digits.empty();
      for (char d : digits) {
        int v = -1;
        if (d >= '0' && d <= '9')
          v = d - '0';
        else if (hex && d >= 'a' && d <= 'f')
          v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F')
          v = d - 'A' + 10;
        if (v < 0 || cp > 0x10FFFF) {
          ok = false;
          break;
        }
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
      }
      if (ok && cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF))
        AppendUtf8(out, cp);
      else
        done = false;
    } else {
      done = false;
    }
    if (!done) {
      out += c;
      ++i;
      continue;
    }
    i = semi + 1;
  }
  return out;
}

std::string NormalizeOriginalString(std::string chain) {
  for (char& c : chain)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  ReplaceWhileFound(chain, " |", "|");
  ReplaceWhileFound(chain, "| ", "|");
  ReplaceWhileFound(chain, "  ", " ");
  return chain;
}

std::string CadenaOriginalTFD10(const cfdv22_32_DataBinding::IXMLComprobante& Comprobante) {
  std::string result;
  try {
    auto children = Comprobante->Complemento()->ChildNodes();
    for (int i = 0; i < children.Count(); ++i) {
      try {
        auto node = children[i];
        if (node->NodeName() != kStampName) continue;
        static constexpr std::string_view names[] = {"version", "UUID", "FechaTimbrado", "selloCFD",
                                                     "noCertificadoSAT"};
        // Every field is required: an absent one is an empty field, as the
        // stamp stylesheet writes it. The last stamp wins.
        std::string s = "|";
        for (auto n : names) s += "|" + (node->HasAttribute(n) ? node->GetAttributeText(n) : "");
        result = s + "||";
      } catch (const std::exception&) {
        // A stamp that cannot be read leaves the text as it was.
      }
    }
  } catch (const std::exception&) {
  }
  return NormalizeOriginalString(std::move(result));
}

std::string CadenaOriginalTFD11(const cfdv33_DataBinding::IXMLComprobante& Comprobante) {
  std::string result = "|";
  try {
    auto children = Comprobante->Complemento()->ChildNodes();
    for (int i = 0; i < children.Count(); ++i) {
      try {
        auto node = children[i];
        if (node->NodeName() != kStampName) continue;
        // The start tag alone: attributes of nested elements are not the stamp's.
        std::string xml = node->StartTagXML();
        for (std::string_view n : {"Version", "UUID", "FechaTimbrado", "RfcProvCertif", "Leyenda",
                                   "SelloCFD", "NoCertificadoSAT"}) {
          std::string v = XmlAttrOrNotFound(n, xml);
          // Only Leyenda is optional; an absent required field stays as an
          // empty one, as the stamp stylesheet writes it.
          if (v == kNotFound) {
            if (n != "Leyenda") result += '|';
            continue;
          }
          // The seal signs the attribute's value, not its escaped text.
          AddOriginalStringField(result, DecodeXmlReferences(v), true);
        }
        result += "||";
      } catch (const std::exception&) {
      }
    }
  } catch (const std::exception&) {
  }
  return NormalizeOriginalString(std::move(result));
}

}  // namespace kvr::cfdi
