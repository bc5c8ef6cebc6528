/*
 * Checks the QR texts and pictures from three sides: fixed tables of inputs and results, reference
 * samples with expected texts, and decoding of the painted pictures. The sample tests read XML
 * through small helpers that ignore namespace prefixes, build the text the way the printout does
 * and compare it with the stored one. Expected 3.3 texts are first mapped to the form this system
 * writes. Two tests find their files through environment variables and fail when these are not
 * set. The verification address is shared by the whole process, so the test that changes it puts
 * the default back at its end.
 */
#include "cfdi/print/CfdiQRContent.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cfdi/complements/cfdi.XsltTestSupport.h"
#include "cfdi/print/qrcode/QRCode.h"
#include "cfdi/print/qrcode/zbar_test_util.h"

namespace fs = std::filesystem;

// Each input goes through both formats, so a row also shows that they agree on the rounded value
// and differ only in how they write it.
TEST(CfdiQRContent, Totals) {
  struct Case {
    const char* total;
    const char* t17;
    const char* t33;
  };
  const Case cases[] = {
      {"1234.5", "0000001234.500000", "1234.5"},
      {"1234.50", "0000001234.500000", "1234.5"},
      {"0.1234567", "0000000000.123457", "0.123457"},
      // half up on the decimal text (a binary double lies below the half)
      {"0.1234565", "0000000000.123457", "0.123457"},
      {"0.12345649999", "0000000000.123456", "0.123456"},
      {"0.0000005", "0000000000.000001", "0.000001"},
      {"0.00000049", "0000000000.000000", "0"},
      {"abc", "0000000000.000000", "0"},
      {"", "0000000000.000000", "0"},
      {"1,5", "0000000000.000000", "0"},
      {"12.5abc", "0000000000.000000", "0"},
      {"1e400", "0000000000.000000", "0"},
      {"1000.00", "0000001000.000000", "1000"},
      {"1000", "0000001000.000000", "1000"},
      {"2382870.00", "0002382870.000000", "2382870"},
      {"0", "0000000000.000000", "0"},
      {".5", "0000000000.500000", "0.5"},
      {" 42 ", "0000000042.000000", "42"},
      {"+7", "0000000007.000000", "7"},
      {"1.5E3", "0000001500.000000", "1500"},
      {"125e-2", "0000000001.250000", "1.25"},
      // ten thousand million and more: not padded, longer than 17
      {"1e10", "10000000000.000000", "10000000000"},
      {"12345678901.25", "12345678901.250000", "12345678901.25"},
      {"9999999999.9999995", "10000000000.000000", "10000000000"},
      {"-5", "00000000-5.000000", "-5"},
      {"-0.0000001", "0000000000.000000", "0"},
  };
  for (const Case& c : cases) {
    // The input is printed on failure, because the line number is the same for all rows.
    EXPECT_EQ(QRTotal17(c.total), c.t17) << c.total;
    EXPECT_EQ(QRTotal33(c.total), c.t33) << c.total;
  }
}

TEST(CfdiQRContent, Texts32And33) {
  EXPECT_EQ(CfdiQRText32("AAA010101AAA", "E&Ñ831019M53", "40600", "uuid-1"),
            "?re=AAA010101AAA&rr=E&Ñ831019M53&tt=0000040600.000000&id=uuid-1");
  // Empty values keep their parameters, so the text always has the same four keys.
  EXPECT_EQ(CfdiQRText32("", "", "", ""), "?re=&rr=&tt=0000000000.000000&id=");
  // Built from the default address, so these rows hold only while no other test has left a
  // different setting behind.
  const std::string base = std::string(kDefaultCfdiVerificationAddress) + "/default.aspx?";
  struct Case {
    const char *re, *rr, *total, *seal, *expected;
  };
  const Case cases[] = {
      {"EKU9003173C9", "COSC8001137NA", "1234.50", "abcdefghij12345678", "id=U&re=EKU9003173C9&rr=COSC8001137NA&tt=1234.5&fe=12345678"},
      // re and rr percent-encoded as UTF-8
      {"E&Ñ831019M53", "AAA010101AAA", "1000", "p9KLtA==", "id=U&re=E%26%C3%91831019M53&rr=AAA010101AAA&tt=1000&fe=p9KLtA=="},
      // white space at the ends of a tax id is not part of it; inside it stays
      {" EKU9003173C9\t", "\r\nCOSC8001137NA  ", "1", "s", "id=U&re=EKU9003173C9&rr=COSC8001137NA&tt=1&fe=s"},
      {"  ", "A B", "1", "s", "id=U&re=&rr=A%20B&tt=1&fe=s"},
      {"A-._~Z", "a+b/c", "0.1234567", "abcde", "id=U&re=A-._~Z&rr=a%2Bb%2Fc&tt=0.123457&fe=abcde"},
      {"", "", "abc", "", "id=U&re=&rr=&tt=0&fe="},
  };
  // The identifier is fixed to "U" in every row; what varies is the tax ids, the total and the
  // seal, of which only the last eight characters may appear.
  for (const Case& c : cases)
    EXPECT_EQ(CfdiQRText33(c.re, c.rr, c.total, "U", c.seal), base + c.expected) << c.re;
  // An address passed explicitly is used in place of the process-wide setting.
  EXPECT_EQ(CfdiQRText33("x", "y", "1", "u", "s", "https://h"), "https://h/default.aspx?id=u&re=x&rr=y&tt=1&fe=s");
}

TEST(CfdiQRContent, VerificationAddressSetting) {
  SetCfdiVerificationAddress("https://example.test");
  EXPECT_EQ(CfdiQRText33("A", "B", "1", "U", "S"), "https://example.test/default.aspx?id=U&re=A&rr=B&tt=1&fe=S");
  // With the slash kept, the text would contain "//default.aspx".
  SetCfdiVerificationAddress("https://example.test/");
  EXPECT_EQ(CfdiVerificationAddress(), "https://example.test");
  // Checks that an empty address means the default, and also restores it for the tests that run
  // later in this process.
  SetCfdiVerificationAddress("");
  EXPECT_EQ(CfdiVerificationAddress(), kDefaultCfdiVerificationAddress);
}

TEST(CfdiQRContent, RetentionTexts) {
  TRetencionesQRReceptor nacional;
  nacional.RFCRecep = "XAXX010101000";
  EXPECT_EQ(RetencionesQRText("AAA010101AAA", nacional, "14000", "u"),
            "?re=AAA010101AAA&rr=XAXX010101000&tt=0000014000.000000&id=u");
  // An amount that is not a number still gives a full text with a zero total; nothing is raised.
  EXPECT_EQ(RetencionesQRText("AAA010101AAA", nacional, "no", "u"),
            "?re=AAA010101AAA&rr=XAXX010101000&tt=0000000000.000000&id=u");
  TRetencionesQRReceptor extranjero;
  extranjero.Extranjero = true;
  // Filled on purpose, to show that a foreign receiver's text does not pick it up.
  extranjero.RFCRecep = "ignored";
  extranjero.NumRegIdTrib = "XEXX010101000";
  EXPECT_EQ(RetencionesQRText("R", extranjero, "1", "u"), "?re=R&nr=0000000XEXX010101000&tt=0000000001.000000&id=u");
  // The three lengths cover the padding: 13 characters get 7 zeros, an empty number becomes 20
  // zeros, and 21 characters stay whole.
  extranjero.NumRegIdTrib = "";
  EXPECT_EQ(RetencionesQRText("R", extranjero, "1", "u"), "?re=R&nr=00000000000000000000&tt=0000000001.000000&id=u");
  extranjero.NumRegIdTrib = "123456789012345678901";
  EXPECT_EQ(RetencionesQRText("R", extranjero, "1", "u"), "?re=R&nr=123456789012345678901&tt=0000000001.000000&id=u");
}

namespace {

// Cuts at the first colon, so "cfdi:Emisor" and "Emisor" compare equal whatever prefix a document
// declares.
std::string localName(const char* n) {
  const char* c = std::strchr(n, ':');
  return c ? c + 1 : n;
}
// Looks at direct children only. When there is no match it returns a null node, on which pugixml
// gives empty attribute values, so callers can chain without testing.
pugi::xml_node child(pugi::xml_node n, const char* local) {
  for (pugi::xml_node c : n.children())
    if (localName(c.name()) == local) return c;
  return {};
}
// Depth first in document order, and the start node itself is not tested. It reaches the stamp
// without spelling out the elements that enclose it.
pugi::xml_node descendant(pugi::xml_node n, const char* local) {
  for (pugi::xml_node c : n.children()) {
    if (localName(c.name()) == local) return c;
    if (pugi::xml_node d = descendant(c, local)) return d;
  }
  return {};
}
std::string readFile(const fs::path& p) {
  // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string
  // here, which then shows up as a failed comparison.
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The expected files write the CFDI 3.3 total with one decimal at least
// ("1500.0"), copy re/rr as the attribute is written (blanks at its ends
// included) and escape "&" in them as "&amp;"; this system writes "0.######"
// and the tax id without those blanks (as the sealed original string has it),
// percent-encoded as UTF-8. Maps an expected 3.3 text to that form.
std::string mapExpected33(const std::string& expected) {
  // Without a '?' the position wraps to 0 after the + 1, so the whole text is handled as the
  // query.
  const std::size_t q = expected.find('?');
  std::string out = expected.substr(0, q + 1);
  std::string query = expected.substr(q + 1);
  // split on "&" that starts a known key (a value may hold "&amp;")
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Runs one step past the end so that the last part is stored too. "re=A&amp;B&rr=C" splits into
  // "re=A&amp;B" and "rr=C".
  for (std::size_t i = 0; i <= query.size(); ++i) {
    if (i == query.size() || (query[i] == '&' && query.compare(i, 5, "&amp;") != 0)) {
      parts.push_back(query.substr(start, i - start));
      start = i + 1;
    }
  }
  for (std::size_t k = 0; k < parts.size(); ++k) {
    std::string key = parts[k].substr(0, parts[k].find('='));
    // Every part needs a '=': without one this offset lies beyond the end and substr throws.
    std::string value = parts[k].substr(key.size() + 1);
    if (key == "re" || key == "rr") {
      std::string plain;
      for (std::size_t p = 0; p < value.size(); ++p) {
        plain.push_back(value[p]);
        // The '&' has just been copied, so only the four characters "amp;" are skipped: "E&amp;X"
        // becomes "E&X".
        if (value.compare(p, 5, "&amp;") == 0) p += 4;
      }
      // Trimming has to come before the encoding, which would turn the outer blanks into "%20" and
      // hide them from this search.
      const std::size_t b = plain.find_first_not_of(" \t\r\n");
      const std::size_t e = plain.find_last_not_of(" \t\r\n");
      value = b == std::string::npos ? std::string() : plain.substr(b, e - b + 1);
      value = PercentEncode(value);
    }
    // "1500.0" becomes "1500" while "99.99" is untouched. The size test keeps the subtraction from
    // wrapping on short values.
    if (key == "tt" && value.size() > 2 && value.compare(value.size() - 2, 2, ".0") == 0)
      value.resize(value.size() - 2);
    out += (k ? "&" : "") + key + "=" + value;
  }
  return out;
}

}  // namespace

// A receipt whose tax ids carry blanks at their ends: the QR text carries
// them as the tax authority's own original string of the receipt has them,
// without the blanks.
TEST(CfdiQRContent, TaxIdsAsTheOriginalStringHasThem) {
  const char* src = std::getenv("KVR_SOURCE_DIR");
  // Stops here, since building a std::string from a null pointer is undefined.
  ASSERT_NE(src, nullptr);
  const std::string file = std::string(src) + "/tests/fixtures/cfdi/cfdi33-rfc-blanks.xml";
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(file.c_str()));
  const pugi::xml_node root = doc.document_element();
  const std::string re = child(root, "Emisor").attribute("Rfc").value();
  const std::string rr = child(root, "Receptor").attribute("Rfc").value();
  ASSERT_NE(re.front(), 'E');  // the fixture's point: blanks around the ids
  const std::string text =
      CfdiQRText33(re, rr, root.attribute("Total").value(),
                   descendant(root, "TimbreFiscalDigital").attribute("UUID").value(),
                   root.attribute("Sello").value());
  // The original string is built from the same file, so the ids in the QR text are compared with a
  // second, independent reading of the receipt.
  const std::string sealed =
      kvr::cfdi::testing::MasterString("3.3", kvr::cfdi::testing::ReadTextFile(file));
  // Finds keys that follow an '&', which leaves out id, the first one after the '?'. The + 2 skips
  // the '&' and the '='. A '&' inside a tax id is already "%26", so the next one does end the
  // value.
  auto value = [&](const std::string& key) {
    const auto at = text.find("&" + key + "=");
    const auto from = at + key.size() + 2;
    return text.substr(from, text.find('&', from) - from);
  };
  for (const auto& id : {value("re"), value("rr")}) {
    // The bars on both sides demand a whole field; an id that had kept a blank would not match.
    EXPECT_NE(sealed.find("|" + id + "|"), std::string::npos) << id << " in " << sealed;
    // Looks for '%' as well, because a blank left in the id would appear as "%20" in the text.
    EXPECT_EQ(id.find_first_of(" %"), std::string::npos) << id;
  }
  EXPECT_EQ(value("re"), "EKU9003173C9");
  EXPECT_EQ(value("rr"), "XAXX010101000");
}

// Every reference sample with an expected QR text: our text from the values
// the printout reads, and the payload of our picture through zbarimg.
TEST(CfdiQRContent, ReferenceSamplesAndDecodedPictures) {
  const char* ref = std::getenv("KVR_REFERENCE_DIR");
  ASSERT_NE(ref, nullptr);
  const fs::path dir = fs::path(ref) / "samples";
  // Counted per kind of document, so that the checks at the end can tell a kind that was never
  // met.
  int seen32 = 0, seen33 = 0, seenRet = 0;
  for (const auto& entry : fs::directory_iterator(dir / "expected")) {
    const std::string file = entry.path().filename().string();
    const std::string suffix = ".qr.txt";
    if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    std::string rel = file.substr(0, file.size() - suffix.size());
    // The expected files lie in one flat directory, with "__" standing for a path separator:
    // "a__b.qr.txt" belongs to the sample "a/b.xml".
    for (std::size_t p = rel.find("__"); p != std::string::npos; p = rel.find("__")) rel.replace(p, 2, "/");
    std::string expected = readFile(entry.path());
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) expected.pop_back();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((dir / (rel + ".xml")).c_str())) << rel;
    const pugi::xml_node root = doc.document_element();
    const std::string uuid = descendant(root, "TimbreFiscalDigital").attribute("UUID").value();
    std::string text, picture;
    if (localName(root.name()) == "Retenciones") {
      TRetencionesQRReceptor r;
      const pugi::xml_node rec = child(root, "Receptor");
      // A receiver without a Nacional element counts as foreign. The lookups for the other kind
      // then read a null node and leave its field empty.
      r.Extranjero = !child(rec, "Nacional");
      r.RFCRecep = child(rec, "Nacional").attribute("RFCRecep").value();
      r.NumRegIdTrib = child(rec, "Extranjero").attribute("NumRegIdTrib").value();
      const std::string re = child(root, "Emisor").attribute("RFCEmisor").value();
      const std::string tt = child(root, "Totales").attribute("montoTotOperacion").value();
      text = RetencionesQRText(re, r, tt, uuid);
      picture = QRCodeRetencionesStream(re, r, tt, uuid);
      EXPECT_EQ(text, expected) << rel;
      ++seenRet;
    } else if (std::string(root.attribute("Version").value()) == "3.3") {
      const std::string re = child(root, "Emisor").attribute("Rfc").value();
      const std::string rr = child(root, "Receptor").attribute("Rfc").value();
      const std::string tt = root.attribute("Total").value();
      const std::string seal = root.attribute("Sello").value();
      text = CfdiQRText33(re, rr, tt, uuid, seal);
      picture = QRCodeCfdi33Stream(re, rr, tt, uuid, seal);
      EXPECT_EQ(text, mapExpected33(expected)) << rel;
      ++seen33;
    } else {
      const std::string re = child(root, "Emisor").attribute("rfc").value();
      const std::string rr = child(root, "Receptor").attribute("rfc").value();
      const std::string tt = root.attribute("total").value();
      text = CfdiQRText32(re, rr, tt, uuid);
      picture = QRCodeCfdi32Stream(re, rr, tt, uuid);
      EXPECT_EQ(text, expected) << rel;
      ++seen32;
    }
    // Asserted before decoding, so that something other than a BMP file is never handed to the
    // decoder.
    ASSERT_EQ(picture.substr(0, 2), "BM") << rel;
    // Compares what a reader sees in the picture, independent of the code that painted it. The
    // text is converted first because the payload comes back as Latin-1 bytes.
    EXPECT_EQ(ZbarDecode(picture), Latin1Bytes(text)) << rel;
  }
  // The loop would pass without a single match, for instance on an empty directory; these minimums
  // make that a failure.
  EXPECT_GE(seen32, 3);
  EXPECT_GE(seen33, 3);
  EXPECT_GE(seenRet, 4);
}

TEST(CfdiQRContent, PicturesOfTextsWithSpecialCharacters) {
  const std::string t32 = CfdiQRText32("Ñ&A010101AAA", "XAXX010101000", "1", "a6d77767-7fa2-4acd-a8a0-f3126aff9fbe");
  EXPECT_EQ(ZbarDecode(QRCodeCfdi32Stream("Ñ&A010101AAA", "XAXX010101000", "1", "a6d77767-7fa2-4acd-a8a0-f3126aff9fbe")),
            Latin1Bytes(t32));
  // Ñ is the single byte D1 in Latin-1 but two bytes in UTF-8, so this proves that the conversion
  // really took place. The '&' ends the hex escape, as it is not a hex digit.
  EXPECT_NE(Latin1Bytes(t32).find("\xD1&A"), std::string::npos);
  const std::string t33 = CfdiQRText33("AÑ&B", "C D", "99.99", "u", "sello");
  // Percent-encoding leaves only ASCII here, so the payload is compared without conversion.
  EXPECT_EQ(ZbarDecode(QRCodeCfdi33Stream("AÑ&B", "C D", "99.99", "u", "sello")), t33);
}

// Level M, a four-module quiet zone, whole pixels per module, centred.
TEST(CfdiQRContent, PictureLayout) {
  const std::string text = CfdiQRText33("EKU9003173C9", "COSC8001137NA", "2382870.0", "9FB6ED1A-5F37-4FEF-980A-7F8C83B51894",
                                        "lAZ4Cg==");
  // A second symbol, built directly at level M, supplies the expected modules. The painter is
  // given only the text, so its level must come from PaintCfdiQRPicture.
  TQRCode qr;
  qr.code = text;
  qr.correctionLevel = TQRCodeECLevel::LEVEL_M;
  ASSERT_TRUE(qr.buildSymbol());
  const int side = qr.bitmap()->getMaxX();
  const int px = 200 / (side + 8);
  // One offset serves both axes because the picture is square.
  const int x0 = (200 - px * (side + 8)) / 2 + 4 * px;
  TQRCode painter;
  painter.code = text;
  TRasterBitmap bmp(200, 200);
  PaintCfdiQRPicture(painter, bmp);
  EXPECT_EQ(painter.correctionLevel, TQRCodeECLevel::LEVEL_M);
  // The module grids can only be compared when both symbols have the same version.
  EXPECT_EQ(painter.selectedVersion, qr.selectedVersion);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      // Half-open on the right and bottom, so the first pixel after the last module already
      // belongs to the quiet zone.
      const bool inside = x >= x0 && y >= x0 && x < x0 + side * px && y < x0 + side * px;
      const bool dark = bmp.Pixel(x, y) == clBlack;
      if (!inside) {
        ASSERT_FALSE(dark) << x << "," << y;
      } else {
        // Integer division maps each pixel back to its module: with x0 = 18 and px = 4, pixel 25
        // lies in module 1. Testing all pixels of a module also rules out blurred edges.
        ASSERT_EQ(dark, qr.bitmap()->isBlack((x - x0) / px, (y - x0) / px)) << x << "," << y;
      }
    }
  const std::string stream = QRCodeCfdi33Stream("EKU9003173C9", "COSC8001137NA", "2382870.0",
                                                "9FB6ED1A-5F37-4FEF-980A-7F8C83B51894", "lAZ4Cg==");
  EXPECT_EQ(stream, bmp.SaveToBMP());
  // 54 bytes of headers, then 200 rows of 200 pixels at 3 bytes each. A row of 600 bytes is a
  // multiple of 4 and needs no padding.
  EXPECT_EQ(stream.size(), 54u + 200 * 600);
}

TEST(CfdiQRContent, TextThatFitsNoSymbolRaises) {
  // The largest symbol holds 2331 bytes at level M, so 3000 characters are too many for any
  // version.
  EXPECT_THROW(QRCodeCfdi32Stream("A", "B", "1", std::string(3000, 'x')), std::runtime_error);
  TQRCode qr;
  qr.code = "abc";  // 21 + 8 modules do not fit 20 pixels
  TRasterBitmap bmp(20, 20);
  EXPECT_THROW(PaintCfdiQRPicture(qr, bmp), std::runtime_error);
}
