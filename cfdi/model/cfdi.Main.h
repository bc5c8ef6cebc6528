// Loaders of the CFDI texts as stored or uploaded: each turns the XML text of
// a receipt into its bound document and the receipt's identifier. A loader
// never raises: a failed load answers false, keeps an empty receipt of its
// binding (the retentions loader keeps its previous one) and leaves the
// reason in LastError. The CFDI 2.x/3.x loader starts with an empty receipt,
// whose document its first load parses into (as a load parses into the
// document of the receipt loaded before, where nothing else holds that
// receipt); the 2.2 and 3.3 loaders start with none, and any load, failed or
// not, leaves one.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cfdi/model/cfdi.Standard.CfdiRetencionPagov1_DataBinding.h"
#include "cfdi/model/cfdi.Standard.cfdv22_32_DataBinding.h"
#include "cfdi/model/cfdi.Standard.cfdv33_DataBinding.h"

namespace kvr::cfdi {

// Where the loaders report a failed load (default: standard error).
void SetCfdiLogHandler(std::function<void(std::string_view)> handler);

// Version of the receipt's root tag in lower case ("3.3", "3.2", "2.2", ...)
// or "@NotFound@".
std::string CfdiVersionOf(std::string_view xml);

// CFD 2.0 and 2.2 receipts; UUID is the serie followed by the folio.
class TCfdi22 {
 public:
  TCfdi22() = default;
  bool LoadFromString(const std::string& XMLString);
  const cfdv22_32_DataBinding::IXMLComprobante& Datos() const { return CFDPriv; }
  void SetDatos(cfdv22_32_DataBinding::IXMLComprobante value) { CFDPriv = std::move(value); }

  cfdv22_32_DataBinding::IXMLComprobante CFDPriv;  // none until the first load
  std::string UUID;
  std::string LastError;
};

// CFD 2.x and CFDI 3.0/3.2 receipts; UUID from the stamp.
class TCfdi32 {
 public:
  TCfdi32();
  bool LoadFromString(const std::string& XMLString);
  const cfdv22_32_DataBinding::IXMLComprobante& Datos() const { return CFDPriv; }
  void SetDatos(cfdv22_32_DataBinding::IXMLComprobante value) { CFDPriv = std::move(value); }
  // The text as prepared for parsing: line breaks and tabs as blanks, and
  // the "cfdi:" prefix (with its declaration) on an unprefixed receipt.
  static std::string NormalizeXML(std::string_view text);

  cfdv22_32_DataBinding::IXMLComprobante CFDPriv;
  std::string UUID;
  std::string LastError;
};

// CFDI 3.3 receipts; UUID from the stamp.
class TCfdi33 {
 public:
  TCfdi33();
  bool LoadFromString(const std::string& XMLString);
  const cfdv33_DataBinding::IXMLComprobante& Datos() const { return CFDPriv; }
  void SetDatos(cfdv33_DataBinding::IXMLComprobante value) { CFDPriv = std::move(value); }
  static std::string NormalizeXML(std::string_view text);

  cfdv33_DataBinding::IXMLComprobante CFDPriv;  // none until the first load
  std::string UUID;
  std::string LastError;
};

// Retention certificates 1.0; no UUID.
class TCfdiRetPago1 {
 public:
  TCfdiRetPago1();
  bool LoadFromString(const std::string& XMLString);
  const CfdiRetencionPagov1_DataBinding::IXMLRetenciones& Datos() const { return CFDPriv; }
  void SetDatos(CfdiRetencionPagov1_DataBinding::IXMLRetenciones value) {
    CFDPriv = std::move(value);
  }

  CfdiRetencionPagov1_DataBinding::IXMLRetenciones CFDPriv;
  std::string LastError;
};

// UUID attribute of the first "tfd:TimbreFiscalDigital" element of the
// node's XML text, "" when there is none.
std::string StampUUIDOf(const kvr::xml::TXMLNode& root);

// Download name (no extension) of a CFDI or retention certificate from a
// pattern with *serie*, *folio*, *rfcemisor*, *rfcreceptor*,
// *fechahora12hr*, *fechahora* and *last12uuid*; an empty pattern takes the
// kind's default. Never fails; "NombreArchivo" for any other text.
std::string CfdiFileName(std::string_view xml, std::string_view pattern);

}  // namespace kvr::cfdi
