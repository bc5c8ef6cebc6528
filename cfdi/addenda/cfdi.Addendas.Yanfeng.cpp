/*
 * Turns one captured INI section into addenda XML. The fill function starts from an empty root,
 * copies each key's trimmed value to an attribute and returns the root's XML. The buyer row
 * carries that function with its section and marker key, so callers can reach it through the row.
 */
#include "cfdi/addenda/cfdi.Addendas.Yanfeng.h"

#include "cfdi/addenda/cfdi.Addendas.Text.h"
#include "cfdi/addenda/cfdi.Addendas.Yanfeng_DataBinding.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kSection = "Addenda_YanFeng";
}

std::string FillAddendaYanfeng(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                               const IXMLComprobante&, const TAddendaSettings&) {
  auto value = [&](std::string_view key) {
    return TrimAddendaValue(AddendaValue(Ini, kSection, key));
  };
  auto root = Yanfeng_DataBinding::NewYanfengAddenda();
  auto factura = root->Factura();
  factura->SetPlant(value("Plant"));
  factura->SetFiscalDoc(value("FiscalDoc"));
  factura->SetCompanyCode(value("CompanyCode"));
  factura->SetCompanyName(value("CompanyName"));
  root->Moneda()->SetCurrency(value("Currency"));
  root->Proveedor()->SetSuppCode(value("SuppCode"));
  auto pur = root->Pur();
  pur->SetPurchaseOrder(value("PurchaseOrder"));
  pur->SetDeliveryNote(value("DeliveryNote"));
  return root->XML();
}

const TAddendaBuyer& AddendaBuyerYanfeng() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const TAddendaBuyer row{20,   "Yanfeng", kSection, {"Plant"}, &FillAddendaYanfeng,
                                 true, nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas
