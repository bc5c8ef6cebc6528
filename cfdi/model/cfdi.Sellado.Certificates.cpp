#include "cfdi/model/cfdi.Sellado.Certificates.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "core/foundation/KVR.Base64.h"
#include "core/foundation/KVR.DateTime.h"

namespace kvr {
namespace {

template <auto Fn>
struct Deleter {
  template <typename T>
  void operator()(T* p) const noexcept {
    Fn(p);
  }
};

using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509_free>>;
using X509StorePtr = std::unique_ptr<X509_STORE, Deleter<X509_STORE_free>>;
using X509StoreCtxPtr = std::unique_ptr<X509_STORE_CTX, Deleter<X509_STORE_CTX_free>>;
using X509SigPtr = std::unique_ptr<X509_SIG, Deleter<X509_SIG_free>>;
using P8InfoPtr = std::unique_ptr<PKCS8_PRIV_KEY_INFO, Deleter<PKCS8_PRIV_KEY_INFO_free>>;
using PKeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
// Private-key numbers are cleared before their memory goes back.
using SecretBnPtr = std::unique_ptr<BIGNUM, Deleter<BN_clear_free>>;

// A byte buffer that is overwritten when it goes away (DER of a private key).
class SecretBytes {
 public:
  SecretBytes() = default;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes() {
    if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
  }
  std::vector<unsigned char>& get() { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
};

// A text that holds key material while its text form is built.
class SecretText {
 public:
  SecretText() = default;
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  ~SecretText() { WipeSecret(text_); }
  std::string& get() { return text_; }

 private:
  std::string text_;
};

std::string Base64OneLine(const unsigned char* data, size_t len) {
  return EncodeBase64(std::string_view(reinterpret_cast<const char*>(data), len));
}

// Decodes Base64 text (line breaks and blanks allowed); false when it does
// not decode.
bool DecodeBase64Text(std::string_view text, std::string& out) {
  try {
    out = DecodeBase64(text);
  } catch (const EKVRBase64Error&) {
    return false;
  }
  return !out.empty();
}

enum class ReadResult { ok, missing, unreadable };

ReadResult ReadWholeFile(const std::string& name, std::string& out) {
  std::error_code ec;
  if (name.empty() || !std::filesystem::is_regular_file(name, ec)) return ReadResult::missing;
  std::ifstream in(name, std::ios::binary);
  if (!in) return ReadResult::unreadable;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return ReadResult::unreadable;
  out = std::move(data);
  return ReadResult::ok;
}

void ClearOpenSslErrors() { ERR_clear_error(); }

bool HasPemHeader(std::string_view text) {
  return text.find("-----BEGIN ") != std::string_view::npos;
}

// The DER bytes of the first PEM block called `label`, other blocks skipped.
bool PemBlockToDer(std::string_view text, const char* label, std::string& der) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return false;
  BioPtr bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
  if (!bio) return false;
  for (;;) {
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* data = nullptr;
    long len = 0;
    if (PEM_read_bio(bio.get(), &name, &header, &data, &len) != 1) {
      ClearOpenSslErrors();
      return false;
    }
    const bool wanted = std::string_view(name) == label;
    if (wanted) der.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(len));
    OPENSSL_free(name);
    OPENSSL_free(header);
    OPENSSL_clear_free(data, static_cast<size_t>(len));
    if (wanted) return true;
  }
}

bool OnlyPaddingAfter(std::string_view rest) {
  return std::all_of(rest.begin(), rest.end(), [](char c) {
    return c == '\0' || c == '\r' || c == '\n' || c == ' ' || c == '\t';
  });
}

std::string BnToBase64(const BIGNUM* bn, int width = 0) {
  int len = BN_num_bytes(bn);
  if (width < len) width = len;
  SecretBytes buf;
  buf.get().resize(static_cast<size_t>(width));
  if (width > 0 && BN_bn2binpad(bn, buf.get().data(), width) != width)
    throw std::runtime_error("BN_bn2binpad");
  return Base64OneLine(buf.get().data(), buf.get().size());
}

SecretBnPtr GetBn(const EVP_PKEY* pkey, const char* name) {
  BIGNUM* bn = nullptr;
  if (EVP_PKEY_get_bn_param(pkey, name, &bn) != 1) {
    ClearOpenSslErrors();
    return nullptr;
  }
  return SecretBnPtr(bn);
}

// <RSAKeyValue> with Modulus and Exponent; for a key of another algorithm a
// text of its own built from the SubjectPublicKeyInfo, which never equals an
// RSA key's text.
std::string PublicKeyXml(const EVP_PKEY* pkey) {
  if (pkey == nullptr) return {};
  if (EVP_PKEY_is_a(pkey, "RSA")) {
    SecretBnPtr n = GetBn(pkey, OSSL_PKEY_PARAM_RSA_N);
    SecretBnPtr e = GetBn(pkey, OSSL_PKEY_PARAM_RSA_E);
    if (n && e)
      return "<RSAKeyValue><Modulus>" + BnToBase64(n.get()) + "</Modulus><Exponent>" +
             BnToBase64(e.get()) + "</Exponent></RSAKeyValue>";
  }
  unsigned char* der = nullptr;
  int len = i2d_PUBKEY(pkey, &der);
  if (len <= 0) {
    ClearOpenSslErrors();
    return {};
  }
  std::string text = "<PublicKey>" + Base64OneLine(der, static_cast<size_t>(len)) + "</PublicKey>";
  OPENSSL_free(der);
  return text;
}

void RemoveAll(std::string& text, std::string_view what) {
  for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos))
    text.erase(pos, what.size());
}

std::string NameToRfc2253(const X509_NAME* name) {
  // RFC 2253 form with the values left in UTF-8: only the characters the
  // string form reserves are escaped.
  const unsigned long flags = XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB;
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || X509_NAME_print_ex(bio.get(), name, 0, flags) < 0) {
    ClearOpenSslErrors();
    return {};
  }
  char* data = nullptr;
  long len = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(len > 0 ? len : 0));
}

std::string SerialHex(const ASN1_INTEGER* serial) {
  static const char digits[] = "0123456789ABCDEF";
  const unsigned char* p = ASN1_STRING_get0_data(serial);
  int len = ASN1_STRING_length(serial);
  if (len <= 0) return "00";
  std::string hex;
  hex.reserve(static_cast<size_t>(len) * 2);
  for (int i = 0; i < len; ++i) {
    hex.push_back(digits[p[i] >> 4]);
    hex.push_back(digits[p[i] & 0x0F]);
  }
  return hex;
}

// ASN1_TIME (UTC) as an OLE Automation date.
double Asn1TimeToOleDate(const ASN1_TIME* t) {
  std::tm tm{};
  if (t == nullptr || ASN1_TIME_to_tm(t, &tm) != 1) {
    ClearOpenSslErrors();
    return 0;
  }
  TKVRDateTime value;
  value.Year = tm.tm_year + 1900;
  value.Month = tm.tm_mon + 1;
  value.Day = tm.tm_mday;
  value.Hour = tm.tm_hour;
  value.Minute = tm.tm_min;
  value.Second = tm.tm_sec;
  return value.ToOleDate();
}

// Some older keys are encrypted with ciphers that OpenSSL 3 keeps in its
// legacy provider; only those loads go through this context.
OSSL_LIB_CTX* LegacyLibCtx() {
  static OSSL_LIB_CTX* const ctx = [] {
    OSSL_LIB_CTX* c = OSSL_LIB_CTX_new();
    if (c == nullptr) return c;
    if (OSSL_PROVIDER_load(c, "default") == nullptr || OSSL_PROVIDER_load(c, "legacy") == nullptr) {
      ClearOpenSslErrors();
      OSSL_LIB_CTX_free(c);
      return static_cast<OSSL_LIB_CTX*>(nullptr);
    }
    return c;
  }();
  return ctx;
}

P8InfoPtr DecryptPkcs8(const X509_SIG* p8, std::string_view pass) {
  const char* pw = pass.empty() ? "" : pass.data();
  const int pwlen = static_cast<int>(pass.size());
  if (PKCS8_PRIV_KEY_INFO* inf = PKCS8_decrypt_ex(p8, pw, pwlen, nullptr, nullptr))
    return P8InfoPtr(inf);
  ClearOpenSslErrors();
  if (OSSL_LIB_CTX* legacy = LegacyLibCtx()) {
    if (PKCS8_PRIV_KEY_INFO* inf = PKCS8_decrypt_ex(p8, pw, pwlen, legacy, nullptr))
      return P8InfoPtr(inf);
    ClearOpenSslErrors();
  }
  return nullptr;
}

}  // namespace

void WipeSecret(std::string& ASecret) noexcept {
  // The whole buffer, also what an earlier, longer value left past the end.
  ASecret.resize(ASecret.capacity());
  if (!ASecret.empty()) OPENSSL_cleanse(ASecret.data(), ASecret.size());
  ASecret.clear();
}

TTipoCertificado ClassifyCertificate(unsigned AKeyUsage, std::string_view ASubjectDN) {
  if (AKeyUsage == kKeyUsageFielA || AKeyUsage == kKeyUsageFielB) return TTipoCertificado::tcFIEL;
  if (AKeyUsage == kKeyUsageCsd) {
    const bool pac = ASubjectDN.find("OU=PAC") != std::string_view::npos ||
                     ASubjectDN.find("OU=MEGAPAC") != std::string_view::npos;
    return pac ? TTipoCertificado::tcCSDPac : TTipoCertificado::tcCSD;
  }
  return TTipoCertificado::tcDESCONOCIDO;
}

std::string SerialToCertificateNumber(std::string_view ASerialHex) {
  auto nibble = [&](char c) -> unsigned {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    throw std::invalid_argument("'" + std::string(ASerialHex) +
                                "' no es un número de serie hexadecimal válido");
  };
  std::string number;
  for (size_t i = 0; i + 1 < ASerialHex.size(); i += 2) {
    const unsigned code = nibble(ASerialHex[i]) * 16 + nibble(ASerialHex[i + 1]);
    if (code < 0x80) {
      number.push_back(static_cast<char>(code));
    } else {  // the character U+0080..U+00FF in UTF-8
      number.push_back(static_cast<char>(0xC0 | (code >> 6)));
      number.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return number;
}

struct TCertificate509::Handle {
  X509Ptr cert;
};

TCertificate509::TCertificate509() : FCerPublic(std::make_unique<Handle>()) {}

TCertificate509::~TCertificate509() = default;

bool TCertificate509::LoadFromFile(const std::string& fName) {
  std::string content;
  if (ReadWholeFile(fName, content) != ReadResult::ok) {
    FLastError = kCertErrorOpeningFile;
    return false;
  }
  // DER starts with a SEQUENCE tag; anything else is read as PEM or as the
  // Base64 text of the DER ("0" is also a Base64 digit and may begin a note
  // above a PEM block).
  if (!content.empty() && static_cast<unsigned char>(content[0]) == 0x30) {
    if (LoadDer(content)) return true;
    if (!HasPemHeader(content)) return false;
  }
  return LoadBase64(content);
}

bool TCertificate509::LoadBase64(const std::string& CertBase64) {
  // Text saved by some Windows editors starts with a UTF-8 byte-order mark.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (CertBase64.compare(0, kBom.size(), kBom) == 0)
    return LoadBase64(CertBase64.substr(kBom.size()));
  std::string der;
  const bool decoded = HasPemHeader(CertBase64)
                           ? PemBlockToDer(CertBase64, PEM_STRING_X509, der) ||
                                 PemBlockToDer(CertBase64, PEM_STRING_X509_OLD, der)
                           : DecodeBase64Text(CertBase64, der);
  if (!decoded) {
    FLastError = kCertErrorNotACertificate;
    return false;
  }
  return LoadDer(der);
}

bool TCertificate509::LoadDer(std::string_view ADer) {
  FLastError = kCertErrorNotACertificate;
  if (ADer.empty() || ADer.size() > static_cast<size_t>(LONG_MAX)) return false;
  const auto* begin = reinterpret_cast<const unsigned char*>(ADer.data());
  const unsigned char* p = begin;
  X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(ADer.size())));
  if (!cert) {
    ClearOpenSslErrors();
    return false;
  }
  const auto used = static_cast<size_t>(p - begin);
  if (!OnlyPaddingAfter(ADer.substr(used))) return false;

  // Everything is worked out first, so that a certificate that cannot be
  // read in full leaves the previous values in place.
  const X509_NAME* issuer = X509_get_issuer_name(cert.get());
  const X509_NAME* subject = X509_get_subject_name(cert.get());
  const ASN1_INTEGER* serial = X509_get0_serialNumber(cert.get());
  const EVP_PKEY* pkey = X509_get0_pubkey(cert.get());
  if (issuer == nullptr || subject == nullptr || serial == nullptr || pkey == nullptr) {
    ClearOpenSslErrors();
    return false;
  }
  std::string base64 = Base64OneLine(begin, used);
  std::string xml = PublicKeyXml(pkey);
  std::string serialHex = SerialHex(serial);
  std::string noCert = SerialToCertificateNumber(serialHex);
  std::string issuerDN = NameToRfc2253(issuer);
  std::string subjectDN = NameToRfc2253(subject);
  const uint32_t usage = X509_get_key_usage(cert.get());
  const unsigned keyUsage = usage == UINT32_MAX ? 0u : static_cast<unsigned>(usage & 0xFFu);
  const ASN1_TIME* notBefore = X509_get0_notBefore(cert.get());
  const ASN1_TIME* notAfter = X509_get0_notAfter(cert.get());
  // Expired: the end of validity lies before now (a certificate not yet
  // valid is not expired).
  const int cmp = X509_cmp_current_time(notAfter);
  if (cmp == 0) {  // unreadable end date
    ClearOpenSslErrors();
    return false;
  }
  const double validFrom = Asn1TimeToOleDate(notBefore);
  const double validTo = Asn1TimeToOleDate(notAfter);
  if (xml.empty() || (issuerDN.empty() && subjectDN.empty())) return false;

  FCerPublic->cert = std::move(cert);
  FCertificateBase64 = std::move(base64);
  FCertificateXML = std::move(xml);
  FSerialNumber = std::move(serialHex);
  FNoCert = std::move(noCert);
  FIssuerDN = std::move(issuerDN);
  FSubjectDN = std::move(subjectDN);
  FKeyUsage = keyUsage;
  FTypeCert = ClassifyCertificate(keyUsage, FSubjectDN);
  FExpired = cmp < 0;
  FValidFrom = validFrom;
  FValidTo = validTo;
  FLastError.clear();
  return true;
}

bool TCertificate509::CheckRoot(const std::string& ARootCertDir) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (ARootCertDir.empty() || !fs::is_directory(ARootCertDir, ec)) return false;
  if (!FCerPublic->cert) return false;

  X509StorePtr store(X509_STORE_new());
  if (!store) return false;
  std::vector<fs::path> files[2];
  for (fs::directory_iterator it(ARootCertDir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string ext = it->path().extension().string();
    auto lower = ext;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower == ".cer")
      files[0].push_back(it->path());
    else if (lower == ".crt")
      files[1].push_back(it->path());
  }
  for (auto& group : files) {
    std::sort(group.begin(), group.end());
    for (const fs::path& file : group) {
      TCertificate509 trusted;
      if (trusted.LoadFromFile(file.string()))
        X509_STORE_add_cert(store.get(), trusted.FCerPublic->cert.get());
      ClearOpenSslErrors();  // a duplicate or unreadable file only leaves it out
    }
  }
  // Every certificate of the folder is trusted as it stands, and validity
  // dates are not part of a signature check.
  X509_STORE_set_flags(store.get(), X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_NO_CHECK_TIME);
  X509StoreCtxPtr ctx(X509_STORE_CTX_new());
  if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), FCerPublic->cert.get(), nullptr) != 1) {
    ClearOpenSslErrors();
    return false;
  }
  const bool ok = X509_verify_cert(ctx.get()) == 1;
  ClearOpenSslErrors();
  return ok;
}

bool TPrivateKey::LoadFromFile(const std::string& AFileName, std::string_view APass) {
  std::string content;
  if (ReadWholeFile(AFileName, content) != ReadResult::ok) {
    FLastError = kCertErrorOpeningFile;
    return false;
  }
  FLastError = kCertErrorWrongPassword;
  if (APass.size() > static_cast<size_t>(INT_MAX)) return false;
  if (content.compare(0, 3, "\xEF\xBB\xBF") == 0)
    content.erase(0, 3);  // a PEM saved with a byte-order mark
  std::string der;
  if (HasPemHeader(content)) {
    if (!PemBlockToDer(content, PEM_STRING_PKCS8, der)) return false;
  } else {
    der = std::move(content);
  }
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  X509SigPtr p8(d2i_X509_SIG(nullptr, &p, static_cast<long>(der.size())));
  if (!p8) {
    ClearOpenSslErrors();
    return false;
  }
  P8InfoPtr info = DecryptPkcs8(p8.get(), APass);
  if (!info) return false;
  PKeyPtr pkey(EVP_PKCS82PKEY(info.get()));
  if (!pkey) {
    // A key of an algorithm only the legacy provider knows.
    if (OSSL_LIB_CTX* legacy = LegacyLibCtx())
      pkey.reset(EVP_PKCS82PKEY_ex(info.get(), legacy, nullptr));
    ClearOpenSslErrors();
    if (!pkey) return false;
  }
  FLastError = kCertErrorKeyNotRsa;
  if (!EVP_PKEY_is_a(pkey.get(), "RSA")) return false;
  // Keys of more than two primes have no place in the XML form.
  if (SecretBnPtr third = GetBn(pkey.get(), OSSL_PKEY_PARAM_RSA_FACTOR3)) return false;
  // A damaged file can still decrypt into well-formed numbers that do not
  // make a key (CBC garbles one block); storing that would only fail later,
  // when the back end seals with it.
  FLastError = kCertErrorKeyDamaged;
  {
    std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX_free>> check(
        EVP_PKEY_CTX_new(pkey.get(), nullptr));
    const bool consistent = check && EVP_PKEY_pairwise_check(check.get()) == 1;
    ClearOpenSslErrors();
    if (!consistent) return false;
  }

  // PKCS#1 RSAPrivateKey: the type-specific DER of an RSA key.
  SecretBytes pkcs1;
  {
    unsigned char* out = nullptr;
    const int len = i2d_PrivateKey(pkey.get(), &out);
    if (len <= 0) {
      ClearOpenSslErrors();
      return false;
    }
    pkcs1.get().assign(out, out + len);
    OPENSSL_clear_free(out, static_cast<size_t>(len));
  }

  SecretBnPtr n = GetBn(pkey.get(), OSSL_PKEY_PARAM_RSA_N);
  SecretBnPtr e = GetBn(pkey.get(), OSSL_PKEY_PARAM_RSA_E);
  SecretBnPtr d = GetBn(pkey.get(), OSSL_PKEY_PARAM_RSA_D);
  SecretBnPtr prime1 = GetBn(pkey.get(), OSSL_PKEY_PARAM_RSA_FACTOR1);
  SecretBnPtr prime2 = GetBn(pkey.get(), OSSL_PKEY_PARAM_RSA_FACTOR2);
  SecretBnPtr dp = GetBn(pkey.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1);
  SecretBnPtr dq = GetBn(pkey.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2);
  SecretBnPtr qinv = GetBn(pkey.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1);
  if (!n || !e || !d || !prime1 || !prime2 || !dp || !dq || !qinv) return false;

  // The private XML in the layout readers of <RSAKeyValue> expect: the CRT
  // values take half the modulus length and D the full modulus length.
  const int modulusBytes = BN_num_bytes(n.get());
  const int half = (modulusBytes + 1) / 2;
  SecretText xml;
  xml.get() = "<RSAKeyValue><Modulus>" + BnToBase64(n.get()) + "</Modulus><Exponent>" +
              BnToBase64(e.get()) + "</Exponent><P>" + BnToBase64(prime1.get(), half) + "</P><Q>" +
              BnToBase64(prime2.get(), half) + "</Q><DP>" + BnToBase64(dp.get(), half) +
              "</DP><DQ>" + BnToBase64(dq.get(), half) + "</DQ><InverseQ>" +
              BnToBase64(qinv.get(), half) + "</InverseQ><D>" + BnToBase64(d.get(), modulusBytes) +
              "</D></RSAKeyValue>";
  RemoveAll(xml.get(), "\r\n");
  RemoveAll(xml.get(), "\t");

  std::string publicXml = PublicKeyXml(pkey.get());
  if (publicXml.empty()) return false;

  PrivateBase64 = Base64OneLine(pkcs1.get().data(), pkcs1.get().size());
  PrivateXMLBase64 = AnsiTextToBase64(xml.get());
  PublicCertificateXML = std::move(publicXml);
  FLastError.clear();
  return true;
}

bool TPrivateKey::MatchesCertificate(const TCertificate509& ACertificate) const {
  return !PublicCertificateXML.empty() && PublicCertificateXML == ACertificate.CertificateXML();
}

}  // namespace kvr
