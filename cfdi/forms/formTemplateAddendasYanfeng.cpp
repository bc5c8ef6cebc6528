// The "Yanfeng YFAI" tab: the buyer's plant, the kind of document, the
// company, the currency, the supplier, the order and the delivery note.
#include "cfdi/addenda/cfdi.Addendas.Text.h"
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/web/Controls.h"

namespace kvr {

namespace {

struct TYanfengBox {
  const char* Name;
  const char* Caption;
  std::size_t MaxLength;
  const char* Key;
};
const TYanfengBox kYanfengBoxes[] = {
    {"ediFYPlant", "Planta", 8, "Plant"},
    {"ediFYDocument", "Tipo de Documento (I/E)", 1, "FiscalDoc"},
    {"ediFYCompany", "Compañía", 20, "CompanyCode"},
    {"ediFYCompanyName", "Nombre Compañía", 100, "CompanyName"},
    {"ediFYCurrency", "Moneda", 3, "Currency"},
    {"ediFYSupplier", "Proveedor", 8, "SuppCode"},
    {"ediFYPO", "Orden de Compra", 22, "PurchaseOrder"},
    {"ediFYDeliveryNote", "Nota de Entrega", 22, "DeliveryNote"},
};

}  // namespace

void TfrmTemplateAddendas::MakeTabYanfeng() {
  auto& tab = BuyerTab(24, "tabYanfeng", "Yanfeng YFAI", &TfrmTemplateAddendas::WriteAddendaYanfeng,
                       "Yanfeng");
  auto& group = Group(tab, "grpYanfeng", "YFAI");
  for (const auto& box : kYanfengBoxes) Edit(group, box.Name, box.Caption, box.MaxLength);
  dynamic_cast<web::TIWEdit&>(*FindComponent("ediFYDocument")).Css = "text-center";
}

// Each value without blanks and control characters at its ends.
void TfrmTemplateAddendas::WriteAddendaYanfeng(std::vector<std::string>& lines) {
  lines.clear();
  lines.push_back("[Addenda_YanFeng]");
  for (const auto& box : kYanfengBoxes)
    Line(lines, box.Key, box.Caption, cfdi::addendas::TrimAddendaValue(Text(box.Name)));
  lines.push_back("");
}

}  // namespace kvr
