// Fuzz target over the CFDI model: every loader, the version and file-name
// readers, the text helpers and the writer's round trip on arbitrary text;
// the readers that work in place or off the DOM must answer as the plain
// text readers do (any difference stops the run).
#include <cstddef>
#include <cstdint>
#include <string>

#include "cfdi/model/cfdi.Main.h"
#include "cfdi/model/cfdi.Sellado.Helpers.h"
#include "cfdi/model/cfdi.XmlText.h"
#include "cfdi/model/cfdi.XmlTextReference.h"

using namespace kvr::cfdi;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetCfdiLogHandler([](std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (CfdiVersionOf(text) != reference::VersionOf(text)) __builtin_trap();
  if (XmlAttrOrNotFound("Version", text) != reference::AttrOrNotFound("Version", text))
    __builtin_trap();
  // Both ways of blanking line breaks (into a buffer of its own, in place).
  if (TCfdi33::NormalizeXML(text) != reference::BlankBreaks(text)) __builtin_trap();
  if (text.find("Comprobante") == std::string::npos &&
      TCfdi32::NormalizeXML(text) != reference::BlankBreaks(text))
    __builtin_trap();
  (void)CfdiFileName(text, "");
  (void)CfdiFileName(text, "*fechahora12hr*-*fechahora*-*serie*");
  int pairs = XmlCountPairs("<cfdi:Concepto", ">", text);
  for (int i = 0; i <= pairs && i < 4; ++i)
    if (XmlBetweenNth("<cfdi:Concepto", ">", text, i) !=
        reference::BetweenNth("<cfdi:Concepto", ">", text, i))
      __builtin_trap();
  (void)XmlCleanText(text);
  (void)WrapText64(text);

  // The stamp's UUID as the text of the bound root gives it.
  auto stampUuid = [](const kvr::xml::TXMLNode& root) {
    return XmlAttr("UUID", XmlBetween("<tfd:TimbreFiscalDigital", ">", root.XML()));
  };
  TCfdi33 l33;
  if (l33.LoadFromString(text)) {
    auto root = l33.CFDPriv;
    if (l33.UUID != stampUuid(*root) || l33.UUID != StampUUIDOf(*root)) __builtin_trap();
    (void)root->Emisor()->Rfc();
    auto conceptos = root->Conceptos();
    for (int i = 0; i < conceptos->Count() && i < 8; ++i) {
      auto c = conceptos->Concepto(i);
      (void)c->Descripcion();
      (void)c->Impuestos()->Traslados()->Count();
      (void)c->Parte()->Count();
    }
    auto children = root->Complemento()->ChildNodes();
    for (int i = 0; i < children.Count(); ++i) (void)children[i]->XML();
    // What the writer gives must parse again.
    TCfdi33 again;
    if (!again.LoadFromString(root->XML())) __builtin_trap();
  }
  TCfdi32 l32;
  if (l32.LoadFromString(text)) {
    if (l32.UUID != stampUuid(*l32.CFDPriv)) __builtin_trap();
    (void)l32.CFDPriv->Emisor()->RegimenFiscal()->Count();
    l32.CFDPriv->Settotal(l32.CFDPriv->subTotal());
  }
  TCfdi22 l22;
  if (l22.LoadFromString(text)) {
    const std::string h = XmlBetween("<Comprobante", ">", l22.CFDPriv->XML());
    if (l22.UUID != XmlAttr("Serie", h) + XmlAttr("Folio", h)) __builtin_trap();
  }
  TCfdiRetPago1 ret;
  if (ret.LoadFromString(text)) {
    (void)ret.CFDPriv->Totales()->Count();
    (void)ret.CFDPriv->XML();
  }
  return 0;
}
