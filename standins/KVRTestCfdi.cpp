#include "standins/KVRTestCfdi.h"

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

#include "cfdi/model/cfdi.Main.h"
#include "cfdi/model/cfdi.Valida_DataBinding.h"
#include "core/foundation/KVR.Base64.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.TextEncoding.h"

#ifndef KVR_CFDI_REFERENCE_DIR
#define KVR_CFDI_REFERENCE_DIR "tests/fixtures/cfdi-reference"
#endif

namespace kvr::testcfdi {

namespace {

std::mutex g_lock;  // libxml2's catalog and the cached stylesheets
std::string g_reference;
bool g_catalog = false;
// The compiled stylesheets, kept for the process and freed with it.
struct TSheets : std::map<std::string, xsltStylesheetPtr> {
  ~TSheets() {
    for (auto& [path, sheet] : *this) xsltFreeStylesheet(sheet);
    if (g_catalog) xmlCatalogCleanup();
  }
} g_sheets;

const char* const kSat = "/sat/resources/www.sat.gob.mx/sitio_internet/";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Silent(void*, const char*, ...) {}

// Under g_lock.
void EnsureCatalog() {
  if (g_catalog) return;
  xmlInitParser();
  // The stylesheets say version 2.0; libxslt's notices of it say nothing here.
  xsltSetGenericErrorFunc(nullptr, &Silent);
  xmlInitializeCatalog();
  xmlLoadCatalog((ReferenceDir() + "/sat/catalog.xml").c_str());
  g_catalog = true;
}

std::string Transform(const std::string& stylesheet, const std::string& xml) {
  std::lock_guard<std::mutex> guard(g_lock);
  EnsureCatalog();
  const std::string path = ReferenceDir() + kSat + stylesheet;
  auto it = g_sheets.find(path);
  if (it == g_sheets.end()) {
    xsltStylesheetPtr sheet =
        xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(path.c_str()));
    if (!sheet) throw std::runtime_error("the stylesheet does not load: " + path);
    it = g_sheets.emplace(path, sheet).first;
  }
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "cfdi.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) throw std::runtime_error("Error: el texto no es XML");
  xmlDocPtr out = xsltApplyStylesheet(it->second, doc, nullptr);
  xmlChar* text = nullptr;
  int len = 0;
  if (out) xsltSaveResultToString(&text, &len, out, it->second);
  std::string result =
      text ? std::string(reinterpret_cast<char*>(text), static_cast<size_t>(len)) : "";
  xmlFree(text);
  if (out) xmlFreeDoc(out);
  xmlFreeDoc(doc);
  if (!out) throw std::runtime_error("Error: el CFDI no se transforma en su cadena original");
  return result;
}

// The version a CFDI text says of itself.
std::string VersionOf(const pugi::xml_node& root) {
  if (auto v = root.attribute("Version")) return v.value();
  return root.attribute("version").value();
}

std::string Save(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

void Load(pugi::xml_document& doc, const std::string& xml) {
  if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration))
    throw std::runtime_error("Error: el texto no es XML");
}

pugi::xml_node Root(pugi::xml_document& doc) {
  pugi::xml_node root = doc.document_element();
  if (std::string(root.name()) != "cfdi:Comprobante")
    throw std::runtime_error("Error: el texto no es un CFDI");
  return root;
}

constexpr const char* kRetencionesRoot = "retenciones:Retenciones";

// A CFDI or a retentions certificate.
pugi::xml_node SealedRoot(pugi::xml_document& doc) {
  pugi::xml_node root = doc.document_element();
  if (std::string(root.name()) == kRetencionesRoot) return root;
  return Root(doc);
}

bool IsRetenciones(const pugi::xml_node& root) { return std::string(root.name()) == kRetencionesRoot; }

void SetAttr(pugi::xml_node n, const char* name, const std::string& value) {
  auto a = n.attribute(name);
  if (!a) a = n.append_attribute(name);
  a.set_value(value.c_str());
}

// The certificate number of the tax authority's kind: the serial's bytes
// as digits.
std::string SerialDigits(X509* cert) {
  const ASN1_INTEGER* serial = X509_get0_serialNumber(cert);
  BIGNUM* bn = ASN1_INTEGER_to_BN(serial, nullptr);
  std::string bytes(static_cast<size_t>(BN_num_bytes(bn)), '\0');
  BN_bn2bin(bn, reinterpret_cast<unsigned char*>(bytes.data()));
  BN_free(bn);
  return bytes;
}

std::string CertificateDer(X509* cert) {
  unsigned char* der = nullptr;
  const int len = i2d_X509(cert, &der);
  std::string out(reinterpret_cast<char*>(der), static_cast<size_t>(len > 0 ? len : 0));
  OPENSSL_free(der);
  return out;
}

bool VerifySeal(const std::string& certBase64, const std::string& data,
                const std::string& sealBase64, bool sha1) {
  const std::string der = DecodeBase64(certBase64);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  if (!cert) return false;
  EVP_PKEY* key = X509_get_pubkey(cert);
  const std::string seal = DecodeBase64(sealBase64);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  bool ok =
      key && !seal.empty() &&
      EVP_DigestVerifyInit(ctx, nullptr, sha1 ? EVP_sha1() : EVP_sha256(), nullptr, key) == 1 &&
      EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(seal.data()), seal.size(),
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  X509_free(cert);
  return ok;
}

std::string SchemaErrors32(const std::string& xml) {
  std::lock_guard<std::mutex> guard(g_lock);
  EnsureCatalog();
  const std::string bundle = ReferenceDir() + "/sat/bundle-cfdi32.xsd";
  std::string errors;
  xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(bundle.c_str());
  xmlSchemaPtr schema = pctx ? xmlSchemaParse(pctx) : nullptr;
  if (!schema) {
    if (pctx) xmlSchemaFreeParserCtxt(pctx);
    return "el esquema de CFDI 3.2 no se pudo leer";
  }
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "cfdi.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
  xmlSchemaSetValidStructuredErrors(
      vctx,
      [](void* ctx, xmlError* e) {
        auto* out = static_cast<std::string*>(ctx);
        if (out->size() < 2000 && e && e->message)
          *out += (out->empty() ? "" : "; ") + std::string(e->message);
      },
      &errors);
  const int rc = doc ? xmlSchemaValidateDoc(vctx, doc) : -1;
  if (rc != 0 && errors.empty()) errors = "no cumple el esquema";
  xmlSchemaFreeValidCtxt(vctx);
  if (doc) xmlFreeDoc(doc);
  xmlSchemaFree(schema);
  xmlSchemaFreeParserCtxt(pctx);
  while (!errors.empty() && (errors.back() == '\n' || errors.back() == ' ')) errors.pop_back();
  for (char& c : errors)
    if (c == '\n') c = ' ';
  return errors;
}

std::string A(const std::string& v) { return XmlEscape(v, TXmlMode::Attribute); }

std::string Money2(const TKVRMoney4& m) { return m.ToString(2); }

}  // namespace

std::string ReferenceDir() {
  if (!g_reference.empty()) return g_reference;
  if (const char* env = std::getenv("KVR_REFERENCE_DIR"); env && *env) return env;
  return KVR_CFDI_REFERENCE_DIR;
}

void SetReferenceDir(const std::string& dir) { g_reference = dir; }

std::string CfdiOriginalString(const std::string& xml) {
  pugi::xml_document doc;
  Load(doc, xml);
  if (IsRetenciones(doc.document_element())) {
    const std::string version = VersionOf(doc.document_element());
    if (version != "1.0") throw std::runtime_error("Error: versión de retenciones no soportada: " + version);
    return Transform("../esquemas/retencionpago/1/retenciones.xslt", xml);
  }
  const std::string version = VersionOf(Root(doc));
  if (version == "3.3") return Transform("cfd/3/cadenaoriginal_3_3/cadenaoriginal_3_3.xslt", xml);
  if (version == "3.2") return Transform("cfd/3/cadenaoriginal_3_2/cadenaoriginal_3_2.xslt", xml);
  throw std::runtime_error("Error: versión de CFDI no soportada: " + version);
}

std::string StampOriginalString(const std::string& stampXml, const std::string& version) {
  if (version == "1.1")
    return Transform("cfd/TimbreFiscalDigital/cadenaoriginal_TFD_1_1.xslt", stampXml);
  return Transform("timbrefiscaldigital/cadenaoriginal_TFD_1_0.xslt", stampXml);
}

// ---- Signers.

struct TTestSigner::Key {
  EVP_PKEY* Pkey = nullptr;
  ~Key() { EVP_PKEY_free(Pkey); }
};

TTestSigner::TTestSigner() = default;
TTestSigner::~TTestSigner() = default;
TTestSigner::TTestSigner(TTestSigner&&) noexcept = default;
TTestSigner& TTestSigner::operator=(TTestSigner&&) noexcept = default;

TTestSigner TTestSigner::FromFiles(const std::string& keyFile, const std::string& password,
                                   const std::string& cerFile) {
  TTestSigner s;
  const std::string keyDer = ReadFile(keyFile), cerDer = ReadFile(cerFile);
  BIO* bio = BIO_new_mem_buf(keyDer.data(), static_cast<int>(keyDer.size()));
  EVP_PKEY* key =
      d2i_PKCS8PrivateKey_bio(bio, nullptr, nullptr, const_cast<char*>(password.c_str()));
  BIO_free(bio);
  if (!key) throw std::runtime_error("the test key does not open: " + keyFile);
  s.FKey = std::make_unique<Key>();
  s.FKey->Pkey = key;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(cerDer.data());
  X509* cert = d2i_X509(nullptr, &p, static_cast<long>(cerDer.size()));
  if (!cert) throw std::runtime_error("the test certificate does not load: " + cerFile);
  s.FCertificateBase64 = EncodeBase64(cerDer);
  s.FCertificateNumber = SerialDigits(cert);
  X509_free(cert);
  return s;
}

TTestSigner TTestSigner::Generate(const std::string& rfc, const std::string& name) {
  TTestSigner s;
  s.FKey = std::make_unique<Key>();
  s.FKey->Pkey = EVP_RSA_gen(2048);
  if (!s.FKey->Pkey) throw std::runtime_error("no RSA key could be made");
  X509* cert = X509_new();
  unsigned char r[4];
  RAND_bytes(r, sizeof r);
  std::string number = "3000100000090000";
  for (unsigned char c : r) number += static_cast<char>('0' + c % 10);
  BIGNUM* bn = BN_bin2bn(reinterpret_cast<const unsigned char*>(number.data()),
                         static_cast<int>(number.size()), nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
  BN_free(bn);
  X509_set_version(cert, 2);
  X509_gmtime_adj(X509_getm_notBefore(cert), -86400L * 365);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400L * 365 * 4);
  X509_NAME* subject = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
  X509_NAME_add_entry_by_txt(subject, "x500UniqueIdentifier", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(rfc.c_str()), -1, -1, 0);
  X509_set_issuer_name(cert, subject);
  X509_set_pubkey(cert, s.FKey->Pkey);
  X509_sign(cert, s.FKey->Pkey, EVP_sha256());
  s.FCertificateBase64 = EncodeBase64(CertificateDer(cert));
  s.FCertificateNumber = number;
  X509_free(cert);
  return s;
}

TTestSigner TTestSigner::FromKeyBase64(const std::string& keyBase64, const std::string& certificateBase64) {
  TTestSigner s;
  const std::string keyDer = DecodeBase64(keyBase64), cerDer = DecodeBase64(certificateBase64);
  const unsigned char* k = reinterpret_cast<const unsigned char*>(keyDer.data());
  EVP_PKEY* key = d2i_AutoPrivateKey(nullptr, &k, static_cast<long>(keyDer.size()));
  if (!key) throw std::runtime_error("the stored key does not open");
  s.FKey = std::make_unique<Key>();
  s.FKey->Pkey = key;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(cerDer.data());
  X509* cert = d2i_X509(nullptr, &p, static_cast<long>(cerDer.size()));
  if (!cert) throw std::runtime_error("the stored certificate does not load");
  const bool pair = X509_check_private_key(cert, key) == 1;
  s.FCertificateBase64 = EncodeBase64(cerDer);
  s.FCertificateNumber = SerialDigits(cert);
  X509_free(cert);
  if (!pair) throw std::runtime_error("the stored key is not the certificate's");
  return s;
}

std::string TTestSigner::KeyBase64() const {
  if (!FKey || !FKey->Pkey) throw std::runtime_error("no key");
  unsigned char* der = nullptr;
  const int n = i2d_PrivateKey(FKey->Pkey, &der);
  if (n <= 0) throw std::runtime_error("the key does not export");
  const std::string out = EncodeBase64(std::string(reinterpret_cast<const char*>(der), static_cast<size_t>(n)));
  OPENSSL_free(der);
  return out;
}

std::string TTestSigner::Sign(const std::string& data, bool sha1) const {
  if (!FKey || !FKey->Pkey) throw std::runtime_error("no key to sign with");
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  size_t len = 0;
  std::string sig;
  if (EVP_DigestSignInit(ctx, nullptr, sha1 ? EVP_sha1() : EVP_sha256(), nullptr, FKey->Pkey) ==
          1 &&
      EVP_DigestSign(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(data.data()),
                     data.size()) == 1) {
    sig.resize(len);
    if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1)
      sig.clear();
    sig.resize(len);
  }
  EVP_MD_CTX_free(ctx);
  if (sig.empty()) throw std::runtime_error("the seal could not be made");
  return EncodeBase64(sig);
}

// ---- Seal and stamp.

std::string SealCfdi(const std::string& xml, const TTestSigner& issuer) {
  pugi::xml_document doc;
  Load(doc, xml);
  pugi::xml_node root = SealedRoot(doc);
  if (IsRetenciones(root)) {
    SetAttr(root, "NumCert", issuer.CertificateNumber());
    SetAttr(root, "Cert", issuer.CertificateBase64());
    SetAttr(root, "Sello", "");
    const std::string unsealed = Save(doc);
    SetAttr(root, "Sello", issuer.Sign(CfdiOriginalString(unsealed), /*sha1=*/true));
    return Save(doc);
  }
  const bool v32 = VersionOf(root) == "3.2";
  SetAttr(root, v32 ? "noCertificado" : "NoCertificado", issuer.CertificateNumber());
  SetAttr(root, v32 ? "certificado" : "Certificado", issuer.CertificateBase64());
  SetAttr(root, v32 ? "sello" : "Sello", "");
  const std::string unsealed = Save(doc);
  SetAttr(root, v32 ? "sello" : "Sello", issuer.Sign(CfdiOriginalString(unsealed), v32));
  return Save(doc);
}

std::string StampCfdi(const std::string& xml, const std::string& uuid, const std::string& stampedAt,
                      const TTestSigner& provider) {
  pugi::xml_document doc;
  Load(doc, xml);
  pugi::xml_node root = SealedRoot(doc);
  const bool ret = IsRetenciones(root);
  // A retentions certificate takes the stamp of 3.2, version 1.0.
  const bool v32 = ret || VersionOf(root) == "3.2";
  const std::string seal = root.attribute(v32 && !ret ? "sello" : "Sello").value();
  const char* const complementName = ret ? "retenciones:Complemento" : "cfdi:Complemento";
  pugi::xml_node complemento = root.child(complementName);
  if (!complemento) {
    pugi::xml_node addenda = root.child(ret ? "retenciones:Addenda" : "cfdi:Addenda");
    complemento = addenda ? root.insert_child_before(complementName, addenda) : root.append_child(complementName);
  }
  pugi::xml_node tfd = complemento.append_child("tfd:TimbreFiscalDigital");
  SetAttr(tfd, "xmlns:tfd", "http://www.sat.gob.mx/TimbreFiscalDigital");
  SetAttr(tfd, "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
  if (v32) {
    SetAttr(tfd, "xsi:schemaLocation",
            "http://www.sat.gob.mx/TimbreFiscalDigital "
            "http://www.sat.gob.mx/sitio_internet/cfd/TimbreFiscalDigital/TimbreFiscalDigital.xsd");
    SetAttr(tfd, "version", "1.0");
    SetAttr(tfd, "UUID", uuid);
    SetAttr(tfd, "FechaTimbrado", stampedAt);
    SetAttr(tfd, "selloCFD", seal);
    SetAttr(tfd, "noCertificadoSAT", provider.CertificateNumber());
    SetAttr(tfd, "selloSAT", "");
  } else {
    SetAttr(
        tfd, "xsi:schemaLocation",
        "http://www.sat.gob.mx/TimbreFiscalDigital "
        "http://www.sat.gob.mx/sitio_internet/cfd/TimbreFiscalDigital/TimbreFiscalDigitalv11.xsd");
    SetAttr(tfd, "Version", "1.1");
    SetAttr(tfd, "UUID", uuid);
    SetAttr(tfd, "FechaTimbrado", stampedAt);
    SetAttr(tfd, "RfcProvCertif", "SAT970701NN3");
    SetAttr(tfd, "SelloCFD", seal);
    SetAttr(tfd, "NoCertificadoSAT", provider.CertificateNumber());
    SetAttr(tfd, "SelloSAT", "");
  }
  std::ostringstream own;
  tfd.print(own, "", pugi::format_raw);
  SetAttr(tfd, v32 ? "selloSAT" : "SelloSAT",
          provider.Sign(StampOriginalString(own.str(), v32 ? "1.0" : "1.1")));
  return Save(doc);
}

std::string NewUUID() {
  unsigned char b[16];
  RAND_bytes(b, sizeof b);
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += hex[b[i] >> 4];
    out += hex[b[i] & 15];
  }
  return out;
}

// ---- Checks.

TCfdiCheck CheckCfdi(const std::string& xml, const std::string& expectedVersion) {
  TCfdiCheck c;
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size()) ||
      std::string(doc.document_element().name()) != "cfdi:Comprobante") {
    c.Errors.push_back("Error: el texto no es un CFDI");
    return c;
  }
  pugi::xml_node root = doc.document_element();
  c.Version = VersionOf(root);
  if (c.Version != expectedVersion) {
    c.Errors.push_back("Error: el CFDI es versión " + c.Version +
                       "; este servicio valida la versión " + expectedVersion);
    return c;
  }
  const bool v32 = c.Version == "3.2";
  if (v32) {
    cfdi::TCfdi32 cfdi;
    c.Loadable = cfdi.LoadFromString(xml);
    if (c.Loadable) {
      c.RfcEmisor = cfdi.CFDPriv->Emisor()->rfc();
      c.RfcReceptor = cfdi.CFDPriv->Receptor()->rfc();
      c.UUID = cfdi.UUID;
    }
  } else {
    cfdi::TCfdi33 cfdi;
    c.Loadable = cfdi.LoadFromString(xml);
    if (c.Loadable) {
      c.RfcEmisor = cfdi.CFDPriv->Emisor()->Rfc();
      c.RfcReceptor = cfdi.CFDPriv->Receptor()->Rfc();
      c.UUID = cfdi.UUID;
    }
  }
  if (!c.Loadable) {
    c.Errors.push_back("Error: el CFDI no se puede leer");
    return c;
  }
  try {
    c.SealValid =
        VerifySeal(root.attribute(v32 ? "certificado" : "Certificado").value(),
                   CfdiOriginalString(xml), root.attribute(v32 ? "sello" : "Sello").value(), v32);
  } catch (const std::exception&) {
    c.SealValid = false;
  }
  if (!c.SealValid)
    c.Errors.push_back("Error: el sello del CFDI no corresponde a su cadena original");
  if (v32) {
    const std::string schema = SchemaErrors32(xml);
    c.SchemaValid = schema.empty();
    if (!c.SchemaValid) c.Errors.push_back("Error: el CFDI no cumple su esquema: " + schema);
  }
  c.Stamped = !c.UUID.empty();
  if (!c.Stamped) c.Errors.push_back("Error: el CFDI no está timbrado");
  return c;
}

std::string ValidationXml(const TCfdiCheck& check, const std::string& xml) {
  namespace V = cfdi::Valida_DataBinding;
  auto doc = xml::LoadXMLDocumentFromString(
      "<Validacion xmlns=\"" + std::string(V::TargetNamespace) + "\"><Documento/></Validacion>");
  auto root = V::GetValidacion(doc);
  auto d = root->Documento();
  d->SetUUID(check.UUID);
  d->SetVersionCFD(check.Version);
  d->SetFolioValido(check.Stamped ? "true" : "false");
  d->SetSelloEmisorValido(check.SealValid ? "true" : "false");
  d->SetTotalErrores(static_cast<int>(check.Errors.size()));
  d->SetTotalObservaciones(0);
  d->SetTotalAprobados(check.Errors.empty() ? 1 : 0);
  d->SetCfdiXmlOriginalB64(EncodeBase64(xml));
  for (const auto& e : check.Errors) d->Errores()->Add()->SetNota(e);
  return doc->XML();
}

// ---- Drafts.

std::string DraftXml(const TCfdiDraft& f) {
  const bool v32 = f.Version == "3.2";
  TKVRMoney4 subTotal, iva;
  std::string concepts;
  for (const auto& l : f.Lines) {
    const TKVRMoney4 importe = TKVRMoney4::Parse(l.Cantidad) * TKVRMoney4::Parse(l.ValorUnitario);
    const TKVRMoney4 tax = (importe * TKVRMoney4::Parse("0.16")).RoundTo(2);
    subTotal += importe;
    iva += tax;
    if (v32)
      concepts += "<cfdi:Concepto cantidad=\"" + A(l.Cantidad) + "\" unidad=\"" + A(l.Unidad) +
                  "\" descripcion=\"" + A(l.Descripcion) + "\" valorUnitario=\"" +
                  A(l.ValorUnitario) + "\" importe=\"" + Money2(importe) + "\"/>";
    else
      concepts += "<cfdi:Concepto ClaveProdServ=\"" + A(l.ClaveProdServ) + "\" Cantidad=\"" +
                  A(l.Cantidad) + "\" ClaveUnidad=\"" + A(l.ClaveUnidad) + "\" Unidad=\"" +
                  A(l.Unidad) + "\" Descripcion=\"" + A(l.Descripcion) + "\" ValorUnitario=\"" +
                  A(l.ValorUnitario) + "\" Importe=\"" + Money2(importe) +
                  "\"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base=\"" + Money2(importe) +
                  "\" Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"" +
                  Money2(tax) + "\"/></cfdi:Traslados></cfdi:Impuestos></cfdi:Concepto>";
  }
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  if (v32) {
    const TKVRMoney4 isr =
        f.RetencionISR.empty() ? TKVRMoney4() : TKVRMoney4::Parse(f.RetencionISR);
    const TKVRMoney4 retIva =
        f.RetencionIVA.empty() ? TKVRMoney4() : TKVRMoney4::Parse(f.RetencionIVA);
    const TKVRMoney4 total = subTotal + iva - isr - retIva;
    out +=
        "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://www.sat.gob.mx/cfd/3 "
        "http://www.sat.gob.mx/sitio_internet/cfd/3/cfdv32.xsd\" version=\"3.2\" serie=\"" +
        A(f.Serie) + "\" folio=\"" + A(f.Folio) + "\" fecha=\"" + A(f.Fecha) +
        "\" sello=\"\" formaDePago=\"PAGO EN UNA SOLA EXHIBICION\" noCertificado=\"\" "
        "certificado=\"\" subTotal=\"" +
        Money2(subTotal) + "\" Moneda=\"" + A(f.Moneda) + "\" total=\"" + Money2(total) +
        "\" tipoDeComprobante=\"" + (f.Kind == "E" ? "egreso" : "ingreso") +
        "\" metodoDePago=\"03\" LugarExpedicion=\"Monterrey\">";
    out += "<cfdi:Emisor rfc=\"" + A(f.EmisorRfc) + "\" nombre=\"" + A(f.EmisorNombre) +
           "\"><cfdi:RegimenFiscal Regimen=\"" + A(f.Regimen) + "\"/></cfdi:Emisor>";
    out +=
        "<cfdi:Receptor rfc=\"" + A(f.ReceptorRfc) + "\" nombre=\"" + A(f.ReceptorNombre) + "\"/>";
    out += "<cfdi:Conceptos>" + concepts + "</cfdi:Conceptos>";
    out += "<cfdi:Impuestos";
    if (!isr.IsZero() || !retIva.IsZero())
      out += " totalImpuestosRetenidos=\"" + Money2(isr + retIva) + "\"";
    out += " totalImpuestosTrasladados=\"" + Money2(iva) + "\">";
    if (!isr.IsZero() || !retIva.IsZero()) {
      out += "<cfdi:Retenciones>";
      if (!isr.IsZero())
        out += "<cfdi:Retencion impuesto=\"ISR\" importe=\"" + Money2(isr) + "\"/>";
      if (!retIva.IsZero())
        out += "<cfdi:Retencion impuesto=\"IVA\" importe=\"" + Money2(retIva) + "\"/>";
      out += "</cfdi:Retenciones>";
    }
    out += "<cfdi:Traslados><cfdi:Traslado impuesto=\"IVA\" tasa=\"16.00\" importe=\"" +
           Money2(iva) + "\"/></cfdi:Traslados></cfdi:Impuestos></cfdi:Comprobante>";
    return out;
  }
  const bool pago = f.Kind == "P";
  out += "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" ";
  if (pago) out += "xmlns:pago10=\"http://www.sat.gob.mx/Pagos\" ";
  out +=
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.sat.gob.mx/cfd/3 "
      "http://www.sat.gob.mx/sitio_internet/cfd/3/cfdv33.xsd";
  if (pago)
    out +=
        " http://www.sat.gob.mx/Pagos http://www.sat.gob.mx/sitio_internet/cfd/Pagos/Pagos10.xsd";
  out += "\" Version=\"3.3\" Serie=\"" + A(f.Serie) + "\" Folio=\"" + A(f.Folio) + "\" Fecha=\"" +
         A(f.Fecha) + "\"";
  if (pago) {
    out +=
        " SubTotal=\"0\" Moneda=\"XXX\" Total=\"0\" TipoDeComprobante=\"P\" "
        "LugarExpedicion=\"64000\">";
  } else {
    out += " FormaPago=\"03\" SubTotal=\"" + Money2(subTotal) + "\" Moneda=\"" + A(f.Moneda) +
           "\" Total=\"" + Money2(subTotal + iva) + "\" TipoDeComprobante=\"" + A(f.Kind) +
           "\" MetodoPago=\"PPD\" LugarExpedicion=\"64000\">";
  }
  if (!f.RelatedUUID.empty())
    out += "<cfdi:CfdiRelacionados TipoRelacion=\"04\"><cfdi:CfdiRelacionado UUID=\"" +
           A(f.RelatedUUID) + "\"/></cfdi:CfdiRelacionados>";
  out += "<cfdi:Emisor Rfc=\"" + A(f.EmisorRfc) + "\" Nombre=\"" + A(f.EmisorNombre) +
         "\" RegimenFiscal=\"" + A(f.Regimen) + "\"/>";
  out += "<cfdi:Receptor Rfc=\"" + A(f.ReceptorRfc) + "\" Nombre=\"" + A(f.ReceptorNombre) +
         "\" UsoCFDI=\"" + (pago ? std::string("P01") : A(f.UsoCFDI)) + "\"/>";
  if (pago) {
    out +=
        "<cfdi:Conceptos><cfdi:Concepto ClaveProdServ=\"84111506\" Cantidad=\"1\" "
        "ClaveUnidad=\"ACT\" "
        "Descripcion=\"Pago\" ValorUnitario=\"0\" Importe=\"0\"/></cfdi:Conceptos>";
    out += "<cfdi:Complemento><pago10:Pagos Version=\"1.0\"><pago10:Pago FechaPago=\"" +
           A(f.PagoFecha) + "\" FormaDePagoP=\"03\" MonedaP=\"MXN\" Monto=\"" + A(f.PagoMonto) +
           "\"><pago10:DoctoRelacionado IdDocumento=\"" + A(f.PagoUUID) +
           "\" MonedaDR=\"MXN\" MetodoDePagoDR=\"PPD\" NumParcialidad=\"1\" ImpSaldoAnt=\"" +
           A(f.PagoMonto) + "\" ImpPagado=\"" + A(f.PagoMonto) +
           "\" ImpSaldoInsoluto=\"0.00\"/></pago10:Pago></pago10:Pagos></cfdi:Complemento>";
  } else {
    out += "<cfdi:Conceptos>" + concepts + "</cfdi:Conceptos>";
    out += "<cfdi:Impuestos TotalImpuestosTrasladados=\"" + Money2(iva) +
           "\"><cfdi:Traslados><cfdi:Traslado Impuesto=\"002\" TipoFactor=\"Tasa\" "
           "TasaOCuota=\"0.160000\" "
           "Importe=\"" +
           Money2(iva) + "\"/></cfdi:Traslados></cfdi:Impuestos>";
  }
  out += "</cfdi:Comprobante>";
  return out;
}

namespace {

std::string TaxXml(const char* element, const TCfdi33Tax& t, bool withBase) {
  std::string x = std::string("<cfdi:") + element;
  if (withBase) x += " Base=\"" + A(t.Base) + "\"";
  x += " Impuesto=\"" + A(t.Impuesto) + "\"";
  // An exempt tax has no rate and no amount.
  if (t.TipoFactor == "Exento") return x + " TipoFactor=\"Exento\"/>";
  // A withheld total names its tax and amount only.
  if (withBase || std::string(element) == "Traslado")
    x += " TipoFactor=\"" + A(t.TipoFactor) + "\" TasaOCuota=\"" + A(t.TasaOCuota) + "\"";
  return x + " Importe=\"" + A(t.Importe) + "\"/>";
}

void Opt(std::string& out, const char* name, const std::string& value) {
  if (!value.empty()) out += std::string(" ") + name + "=\"" + A(value) + "\"";
}

}  // namespace

std::string Cfdi33Xml(const TCfdi33Document& d) {
  const bool pagos = !d.Pagos.empty();
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" ";
  if (pagos) out += "xmlns:pago10=\"http://www.sat.gob.mx/Pagos\" ";
  if (!d.ComplementNamespace.empty()) out += d.ComplementNamespace + " ";
  out +=
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.sat.gob.mx/cfd/3 "
      "http://www.sat.gob.mx/sitio_internet/cfd/3/cfdv33.xsd";
  if (pagos) out += " http://www.sat.gob.mx/Pagos http://www.sat.gob.mx/sitio_internet/cfd/Pagos/Pagos10.xsd";
  if (!d.ComplementSchemaLocation.empty()) out += " " + d.ComplementSchemaLocation;
  out += "\" Version=\"3.3\"";
  Opt(out, "Serie", d.Serie);
  Opt(out, "Folio", d.Folio);
  out += " Fecha=\"" + A(d.Fecha) + "\" Sello=\"\"";
  Opt(out, "FormaPago", d.FormaPago);
  out += " NoCertificado=\"\" Certificado=\"\"";
  Opt(out, "CondicionesDePago", d.CondicionesDePago);
  out += " SubTotal=\"" + A(d.SubTotal) + "\"";
  Opt(out, "Descuento", d.Descuento);
  out += " Moneda=\"" + A(d.Moneda) + "\"";
  Opt(out, "TipoCambio", d.TipoCambio);
  out += " Total=\"" + A(d.Total) + "\" TipoDeComprobante=\"" + A(d.TipoDeComprobante) + "\"";
  Opt(out, "MetodoPago", d.MetodoPago);
  out += " LugarExpedicion=\"" + A(d.LugarExpedicion) + "\">";
  if (!d.RelatedUUIDs.empty()) {
    out += "<cfdi:CfdiRelacionados TipoRelacion=\"" + A(d.TipoRelacion) + "\">";
    for (const auto& u : d.RelatedUUIDs) out += "<cfdi:CfdiRelacionado UUID=\"" + A(u) + "\"/>";
    out += "</cfdi:CfdiRelacionados>";
  }
  out += "<cfdi:Emisor Rfc=\"" + A(d.EmisorRfc) + "\"";
  Opt(out, "Nombre", d.EmisorNombre);
  out += " RegimenFiscal=\"" + A(d.RegimenFiscal) + "\"/>";
  out += "<cfdi:Receptor Rfc=\"" + A(d.ReceptorRfc) + "\"";
  Opt(out, "Nombre", d.ReceptorNombre);
  out += " UsoCFDI=\"" + A(d.UsoCFDI) + "\"/>";
  out += "<cfdi:Conceptos>";
  for (const auto& c : d.Conceptos) {
    out += "<cfdi:Concepto ClaveProdServ=\"" + A(c.ClaveProdServ) + "\"";
    Opt(out, "NoIdentificacion", c.NoIdentificacion);
    out += " Cantidad=\"" + A(c.Cantidad) + "\" ClaveUnidad=\"" + A(c.ClaveUnidad) + "\"";
    Opt(out, "Unidad", c.Unidad);
    out += " Descripcion=\"" + A(c.Descripcion) + "\" ValorUnitario=\"" + A(c.ValorUnitario) + "\" Importe=\"" +
           A(c.Importe) + "\"";
    Opt(out, "Descuento", c.Descuento);
    if (c.Traslados.empty() && c.Retenciones.empty()) {
      out += "/>";
      continue;
    }
    out += "><cfdi:Impuestos>";
    if (!c.Traslados.empty()) {
      out += "<cfdi:Traslados>";
      for (const auto& t : c.Traslados) out += TaxXml("Traslado", t, true);
      out += "</cfdi:Traslados>";
    }
    if (!c.Retenciones.empty()) {
      out += "<cfdi:Retenciones>";
      for (const auto& t : c.Retenciones) out += TaxXml("Retencion", t, true);
      out += "</cfdi:Retenciones>";
    }
    out += "</cfdi:Impuestos></cfdi:Concepto>";
  }
  out += "</cfdi:Conceptos>";
  if (!d.Traslados.empty() || !d.Retenciones.empty()) {
    out += "<cfdi:Impuestos";
    Opt(out, "TotalImpuestosRetenidos", d.TotalImpuestosRetenidos);
    Opt(out, "TotalImpuestosTrasladados", d.TotalImpuestosTrasladados);
    out += ">";
    if (!d.Retenciones.empty()) {
      out += "<cfdi:Retenciones>";
      for (const auto& t : d.Retenciones) out += TaxXml("Retencion", t, false);
      out += "</cfdi:Retenciones>";
    }
    if (!d.Traslados.empty()) {
      out += "<cfdi:Traslados>";
      for (const auto& t : d.Traslados) out += TaxXml("Traslado", t, false);
      out += "</cfdi:Traslados>";
    }
    out += "</cfdi:Impuestos>";
  }
  if (pagos) {
    out += "<cfdi:Complemento><pago10:Pagos Version=\"1.0\">";
    for (const auto& p : d.Pagos) {
      out += "<pago10:Pago FechaPago=\"" + A(p.FechaPago) + "\" FormaDePagoP=\"" + A(p.FormaDePagoP) +
             "\" MonedaP=\"" + A(p.MonedaP) + "\"";
      Opt(out, "TipoCambioP", p.TipoCambioP);
      out += " Monto=\"" + A(p.Monto) + "\"";
      Opt(out, "NumOperacion", p.NumOperacion);
      Opt(out, "RfcEmisorCtaOrd", p.RfcEmisorCtaOrd);
      Opt(out, "NomBancoOrdExt", p.NomBancoOrdExt);
      Opt(out, "CtaOrdenante", p.CtaOrdenante);
      Opt(out, "RfcEmisorCtaBen", p.RfcEmisorCtaBen);
      Opt(out, "CtaBeneficiario", p.CtaBeneficiario);
      out += ">";
      for (const auto& r : p.Doctos) {
        out += "<pago10:DoctoRelacionado IdDocumento=\"" + A(r.IdDocumento) + "\"";
        Opt(out, "Serie", r.Serie);
        Opt(out, "Folio", r.Folio);
        out += " MonedaDR=\"" + A(r.MonedaDR) + "\"";
        Opt(out, "TipoCambioDR", r.TipoCambioDR);
        out += " MetodoDePagoDR=\"" + A(r.MetodoDePagoDR) + "\"";
        Opt(out, "NumParcialidad", r.NumParcialidad);
        Opt(out, "ImpSaldoAnt", r.ImpSaldoAnt);
        Opt(out, "ImpPagado", r.ImpPagado);
        Opt(out, "ImpSaldoInsoluto", r.ImpSaldoInsoluto);
        out += "/>";
      }
      out += "</pago10:Pago>";
    }
    out += "</pago10:Pagos></cfdi:Complemento>";
  }
  if (!d.ComplementXml.empty()) out += "<cfdi:Complemento>" + d.ComplementXml + "</cfdi:Complemento>";
  return out + "</cfdi:Comprobante>";
}

}  // namespace kvr::testcfdi

namespace kvr::testcfdi {

std::string Retenciones10Xml(const TRetencionesDocument& d) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<retenciones:Retenciones xmlns:retenciones=\"http://www.sat.gob.mx/esquemas/retencionpago/1\" ";
  for (const auto& c : d.Complements) out += "xmlns:" + c.Prefix + "=\"" + A(c.Namespace) + "\" ";
  out +=
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.sat.gob.mx/esquemas/retencionpago/1 "
      "http://www.sat.gob.mx/esquemas/retencionpago/1/retencionpagov1.xsd";
  for (const auto& c : d.Complements) out += " " + c.Namespace + " " + c.SchemaLocation;
  out += "\" Version=\"1.0\"";
  Opt(out, "FolioInt", d.FolioInt);
  out += " Sello=\"\" NumCert=\"\" Cert=\"\" FechaExp=\"" + A(d.FechaExp) + "\" CveRetenc=\"" + A(d.CveRetenc) + "\"";
  Opt(out, "DescRetenc", d.DescRetenc);
  out += "><retenciones:Emisor RFCEmisor=\"" + A(d.EmisorRfc) + "\"";
  Opt(out, "NomDenRazSocE", d.EmisorNombre);
  Opt(out, "CURPE", d.EmisorCurp);
  out += "/>";
  if (d.Extranjero) {
    out += "<retenciones:Receptor Nacionalidad=\"Extranjero\"><retenciones:Extranjero";
    Opt(out, "NumRegIdTrib", d.NumRegIdTrib);
    out += " NomDenRazSocR=\"" + A(d.ReceptorNombre) + "\"/></retenciones:Receptor>";
  } else {
    out += "<retenciones:Receptor Nacionalidad=\"Nacional\"><retenciones:Nacional RFCRecep=\"" + A(d.ReceptorRfc) + "\"";
    Opt(out, "NomDenRazSocR", d.ReceptorNombre);
    Opt(out, "CURPR", d.ReceptorCurp);
    out += "/></retenciones:Receptor>";
  }
  out += "<retenciones:Periodo MesIni=\"" + A(d.MesIni) + "\" MesFin=\"" + A(d.MesFin) + "\" Ejerc=\"" + A(d.Ejerc) +
         "\"/>";
  out += "<retenciones:Totales montoTotOperacion=\"" + A(d.montoTotOperacion) + "\" montoTotGrav=\"" +
         A(d.montoTotGrav) + "\" montoTotExent=\"" + A(d.montoTotExent) + "\" montoTotRet=\"" + A(d.montoTotRet) + "\"";
  if (d.ImpRetenidos.empty()) {
    out += "/>";
  } else {
    out += ">";
    for (const auto& i : d.ImpRetenidos) {
      out += "<retenciones:ImpRetenidos";
      Opt(out, "BaseRet", i.BaseRet);
      Opt(out, "Impuesto", i.Impuesto);
      out += " montoRet=\"" + A(i.montoRet) + "\" TipoPagoRet=\"" + A(i.TipoPagoRet) + "\"/>";
    }
    out += "</retenciones:Totales>";
  }
  if (!d.Complements.empty()) {
    out += "<retenciones:Complemento>";
    for (const auto& c : d.Complements) out += c.Xml;
    out += "</retenciones:Complemento>";
  }
  return out + "</retenciones:Retenciones>";
}

}  // namespace kvr::testcfdi
