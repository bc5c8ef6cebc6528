/*
 * Both functions run one select through the session into a local dataset and go by whether it is
 * active and holds a row. BlackList33 turns that into a status text, while the loader hands the
 * row's XML to a new receipt object.
 */
#include "cfdi/data/functionsSarvikCfdi.h"

#include "core/data/KVR.Dataset.h"

namespace kvr {

std::string BlackList33(TKVRDatabase0& Session, const kvr::cfdi::TCfdi32& Cfdi) {
  // Read only when present, so the caller's receipt gains no empty attribute.
  std::string rfc;
  if (Cfdi.CFDPriv && Cfdi.CFDPriv->Emisor()->HasAttribute("rfc"))
    rfc = Cfdi.CFDPriv->Emisor()->rfc();
  TKVRQuery query("BlackList33");
  Session.OpenDataset(
      &query,
      "SELECT * FROM *globaldatabase*.[sat_lista_negra] WHERE [RFC]='" + SQLQuoteValue(rfc) + "'",
      "", "", "BlackList33");
  if (query.Active() && query.RecordCount() > 0) return "RFC: se encuentra en lista negra del SAT";
  return "OK";
}

std::unique_ptr<kvr::cfdi::TCfdi33> LoadCfdi33FromElectronicInvoice(TKVRDatabase0& Session,
                                                                    const std::string& Id) {
  TKVRQuery query("LoadCfdi33FromElectronicInvoice");
  Session.OpenDataset(&query,
                      "SELECT * FROM *database*.[electronic_invoice] WHERE [Id]='*currentid*'", "",
                      Id, "Upload XML");
  auto cfdi = std::make_unique<kvr::cfdi::TCfdi33>();
  std::string xml;
  if (query.Active() && query.RecordCount() > 0) xml = query.FieldByName("XML").AsString();
  // Without a row the text is still empty, and the load runs on it all the same. Its result is not
  // kept, so a caller tells a receipt that did not load by its empty Version and UUID.
  cfdi->LoadFromString(xml);
  return cfdi;
}

}  // namespace kvr
