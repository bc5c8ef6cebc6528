/*
 * Builds the text behind the QR code of a printed invoice or retention certificate and paints that
 * text as a BMP picture. Totals pass through one decimal reader, and the two total formats only
 * write its result differently, so both round alike. The Stream functions first build a text, then
 * hand it to one helper that paints it on a 200 x 200 bitmap and returns the file bytes. The only
 * changeable state that outlives a call is the verification address, kept behind a mutex; the 3.3
 * text reads it when the caller passes no base address.
 */
#include "cfdi/print/CfdiQRContent.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "cfdi/print/qrcode/QRCode.h"
#include "cfdi/print/qrcode/QRRaster.h"

namespace {

// Built on first use, so the address can be read or set even while other static objects are still
// being constructed.
std::mutex& addressMutex() {
  static std::mutex m;
  return m;
}
// Hands out a reference to the shared string, so callers hold addressMutex() for as long as they
// use it.
std::string& addressValue() {
  static std::string a = kDefaultCfdiVerificationAddress;
  return a;
}

// A total read from its decimal text, already rounded to six decimals.
struct QRAmount {
  bool negative = false;
  std::string integer = "0";   // no leading zeros
  std::string fraction = "000000";
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

// Reads the text exactly as a decimal (sign, digits, point, exponent), never
// through a binary floating value, so that seven or more decimals round half
// up to six as written. A text that is not a number, or one beyond the range
// of a floating value, counts as 0.
QRAmount readAmount(const std::string& text) {
  QRAmount zero;
  std::size_t b = 0, e = text.size();
  while (b < e && isSpace(text[b])) ++b;
  while (e > b && isSpace(text[e - 1])) --e;
  std::size_t i = b;
  bool negative = false;
  if (i < e && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Digits from both sides of the point go into one string, and intCount remembers where the point
  // stood: "12.5" gives "125" with intCount 2.
  std::string digits;
  std::size_t intCount = 0;
  while (i < e && isDigitChar(text[i])) digits.push_back(text[i++]);
  intCount = digits.size();
  if (i < e && text[i] == '.') {
    ++i;
    while (i < e && isDigitChar(text[i])) digits.push_back(text[i++]);
  }
  // ".5" and "5." pass, a lone sign or point does not.
  if (digits.empty()) return zero;
  long exponent = 0;
  if (i < e && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNeg = false;
    if (i < e && (text[i] == '+' || text[i] == '-')) expNeg = text[i++] == '-';
    if (i >= e || !isDigitChar(text[i])) return zero;
    while (i < e && isDigitChar(text[i])) {
      // Past the cap the remaining digits are still consumed but no longer added, so a very long
      // exponent cannot overflow the long.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (expNeg) exponent = -exponent;
  }
  // Anything left over, such as the comma in "1,5", turns the whole text into 0 instead of keeping
  // the part already read.
  if (i != e) return zero;

  const std::size_t lead = digits.find_first_not_of('0');
  if (lead == std::string::npos) return zero;
  // The exponent just moves the point: "125e-2" has 3 - 2 = 1 digit before it, "1.5E3" has 1 + 3 =
  // 4.
  long point = static_cast<long>(intCount) + exponent;  // digits before the point
  // Leading zeros are not counted as size. The two limits also bound how many zeros the padding
  // below can add.
  if (point - static_cast<long>(lead) > 309) return zero;  // no floating value is that large
  if (point < -20) return zero;                            // far below the sixth decimal

  std::string integer, fraction;
  // The point can fall before, after or inside the digits: "5e-3" gives "0" and "005", "1.5E3"
  // gives "1500" and no fraction, "125e-2" gives "1" and "25".
  if (point <= 0) {
    integer = "0";
    fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    integer = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    integer = digits.substr(0, static_cast<std::size_t>(point));
    fraction = digits.substr(static_cast<std::size_t>(point));
  }
  // At least seven decimals are needed for fraction[6] to exist. That digit alone decides the
  // rounding; the ones after it cannot change a half-up result.
  fraction.resize(std::max<std::size_t>(fraction.size(), 7), '0');
  const bool up = fraction[6] >= '5';
  fraction.resize(6);
  // Adds one to the sixth decimal with the carry running through both parts as one string. In
  // "9999999999.9999995" every digit turns to 0, and the '1' inserted at the front gives
  // 10000000000.000000.
  if (up) {
    std::string all = integer + fraction;
    std::size_t k = all.size();
    while (k > 0) {
      --k;
      if (all[k] == '9') {
        all[k] = '0';
      } else {
        ++all[k];
        break;
      }
      if (k == 0) all.insert(all.begin(), '1');
    }
    integer = all.substr(0, all.size() - 6);
    fraction = all.substr(all.size() - 6);
  }
  const std::size_t nz = integer.find_first_not_of('0');
  integer = nz == std::string::npos ? "0" : integer.substr(nz);
  QRAmount r;
  r.integer = integer;
  r.fraction = fraction;
  // Tested after rounding, so "-0.0000001" comes out as plain zero without a sign.
  r.negative = negative && !(integer == "0" && fraction == "000000");
  return r;
}

std::string utf8Pad20(const std::string& s) {
  std::size_t chars = 0;
  // UTF-8 continuation bytes (10xxxxxx) are skipped, so an accented letter counts as one character
  // and the padding is not short by its extra bytes.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++chars;
  return chars >= 20 ? s : std::string(20 - chars, '0') + s;
}

// The tax id as its schema reads it: XML white space at both ends is not
// part of it (some generators write it so).
std::string trimmedRfc(const std::string& rfc) {
  auto white = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t b = 0, e = rfc.size();
  while (b < e && white(rfc[b])) ++b;
  while (e > b && white(rfc[e - 1])) --e;
  return rfc.substr(b, e - b);
}

std::string lastChars(const std::string& s, std::size_t n) { return s.size() <= n ? s : s.substr(s.size() - n); }

// The search resumes after the inserted value, so a value that contains its own marker is not
// expanded again and the loop ends.
void replaceAll(std::string& s, const std::string& marker, const std::string& value) {
  for (std::size_t p = s.find(marker); p != std::string::npos; p = s.find(marker, p + value.size()))
    s.replace(p, marker.size(), value);
}

std::string pictureOf(const std::string& text) {
  TQRCode qr;
  // PaintCfdiQRPicture lays out its own quiet zone in whole modules.
  qr.marginPixels = 0;
  qr.code = text;
  TRasterBitmap bmp(200, 200);
  PaintCfdiQRPicture(qr, bmp);
  return bmp.SaveToBMP();
}

}  // namespace

// Returns a copy made while the lock is held, so a later change of the setting does not touch it.
std::string CfdiVerificationAddress() {
  std::lock_guard<std::mutex> lock(addressMutex());
  return addressValue();
}

void SetCfdiVerificationAddress(const std::string& address) {
  std::lock_guard<std::mutex> lock(addressMutex());
  // the template adds "/default.aspx": a configured trailing slash would double it
  std::string a = address;
  while (!a.empty() && a.back() == '/') a.pop_back();
  // An empty address, or one made only of slashes, brings back the default.
  addressValue() = a.empty() ? std::string(kDefaultCfdiVerificationAddress) : a;
}

std::string QRTotal17(const std::string& total) {
  const QRAmount a = readAmount(total);
  std::string s = (a.negative ? "-" : "") + a.integer + "." + a.fraction;
  // The zeros go in front of the sign too: "-5" becomes "00000000-5.000000". A longer text is left
  // as it is, never cut to 17.
  if (s.size() < 17) s.insert(0, 17 - s.size(), '0');
  return s;
}

std::string QRTotal33(const std::string& total) {
  const QRAmount a = readAmount(total);
  std::string s = (a.negative ? "-" : "") + a.integer;
  // Drops trailing zeros, and the point with them when no decimal remains: "1234.500000" gives
  // "1234.5", "1000.000000" gives "1000".
  const std::size_t last = a.fraction.find_last_not_of('0');
  if (last != std::string::npos) s.append(".").append(a.fraction, 0, last + 1);
  return s;
}

std::string PercentEncode(const std::string& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // Read as unsigned char, since a negative char would give a negative index into kHex. "Ñ" is the
  // bytes C3 91 and becomes "%C3%91".
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string CfdiQRText32(const std::string& rfcEmisor, const std::string& rfcReceptor, const std::string& total,
                         const std::string& uuid) {
  return "?re=" + rfcEmisor + "&rr=" + rfcReceptor + "&tt=" + QRTotal17(total) + "&id=" + uuid;
}

std::string CfdiQRText33(const std::string& rfcEmisor, const std::string& rfcReceptor, const std::string& total,
                         const std::string& uuid, const std::string& sello) {
  return CfdiQRText33(rfcEmisor, rfcReceptor, total, uuid, sello, CfdiVerificationAddress());
}

std::string CfdiQRText33(const std::string& rfcEmisor, const std::string& rfcReceptor, const std::string& total,
                         const std::string& uuid, const std::string& sello, const std::string& baseAddress) {
  std::string s = baseAddress + "/default.aspx?id=*uuid*&re=*rfcemisor*&rr=*rfcreceptor*&tt=*total*&fe=*UltOchoSello*";
  replaceAll(s, "*uuid*", uuid);
  // A bare "&" in an RFC would split the parameter.
  replaceAll(s, "*rfcemisor*", PercentEncode(trimmedRfc(rfcEmisor)));
  replaceAll(s, "*rfcreceptor*", PercentEncode(trimmedRfc(rfcReceptor)));
  replaceAll(s, "*total*", QRTotal33(total));
  replaceAll(s, "*UltOchoSello*", lastChars(sello, 8));
  return s;
}

std::string RetencionesQRText(const std::string& rfcEmisor, const TRetencionesQRReceptor& receptor,
                              const std::string& montoTotOperacion, const std::string& uuid) {
  // Extranjero alone picks the parameter; the field of the other kind of receiver is ignored even
  // when filled.
  const std::string rec =
      receptor.Extranjero ? "&nr=" + utf8Pad20(receptor.NumRegIdTrib) : "&rr=" + receptor.RFCRecep;
  return "?re=" + rfcEmisor + rec + "&tt=" + QRTotal17(montoTotOperacion) + "&id=" + uuid;
}

void PaintCfdiQRPicture(TQRCode& qr, TRasterBitmap& bmp) {
  // Overwrites whatever level the caller had set, and has to come before buildSymbol(), which
  // chooses the symbol for that level.
  qr.correctionLevel = TQRCodeECLevel::LEVEL_M;  // the tax authority's minimum
  if (!qr.buildSymbol()) throw std::runtime_error("QRCode - the text does not fit in a QR Code symbol");
  const TQRBitMap& m = *qr.bitmap();
  const int side = m.getMaxX();
  const int modules = side + 8;  // quiet zone of four modules each side
  // Integer division keeps each module the same size. For a side of 41, 200 / 49 gives 4 pixels;
  // the 4 left over are split evenly, so the symbol starts at 2 + 16 = 18.
  const int px = std::min(bmp.Width(), bmp.Height()) / modules;
  if (px < 1) throw std::runtime_error("QRCode - the picture is too small for the symbol");
  bmp.FillRect(0, 0, bmp.Width(), bmp.Height(), qr.backColor);
  const int x0 = (bmp.Width() - px * modules) / 2 + 4 * px;
  const int y0 = (bmp.Height() - px * modules) / 2 + 4 * px;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (m.isBlack(x, y)) bmp.FillRect(x0 + x * px, y0 + y * px, x0 + (x + 1) * px, y0 + (y + 1) * px, qr.barColor);
}

std::string QRCodeCfdi32Stream(const std::string& rfcEmisor, const std::string& rfcReceptor, const std::string& total,
                               const std::string& uuid) {
  return pictureOf(CfdiQRText32(rfcEmisor, rfcReceptor, total, uuid));
}

std::string QRCodeCfdi33Stream(const std::string& rfcEmisor, const std::string& rfcReceptor, const std::string& total,
                               const std::string& uuid, const std::string& sello) {
  return pictureOf(CfdiQRText33(rfcEmisor, rfcReceptor, total, uuid, sello));
}

std::string QRCodeRetencionesStream(const std::string& rfcEmisor, const TRetencionesQRReceptor& receptor,
                                    const std::string& montoTotOperacion, const std::string& uuid) {
  return pictureOf(RetencionesQRText(rfcEmisor, receptor, montoTotOperacion, uuid));
}

std::string QRCodeRetencionesStream(const std::string& rfcEmisor, const std::string& rfcRecep,
                                    const std::string& montoTotOperacion, const std::string& uuid) {
  TRetencionesQRReceptor r;
  // Extranjero keeps its default of false, so the text takes the "&rr=" form.
  r.RFCRecep = rfcRecep;
  return QRCodeRetencionesStream(rfcEmisor, r, montoTotOperacion, uuid);
}
