// The "Soriana Servicios" tab: it builds no addenda; its values are
// remembered.
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/web/Controls.h"

namespace kvr {

void TfrmTemplateAddendas::MakeTabSorianaServicios() {
  auto& tab = BuyerTab(22, "tabSorianaServicios", "Soriana Servicios");
  auto& group = Group(tab, "grpSorianaServicios", "Datos Generales");
  DropDown(group, "ediSorianaServTipoAddenda", "Tipo de Addenda",
           {"Flete", "CONSUMOS", "ConsumosInternos", "Construccion", "Hospedaje", "Publicidad",
            "Equipo"});
  Edit(group, "ediSorianaServNumProv", "Número Proveedor");
  Edit(group, "ediSorianaServUnNeg", "Unidad de Negocio");
  Edit(group, "ediSorianaServFolioRef", "Folio de Referencia");
}

}  // namespace kvr
