#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cfdi/model/cfdi.Sellado.Certificates.h"
#include "core/foundation/KVR.Base64.h"
#include "core/foundation/KVR.Scrambler.h"

namespace fs = std::filesystem;
using namespace kvr;

namespace {

// ---- helpers -------------------------------------------------------------

struct CommandResult {
  int exitCode = -1;
  std::string out;
};

CommandResult RunCommand(const std::string& command) {
  CommandResult r;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
  int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, std::string_view data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// "key=value" lines of `openssl x509 -noout ...` output.
std::map<std::string, std::string> KeyValues(const std::string& out) {
  std::map<std::string, std::string> kv;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    auto eq = line.find('=');
    if (eq != std::string::npos) kv[line.substr(0, eq)] = Trim(line.substr(eq + 1));
  }
  return kv;
}

// "2016-08-01 17:30:49Z" as an OLE Automation date.
double IsoToOle(const std::string& iso) {
  int y, mo, d, h, mi, s;
  if (std::sscanf(iso.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return -1;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  const time_t t = timegm(&tm);
  return 25569.0 + static_cast<double>(t) / 86400.0;
}

std::string FromBase64(const std::string& b64) {
  std::string out(b64.size() / 4 * 3 + 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(b64.data()),
                          static_cast<int>(b64.size()));
  if (n < 0) return {};
  size_t len = static_cast<size_t>(n);
  if (!b64.empty() && b64.back() == '=') --len;
  if (b64.size() > 1 && b64[b64.size() - 2] == '=') --len;
  out.resize(len);
  return out;
}

std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  auto a = text.find(open);
  if (a == std::string::npos) return "@none@";
  a += open.size();
  auto b = text.find(close, a);
  if (b == std::string::npos) return "@none@";
  return text.substr(a, b - a);
}

fs::path ReferenceDir() {
  const char* dir = std::getenv("KVR_REFERENCE_DIR");
  return fs::path(dir ? dir : "tests/fixtures/cfdi-reference") / "certs";
}

template <auto Fn>
struct Free {
  template <typename T>
  void operator()(T* p) const {
    Fn(p);
  }
};
using PKeyPtr = std::unique_ptr<EVP_PKEY, Free<EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Free<X509_free>>;
using BioPtr = std::unique_ptr<BIO, Free<BIO_free_all>>;
using BnPtr = std::unique_ptr<BIGNUM, Free<BN_free>>;

PKeyPtr NewRsaKey(int bits = 2048) { return PKeyPtr(EVP_RSA_gen(static_cast<unsigned>(bits))); }

PKeyPtr NewEcKey() { return PKeyPtr(EVP_EC_gen("P-256")); }

struct CertRecipe {
  std::vector<std::pair<std::string, std::string>> subject;  // most significant first
  std::string keyUsage;     // as in openssl.cnf; empty: no extension
  long notBeforeDays = -1;  // offsets from now
  long notAfterDays = 365;
  std::string notBefore;  // fixed "YYYYMMDDHHMMSSZ", wins over the offset
  std::string notAfter;
  std::string serialHex = "3330303031303030303030353030303030303031";
  bool ca = false;
};

X509Ptr MakeCert(const CertRecipe& recipe, EVP_PKEY* key, EVP_PKEY* issuerKey = nullptr,
                 X509* issuer = nullptr) {
  X509Ptr cert(X509_new());
  X509_set_version(cert.get(), 2);
  BIGNUM* bn = nullptr;
  BN_hex2bn(&bn, recipe.serialHex.c_str());
  BnPtr serial(bn);
  BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()));
  X509_NAME* name = X509_get_subject_name(cert.get());
  for (const auto& [field, value] : recipe.subject)
    X509_NAME_add_entry_by_txt(name, field.c_str(), MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1, 0);
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  if (!recipe.notBefore.empty())
    ASN1_TIME_set_string_X509(X509_getm_notBefore(cert.get()), recipe.notBefore.c_str());
  else
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), recipe.notBeforeDays * 86400L);
  if (!recipe.notAfter.empty())
    ASN1_TIME_set_string_X509(X509_getm_notAfter(cert.get()), recipe.notAfter.c_str());
  else
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), recipe.notAfterDays * 86400L);
  X509_set_pubkey(cert.get(), key);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer ? issuer : cert.get(), cert.get(), nullptr, nullptr, 0);
  auto addExt = [&](int nid, const std::string& value) {
    X509_EXTENSION* ext = X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value.c_str());
    EXPECT_NE(ext, nullptr) << value;
    if (ext) {
      X509_add_ext(cert.get(), ext, -1);
      X509_EXTENSION_free(ext);
    }
  };
  addExt(NID_basic_constraints, recipe.ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
  if (!recipe.keyUsage.empty()) addExt(NID_key_usage, recipe.keyUsage);
  EXPECT_GT(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()), 0);
  return cert;
}

std::string CertDer(X509* cert) {
  unsigned char* der = nullptr;
  int len = i2d_X509(cert, &der);
  std::string out(reinterpret_cast<char*>(der), static_cast<size_t>(len));
  OPENSSL_free(der);
  return out;
}

std::string CertPem(X509* cert) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(bio.get(), cert);
  char* data = nullptr;
  long len = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(len));
}

// Encrypted PKCS#8 of a key, DER or PEM.
std::string EncryptedPkcs8(EVP_PKEY* key, const std::string& pass, bool pem = false,
                           const EVP_CIPHER* cipher = EVP_aes_256_cbc()) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  const int ok =
      pem ? PEM_write_bio_PKCS8PrivateKey(bio.get(), key, cipher, pass.data(),
                                          static_cast<int>(pass.size()), nullptr, nullptr)
          : i2d_PKCS8PrivateKey_bio(bio.get(), key, cipher, pass.data(),
                                    static_cast<int>(pass.size()), nullptr, nullptr);
  EXPECT_EQ(ok, 1);
  char* data = nullptr;
  long len = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(len));
}

// A scratch folder per test program.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() /
            ("kvr-certs-" + std::to_string(rd()) + std::to_string(getpid()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// ---- serial number and classification --------------------------------------

TEST(SerialToCertificateNumber, PairsBecomeCharacters) {
  struct Case {
    const char* serial;
    const char* number;
  } cases[] = {
      {"333039", "309"},
      {"33303", "30"},  // odd: the last digit is dropped
      {"", ""},
      {"3", ""},
      {"3330303031303030303030353030303033343136", "30001000000500003416"},
      {"4a4B", "JK"},      // either case of hex digit
      {"C3", "\xC3\x83"},  // code 195 is U+00C3, written in UTF-8
      {"41FF", "A\xC3\xBF"},
  };
  for (const auto& c : cases) EXPECT_EQ(SerialToCertificateNumber(c.serial), c.number) << c.serial;
}

TEST(SerialToCertificateNumber, NonHexPairIsAnError) {
  for (const char* bad : {"3G", "zz30", "30 3", "3-"})
    EXPECT_THROW(SerialToCertificateNumber(bad), std::invalid_argument) << bad;
  // A bad odd last digit is never read.
  EXPECT_EQ(SerialToCertificateNumber("30G"), "0");
}

TEST(ClassifyCertificate, KeyUsageAndSubject) {
  using T = TTipoCertificado;
  struct Case {
    unsigned usage;
    const char* subject;
    T expected;
  } cases[] = {
      {232, "OU=Sucursal,O=X", T::tcFIEL},
      {216, "OU=Sucursal,O=X", T::tcFIEL},
      {232, "OU=PAC,O=X", T::tcFIEL},  // FIEL whatever the subject says
      {216, "OU=MEGAPAC", T::tcFIEL},
      {192, "OU=PAC,O=X", T::tcCSDPac},
      {192, "OU=MEGAPACSAT970701NN301,serialNumber=x", T::tcCSDPac},
      {192, "CN=A,OU=PACX", T::tcCSDPac},  // a substring test
      {192, "ou=pac,O=X", T::tcCSD},       // case-sensitive
      {192, "OU=pac,O=X", T::tcCSD},
      {192, "OU=Pruebas_CFDI,O=X", T::tcCSD},
      {192, "", T::tcCSD},
      {240, "OU=PAC", T::tcDESCONOCIDO},
      {128, "OU=PAC", T::tcDESCONOCIDO},
      {0, "", T::tcDESCONOCIDO},
      {255, "", T::tcDESCONOCIDO},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClassifyCertificate(c.usage, c.subject), c.expected) << c.usage << " " << c.subject;
}

TEST(WipeSecret, OverwritesAndEmpties) {
  std::string secret = "12345678a";
  WipeSecret(secret);
  EXPECT_TRUE(secret.empty());
  // Also what a longer earlier value left in the buffer.
  std::string shortened(200, 'k');
  shortened.resize(9);
  const char* buffer = shortened.data();
  const size_t capacity = shortened.capacity();
  WipeSecret(shortened);
  ASSERT_EQ(shortened.data(), buffer);
  EXPECT_EQ(std::string(buffer, capacity).find('k'), std::string::npos);
  std::string empty;
  WipeSecret(empty);
  EXPECT_TRUE(empty.empty());
}

// ---- the tax authority's test certificates -------------------------------

struct ReferenceCert {
  const char* file;
  const char* noCert;
  TTipoCertificado type;
};

const ReferenceCert kReferenceCerts[] = {
    {"00001000000403258748.cer", "00001000000403258748", TTipoCertificado::tcCSDPac},
    {"20001000000300022779.cer", "20001000000300022779", TTipoCertificado::tcCSD},
    {"30001000000500003456.cer", "30001000000500003456", TTipoCertificado::tcCSD},
    {"CSD09_AAA010101AAA.cer", "30001000000300023705", TTipoCertificado::tcCSD},
    {"EKU9003173C9.cer", "30001000000500003416", TTipoCertificado::tcCSD},
};

TEST(TCertificate509, ReferenceCertificatesAgreeWithOpenSslTool) {
  for (const auto& ref : kReferenceCerts) {
    SCOPED_TRACE(ref.file);
    const fs::path file = ReferenceDir() / ref.file;
    TCertificate509 cert;
    ASSERT_TRUE(cert.LoadFromFile(file.string())) << cert.LastError();
    EXPECT_TRUE(cert.LastError().empty());

    const CommandResult x509 = RunCommand(
        "openssl x509 -inform DER -noout -serial -subject -issuer -startdate -enddate "
        "-nameopt RFC2253,-esc_msb -dateopt iso_8601 -in " +
        Quote(file));
    ASSERT_EQ(x509.exitCode, 0);
    auto kv = KeyValues(x509.out);
    EXPECT_EQ(cert.SerialNumber(), kv["serial"]);
    EXPECT_EQ(cert.NoCert(), ref.noCert);
    EXPECT_EQ(cert.SubjectDN(), kv["subject"]);
    EXPECT_EQ(cert.IssuerDN(), kv["issuer"]);
    EXPECT_NEAR(cert.ValidFrom(), IsoToOle(kv["notBefore"]), 1e-7);
    EXPECT_NEAR(cert.ValidTo(), IsoToOle(kv["notAfter"]), 1e-7);

    const CommandResult checkend =
        RunCommand("openssl x509 -inform DER -noout -checkend 0 -in " + Quote(file));
    EXPECT_EQ(cert.Expired(), checkend.exitCode != 0);

    EXPECT_EQ(cert.KeyUsage(), 192u);
    EXPECT_EQ(cert.TypeCert(), ref.type);
    EXPECT_EQ(cert.TypeCert(), ClassifyCertificate(cert.KeyUsage(), cert.SubjectDN()));
    EXPECT_EQ(cert.CertificateBase64().find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(FromBase64(cert.CertificateBase64()), ReadFile(file));

    // The public key: Modulus and Exponent as the tool prints them.
    const CommandResult modulus =
        RunCommand("openssl x509 -inform DER -noout -modulus -in " + Quote(file));
    const std::string xml = cert.CertificateXML();
    EXPECT_EQ(xml.rfind("<RSAKeyValue><Modulus>", 0), 0u) << xml;
    EXPECT_EQ(Between(xml, "<Exponent>", "</Exponent>"), "AQAB");
    const std::string mod = FromBase64(Between(xml, "<Modulus>", "</Modulus>"));
    BnPtr fromXml(BN_bin2bn(reinterpret_cast<const unsigned char*>(mod.data()),
                            static_cast<int>(mod.size()), nullptr));
    char* hex = BN_bn2hex(fromXml.get());
    EXPECT_EQ("Modulus=" + std::string(hex), Trim(modulus.out));
    OPENSSL_free(hex);
  }
}

TEST(TCertificate509, PemAndBase64FormsLoadLikeDer) {
  TempDir tmp;
  const fs::path der = ReferenceDir() / "EKU9003173C9.cer";
  TCertificate509 fromDer;
  ASSERT_TRUE(fromDer.LoadFromFile(der.string()));

  const fs::path pem = tmp / "eku.pem";
  ASSERT_EQ(
      RunCommand("openssl x509 -inform DER -outform PEM -in " + Quote(der) + " -out " + Quote(pem))
          .exitCode,
      0);
  const std::string pemText = ReadFile(pem);
  std::string b64Lines;  // Base64 text with the tool's line breaks, no armour
  {
    std::istringstream in(pemText);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("-----", 0) != 0) b64Lines += line + "\r\n";
  }
  const fs::path b64File = tmp / "eku.b64";
  WriteFile(b64File, b64Lines);
  const fs::path pemWithText = tmp / "eku-text.pem";  // text before the block and a key block first
  WriteFile(pemWithText,
            "Certificate:\n  some notes\n"
            "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n" +
                pemText);

  struct Load {
    const char* what;
    std::function<bool(TCertificate509&)> load;
  } loads[] = {
      {"PEM file", [&](TCertificate509& c) { return c.LoadFromFile(pem.string()); }},
      {"PEM file with text and another block",
       [&](TCertificate509& c) { return c.LoadFromFile(pemWithText.string()); }},
      {"Base64 file", [&](TCertificate509& c) { return c.LoadFromFile(b64File.string()); }},
      {"Base64 one line",
       [&](TCertificate509& c) { return c.LoadBase64(fromDer.CertificateBase64()); }},
      {"Base64 in lines", [&](TCertificate509& c) { return c.LoadBase64(b64Lines); }},
      {"PEM text", [&](TCertificate509& c) { return c.LoadBase64(pemText); }},
  };
  for (const auto& l : loads) {
    SCOPED_TRACE(l.what);
    TCertificate509 cert;
    ASSERT_TRUE(l.load(cert)) << cert.LastError();
    EXPECT_EQ(cert.CertificateBase64(), fromDer.CertificateBase64());
    EXPECT_EQ(cert.CertificateXML(), fromDer.CertificateXML());
    EXPECT_EQ(cert.SubjectDN(), fromDer.SubjectDN());
    EXPECT_EQ(cert.NoCert(), fromDer.NoCert());
    EXPECT_EQ(cert.ValidTo(), fromDer.ValidTo());
  }
}

TEST(TCertificate509, NewObjectIsEmpty) {
  TCertificate509 cert;
  EXPECT_EQ(cert.NoCert(), "");
  EXPECT_FALSE(cert.Expired());
  EXPECT_EQ(cert.TypeCert(), TTipoCertificado::tcDESCONOCIDO);
  EXPECT_EQ(cert.ValidFrom(), 0);
  EXPECT_EQ(cert.ValidTo(), 0);
  EXPECT_EQ(cert.CertificateBase64(), "");
  EXPECT_EQ(cert.CertificateXML(), "");
  EXPECT_EQ(cert.IssuerDN(), "");
  EXPECT_EQ(cert.SubjectDN(), "");
  EXPECT_EQ(cert.SerialNumber(), "");
}

TEST(TCertificate509, BadInputFailsClearlyAndKeepsEarlierValues) {
  TempDir tmp;
  TCertificate509 cert;
  ASSERT_TRUE(cert.LoadFromFile((ReferenceDir() / "CSD09_AAA010101AAA.cer").string()));
  const std::string base64 = cert.CertificateBase64();
  const std::string subject = cert.SubjectDN();
  const double validTo = cert.ValidTo();

  const std::string der = ReadFile(ReferenceDir() / "CSD09_AAA010101AAA.cer");
  WriteFile(tmp / "empty.cer", "");
  WriteFile(tmp / "truncated.cer", der.substr(0, der.size() / 2));
  WriteFile(tmp / "trailing.cer", der + "garbage");
  WriteFile(tmp / "text.cer", "esto no es un certificado");
  fs::create_directories(tmp / "folder.cer");

  struct Case {
    const char* what;
    std::string file;
    const char* error;
  } cases[] = {
      {"the broken reference certificate", (ReferenceDir() / "certificate-with-error.pem").string(),
       kCertErrorNotACertificate},
      {"a missing file", (tmp / "missing.cer").string(), kCertErrorOpeningFile},
      {"an empty name", "", kCertErrorOpeningFile},
      {"a folder", (tmp / "folder.cer").string(), kCertErrorOpeningFile},
      {"an empty file", (tmp / "empty.cer").string(), kCertErrorNotACertificate},
      {"a truncated DER", (tmp / "truncated.cer").string(), kCertErrorNotACertificate},
      {"DER with trailing bytes", (tmp / "trailing.cer").string(), kCertErrorNotACertificate},
      {"plain text", (tmp / "text.cer").string(), kCertErrorNotACertificate},
      {"a private key", (ReferenceDir() / "EKU9003173C9.key").string(), kCertErrorNotACertificate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(cert.LoadFromFile(c.file));
    EXPECT_EQ(cert.LastError(), c.error);
    EXPECT_EQ(cert.CertificateBase64(), base64);
    EXPECT_EQ(cert.SubjectDN(), subject);
    EXPECT_EQ(cert.ValidTo(), validTo);
  }
  for (const char* text :
       {"", "   ", "@@@@", "QUJD", "-----BEGIN CERTIFICATE-----\n-----END CERTIFICATE-----\n"}) {
    EXPECT_FALSE(cert.LoadBase64(text)) << text;
    EXPECT_EQ(cert.LastError(), kCertErrorNotACertificate);
    EXPECT_EQ(cert.CertificateBase64(), base64);
  }
  // A later good load clears the error.
  EXPECT_TRUE(cert.LoadBase64(base64));
  EXPECT_EQ(cert.LastError(), "");
}

// ---- certificates made here ------------------------------------------------

class GeneratedCertificates : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp_ = new TempDir();
    caKey_ = NewRsaKey().release();
    CertRecipe ca;
    ca.subject = {{"C", "MX"}, {"O", "AC de pruebas"}, {"CN", "AC raiz"}};
    ca.keyUsage = "critical,keyCertSign,cRLSign";
    ca.ca = true;
    ca.serialHex = "01";
    caCert_ = MakeCert(ca, caKey_).release();
    leafKey_ = NewRsaKey().release();
  }
  static void TearDownTestSuite() {
    X509_free(caCert_);
    EVP_PKEY_free(caKey_);
    EVP_PKEY_free(leafKey_);
    delete tmp_;
  }

  static fs::path Save(const std::string& name, const std::string& data) {
    fs::path p = *tmp_ / name;
    WriteFile(p, data);
    return p;
  }

  static fs::path SaveCert(const std::string& name, const CertRecipe& recipe,
                           EVP_PKEY* key = nullptr) {
    X509Ptr cert = MakeCert(recipe, key ? key : leafKey_, caKey_, caCert_);
    return Save(name, CertDer(cert.get()));
  }

  static CertRecipe Leaf(std::vector<std::pair<std::string, std::string>> subject,
                         std::string keyUsage) {
    CertRecipe recipe;
    recipe.subject = std::move(subject);
    recipe.keyUsage = std::move(keyUsage);
    return recipe;
  }

  static TempDir* tmp_;
  static EVP_PKEY* caKey_;
  static X509* caCert_;
  static EVP_PKEY* leafKey_;
};

TempDir* GeneratedCertificates::tmp_ = nullptr;
EVP_PKEY* GeneratedCertificates::caKey_ = nullptr;
X509* GeneratedCertificates::caCert_ = nullptr;
EVP_PKEY* GeneratedCertificates::leafKey_ = nullptr;

TEST_F(GeneratedCertificates, TypeFollowsKeyUsageAndSubject) {
  using T = TTipoCertificado;
  const std::string csd = "critical,digitalSignature,nonRepudiation";
  const std::string fiel232 =
      "critical,digitalSignature,nonRepudiation,keyEncipherment,keyAgreement";
  const std::string fiel216 =
      "critical,digitalSignature,nonRepudiation,dataEncipherment,keyAgreement";
  const std::string other240 =
      "critical,digitalSignature,nonRepudiation,keyEncipherment,dataEncipherment";
  struct Case {
    const char* what;
    CertRecipe recipe;
    unsigned usage;
    T type;
    const char* subject;
  } cases[] = {
      {"192 OU=PAC", Leaf({{"CN", "Proveedor"}, {"O", "PAC SA"}, {"OU", "PAC"}}, csd), 192,
       T::tcCSDPac, "OU=PAC,O=PAC SA,CN=Proveedor"},
      {"192 OU=MEGAPAC", Leaf({{"CN", "Proveedor"}, {"OU", "MEGAPAC0001"}}, csd), 192, T::tcCSDPac,
       "OU=MEGAPAC0001,CN=Proveedor"},
      {"192 ou=pac", Leaf({{"CN", "Proveedor"}, {"OU", "pac"}}, csd), 192, T::tcCSD,
       "OU=pac,CN=Proveedor"},
      {"192 taxpayer", Leaf({{"CN", "Contribuyente"}, {"OU", "Sucursal 1"}}, csd), 192, T::tcCSD,
       "OU=Sucursal 1,CN=Contribuyente"},
      {"232", Leaf({{"CN", "Persona"}, {"OU", "PAC"}}, fiel232), 232, T::tcFIEL,
       "OU=PAC,CN=Persona"},
      {"216", Leaf({{"CN", "Persona"}}, fiel216), 216, T::tcFIEL, "CN=Persona"},
      {"240", Leaf({{"CN", "Otro"}, {"OU", "PAC"}}, other240), 240, T::tcDESCONOCIDO,
       "OU=PAC,CN=Otro"},
      {"no key usage", Leaf({{"CN", "Sin uso"}}, ""), 0, T::tcDESCONOCIDO, "CN=Sin uso"},
      {"RFC 2253 escapes",
       Leaf({{"CN", "Av. Hidalgo 77, Col. Guerrero"}, {"O", "Administración \"SAT\""}}, csd), 192,
       T::tcCSD, "O=Administración \\\"SAT\\\",CN=Av. Hidalgo 77\\, Col. Guerrero"},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = SaveCert("type" + std::to_string(i++) + ".cer", c.recipe);
    TCertificate509 cert;
    ASSERT_TRUE(cert.LoadFromFile(file.string())) << cert.LastError();
    EXPECT_EQ(cert.KeyUsage(), c.usage);
    EXPECT_EQ(cert.TypeCert(), c.type);
    EXPECT_EQ(cert.SubjectDN(), c.subject);
    EXPECT_EQ(cert.IssuerDN(), "CN=AC raiz,O=AC de pruebas,C=MX");
    EXPECT_EQ(
        cert.SubjectDN(),
        KeyValues(
            RunCommand("openssl x509 -inform DER -noout -subject -nameopt RFC2253,-esc_msb -in " +
                       Quote(file))
                .out)["subject"]);
    EXPECT_FALSE(cert.Expired());
  }
}

TEST_F(GeneratedCertificates, DatesAndExpiry) {
  struct Case {
    const char* what;
    CertRecipe recipe;
    double validFrom;  // 0: not checked
    double validTo;
  } cases[] = {
      {"expired yesterday", Leaf({{"CN", "Vencido"}}, "digitalSignature"), 0, 0},
      {"valid for a year", Leaf({{"CN", "Vigente"}}, "digitalSignature"), 0, 0},
      {"not yet valid", Leaf({{"CN", "Futuro"}}, "digitalSignature"), 0, 0},
      {"fixed UTCTime dates", Leaf({{"CN", "Fijo"}}, "digitalSignature"),
       43832.0 + (3 * 3600 + 4 * 60 + 5) / 86400.0,
       2958465.0 + (23 * 3600 + 59 * 60 + 59) / 86400.0},
      {"GeneralizedTime before 1950", Leaf({{"CN", "Antiguo"}}, "digitalSignature"), 1.5, 2.0},
      {"before the day-number epoch", Leaf({{"CN", "Muy antiguo"}}, "digitalSignature"), -1.25,
       -2.0},
  };
  cases[0].recipe.notBeforeDays = -400;
  cases[0].recipe.notAfterDays = -1;
  cases[2].recipe.notBeforeDays = 10;
  cases[2].recipe.notAfterDays = 400;
  cases[3].recipe.notBefore = "20200102030405Z";
  cases[3].recipe.notAfter = "99991231235959Z";
  cases[4].recipe.notBefore = "18991231120000Z";
  cases[4].recipe.notAfter = "19000101000000Z";
  cases[5].recipe.notBefore = "18991229060000Z";  // counts back a day, the time still forward
  cases[5].recipe.notAfter = "18991228000000Z";
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = SaveCert("dates" + std::to_string(i++) + ".cer", c.recipe);
    TCertificate509 cert;
    ASSERT_TRUE(cert.LoadFromFile(file.string())) << cert.LastError();
    const CommandResult checkend =
        RunCommand("openssl x509 -inform DER -noout -checkend 0 -in " + Quote(file));
    EXPECT_EQ(cert.Expired(), checkend.exitCode != 0);
    auto kv = KeyValues(
        RunCommand("openssl x509 -inform DER -noout -startdate -enddate -dateopt iso_8601 -in " +
                   Quote(file))
            .out);
    if (c.validFrom != 0) {
      EXPECT_NEAR(cert.ValidFrom(), c.validFrom, 1e-8);
      EXPECT_NEAR(cert.ValidTo(), c.validTo, 1e-8);
    } else {
      EXPECT_NEAR(cert.ValidFrom(), IsoToOle(kv["notBefore"]), 1e-7);
      EXPECT_NEAR(cert.ValidTo(), IsoToOle(kv["notAfter"]), 1e-7);
    }
  }
  TCertificate509 expired;
  ASSERT_TRUE(expired.LoadFromFile((*tmp_ / "dates0.cer").string()));
  EXPECT_TRUE(expired.Expired());
  TCertificate509 future;
  ASSERT_TRUE(future.LoadFromFile((*tmp_ / "dates2.cer").string()));
  EXPECT_FALSE(future.Expired());
}

TEST_F(GeneratedCertificates, SerialNumberForms) {
  struct Case {
    const char* serial;
    const char* hex;
    const char* noCert;
  } cases[] = {
      {"3330303031303030303030353030303030303031", "3330303031303030303030353030303030303031",
       "30001000000500000001"},
      {"0123", "0123", "\x01#"},
      {"7F", "7F", "\x7F"},
      {"C3A9", "C3A9", "\xC3\x83\xC2\xA9"},  // two high codes, each its UTF-8 form
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    CertRecipe recipe = Leaf({{"CN", "Serie"}}, "digitalSignature,nonRepudiation");
    recipe.serialHex = c.serial;
    const fs::path file = SaveCert("serial" + std::to_string(i++) + ".cer", recipe);
    TCertificate509 cert;
    ASSERT_TRUE(cert.LoadFromFile(file.string()));
    EXPECT_EQ(cert.SerialNumber(), c.hex);
    EXPECT_EQ(cert.SerialNumber(),
              KeyValues(RunCommand("openssl x509 -inform DER -noout -serial -in " + Quote(file))
                            .out)["serial"]);
    EXPECT_EQ(cert.NoCert(), c.noCert);
  }
}

TEST_F(GeneratedCertificates, NonRsaCertificateNeverMatchesAnRsaKey) {
  PKeyPtr ec = NewEcKey();
  const fs::path file =
      SaveCert("ec.cer", Leaf({{"CN", "EC"}}, "digitalSignature,nonRepudiation"), ec.get());
  TCertificate509 cert;
  ASSERT_TRUE(cert.LoadFromFile(file.string()));
  EXPECT_EQ(cert.CertificateXML().rfind("<PublicKey>", 0), 0u);
  EXPECT_EQ(cert.TypeCert(), TTipoCertificado::tcCSD);

  const fs::path keyFile = Save("rsa-for-ec.key", EncryptedPkcs8(leafKey_, "x"));
  TPrivateKey key;
  ASSERT_TRUE(key.LoadFromFile(keyFile.string(), "x"));
  EXPECT_FALSE(key.MatchesCertificate(cert));
}

TEST_F(GeneratedCertificates, CheckRootVerifiesAgainstFolder) {
  const fs::path rootDir = *tmp_ / "roots";
  const fs::path otherDir = *tmp_ / "other-roots";
  const fs::path emptyDir = *tmp_ / "no-roots";
  const fs::path pemOnlyDir = *tmp_ / "pem-roots";
  const fs::path crtDir = *tmp_ / "crt-roots";
  for (const auto& d : {rootDir, otherDir, emptyDir, pemOnlyDir, crtDir}) fs::create_directories(d);
  WriteFile(rootDir / "ac.cer", CertDer(caCert_));
  WriteFile(rootDir / "notes.cer", "no es un certificado");  // unreadable files are left out
  WriteFile(pemOnlyDir / "ac.pem", CertPem(caCert_));
  WriteFile(crtDir / "ac.crt", CertPem(caCert_));
  fs::create_directories(rootDir / "sub");
  {
    PKeyPtr otherKey = NewRsaKey();
    CertRecipe other;
    other.subject = {
        {"C", "MX"}, {"O", "AC de pruebas"}, {"CN", "AC raiz"}};  // same name, other key
    other.ca = true;
    other.keyUsage = "critical,keyCertSign,cRLSign";
    X509Ptr otherCa = MakeCert(other, otherKey.get());
    WriteFile(otherDir / "ac.cer", CertDer(otherCa.get()));
    WriteFile(otherDir / "sub.cer", CertDer(otherCa.get()));
  }
  CertRecipe expiredRecipe = Leaf({{"CN", "Vencido"}}, "digitalSignature,nonRepudiation");
  expiredRecipe.notBeforeDays = -30;
  expiredRecipe.notAfterDays = -2;

  TCertificate509 leaf, expired, selfSigned, empty;
  ASSERT_TRUE(
      leaf.LoadFromFile(SaveCert("leaf.cer", Leaf({{"CN", "Hoja"}}, "digitalSignature")).string()));
  ASSERT_TRUE(expired.LoadFromFile(SaveCert("expired-leaf.cer", expiredRecipe).string()));
  ASSERT_TRUE(selfSigned.LoadFromFile(
      Save("self.cer", CertDer(MakeCert(Leaf({{"CN", "Propio"}}, ""), leafKey_).get())).string()));

  struct Case {
    const char* what;
    const TCertificate509& cert;
    fs::path dir;
    bool expected;
  } cases[] = {
      {"leaf, root folder", leaf, rootDir, true},
      {"leaf, root as .crt", leaf, crtDir, true},
      {"expired leaf, root folder", expired, rootDir, true},
      {"leaf, another root", leaf, otherDir, false},
      {"leaf, empty folder", leaf, emptyDir, false},
      {"leaf, only a .pem", leaf, pemOnlyDir, false},
      {"leaf, missing folder", leaf, *tmp_ / "missing", false},
      {"leaf, a file instead of a folder", leaf, *tmp_ / "leaf.cer", false},
      {"self-signed, root folder", selfSigned, rootDir, false},
      {"nothing loaded", empty, rootDir, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.cert.CheckRoot(c.dir.string()), c.expected) << c.what;
}

// ---- private keys ----------------------------------------------------------

TEST(TPrivateKey, ReferenceKeyGivesStoredForms) {
  TempDir tmp;
  const fs::path keyFile = ReferenceDir() / "EKU9003173C9.key";
  TPrivateKey key;
  std::string password = "12345678a";
  ASSERT_TRUE(key.LoadFromFile(keyFile.string(), password)) << key.LastError();
  WipeSecret(password);
  EXPECT_EQ(key.LastError(), "");
  for (const std::string* form :
       {&key.PrivateBase64, &key.PrivateXMLBase64, &key.PublicCertificateXML})
    EXPECT_EQ(form->find_first_of("\r\n\t "), std::string::npos);
  // Fields the load does not fill.
  EXPECT_EQ(key.NoCert, "");
  EXPECT_EQ(key.PublicCertificateBase64, "");
  EXPECT_EQ(key.ValidTo, 0);

  // PrivateBase64 is the PKCS#1 DER the tool writes in traditional form.
  const fs::path pkcs1 = tmp / "pkcs1.der";
  ASSERT_EQ(
      RunCommand("openssl rsa -inform DER -passin pass:12345678a -traditional -outform DER -in " +
                 Quote(keyFile) + " -out " + Quote(pkcs1))
          .exitCode,
      0);
  const std::string der = FromBase64(key.PrivateBase64);
  EXPECT_EQ(der, ReadFile(pkcs1));
  const fs::path ours = tmp / "ours.der";
  WriteFile(ours, der);
  const CommandResult check =
      RunCommand("openssl pkey -inform DER -check -noout -in " + Quote(ours));
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_NE(check.out.find("Key is valid"), std::string::npos);

  // It belongs to its own certificate and to no other.
  TCertificate509 own, other;
  ASSERT_TRUE(own.LoadFromFile((ReferenceDir() / "EKU9003173C9.cer").string()));
  ASSERT_TRUE(other.LoadFromFile((ReferenceDir() / "CSD09_AAA010101AAA.cer").string()));
  EXPECT_EQ(key.PublicCertificateXML, own.CertificateXML());
  EXPECT_TRUE(key.MatchesCertificate(own));
  EXPECT_NE(key.PublicCertificateXML, other.CertificateXML());
  EXPECT_FALSE(key.MatchesCertificate(other));
  EXPECT_FALSE(key.MatchesCertificate(TCertificate509()));
}

// The numbers of the private XML rebuild a consistent key equal to the DER one.
void ExpectPrivateXmlIsTheKey(const TPrivateKey& key) {
  const std::string xml = FromBase64(key.PrivateXMLBase64);
  ASSERT_EQ(xml.rfind("<RSAKeyValue><Modulus>", 0), 0u) << xml;
  EXPECT_EQ(xml.find_first_of("\r\n\t"), std::string::npos);
  const std::string tail = "</D></RSAKeyValue>";
  EXPECT_EQ(xml.compare(xml.size() - tail.size(), tail.size(), tail), 0) << xml;
  // The public half equals the public form.
  EXPECT_EQ("<RSAKeyValue><Modulus>" + Between(xml, "<Modulus>", "</Modulus>") +
                "</Modulus><Exponent>" + Between(xml, "<Exponent>", "</Exponent>") +
                "</Exponent></RSAKeyValue>",
            key.PublicCertificateXML);

  const char* order[] = {"Modulus", "Exponent", "P", "Q", "DP", "DQ", "InverseQ", "D"};
  size_t pos = 0;
  std::map<std::string, std::string> bytes;
  for (const char* name : order) {
    const std::string open = std::string("<") + name + ">";
    const size_t at = xml.find(open, pos);
    ASSERT_NE(at, std::string::npos) << name;
    pos = at;
    bytes[name] = FromBase64(Between(xml.substr(at), open, std::string("</") + name + ">"));
  }
  const size_t n = bytes["Modulus"].size();
  for (const char* half : {"P", "Q", "DP", "DQ", "InverseQ"})
    EXPECT_EQ(bytes[half].size(), (n + 1) / 2) << half;
  EXPECT_EQ(bytes["D"].size(), n);

  auto bn = [&](const char* name) {
    const std::string& b = bytes[name];
    return BnPtr(BN_bin2bn(reinterpret_cast<const unsigned char*>(b.data()),
                           static_cast<int>(b.size()), nullptr));
  };
  BnPtr N = bn("Modulus"), E = bn("Exponent"), D = bn("D"), P = bn("P"), Q = bn("Q"), DP = bn("DP"),
        DQ = bn("DQ"), QI = bn("InverseQ");
  std::unique_ptr<OSSL_PARAM_BLD, Free<OSSL_PARAM_BLD_free>> bld(OSSL_PARAM_BLD_new());
  OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, N.get());
  OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, E.get());
  OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_D, D.get());
  OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, P.get());
  OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, Q.get());
  OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, DP.get());
  OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, DQ.get());
  OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, QI.get());
  std::unique_ptr<OSSL_PARAM, Free<OSSL_PARAM_free>> params(OSSL_PARAM_BLD_to_param(bld.get()));
  std::unique_ptr<EVP_PKEY_CTX, Free<EVP_PKEY_CTX_free>> ctx(
      EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* raw = nullptr;
  ASSERT_EQ(EVP_PKEY_fromdata_init(ctx.get()), 1);
  ASSERT_EQ(EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_KEYPAIR, params.get()), 1);
  PKeyPtr rebuilt(raw);
  std::unique_ptr<EVP_PKEY_CTX, Free<EVP_PKEY_CTX_free>> check(
      EVP_PKEY_CTX_new(rebuilt.get(), nullptr));
  EXPECT_EQ(EVP_PKEY_check(check.get()), 1);  // checks the CRT values against P, Q and D

  unsigned char* out = nullptr;
  const int len = i2d_PrivateKey(rebuilt.get(), &out);
  ASSERT_GT(len, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(len)),
            FromBase64(key.PrivateBase64));
  OPENSSL_free(out);
}

// The store keeps both forms scrambled under the certificate key; the back end
// reverses them with the same key.
TEST(TPrivateKey, StoredFormsUnscrambleToTheKey) {
  TempDir tmp;
  TPrivateKey key;
  ASSERT_TRUE(key.LoadFromFile((ReferenceDir() / "EKU9003173C9.key").string(), "12345678a"));
  const std::uint16_t certificateKey = ScramblerSettings().CertificateKey;
  const std::string storedDer = ScrambleText(key.PrivateBase64, certificateKey);
  const std::string storedXml = ScrambleText(key.PrivateXMLBase64, certificateKey);
  EXPECT_NE(storedDer, key.PrivateBase64);
  EXPECT_EQ(storedDer.find(key.PrivateBase64.substr(0, 16)), std::string::npos);
  EXPECT_EQ(UnscrambleText(storedDer, certificateKey), key.PrivateBase64);
  EXPECT_EQ(UnscrambleText(storedXml, certificateKey), key.PrivateXMLBase64);
  // Another key never gives the key back (it may not even read).
  const std::uint16_t otherKey = certificateKey == 2 ? 3 : 2;
  try {
    EXPECT_NE(UnscrambleText(storedDer, otherKey), key.PrivateBase64);
  } catch (const std::exception&) {
  }

  const fs::path der = tmp / "unscrambled.der";
  WriteFile(der, FromBase64(UnscrambleText(storedDer, certificateKey)));
  const CommandResult check =
      RunCommand("openssl pkey -inform DER -check -noout -in " + Quote(der));
  EXPECT_EQ(check.exitCode, 0);
  EXPECT_NE(check.out.find("Key is valid"), std::string::npos);
}

TEST(TPrivateKey, ReferenceKeyPrivateXml) {
  TPrivateKey key;
  ASSERT_TRUE(key.LoadFromFile((ReferenceDir() / "EKU9003173C9.key").string(), "12345678a"));
  ExpectPrivateXmlIsTheKey(key);
}

TEST(TPrivateKey, RefusedLoadsChangeNothing) {
  TempDir tmp;
  const fs::path refKey = ReferenceDir() / "EKU9003173C9.key";
  PKeyPtr rsa = NewRsaKey();
  PKeyPtr ec = NewEcKey();
  WriteFile(tmp / "ec.key", EncryptedPkcs8(ec.get(), "12345678a"));
  {  // an unencrypted PKCS#8 and a PKCS#1 key: not what the store takes
    BioPtr bio(BIO_new(BIO_s_mem()));
    i2d_PKCS8PrivateKeyInfo_bio(bio.get(), rsa.get());
    char* data = nullptr;
    long len = BIO_get_mem_data(bio.get(), &data);
    WriteFile(tmp / "plain-pkcs8.key", std::string(data, static_cast<size_t>(len)));
    BioPtr pem(BIO_new(BIO_s_mem()));
    PEM_write_bio_PrivateKey_traditional(pem.get(), rsa.get(), nullptr, nullptr, 0, nullptr,
                                         nullptr);
    len = BIO_get_mem_data(pem.get(), &data);
    WriteFile(tmp / "pkcs1.pem", std::string(data, static_cast<size_t>(len)));
  }
  const std::string refDer = ReadFile(refKey);
  WriteFile(tmp / "truncated.key", refDer.substr(0, refDer.size() - 40));
  WriteFile(tmp / "empty.key", "");

  struct Case {
    const char* what;
    fs::path file;
    std::string pass;
    const char* error;
  } cases[] = {
      {"wrong password", refKey, "12345678b", kCertErrorWrongPassword},
      {"empty password", refKey, "", kCertErrorWrongPassword},
      {"password with a trailing blank", refKey, "12345678a ", kCertErrorWrongPassword},
      {"password with a NUL inside", refKey,
       std::string("1234\0"
                   "5678a",
                   10),
       kCertErrorWrongPassword},
      {"missing file", tmp / "missing.key", "12345678a", kCertErrorOpeningFile},
      {"empty file", tmp / "empty.key", "12345678a", kCertErrorWrongPassword},
      {"truncated key", tmp / "truncated.key", "12345678a", kCertErrorWrongPassword},
      {"unencrypted PKCS#8", tmp / "plain-pkcs8.key", "12345678a", kCertErrorWrongPassword},
      {"PKCS#1 PEM", tmp / "pkcs1.pem", "12345678a", kCertErrorWrongPassword},
      {"a certificate", ReferenceDir() / "EKU9003173C9.cer", "12345678a", kCertErrorWrongPassword},
      {"EC key", tmp / "ec.key", "12345678a", kCertErrorKeyNotRsa},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TPrivateKey fresh;
    EXPECT_FALSE(fresh.LoadFromFile(c.file.string(), c.pass));
    EXPECT_EQ(fresh.LastError(), c.error);
    EXPECT_EQ(fresh.PrivateBase64, "");
    EXPECT_EQ(fresh.PrivateXMLBase64, "");
    EXPECT_EQ(fresh.PublicCertificateXML, "");

    TPrivateKey loaded;
    ASSERT_TRUE(loaded.LoadFromFile(refKey.string(), "12345678a"));
    const TPrivateKey before = loaded;
    EXPECT_FALSE(loaded.LoadFromFile(c.file.string(), c.pass));
    EXPECT_EQ(loaded.PrivateBase64, before.PrivateBase64);
    EXPECT_EQ(loaded.PrivateXMLBase64, before.PrivateXMLBase64);
    EXPECT_EQ(loaded.PublicCertificateXML, before.PublicCertificateXML);
  }
}

TEST_F(GeneratedCertificates, EncryptedPkcs8KeysOfEveryForm) {
  PKeyPtr other = NewRsaKey();
  X509Ptr leaf = MakeCert(Leaf({{"CN", "Llave"}}, "digitalSignature,nonRepudiation"), leafKey_,
                          caKey_, caCert_);
  X509Ptr otherCert = MakeCert(Leaf({{"CN", "Otra"}}, "digitalSignature,nonRepudiation"),
                               other.get(), caKey_, caCert_);
  TCertificate509 own, another;
  ASSERT_TRUE(own.LoadBase64(CertPem(leaf.get())));
  ASSERT_TRUE(another.LoadBase64(CertPem(otherCert.get())));

  const std::string pass = "contraseña ñ";
  const fs::path pkcs8 = Save("leaf.key", EncryptedPkcs8(leafKey_, pass));
  const fs::path pemKey = Save("leaf-pem.key", EncryptedPkcs8(leafKey_, pass, true));
  const fs::path des3 =
      Save("leaf-des3.key", EncryptedPkcs8(leafKey_, pass, false, EVP_des_ede3_cbc()));
  // Old keys: PBES1 with single DES, which only the legacy provider holds.
  const fs::path legacy = *tmp_ / "leaf-legacy.key";
  const CommandResult made = RunCommand(
      "openssl pkcs8 -topk8 -inform DER -outform DER -v1 PBE-MD5-DES -provider legacy "
      "-provider default -passin pass:" +
      std::string("'") + pass + "' -passout pass:'" + pass + "' -in " + Quote(pkcs8) + " -out " +
      Quote(legacy));
  ASSERT_EQ(made.exitCode, 0);
  ASSERT_NE(RunCommand("openssl asn1parse -inform DER -in " + Quote(legacy))
                .out.find("pbeWithMD5AndDES-CBC"),
            std::string::npos);
  // A 4096-bit key, as some authorities issue.
  PKeyPtr big = NewRsaKey(4096);
  const fs::path bigKey = Save("big.key", EncryptedPkcs8(big.get(), pass));

  std::string reference;
  for (const fs::path& file : {pkcs8, pemKey, des3, legacy}) {
    SCOPED_TRACE(file.filename().string());
    TPrivateKey key;
    ASSERT_TRUE(key.LoadFromFile(file.string(), pass)) << key.LastError();
    EXPECT_TRUE(key.MatchesCertificate(own));
    EXPECT_FALSE(key.MatchesCertificate(another));
    if (reference.empty()) reference = key.PrivateXMLBase64;
    EXPECT_EQ(key.PrivateXMLBase64, reference);
    ExpectPrivateXmlIsTheKey(key);
    TPrivateKey wrong;
    EXPECT_FALSE(wrong.LoadFromFile(file.string(), "contraseña"));
  }
  TPrivateKey bigLoaded;
  ASSERT_TRUE(bigLoaded.LoadFromFile(bigKey.string(), pass));
  ExpectPrivateXmlIsTheKey(bigLoaded);
}

// ---- malformed input -------------------------------------------------------

// What a load that reports success must give: a coherent set of fields.
void ExpectCoherent(const TCertificate509& cert, const std::string& der) {
  EXPECT_EQ(FromBase64(cert.CertificateBase64()), der);
  EXPECT_FALSE(cert.SerialNumber().empty());
  EXPECT_EQ(cert.SerialNumber().find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(cert.NoCert(), SerialToCertificateNumber(cert.SerialNumber()));
  EXPECT_FALSE(cert.CertificateXML().empty());
  EXPECT_EQ(cert.TypeCert(), ClassifyCertificate(cert.KeyUsage(), cert.SubjectDN()));
  EXPECT_EQ(cert.LastError(), "");
}

class MalformedInput : public ::testing::Test {
 protected:
  TempDir tmp_;
  const std::string der_ = ReadFile(ReferenceDir() / "EKU9003173C9.cer");

  fs::path Save(const std::string& data, const char* name = "input.cer") {
    fs::path p = tmp_ / name;
    WriteFile(p, data);
    return p;
  }
};

TEST_F(MalformedInput, EveryTruncationOfACertificateIsRefused) {
  ASSERT_GT(der_.size(), 1000u);
  TCertificate509 cert;
  for (size_t len = 0; len < der_.size(); ++len) {
    const std::string cut = der_.substr(0, len);
    ASSERT_FALSE(cert.LoadFromFile(Save(cut).string())) << len;
    ASSERT_EQ(cert.LastError(), kCertErrorNotACertificate) << len;
    ASSERT_FALSE(cert.LoadBase64(EncodeBase64(cut))) << len;
  }
  EXPECT_EQ(cert.CertificateBase64(), "");
}

TEST_F(MalformedInput, ChangedBytesNeverGiveIncoherentFields) {
  // Each byte in turn flipped, then set to 0x00, 0x80 and 0xFF: the load
  // either refuses or gives fields that belong to the bytes it read.
  int loaded = 0, refused = 0;
  for (size_t i = 0; i < der_.size(); ++i) {
    for (int variant = 0; variant < 4; ++variant) {
      std::string bad = der_;
      const unsigned char b = static_cast<unsigned char>(bad[i]);
      const unsigned char values[] = {static_cast<unsigned char>(b ^ 0xFF), 0x00, 0x80, 0xFF};
      if (values[variant] == b) continue;
      bad[i] = static_cast<char>(values[variant]);
      TCertificate509 cert;
      if (cert.LoadBase64(EncodeBase64(bad))) {
        ++loaded;
        SCOPED_TRACE("byte " + std::to_string(i));
        ExpectCoherent(cert, bad);
        if (HasFailure()) return;
      } else {
        ++refused;
        ASSERT_EQ(cert.LastError(), kCertErrorNotACertificate);
        ASSERT_EQ(cert.CertificateBase64(), "");
      }
    }
  }
  // Both kinds occur: changes in the signature still parse, changes in the
  // structure do not.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

TEST_F(MalformedInput, CraftedDerIsRefused) {
  std::string deepIndefinite;
  for (int i = 0; i < 20000; ++i) deepIndefinite += "\x30\x80";
  std::string deepDefinite;  // nested SEQUENCEs with long-form lengths
  for (int i = 0; i < 5000; ++i)
    deepDefinite = std::string("\x30\x82", 2) + char((deepDefinite.size() >> 8) & 0xFF) +
                   char(deepDefinite.size() & 0xFF) + deepDefinite;
  std::string twoCerts = der_ + der_;
  std::string wrongOuterLength = der_;
  wrongOuterLength[3] = static_cast<char>(static_cast<unsigned char>(wrongOuterLength[3]) + 1);
  struct Case {
    const char* what;
    std::string data;
  } cases[] = {
      {"SEQUENCE tag only", std::string("\x30", 1)},
      {"huge length", std::string("\x30\x84\x7F\xFF\xFF\xFF\x02\x01\x01", 9)},
      {"length of 2^64", std::string("\x30\x88\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00", 11)},
      {"length longer than the file", std::string("\x30\x82\x05\xB4", 4) + der_.substr(4, 200)},
      {"outer length one too long", wrongOuterLength},
      {"empty SEQUENCE", std::string("\x30\x00", 2)},
      {"deep indefinite nesting", deepIndefinite},
      {"deep definite nesting", deepDefinite},
      {"two certificates back to back", twoCerts},
      {"NUL bytes", std::string(4096, '\0')},
      {"the certificate as UTF-16",
       [&] {
         std::string wide;
         for (char c : EncodeBase64(der_)) wide += std::string(1, c) + '\0';
         return wide;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TCertificate509 cert;
    EXPECT_FALSE(cert.LoadFromFile(Save(c.data).string()));
    EXPECT_EQ(cert.LastError(), kCertErrorNotACertificate);
    EXPECT_FALSE(cert.LoadBase64(EncodeBase64(c.data)));
  }
}

TEST_F(MalformedInput, MalformedPemAndBase64AreRefused) {
  const std::string b64 = EncodeBase64(der_);
  auto lines = [](const std::string& text, size_t width) {
    std::string out;
    for (size_t i = 0; i < text.size(); i += width) out += text.substr(i, width) + "\n";
    return out;
  };
  const std::string body = lines(b64, 64);
  const std::string begin = "-----BEGIN CERTIFICATE-----\n";
  const std::string end = "-----END CERTIFICATE-----\n";
  std::string badChar = body;
  badChar[100] = '*';
  std::string cutBody = body.substr(0, body.size() / 2);
  cutBody += "\n";
  std::string midPadding = body;
  midPadding[70] = '=';
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"BEGIN without END", begin + body},
      {"END without BEGIN", body + end},
      {"mismatched labels", begin + body + "-----END PUBLIC KEY-----\n"},
      {"a character outside the alphabet", begin + badChar + end},
      {"half the body", begin + cutBody + end},
      {"padding in the middle", begin + midPadding + end},
      {"only another kind of block",
       "-----BEGIN PUBLIC KEY-----\n" + body + "-----END PUBLIC KEY-----\n"},
      {"a private key block",
       "-----BEGIN PRIVATE KEY-----\n" + body + "-----END PRIVATE KEY-----\n"},
      {"an empty block", begin + end},
      {"a block of another length", begin + lines(b64.substr(0, b64.size() - 4), 64) + end},
      {"an endless line", begin + std::string(1 << 20, 'A') + "\n" + end},
      {"Base64 of garbage", lines(EncodeBase64(std::string(2000, '\x5A')), 76)},
      {"Base64 with a stray character", b64.substr(0, 40) + "!" + b64.substr(40)},
      {"Base64 cut in a group", b64.substr(0, b64.size() - 1)},
      {"Base64 with a NUL inside", b64.substr(0, 40) + std::string(1, '\0') + b64.substr(40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TCertificate509 cert;
    EXPECT_FALSE(cert.LoadBase64(c.text));
    EXPECT_EQ(cert.LastError(), kCertErrorNotACertificate);
    EXPECT_FALSE(cert.LoadFromFile(Save(c.text).string()));
    EXPECT_EQ(cert.LastError(), kCertErrorNotACertificate);
  }
  // The forms that are only unusual still load.
  const std::string bom = "\xEF\xBB\xBF";
  for (const std::string& text :
       {bom + begin + body + end, "0 notas\n" + begin + body + end, begin + lines(b64, 76) + end,
        std::string(begin + body + end).append("\r\n\r\n"), bom + b64}) {
    TCertificate509 cert;
    EXPECT_TRUE(cert.LoadFromFile(Save(text).string())) << text.substr(0, 40);
    ExpectCoherent(cert, der_);
  }
}

TEST_F(MalformedInput, DamagedKeysAreRefused) {
  const std::string key = ReadFile(ReferenceDir() / "EKU9003173C9.key");
  const std::string pass = "12345678a";
  // Every truncation: the structure no longer reads.
  for (size_t len = 0; len < key.size(); ++len) {
    TPrivateKey k;
    ASSERT_FALSE(k.LoadFromFile(Save(key.substr(0, len), "cut.key").string(), pass)) << len;
    ASSERT_EQ(k.LastError(), kCertErrorWrongPassword);
  }
  // Changed bytes across the header (algorithms, salt, iterations, IV) and a
  // sample of the encrypted body: refused, or the very same key (a change
  // that carries no meaning). A changed block inside a prime still decrypts
  // into well-formed numbers: those keys must be refused, not stored.
  TCertificate509 cert;
  ASSERT_TRUE(cert.LoadFromFile((ReferenceDir() / "EKU9003173C9.cer").string()));
  TPrivateKey good;
  ASSERT_TRUE(good.LoadFromFile((ReferenceDir() / "EKU9003173C9.key").string(), pass));
  int refused = 0, damaged = 0;
  for (size_t i = 0; i < key.size(); i += (i < 90 ? 1 : 23)) {
    std::string bad = key;
    bad[i] = static_cast<char>(bad[i] ^ 0x5A);
    TPrivateKey k;
    if (k.LoadFromFile(Save(bad, "bad.key").string(), pass)) {
      EXPECT_TRUE(k.MatchesCertificate(cert)) << i;
      EXPECT_EQ(k.PrivateBase64, good.PrivateBase64) << i;
    } else {
      damaged += k.LastError() == kCertErrorKeyDamaged;
      ++refused;
      EXPECT_EQ(k.PrivateBase64, "") << i;
      EXPECT_FALSE(k.LastError().empty()) << i;
    }
  }
  EXPECT_GT(refused, 100);
  EXPECT_GT(damaged, 0);

  // PEM wrappers of the key that are broken.
  const std::string body = EncodeBase64Ansi(key, key.size());
  for (const std::string& text : {
           "-----BEGIN ENCRYPTED PRIVATE KEY-----\n" + body + "\n",
           "-----BEGIN ENCRYPTED PRIVATE KEY-----\n" + body.substr(0, 300) +
               "\n-----END ENCRYPTED PRIVATE KEY-----\n",
           "-----BEGIN PRIVATE KEY-----\n" + body + "\n-----END PRIVATE KEY-----\n",
           std::string(
               "-----BEGIN ENCRYPTED PRIVATE KEY-----\n-----END ENCRYPTED PRIVATE KEY-----\n"),
           body,
       }) {
    TPrivateKey k;
    EXPECT_FALSE(k.LoadFromFile(Save(text, "pem.key").string(), pass));
    EXPECT_EQ(k.LastError(), kCertErrorWrongPassword);
  }
  // The same key well wrapped, with a byte-order mark, loads.
  TPrivateKey k;
  EXPECT_TRUE(k.LoadFromFile(Save("\xEF\xBB\xBF-----BEGIN ENCRYPTED PRIVATE KEY-----\r\n" + body +
                                      "\r\n-----END ENCRYPTED PRIVATE KEY-----\r\n",
                                  "bom.key")
                                 .string(),
                             pass))
      << k.LastError();
  EXPECT_TRUE(k.MatchesCertificate(cert));
}

}  // namespace
