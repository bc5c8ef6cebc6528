// Fuzz target over the CFDI model: every loader, the version and file-name
// readers, the text helpers and the writer's round trip on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cfdi/model/cfdi.Main.h"
#include "cfdi/model/cfdi.Sellado.Helpers.h"
#include "cfdi/model/cfdi.XmlText.h"

using namespace kvr::cfdi;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetCfdiLogHandler([](std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  (void)CfdiVersionOf(text);
  (void)CfdiFileName(text, "");
  (void)CfdiFileName(text, "*fechahora12hr*-*fechahora*-*serie*");
  int pairs = XmlCountPairs("<cfdi:Concepto", ">", text);
  for (int i = 0; i <= pairs && i < 4; ++i) (void)XmlBetweenNth("<cfdi:Concepto", ">", text, i);
  (void)XmlCleanText(text);
  (void)WrapText64(text);

  TCfdi33 l33;
  if (l33.LoadFromString(text)) {
    auto root = l33.CFDPriv;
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
    (void)l32.CFDPriv->Emisor()->RegimenFiscal()->Count();
    l32.CFDPriv->Settotal(l32.CFDPriv->subTotal());
  }
  TCfdi22 l22;
  (void)l22.LoadFromString(text);
  TCfdiRetPago1 ret;
  if (ret.LoadFromString(text)) {
    (void)ret.CFDPriv->Totales()->Count();
    (void)ret.CFDPriv->XML();
  }
  return 0;
}
