// The rules of a payment request's downloads as calculations: the UUID of
// a stamped CFDI, the 12-hour stamp and the download name built from the
// CFDI's data, and the bytes of the XML put into the zip.
#pragma once

#include <string>
#include <string_view>

namespace kvr {

// The UUID of the CFDI's stamp; "@NotFound@" when the stamp or its UUID is
// missing.
std::string XML_UUID(std::string_view xml);

// The CFDI's date-time ("2020-05-01 15:04:05" as stored, "T" or "/" also
// read) as the 12-hour stamp of the download names: "20200501030405 p.m.";
// midnight keeps hour 00 with " a.m.". Empty for a text too short.
std::string TwelveHourStamp(std::string_view dateTime);

// What the download name is built from: the CFDI's Source_Text (an INI
// text), its date-time and its stored XML.
struct TPaymentRequestCfdiNaming {
  std::string SourceText;
  std::string DateTime;
  std::string Xml;
};

// The name (without extension) of the CFDI's downloads. `pattern` is the
// XMLFileName parameter (taken lower-cased); empty gives
// Serie + Folio as a number + "_" + issuer RFC + "_" + receiver RFC + "_"
// + the UUID's last twelve. Every "/" becomes "-", and so do a backslash,
// a quote and any control character, so that the name can neither leave
// the zip's folder nor break the download's header.
std::string PaymentRequestDownloadName(std::string_view pattern, const TPaymentRequestCfdiNaming& cfdi);

// The PDF's base name: the download name without its dots and blanks.
std::string PaymentRequestPdfBaseName(std::string_view downloadName);

// The CFDI prints as an invoice when its type code holds "ECfdi20",
// "ECfdi22", "ECfdi32" or "ECfdi33"; anything else (an empty one too) as a
// retention certificate.
bool PaymentRequestPrintsAsInvoice(std::string_view typeCode);

// The zip entry's bytes: UTF-8 with a byte-order mark, every line ended by
// CR LF (the last one too). A version 3.2 CFDI issued or received as
// "ECfdi32In"/"ECfdi32Eg" without the XML declaration gets it in front.
std::string PaymentRequestXmlBytes(std::string_view typeCode, std::string_view xml);

}  // namespace kvr
