// A payment request's downloads as calculations: the names built from the
// CFDI's data (default and pattern, both 12-hour halves, characters that
// must not reach a zip entry or a header), the stamp's UUID and the XML's
// bytes in the zip.
#include "treasury/KVRPaymentRequestRules.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

// The first four groups and their dashes fill 24 characters, so the last group starts at character
// 25 and is exactly the part a name takes.
const char* const kUuid = "6128396F-C09B-4EC6-8699-43C5A1A3A0B1";

// A minimal CFDI around the given UUID. Another attribute follows the UUID inside the stamp, so
// the value has to end at its own quote and not at the end of the tag.
std::string Stamped(const std::string& uuid) {
  return "<cfdi:Comprobante Version=\"3.3\"><cfdi:Complemento><tfd:TimbreFiscalDigital Version=\"1.1\" UUID=\"" +
         uuid + "\" FechaTimbrado=\"2020-05-01T15:05:00\"/></cfdi:Complemento></cfdi:Comprobante>";
}

// Both sections use the same key, RFC, with different values, so a name that read the wrong
// section would show it.
std::string Source(const std::string& serie, const std::string& folio) {
  return "[Comprobante]\r\nSerie=" + serie + "\r\nFolio=" + folio +
         "\r\n[Emisor]\r\nRFC=EMISOR\r\n[Receptor]\r\nRFC=RECEPTOR\r\n";
}

// An empty pattern asks for the default name, and the other rows spell out a pattern. Rows differ
// from one another in few inputs, so a failing one points to its rule: the folio's zeros, a short
// or missing UUID, the hour's half or a replaced character. In the row with CR LF, the twelve
// characters taken are "43C5", the two control characters and "A1A3A0", which is why two dashes
// appear.
TEST(PaymentRequestRules, TheDownloadNameFromTheCfdiData) {
  const struct {
    const char* what;
    const char* pattern;
    std::string serie, folio, dateTime, xml;
    const char* name;
  } cases[] = {
      {"default: folio as a number", "", "A", "00123", "2020-05-01 15:04:05", Stamped(kUuid),
       "A123_EMISOR_RECEPTOR_43C5A1A3A0B1"},
      {"default: an empty folio", "", "A", "", "2020-05-01 15:04:05", Stamped(kUuid),
       "A0_EMISOR_RECEPTOR_43C5A1A3A0B1"},
      {"default: a folio with letters kept as written", "", "A", "F012", "2020-05-01 15:04:05", Stamped(kUuid),
       "AF012_EMISOR_RECEPTOR_43C5A1A3A0B1"},
      {"default: no stamp, no last twelve", "", "A", "7", "2020-05-01 15:04:05", "<cfdi:Comprobante/>",
       "A7_EMISOR_RECEPTOR_"},
      {"default: a UUID shorter than 25", "", "A", "7", "2020-05-01 15:04:05", Stamped("6128396F-C09B"),
       "A7_EMISOR_RECEPTOR_"},
      {"default: a UUID of 30 gives six", "", "A", "7", "2020-05-01 15:04:05",
       Stamped("6128396F-C09B-4EC6-8699-43C5A1"), "A7_EMISOR_RECEPTOR_43C5A1"},
      {"pattern lower-cased, p.m.", "Factura-*rfcemisor*-*fechahora12hr*", "A", "1", "2020-05-01 15:04:05",
       Stamped(kUuid), "factura-EMISOR-20200501030405 p.m."},
      {"pattern, ten past midnight", "Factura-*rfcemisor*-*fechahora12hr*", "A", "1", "2020-05-01 00:10:00",
       Stamped(kUuid), "factura-EMISOR-20200501001000 a.m."},
      {"pattern, noon is p.m.", "*fechahora12hr*", "A", "1", "2020-05-01 12:30:00", Stamped(kUuid),
       "20200501123000 p.m."},
      {"pattern, a second before noon", "*fechahora12hr*", "A", "1", "2020-05-01T11:59:59", Stamped(kUuid),
       "20200501115959 a.m."},
      {"pattern, 23 h", "*fechahora12hr*", "A", "1", "2020-05-01 23:00:00.000", Stamped(kUuid),
       "20200501110000 p.m."},
      {"pattern, every field", "*SERIE*-*folio*_*rfcreceptor*_*fechahora*_*last12uuid*", "A", "00123",
       "2020-05-01 15:04:05", Stamped(kUuid), "A-00123_RECEPTOR_20200501_43C5A1A3A0B1"},
      {"a slash in the serie", "", "A/B", "5", "2020-05-01 15:04:05", Stamped(kUuid),
       "A-B5_EMISOR_RECEPTOR_43C5A1A3A0B1"},
      {"a serie with quotes and a backslash", "", "A\"B\\C", "5", "2020-05-01 15:04:05", Stamped(kUuid),
       "A-B-C5_EMISOR_RECEPTOR_43C5A1A3A0B1"},
      {"a serie climbing folders", "", "../", "5", "2020-05-01 15:04:05", Stamped(kUuid),
       "..-5_EMISOR_RECEPTOR_43C5A1A3A0B1"},
      {"CR LF inside the stamp's UUID", "", "A", "5", "2020-05-01 15:04:05",
       Stamped("6128396F-C09B-4EC6-8699-43C5\r\nA1A3A0"), "A5_EMISOR_RECEPTOR_43C5--A1A3A0"},
  };
  for (const auto& c : cases) {
    // The naming struct is filled by position: INI text, date-time, XML. All three are strings, so
    // swapping two of its fields would still compile and only the names would differ.
    EXPECT_EQ(PaymentRequestDownloadName(c.pattern, {Source(c.serie, c.folio), c.dateTime, c.xml}), c.name)
        << c.what;
  }
  // Both dots and the blank of " p.m." go, which leaves "pm" attached to the digits.
  EXPECT_EQ(PaymentRequestPdfBaseName("factura-EMISOR-20200501030405 p.m."), "factura-EMISOR-20200501030405pm");
}

TEST(PaymentRequestRules, WhatPrintsAsAnInvoiceAndWhatAsARetention) {
  // The endings differ on purpose: only the part with the version decides.
  for (const char* invoice : {"ECfdi33InR", "ECfdi32InR", "ECfdi22InR", "ECfdi20InR", "ECfdi33Eg"})
    EXPECT_TRUE(PaymentRequestPrintsAsInvoice(invoice)) << invoice;
  // These hold none of the four version texts: one has no version, one has a version not listed,
  // one is empty and one differs only in case.
  for (const char* retention : {"ECfdiRetR", "ECfdi40InR", "", "ecfdi33inr"})
    EXPECT_FALSE(PaymentRequestPrintsAsInvoice(retention)) << retention;
}

TEST(PaymentRequestRules, TheStampsUuidOrNotFound) {
  // The whole UUID comes back here; cutting it to its last twelve is left to the naming code.
  EXPECT_EQ(XML_UUID(Stamped(kUuid)), kUuid);
  EXPECT_EQ(XML_UUID("<cfdi:Comprobante UUID=\"x\"/>"), "@NotFound@");  // outside the stamp
  EXPECT_EQ(XML_UUID("<tfd:TimbreFiscalDigital Version=\"1.1\"/>"), "@NotFound@");
  EXPECT_EQ(XML_UUID(""), "@NotFound@");
  // A date alone has 10 of the 19 characters needed, so the result is empty and not a stamp with a
  // made-up hour.
  EXPECT_EQ(TwelveHourStamp("2020-05-01"), "");
}

TEST(PaymentRequestRules, TheXmlBytesInTheZip) {
  // The three bytes that mark UTF-8; each expected text starts with them, whatever the type code.
  const std::string bom = "\xEF\xBB\xBF";
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  // The inputs mostly lack a final line end, while each expected text has one, so the added CR LF
  // is checked throughout. The row with mixed ends holds CR LF, a lone CR and a lone LF: each must
  // become exactly one CR LF, with none doubled. In the row that brings its declaration, the
  // declaration must appear once.
  const struct {
    const char* what;
    const char* type;
    std::string xml, bytes;
  } cases[] = {
      {"3.2 received without declaration", "ECfdi32In", "<a/>", bom + decl + "\r\n<a/>\r\n"},
      {"3.2 issued without declaration", "ECfdi32Eg", "<a/>\n<b/>", bom + decl + "\r\n<a/>\r\n<b/>\r\n"},
      {"3.2 with its declaration", "ECfdi32In", decl + "\n<a/>", bom + decl + "\r\n<a/>\r\n"},
      {"a received 3.3 as stored", "ECfdi33InR", "<a/>", bom + "<a/>\r\n"},
      {"a type only starting alike", "ECfdi32InR", "<a/>", bom + "<a/>\r\n"},
      {"mixed line ends", "ECfdi33InR", "<a>\r\n<b/>\r</a>\n", bom + "<a>\r\n<b/>\r\n</a>\r\n"},
      {"accents stay UTF-8", "ECfdi33InR", "<a n=\"Peñón\"/>", bom + "<a n=\"Peñón\"/>\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(PaymentRequestXmlBytes(c.type, c.xml), c.bytes) << c.what;
}

}  // namespace
}  // namespace kvr
