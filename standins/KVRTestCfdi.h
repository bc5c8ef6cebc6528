// Test CFDI for the stand-ins and the demo (never the product): builds,
// seals, stamps and checks CFDI 3.3 and 3.2 the way the tax authority and a
// stamping provider would, with the authority's own stylesheets for the
// original strings (libxslt, resolved offline through the reference
// folder's catalog) and OpenSSL for the seals.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kvr::testcfdi {

// The reference folder of the tax authority's stylesheets and schemas
// (tests/fixtures/cfdi-reference of the source tree by default, or
// KVR_REFERENCE_DIR).
std::string ReferenceDir();
void SetReferenceDir(const std::string& dir);

// The original string of a CFDI 3.3 or 3.2 text (by its version), or of a
// stamp element's own text; throws std::runtime_error when the text does
// not transform.
std::string CfdiOriginalString(const std::string& xml);
std::string StampOriginalString(const std::string& stampXml, const std::string& version);

// A seal key with its certificate.
class TTestSigner {
 public:
  TTestSigner();
  ~TTestSigner();
  TTestSigner(TTestSigner&&) noexcept;
  TTestSigner& operator=(TTestSigner&&) noexcept;
  // An encrypted PKCS#8 key (DER) with its certificate (DER).
  static TTestSigner FromFiles(const std::string& keyFile, const std::string& password,
                               const std::string& cerFile);
  // A new RSA key with a self-signed certificate of its own for `rfc`.
  static TTestSigner Generate(const std::string& rfc, const std::string& name);
  // A key as the certificate store keeps it once unscrambled (the Base64 of
  // its PKCS#1 DER) with its certificate (Base64 of the DER); throws when
  // either does not load or the two do not belong together.
  static TTestSigner FromKeyBase64(const std::string& keyBase64, const std::string& certificateBase64);
  // The key in that same form (a stand-in keeps its own key so).
  std::string KeyBase64() const;
  // The Base64 signature of `data` (SHA-256, or SHA-1 for 3.2 seals).
  std::string Sign(const std::string& data, bool sha1 = false) const;
  const std::string& CertificateBase64() const { return FCertificateBase64; }
  const std::string& CertificateNumber() const { return FCertificateNumber; }

 private:
  struct Key;
  std::unique_ptr<Key> FKey;
  std::string FCertificateBase64, FCertificateNumber;
};

// Sets NoCertificado, Certificado and Sello (3.3: SHA-256; 3.2: SHA-1, the
// attributes in lower case) over the text's original string.
std::string SealCfdi(const std::string& xml, const TTestSigner& issuer);
// Adds the stamp (TimbreFiscalDigital 1.1 to a 3.3, 1.0 to a 3.2) with the
// UUID and the time given, the issuer's seal and the provider's seal.
std::string StampCfdi(const std::string& xml, const std::string& uuid, const std::string& stampedAt,
                      const TTestSigner& provider);
// A random UUID in upper case.
std::string NewUUID();

// What a check found.
struct TCfdiCheck {
  std::string Version;  // "3.3", "3.2" or empty
  std::string RfcEmisor, RfcReceptor, UUID;
  bool Loadable = false, SealValid = false, Stamped = false, SchemaValid = true;
  std::vector<std::string> Errors;  // one text per error, in Spanish
};
// The checks of a validation service: loadable as `expectedVersion`, the
// seal verified with the enclosed certificate over the original string (a
// 3.2 also against its schema), a stamp present.
TCfdiCheck CheckCfdi(const std::string& xml, const std::string& expectedVersion);
// The validation-result XML of a check (the register's `Validation`).
std::string ValidationXml(const TCfdiCheck& check, const std::string& xml);

// A small CFDI of the test data, unsealed: an invoice ("I") of one or more
// lines with IVA 16 %, or a payment ("P") of one related document.
struct TCfdiLine {
  std::string ClaveProdServ, Cantidad, ClaveUnidad, Unidad, Descripcion, ValorUnitario;
};
struct TCfdiDraft {
  std::string Version = "3.3";
  std::string Kind = "I";  // I, E or P
  std::string Serie, Folio, Fecha;
  std::string EmisorRfc, EmisorNombre, Regimen = "601";
  std::string ReceptorRfc, ReceptorNombre, UsoCFDI = "G03";
  std::string Moneda = "MXN";
  std::vector<TCfdiLine> Lines;
  // The payment ("P"): the related document's UUID, its amount and the date.
  std::string PagoUUID, PagoMonto, PagoFecha;
  std::string RelatedUUID;  // a CfdiRelacionados entry (TipoRelacion 04) when given
  // Withheld ISR and IVA of a 3.2 invoice (empty: none).
  std::string RetencionISR, RetencionIVA;
};
std::string DraftXml(const TCfdiDraft& draft);

// A CFDI 3.3 of given values, as the tax authority writes one: every amount
// is taken as given (text with its decimals), nothing is computed.
struct TCfdi33Tax {
  std::string Base, Impuesto, TipoFactor, TasaOCuota, Importe;  // no Base on the totals
};
struct TCfdi33Concept {
  std::string ClaveProdServ, NoIdentificacion, Cantidad, ClaveUnidad, Unidad, Descripcion, ValorUnitario,
      Importe, Descuento;  // an empty Descuento is left out
  std::vector<TCfdi33Tax> Traslados, Retenciones;
};
// The payments complement 1.0 of a payment ("P"): each payment with the
// documents it settles, every value as given.
struct TCfdi33DoctoRelacionado {
  std::string IdDocumento, Serie, Folio, MonedaDR, TipoCambioDR, MetodoDePagoDR, NumParcialidad, ImpSaldoAnt,
      ImpPagado, ImpSaldoInsoluto;  // empty optional values are left out
};
struct TCfdi33Pago {
  std::string FechaPago, FormaDePagoP, MonedaP, TipoCambioP, Monto, NumOperacion, RfcEmisorCtaOrd, NomBancoOrdExt,
      CtaOrdenante, RfcEmisorCtaBen, CtaBeneficiario;
  std::vector<TCfdi33DoctoRelacionado> Doctos;
};
struct TCfdi33Document {
  std::string Serie, Folio, Fecha, FormaPago, CondicionesDePago, SubTotal, Descuento, Moneda, TipoCambio, Total;
  std::string TipoDeComprobante = "I", MetodoPago, LugarExpedicion;
  std::string TipoRelacion;                 // with RelatedUUIDs
  std::vector<std::string> RelatedUUIDs;    // CfdiRelacionados
  std::string EmisorRfc, EmisorNombre, RegimenFiscal;
  std::string ReceptorRfc, ReceptorNombre, UsoCFDI;
  std::vector<TCfdi33Concept> Conceptos;
  // The document's tax totals: one per tax, rate and factor, as summed.
  std::string TotalImpuestosTrasladados, TotalImpuestosRetenidos;
  std::vector<TCfdi33Tax> Traslados, Retenciones;
  std::vector<TCfdi33Pago> Pagos;  // the payments complement when not empty
  // Another complement, written as given inside cfdi:Complemento, with its
  // namespace declaration (xmlns:prefix="...") and schema location pair.
  std::string ComplementNamespace, ComplementSchemaLocation, ComplementXml;
};
std::string Cfdi33Xml(const TCfdi33Document& document);

// A retentions-and-payments certificate, Retenciones 1.0, of given values
// (nothing computed). SealCfdi seals it (NumCert, Cert, Sello; SHA-1 over
// the original string of the authority's retentions stylesheet) and
// StampCfdi stamps it (TimbreFiscalDigital 1.0 in retenciones:Complemento),
// as the reference samples are.
struct TRetImpRetenido {
  std::string BaseRet, Impuesto, montoRet, TipoPagoRet;  // an empty BaseRet or Impuesto is left out
};
struct TRetComplement {
  std::string Prefix, Namespace, SchemaLocation;  // "dividendos", its namespace and its schema's address
  std::string Xml;                                // the complement's element, written as given
};
struct TRetencionesDocument {
  std::string FolioInt, FechaExp, CveRetenc, DescRetenc;
  std::string EmisorRfc, EmisorNombre, EmisorCurp;
  bool Extranjero = false;
  std::string ReceptorRfc, ReceptorNombre, ReceptorCurp;  // national
  std::string NumRegIdTrib;                               // foreign
  std::string Ejerc, MesIni, MesFin;
  std::string montoTotOperacion, montoTotGrav, montoTotExent, montoTotRet;
  std::vector<TRetImpRetenido> ImpRetenidos;
  std::vector<TRetComplement> Complements;
};
std::string Retenciones10Xml(const TRetencionesDocument& document);

}  // namespace kvr::testcfdi
