/*
 * Narrows the shared process-request form and list down to the two job types INM_Cobros and
 * INM_Precio. The list creates the form when a request is to be shown, and the form asks for a
 * type and saves it when it changes.
 */
#include "addons/realestate/addon_brendal_formProcess.h"

#include "core/web/Application.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

const std::vector<TKVRRequestType>& RealEstateRequestTypes() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<TKVRRequestType> types = {
      {"INM_Cobros", "Carga Cobranza"},
      {"INM_Precio", "Actualización de Precios Inmuebles"},
  };
  return types;
}

TfrmAddon_brendal_formProcessEdit::TfrmAddon_brendal_formProcessEdit(TIWApplication& app)
    : TKVRProcessRequestEdit(app, "frmAddon_brendal_formProcessEdit", "Procesos Inmobiliaria",
                             RealEstateRequestTypes()) {}

std::string TfrmAddon_brendal_formProcessEdit::MissingParameter() const {
  // Without a type the server could not run it and the list would not show it.
  return ProcessType().empty() ? "Seleccione el tipo de proceso" : std::string();
}

void TfrmAddon_brendal_formProcessEdit::cboTypeChange() {
  // A request at status 10 or above is not saved here; one at 9 still is.
  if (Status() >= 10) return;
  SaveNow();
}

// These codes repeat those of RealEstateRequestTypes by hand, so a new type has to be added in
// both places.
Tfrmaddon_brendal_formProcessQuery::Tfrmaddon_brendal_formProcessQuery(TIWApplication& app)
    : TKVRProcessRequestQuery(app, "frmaddon_brendal_formProcessQuery", {"INM_Cobros", "INM_Precio"}) {
  gridDataQuery.Columns = StatusListColumns();
}

void Tfrmaddon_brendal_formProcessQuery::KVRFormQueryBeforeShowEditForm() {
  TKVRProcessRequestQuery::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmAddon_brendal_formProcessEdit>());
}

}  // namespace kvr
