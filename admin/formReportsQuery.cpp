/*
 * Lists the company's report definitions and hands the chosen one to a TfrmReportsEdit created
 * when the edit form is about to show. ForForm narrows the list to a single form and is meant to
 * be called before the query runs.
 */
#include "admin/formReportsQuery.h"

#include "admin/formReportsEdit.h"
#include "core/data/KVR.Database0.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

TfrmReportsQuery::TfrmReportsQuery(web::TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmReportsQuery") {
  Title = "Reportes";
  KVRFormQuery.QuerySQL.SetText(
      "SELECT [Form], [Title], [Version], [Alias], [Id] FROM *database*.[reports] WHERE *filter*");
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  KVRFormQuery.FormMode = TQueryFormMode::kvrEditANDSelectForm;
  tabDataGrid.Caption = "Reportes";
  gridDataQuery.Columns = {{"Title", "Título", 250},
                           {"Version", "Versión", 80},
                           {"Form", "Forma", 200},
                           {"Alias", "Alias", 120},
                           {"Id", "Id", 80}};
}

// The fixed field and the filter must name the same form, or a definition added here would not
// appear in its own list. SQLQuoteValue is needed because the name is placed inside a quoted SQL
// literal.
void TfrmReportsQuery::ForForm(const std::string& formName) {
  KVRFormQuery.MasterFixFields.SetDelimitedText("Form");
  KVRFormQuery.MasterFixFieldsValues.SetDelimitedText(formName);
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*' AND [Form]='" + SQLQuoteValue(formName) +
                                   "'");
}

void TfrmReportsQuery::IWAppFormRender() {
  TfrmTemplateQuery3::IWAppFormRender();
  cboReports.Enabled = false;
}

void TfrmReportsQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmReportsEdit>());
}

}  // namespace kvr
