// Seal certificates (CSD), advanced-signature certificates (FIEL) and their
// password-protected private keys, as the tax authority issues them.
//
// TCertificate509 reads the ".cer" (DER, PEM or Base64 text), classifies it
// and turns its serial number into the SAT certificate number. TPrivateKey
// opens the encrypted PKCS#8 ".key" with its password and produces the two
// text forms the certificate store keeps for the back end, plus the public
// key in the same XML form as the certificate's, so that a key can be matched
// to its certificate by comparing the two texts.
//
// Text forms produced here (the back end reads them, so they are fixed):
//   - IssuerDN / SubjectDN: RFC 2253 string form, most significant RDN last
//     ("OU=PAC,O=...,CN=..."), values in UTF-8, no blanks around "=".
//   - CertificateBase64: the certificate's DER bytes in Base64, one line.
//   - CertificateXML / PublicCertificateXML:
//       <RSAKeyValue><Modulus>..</Modulus><Exponent>..</Exponent></RSAKeyValue>
//   - PrivateBase64: PKCS#1 RSAPrivateKey DER in Base64, one line.
//   - PrivateXMLBase64: Base64 (one line) of
//       <RSAKeyValue><Modulus/><Exponent/><P/><Q/><DP/><DQ/><InverseQ/><D/></RSAKeyValue>
//     each value Base64 of its big-endian bytes; P, Q, DP, DQ and InverseQ
//     take half the modulus length and D the full modulus length.
//
// Dates are OLE Automation dates in UTC (days since 1899-12-30, the time of
// day as the fraction).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kvr {

enum class TTipoCertificado {
  tcDESCONOCIDO,  // unknown kind, or a test certificate
  tcFIEL,         // advanced electronic signature
  tcCSD,          // seal certificate of a taxpayer
  tcCSDPac        // seal certificate of a certification provider (PAC)
};

// Key-usage octets the classification reads (first octet of the X.509
// KeyUsage bit string).
inline constexpr unsigned kKeyUsageCsd = 192;    // digitalSignature, nonRepudiation
inline constexpr unsigned kKeyUsageFielA = 232;  // + keyEncipherment, keyAgreement
inline constexpr unsigned kKeyUsageFielB = 216;  // + dataEncipherment, keyAgreement

// Classification by key usage and subject: 232 or 216 give FIEL whatever the
// subject says; exactly 192 gives a PAC seal certificate when the subject
// holds "OU=PAC" or "OU=MEGAPAC" (case-sensitive), else a CSD; anything else
// is unknown.
TTipoCertificado ClassifyCertificate(unsigned AKeyUsage, std::string_view ASubjectDN);

// The SAT certificate number from the hexadecimal serial: each pair of hex
// digits, read from the left, is one character code (0..255; codes from 128
// come out as their UTF-8 form). An odd last digit is dropped. Throws
// std::invalid_argument for a pair that is not hexadecimal.
std::string SerialToCertificateNumber(std::string_view ASerialHex);

// Overwrites a secret (a password, a key text) before the memory is released.
void WipeSecret(std::string& ASecret) noexcept;

class TCertificate509 {
 public:
  TCertificate509();
  virtual ~TCertificate509();
  TCertificate509(const TCertificate509&) = delete;
  TCertificate509& operator=(const TCertificate509&) = delete;

  // Loads a DER, PEM or Base64-text certificate file. On failure returns
  // false, leaves every field as it was and sets LastError.
  bool LoadFromFile(const std::string& fName);
  // The same from Base64 text of the DER (line breaks allowed) or PEM text.
  bool LoadBase64(const std::string& CertBase64);

  // Verifies the certificate's signature chain against the ".cer" and ".crt"
  // files directly in ARootCertDir (all taken as trusted). Validity dates are
  // not part of this check: Expired tells those.
  bool CheckRoot(const std::string& ARootCertDir) const;

  const std::string& NoCert() const { return FNoCert; }
  bool Expired() const { return FExpired; }
  TTipoCertificado TypeCert() const { return FTypeCert; }
  double ValidFrom() const { return FValidFrom; }
  double ValidTo() const { return FValidTo; }
  const std::string& CertificateBase64() const { return FCertificateBase64; }
  const std::string& CertificateXML() const { return FCertificateXML; }
  const std::string& IssuerDN() const { return FIssuerDN; }
  const std::string& SubjectDN() const { return FSubjectDN; }
  const std::string& SerialNumber() const { return FSerialNumber; }
  // The first octet of the key usage (0 when the certificate has none).
  unsigned KeyUsage() const { return FKeyUsage; }

  // Why the last load failed, in the system's words ("Error: ...").
  const std::string& LastError() const { return FLastError; }

 private:
  bool LoadDer(std::string_view ADer);

  struct Handle;
  std::unique_ptr<Handle> FCerPublic;
  std::string FNoCert;
  bool FExpired = false;
  TTipoCertificado FTypeCert = TTipoCertificado::tcDESCONOCIDO;
  double FValidFrom = 0;
  double FValidTo = 0;
  std::string FCertificateBase64;
  std::string FCertificateXML;
  std::string FIssuerDN;
  std::string FSubjectDN;
  std::string FSerialNumber;
  unsigned FKeyUsage = 0;
  std::string FLastError;
};

class TPrivateKey {
 public:
  std::string NoCert;  // not filled by LoadFromFile
  bool Expired = false;
  TTipoCertificado TypeCert = TTipoCertificado::tcDESCONOCIDO;
  double ValidFrom = 0;
  double ValidTo = 0;
  std::string PublicCertificateBase64;
  std::string PublicCertificateXML;
  std::string PrivateBase64;
  std::string PrivateXMLBase64;

  // Opens an encrypted PKCS#8 RSA key file (DER or PEM) with its password and
  // fills PrivateBase64, PrivateXMLBase64 and PublicCertificateXML. Returns
  // false (no field changed, LastError set) for a missing file, a file that
  // is not an encrypted PKCS#8 key, a wrong password, a key that is not RSA
  // or one whose numbers do not make a key (a damaged file). The password is only read: it is not
  // copied, kept or logged; the caller wipes its own copy (WipeSecret) once done.
  bool LoadFromFile(const std::string& AFileName, std::string_view APass);

  // Whether this key belongs to ACertificate: the two public-key texts agree.
  bool MatchesCertificate(const TCertificate509& ACertificate) const;

  const std::string& LastError() const { return FLastError; }

 private:
  std::string FLastError;
};

// Messages of the certificate store.
inline constexpr const char* kCertErrorOpeningFile = "Error: Abriendo archivo";
inline constexpr const char* kCertErrorNotACertificate =
    "Error: El archivo no es un certificado válido";
inline constexpr const char* kCertErrorWrongPassword =
    "Error: Es posible que la clave no sea la correcta";
inline constexpr const char* kCertErrorKeyNotRsa = "Error: La llave privada no es RSA";
inline constexpr const char* kCertErrorKeyDamaged = "Error: La llave privada está dañada";
inline constexpr const char* kCertErrorMismatch =
    "Error: El Certificado y la Llave no se corresponden";

}  // namespace kvr
