#include "masterdata/formGroupCodesQueryTypes.h"

#include "core/data/KVR.Database0.h"
#include "core/web/Controls.h"
#include "masterdata/formGroupCodes.h"

namespace kvr {

namespace {

struct TFamily {
  const char* Prefix;
  const char* Name;
};
// In the order of their codes.
const TFamily kFamilies[] = {{"AcHi", "Activities History"},
                             {"CoLe", "Contacts Legal Entity"},
                             {"CoPe", "Contacts People"},
                             {"Item", "Items"},
                             {"Proj", "Projects"}};

}  // namespace

TfrmGroupCodesQueryTypes::TfrmGroupCodesQueryTypes(web::TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmGroupCodesQueryTypes") {
  for (const auto& f : kFamilies)
    for (int n = 1; n <= 6; ++n) {
      const std::string digits = "0" + std::to_string(n);
      datasetTypes.AddRow({f.Prefix + digits, std::string(f.Name) + " " + digits});
    }
  // No statement: the list is the form's own table.
  KVRFormQuery.SetQueryDataSource(nullptr);
  KVRFormQuery.QueryFieldKey = "Code";
  KVRFormQuery.CurrentIdDataFieldDescription = "Code";
  tabDataGrid.Caption = "Tipo de Código de Grupo";
  gridDataQuery.Columns = {{"Code", "Código", 100}, {"Description", "Descripción"}};
  gridDataQuery.Source = &datasetTypes;
}

void TfrmGroupCodesQueryTypes::IWAppFormRender() {
  TfrmTemplateQuery3::IWAppFormRender();
  if (!KVRFormQuery.Started()) return;  // no access
  // The base counts the rows of a statement; these are the form's.
  FAdd = false;
  FSelect = false;
  FEdit = datasetTypes.RowCount() > 0;
  SetGridButtons();
  // A kind's codes are opened to maintain them: the button asks E, and the
  // double click opens them only for whom the button is offered.
  for (auto& b : gridDataQuery.Buttons)
    if (b.Name == "edit") {
      b.Letters = "E";
      if (!HoldsAnyLetter(b.Letters)) gridDataQuery.OnDblClickRow = {};
    }
}

void TfrmGroupCodesQueryTypes::IWCGJQGrid1JQGridNavEditFunc() { gridDataQueryJQGridNavEditFunc(); }

void TfrmGroupCodesQueryTypes::gridDataQueryJQGridNavEditFunc() {
  std::string code;
  for (size_t r = 0; r < datasetTypes.RowCount(); ++r)
    if (datasetTypes.RowKey(r) == gridDataQuery.SelectedKey) code = datasetTypes.RowKey(r);
  if (code.empty()) {
    IWCGJQShowMessage.ShowMessage("No se encontro el registro");
    return;
  }
  auto& list = App().CreateForm<TfrmGroupCodesQuery>();
  list.KVRFormQuery.QueryFilter.SetText("[Code]='" + SQLQuoteValue(code) + "'");
  list.KVRFormQuery.MasterFixFields.Add("Code");
  list.KVRFormQuery.MasterFixFieldsValues.Add(code);
  list.KVRFormQuery.MasterFixFieldsValuesTypes.Add("S");
  list.regionTitle.Caption = code;
  OpenNewForm(list);
}

}  // namespace kvr
