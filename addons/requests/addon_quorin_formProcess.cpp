/*
 * Supplies the type codes, captions and required values of three batch requests to the shared
 * request list and form. The edit form takes its types from QuorinRequestTypes, while the list's
 * constructor and SetLabels repeat the codes, so a new type has to be added in all three places.
 * Opening the editor from the list goes through KVRFormQueryBeforeShowEditForm, which creates the
 * edit form and hands it over.
 */
#include "addons/requests/addon_quorin_formProcess.h"

#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

const std::vector<TKVRRequestType>& QuorinRequestTypes() {
  static const std::vector<TKVRRequestType> types = {
      {"Qrn_Bal1", "Procesa Balanza"},
      {"Qrn_Bal2", "Carga Balanza Trunova"},
      {"Qrn_GLRep", "Carga Auxiliares"},
  };
  return types;
}

TfrmProcessQuorinEdit::TfrmProcessQuorinEdit(TIWApplication& app)
    : TKVRProcessRequestEdit(app, "frmProcessQuorinEdit", "Procesos Quorin", QuorinRequestTypes()) {}

// Any other code, the empty one included, leaves the captions as they were.
void TfrmProcessQuorinEdit::SetLabels(const std::string& type) {
  if (type == "Qrn_Bal1" || type == "Qrn_Bal2")
    SetLabelTexts({"Trial Balance", "Año", "Mes", "", ""});
  else if (type == "Qrn_GLRep")
    SetLabelTexts({"GL Report", "Año", "Mes", "", ""});
}

// The rule is the same for the three types: Param 0 to 2 must not be empty. Their content is not
// checked, so "abc" passes as a year.
std::string TfrmProcessQuorinEdit::MissingParameter() const {
  if (ProcessType().empty()) return "Seleccione el tipo de proceso";
  for (int i = 0; i < 3; ++i)
    if (Param(i).empty()) return "Falta información (Trial Balance, Año, Mes)";
  return {};
}

TfrmProcessQuorinQuery::TfrmProcessQuorinQuery(TIWApplication& app)
    : TKVRProcessRequestQuery(app, "frmProcessQuorinQuery", {"Qrn_Bal1", "Qrn_Bal2", "Qrn_GLRep"}, true) {
  gridDataQuery.Columns = {{"Process_Type", "Process_Type", 90}};
  for (int i = 0; i < 3; ++i)
    gridDataQuery.Columns.push_back({"Parameters_" + std::to_string(i), "Parameters_" + std::to_string(i), 90});
  gridDataQuery.Columns.push_back({"Request_DateTime", "Request_DateTime", 140});
  gridDataQuery.Columns.push_back({"Id", "Id", 80});
}

void TfrmProcessQuorinQuery::KVRFormQueryBeforeShowEditForm() {
  TKVRProcessRequestQuery::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmProcessQuorinEdit>());
}

}  // namespace kvr
