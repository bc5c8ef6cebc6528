// The QR texts of printed CFDI 3.2, CFDI 3.3 and retention certificates, and
// their pictures (BMP files) for the printout renderers.
#pragma once

#include <string>

class TQRCode;
class TRasterBitmap;

// Base address of the tax authority's CFDI verification page that begins the
// CFDI 3.3 text; a process-wide setting.
inline constexpr const char* kDefaultCfdiVerificationAddress =
    "https://verificacfdi.facturaelectronica.sat.gob.mx";
std::string CfdiVerificationAddress();
void SetCfdiVerificationAddress(const std::string& address);

// The total as 17 characters: read as a decimal number from its text (0 when
// it is not one), rounded half up to six decimals, "%17.6f" with blanks
// turned into "0" ("1234.5" gives "0000001234.500000").
std::string QRTotal17(const std::string& total);
// The same total written "0.######" ("1234.50" gives "1234.5", "1000" gives "1000").
std::string QRTotal33(const std::string& total);

// "?re=<rfc>&rr=<rfc>&tt=<17 chars>&id=<uuid>", values unchanged.
std::string CfdiQRText32(const std::string& rfcEmisor, const std::string& rfcReceptor,
                         const std::string& total, const std::string& uuid);
// The verification address with id, re, rr, tt and fe (last eight characters
// of the seal); re and rr without white space at their ends, percent-encoded
// as UTF-8.
std::string CfdiQRText33(const std::string& rfcEmisor, const std::string& rfcReceptor,
                         const std::string& total, const std::string& uuid, const std::string& sello);
std::string CfdiQRText33(const std::string& rfcEmisor, const std::string& rfcReceptor,
                         const std::string& total, const std::string& uuid, const std::string& sello,
                         const std::string& baseAddress);

// Receiver of a retention certificate: a national one by RFC, a foreign one
// by its tax registration number.
struct TRetencionesQRReceptor {
  bool Extranjero = false;
  std::string RFCRecep;      // national receiver
  std::string NumRegIdTrib;  // foreign receiver
};
// "?re=...&rr=...&tt=...&id=..."; a foreign receiver gives "&nr=" with its
// NumRegIdTrib padded to 20 characters with zeros on the left.
std::string RetencionesQRText(const std::string& rfcEmisor, const TRetencionesQRReceptor& receptor,
                              const std::string& montoTotOperacion, const std::string& uuid);

// Percent-encoding of a URL query value: every byte outside A-Z, a-z, 0-9
// and "-._~" as %XX.
std::string PercentEncode(const std::string& value);

// Paints the symbol of qr.code on the whole of bmp as the printed CFDI needs
// it: level M, a quiet zone of four modules, whole pixels per module,
// centred, no smoothing. Raises when the text fits no symbol or the picture
// is too small for it.
void PaintCfdiQRPicture(TQRCode& qr, TRasterBitmap& bmp);

// The QR pictures of the printouts: a 200 x 200 BMP file.
std::string QRCodeCfdi32Stream(const std::string& rfcEmisor, const std::string& rfcReceptor,
                               const std::string& total, const std::string& uuid);
std::string QRCodeCfdi33Stream(const std::string& rfcEmisor, const std::string& rfcReceptor,
                               const std::string& total, const std::string& uuid, const std::string& sello);
std::string QRCodeRetencionesStream(const std::string& rfcEmisor, const TRetencionesQRReceptor& receptor,
                                    const std::string& montoTotOperacion, const std::string& uuid);
// Same as above with a national receiver.
std::string QRCodeRetencionesStream(const std::string& rfcEmisor, const std::string& rfcRecep,
                                    const std::string& montoTotOperacion, const std::string& uuid);
